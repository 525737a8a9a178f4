// The layout of a printed value against the C library's: arbitrary flags,
// width, precision, modifier and letter, under every numeric type code and
// the character code, with arbitrary variable bytes. With the grouping
// separators taken out, what vpr prints must be what snprintf prints for
// the same directive and the value printf would be handed, wherever the
// engineering form does not replace the number.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "memory_streams.hpp"
#include "valueio/valueio.hpp"

namespace {

using valueio::detail::kTypeFacts;

std::string without_separators(std::string text) {
  std::erase(text, ',');
  return text;
}

std::string c_printf(const std::string& format, auto value) {
  char text[1024];  // a 99-wide field of the largest double at 99 decimals is 410 characters
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int n = std::snprintf(text, sizeof text, format.c_str(), value);
#pragma GCC diagnostic pop
  if (n < 0) return {};
  const auto length = static_cast<std::size_t>(n);
  return std::string(text, length < sizeof text ? length : sizeof text - 1);
}

template <class T>
T load(const unsigned char* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// The variable's exact value, for codes 0 and 2 to 7.
long long integer_value(signed char code, const unsigned char* bytes) {
  switch (code) {
    case 0: return load<signed char>(bytes);  // a character counts as signed everywhere
    case 2: return load<std::int8_t>(bytes);
    case 3: return load<std::uint8_t>(bytes);
    case 4: return load<std::int16_t>(bytes);
    case 5: return load<std::uint16_t>(bytes);
    case 6: return load<std::int32_t>(bytes);
    default: return load<std::uint32_t>(bytes);
  }
}

// Flags that the C standard defines for `letter`; the others are undefined
// behaviour in printf and so give no oracle.
bool flag_defined(char flag, char letter) {
  if (letter == 'c') return flag == '-';
  if (flag == '#') return std::strchr("oxXeEfFgG", letter) != nullptr;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzing::require;
  FuzzedDataProvider provider(data, size);

  constexpr const char* kModifiers[] = {"", "h", "l", "L", "hh", "ll"};
  constexpr const char* kSuffixes[] = {"", " mm", " c", " d", " u", " hd", " hu", " ld", " lu", " mm\n"};
  std::string flags;
  for (int n = provider.ConsumeIntegralInRange(0, 5); n > 0; --n)
    flags += provider.PickValueInArray({'-', '+', ' ', '#', '0'});
  const int width = provider.ConsumeIntegralInRange(0, 120);
  const int precision = provider.ConsumeIntegralInRange(-1, 120);
  const bool padded_precision = provider.ConsumeBool();  // ".007" is 7
  const char* modifier = provider.PickValueInArray(kModifiers);
  const char letter = provider.PickValueInArray({'c', 'd', 'i', 'o', 'u', 'x', 'X', 'e', 'E', 'f', 'F', 'g', 'G'});
  const std::string suffix = provider.PickValueInArray(kSuffixes);
  alignas(double) unsigned char variable[8] = {};
  provider.ConsumeData(variable, sizeof variable);

  const auto fields = [&](const std::string& kept_flags, bool with_precision, int cap) {
    std::string text = kept_flags;
    if (width > 0) text += std::to_string(width < cap ? width : cap);
    if (with_precision && precision >= 0) {
      text += padded_precision ? ".00" : ".";
      text += std::to_string(precision < cap ? precision : cap);
    }
    return text;
  };
  const std::string text = std::string("%") + fields(flags, true, 1000) + modifier + letter + suffix;
  const signed char code = valueio::detail::classify(text);
  if (code != 0 && (code < 2 || code > 9)) return 0;

  // The letter that the value is printed with: its own, when it suits.
  const bool floating = code >= 8;
  const bool suits = floating || std::string_view(kTypeFacts[code].letters).find(letter) != std::string_view::npos;
  const char used = suits ? letter : kTypeFacts[code].letter;
  std::string kept;
  for (char f : flags)
    if (flag_defined(f, used)) kept += f;
  const std::string shown_text = std::string("%") + fields(kept, used != 'c', 1000) + modifier + letter + suffix;

  std::string printed;
  std::FILE* out = fuzzing::open_writing(printed);
  valueio::vpr(out, "", variable, shown_text.c_str());
  std::fclose(out);

  // The library counts a width or precision above 99 as 99.
  const std::string format = "%" + fields(kept, used != 'c', 99);
  std::string expected;
  if (floating) {
    const double value = code == 8 ? static_cast<double>(load<float>(variable)) : load<double>(variable);
    expected = c_printf(format + used, value);
    // The engineering form replaces exponent forms of finite values.
    if (std::isfinite(value) && (used == 'e' || used == 'E' || expected.find_first_of("eE") != std::string::npos))
      return 0;
  } else {
    const long long value = integer_value(code, variable);
    if (used == 'd' || used == 'i')
      expected = c_printf(format + "ll" + used, value);
    else if (used == 'c')
      expected = c_printf(format + used, static_cast<int>(static_cast<unsigned char>(value)));
    else
      expected = c_printf(format + used, static_cast<unsigned>(static_cast<int>(value)));
  }
  expected += suffix;
  require(without_separators(printed) == without_separators(expected), "the layout is printf's");
  return 0;
}
