#include <cmath>
#include <cstdint>
#include <cstring>

#include "conversion.hpp"
#include "format.hpp"
#include "precision.hpp"
#include "reader.hpp"
#include "refine.hpp"
#include "stream.hpp"

namespace valueio::detail {

namespace {

// The longest text a text variable shows or takes: its buffer holds 40 bytes.
constexpr std::size_t kTextLength = 39;

// Writes a text that may be empty, and then hold no pointer at all.
void put(std::FILE* out, std::string_view s) noexcept {
  if (!s.empty()) std::fwrite(s.data(), 1, s.size(), out);
}

template <class T>
T load(const void* variable) noexcept {
  T value;
  std::memcpy(&value, variable, sizeof value);
  return value;
}

template <class T>
void store(void* variable, T value) noexcept {
  std::memcpy(variable, &value, sizeof value);
}

// ---------------------------------------------------------------- value text

// What vpr prints after the name: literal text, the number, literal text.
struct ValueText {
  std::string_view prefix;
  NumberText number;
  std::string_view suffix;
};

// Forms the value text of an integer or character variable (code 0, 2-7).
void form_integer(NumberText& out, signed char code, const void* variable, const Directive& d) noexcept {
  long long value = 0;
  switch (code) {
    case kChar: value = load<signed char>(variable); break;
    case kInt8: value = load<std::int8_t>(variable); break;
    case kUint8: value = load<std::uint8_t>(variable); break;
    case kInt16: value = load<std::int16_t>(variable); break;
    case kUint16: value = load<std::uint16_t>(variable); break;
    case kInt32: value = load<std::int32_t>(variable); break;
    default: value = load<std::uint32_t>(variable); break;
  }
  // Every narrower type is promoted to int, which o u x X read as unsigned.
  format_integer(out, value, static_cast<unsigned>(value), d);
}

// Whether any of `chars` stands anywhere in the value text.
bool holds_any(const ValueText& text, std::string_view chars) noexcept {
  constexpr auto npos = std::string_view::npos;
  return find_any(text.prefix, chars) != npos || find_any(text.number.view(), chars) != npos ||
         find_any(text.suffix, chars) != npos;
}

// Engineering form for a float or double whose text came out with an 'e' or
// 'E' anywhere, literal text included; it keeps only the text after the
// conversion letter as its tail. Infinities and NaN stay as printed.
void refine_floating(ValueText& text, signed char code, const void* variable, std::string_view conversion) noexcept {
  const bool as_float = code == kFloat;
  const double value = as_float ? static_cast<double>(load<float>(variable)) : load<double>(variable);
  if (!std::isfinite(value) || !holds_any(text, "eE")) return;
  engineering_text(text.number, value, as_float);
  text.prefix = {};
  text.suffix = from(conversion, float_letter_at(conversion) + 1);
}

// Grouping is for decimal numbers: hexadecimal and octal digits, or a
// character, are not counted in threes.
bool is_decimal(char letter) noexcept { return is_one_of(letter, "diueEfFgG"); }

void form_value_text(ValueText& text, signed char code, const void* variable, std::string_view conversion) noexcept {
  const bool floating = code == kFloat || code == kDouble;
  Layout layout;
  if (floating && conversion.find('%') == std::string_view::npos) {
    // No '%': the value shows at its round-trip precision, and of the
    // caller's text only the letter and what follows it are kept.
    const std::size_t at = float_letter_at(conversion);
    const char letter = conversion[at];
    layout.directive.letter = letter;
    layout.directive.precision = code == kFloat ? round_trip_decimals(load<float>(variable), letter)
                                                : round_trip_decimals(load<double>(variable), letter);
    layout.suffix = from(conversion, at + 1);
  } else {
    layout = parse_layout(conversion, code);
  }
  text.prefix = layout.prefix;
  text.suffix = layout.suffix;

  switch (code) {
    case kText: {
      const char* s = static_cast<const char*>(variable);
      format_text(text.number, std::string_view(s, strnlen(s, kTextLength)), layout.directive);
      break;
    }
    case kFloat: format_floating(text.number, load<float>(variable), layout.directive); break;
    case kDouble: format_floating(text.number, load<double>(variable), layout.directive); break;
    default: form_integer(text.number, code, variable, layout.directive); break;
  }

  if (floating) refine_floating(text, code, variable, conversion);
  if (code >= kInt16 && is_decimal(layout.directive.letter)) group_digits(text.number);
}

// Prints literal text of a conversion: "%%" stands for one '%'.
void print_literal(std::FILE* out, std::string_view s) noexcept {
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::putc(s[i], out);
    if (s[i] == '%' && i + 1 < s.size() && s[i + 1] == '%') ++i;
  }
}

// ---------------------------------------------------------------- defaults and answers

// The default as a whole number wrapped to 32 bits: truncated toward zero,
// then taken modulo 2^32 exactly (fmod is exact), 0 when it is no number.
std::uint32_t wrap_default(double fallback) noexcept {
  if (!std::isfinite(fallback)) return 0;
  double t = std::fmod(std::trunc(fallback), 0x1p32);
  if (t < 0) t += 0x1p32;
  return static_cast<std::uint32_t>(t);
}

// Stores the low bits of `bits` that fit an integer or character variable.
void store_bits(void* variable, signed char code, std::uint32_t bits) noexcept {
  switch (code) {
    case kChar: store(variable, static_cast<char>(bits & 0xFFu)); break;
    case kInt8: store(variable, static_cast<std::int8_t>(bits & 0xFFu)); break;
    case kUint8: store(variable, static_cast<std::uint8_t>(bits & 0xFFu)); break;
    case kInt16: store(variable, static_cast<std::int16_t>(bits & 0xFFFFu)); break;
    case kUint16: store(variable, static_cast<std::uint16_t>(bits & 0xFFFFu)); break;
    case kInt32: store(variable, static_cast<std::int32_t>(bits)); break;
    default: store(variable, bits); break;
  }
}

// Stores the default, converted to the variable's type.
void store_default(void* variable, signed char code, double fallback) noexcept {
  if (code == kDouble)
    store(variable, fallback);
  else if (code == kFloat)
    store(variable, to_float(fallback));
  else
    store_bits(variable, code, wrap_default(fallback));
}

// Parses the answer line into the variable, or stores the default when the
// line gives no value.
void store_answer(Line& line, void* variable, signed char code, double fallback) noexcept {
  switch (code) {
    case kChar:
      if (line.at_end())
        store_default(variable, code, fallback);
      else
        store(variable, static_cast<char>(line.peek()));
      return;
    case kFloat:
      if (const auto v = read_float(line))
        store(variable, *v);
      else
        store_default(variable, code, fallback);
      return;
    case kDouble:
      if (const auto v = read_double(line))
        store(variable, *v);
      else
        store_default(variable, code, fallback);
      return;
    default:
      if (const auto v = read_integer(line))
        store_bits(variable, code, *v);
      else
        store_default(variable, code, fallback);
      return;
  }
}

// Shows a text variable's current text and replaces it by a non-empty answer.
void prompt_text(std::FILE* in, std::FILE* out, char* text) noexcept {
  put(out, std::string_view(text, strnlen(text, kTextLength)));
  std::fputs("] ? ", out);
  std::fflush(out);
  Line line(in);
  char answer[kTextLength];
  const std::size_t n = read_text(line, answer, sizeof answer);
  if (n == 0) return;
  std::memcpy(text, answer, n);
  text[n] = '\0';
}

}  // namespace

// ---------------------------------------------------------------- printer and prompter

void print_value(std::FILE* out, std::string_view name, const void* variable, std::string_view conversion) noexcept {
  const signed char code = classify_or_report(conversion, out);
  if (code < 0 || variable == nullptr) {
    std::fputs("vpr ERROR\n", out);
    std::fflush(out);
    return;
  }

  ValueText text;
  form_value_text(text, code, variable, conversion);

  if (!name.empty()) {
    put(out, name);
    std::fputs(" = ", out);
  }
  print_literal(out, text.prefix);
  put(out, text.number.view());
  print_literal(out, text.suffix);
  if (conversion.find('\n') != std::string_view::npos && !holds_any(text, "\n")) std::putc('\n', out);
  std::fflush(out);
}

void prompt_value(std::FILE* in, std::FILE* out, std::string_view prompt, void* variable, std::string_view conversion,
                  double fallback, std::string_view units) noexcept {
  put(out, prompt);
  std::fputs(" [", out);
  const signed char code = classify_or_report(conversion, out);
  if (code < 0 || variable == nullptr) {
    std::fputs("VIN ERROR\n", out);
    std::fflush(out);
    return;
  }
  if (code == kText) {
    prompt_text(in, out, static_cast<char*>(variable));
    return;
  }

  alignas(double) unsigned char shown[sizeof(double)];
  store_default(shown, code, fallback);
  print_value(out, {}, shown, conversion);
  if (!units.empty()) {
    std::putc(' ', out);
    put(out, units);
  }
  std::fputs("] ? ", out);
  std::fflush(out);

  Line line(in);
  store_answer(line, variable, code, fallback);
}

}  // namespace valueio::detail
