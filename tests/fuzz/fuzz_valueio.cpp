// vpr, snvpr, vin, snvin, ask and ask_line, C-style and typed, on arbitrary conversion texts,
// names, units labels, variable bytes of every type code, defaults and
// answer lines. Besides the bounds of every write, an answer must be stored
// as the plain parser below reads it, and must leave the rest of the input
// where it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "format.hpp"
#include "memory_streams.hpp"
#include "valueio/valueio.hpp"

namespace {

using fuzzing::require;
using valueio::detail::kTypeFacts;

constexpr std::size_t kVariableSize = 64;

template <class T>
T fuzzing_load(const unsigned char* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// ---------------------------------------------------------------- the oracle
//
// The forms an answer may take, read the obvious way: walk the line, collect
// the digits that make the number, and hand them to the C library in its
// own syntax. Nothing here is shared with the library's reader.

struct Answer {
  std::string_view line;
  std::size_t at = 0;

  int peek() const { return at < line.size() ? static_cast<unsigned char>(line[at]) : -1; }
  bool digit() const { return peek() >= '0' && peek() <= '9'; }
};

// The line vin reads: up to the first newline, without a carriage return
// just before its end.
std::string_view answer_line(std::string_view input) {
  std::string_view line = input.substr(0, input.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

void skip_blanks_and_sign(Answer& a, std::string& number) {
  while (a.peek() == ' ' || (a.peek() >= '\t' && a.peek() <= '\r')) ++a.at;
  if (a.peek() == '+' || a.peek() == '-') number += a.line[a.at++];
}

// The integer digits, with the groups of ',' and three digits that may
// follow one to three of them when they do not start with 0.
void integer_digits(Answer& a, std::string& number) {
  const std::size_t first = a.at;
  while (a.digit()) number += a.line[a.at++];
  const std::size_t count = a.at - first;
  if (count < 1 || count > 3 || a.line[first] == '0') return;
  for (;;) {
    const std::string_view rest = a.line.substr(a.at);
    const auto is_digit_at = [&](std::size_t i) { return i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; };
    if (!(rest.starts_with(',') && is_digit_at(1) && is_digit_at(2) && is_digit_at(3) && !is_digit_at(4))) return;
    number += rest.substr(1, 3);
    a.at += 4;
  }
}

// The answer's number as the low 32 bits of its two's complement.
std::optional<std::uint32_t> oracle_integer(std::string_view line) {
  Answer a{line};
  std::string number;
  skip_blanks_and_sign(a, number);
  const bool negative = number == "-";
  const std::size_t sign = number.size();
  integer_digits(a, number);
  if (number.size() == sign) return std::nullopt;
  std::uint32_t value = 0;
  for (char d : number.substr(sign)) value = value * 10u + static_cast<std::uint32_t>(d - '0');
  return negative ? 0u - value : value;
}

// The answer's number as a text that strtod reads: sign, digits, point,
// digits, and an exponent written after an 'e' or after " E".
std::optional<std::string> oracle_decimal(std::string_view line) {
  Answer a{line};
  std::string number;
  skip_blanks_and_sign(a, number);
  number += '0';  // so that ".5" reads
  const std::size_t before = number.size();
  integer_digits(a, number);
  bool any_digit = number.size() > before;
  if (a.peek() == '.') {
    number += a.line[a.at++];
    for (; a.digit(); ++a.at, any_digit = true) number += a.line[a.at];
  }
  if (!any_digit) return std::nullopt;
  bool exponent = false;
  if (a.peek() == 'e' || a.peek() == 'E') {
    ++a.at;
    exponent = true;
  } else if (a.line.substr(a.at).starts_with(" E")) {
    a.at += 2;
    exponent = true;
  }
  if (exponent) {
    number += 'e';
    if (a.peek() == '+' || a.peek() == '-') number += a.line[a.at++];
    number += '0';
    while (a.digit()) number += a.line[a.at++];
  }
  return number;
}

// What vin must store for `input` in a variable of `code`, or nothing when
// the answer gives no value and the default stands.
std::optional<std::string> expected_bytes(signed char code, std::string_view input, const unsigned char* before) {
  const std::string_view line = answer_line(input);
  std::string bytes(reinterpret_cast<const char*>(before), kVariableSize);
  const auto put = [&](auto value) { std::memcpy(bytes.data(), &value, sizeof value); };
  switch (code) {
    case 0:
      if (line.empty()) return std::nullopt;
      put(line[0]);
      return bytes;
    case 1: {
      const std::string_view text = line.substr(0, std::min<std::size_t>({line.find('\0'), 39}));
      if (!text.empty()) bytes.replace(0, text.size() + 1, std::string(text) + '\0');
      return bytes;
    }
    case 8:
    case 9: {
      const auto number = oracle_decimal(line);
      if (!number) return std::nullopt;
      if (code == 8)
        put(std::strtof(number->c_str(), nullptr));
      else
        put(std::strtod(number->c_str(), nullptr));
      return bytes;
    }
    default: {
      const auto value = oracle_integer(line);
      if (!value) return std::nullopt;
      if (code == 2) put(static_cast<std::int8_t>(*value & 0xFFu));
      if (code == 3) put(static_cast<std::uint8_t>(*value & 0xFFu));
      if (code == 4) put(static_cast<std::int16_t>(*value & 0xFFFFu));
      if (code == 5) put(static_cast<std::uint16_t>(*value & 0xFFFFu));
      if (code == 6) put(static_cast<std::int32_t>(*value));
      if (code == 7) put(*value);
      return bytes;
    }
  }
}

// ---------------------------------------------------------------- the operations

// What the fuzzer hands every operation.
struct Call {
  std::string conversion;
  std::string name;
  std::string units;
  double fallback = 0;
  std::string answer;
};

// What `print(out)` prints on a stream.
template <class Print>
std::string printed_by(Print print) {
  std::string printed;
  std::FILE* out = fuzzing::open_writing(printed);
  print(out);
  std::fclose(out);
  return printed;
}

struct Prompted {
  std::string printed;
  std::string rest;  // what is left of the input after the answer line
};

// What `prompt(in, out)` prints, reading `input`, and what it leaves unread.
template <class Prompt>
Prompted prompted_by(const std::string& input, Prompt prompt) {
  Prompted result;
  fuzzing::ByteRange range{reinterpret_cast<const unsigned char*>(input.data()), input.size()};
  std::FILE* in = fuzzing::open_reading(range);
  std::FILE* out = fuzzing::open_writing(result.printed);
  prompt(in, out);
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) result.rest.append(buffer, n);
  std::fclose(in);
  std::fclose(out);
  return result;
}

Prompted run_vin(const Call& call, const std::string& input, void* variable) {
  return prompted_by(input, [&](std::FILE* in, std::FILE* out) {
    valueio::vin(in, out, call.name.c_str(), variable, call.conversion.c_str(), call.fallback, call.units.c_str());
  });
}

// snvpr with every size up to past the whole text would be slow; one size
// from the input, and the bytes after it watched.
void check_snvpr(const Call& call, const void* variable, const std::string& printed, std::size_t size) {
  constexpr std::size_t kGuard = 16;
  char buffer[2048 + kGuard];
  if (size > 2048) size = 2048;
  std::memset(buffer, 0x5A, sizeof buffer);
  const std::size_t length = valueio::snvpr(buffer, size, call.name.c_str(), variable, call.conversion.c_str());
  require(length == printed.size(), "snvpr returns the length that vpr prints");
  for (std::size_t i = size; i < sizeof buffer; ++i) require(buffer[i] == 0x5A, "snvpr writes nothing past size");
  if (size == 0) return;
  const std::size_t kept = length < size ? length : size - 1;
  require(std::memcmp(buffer, printed.data(), kept) == 0 && buffer[kept] == '\0', "snvpr holds vpr's text, cut");
}

// What the C-style forms did, for the typed forms to match.
struct CStyle {
  const unsigned char* before;  // the variable's bytes before vin
  const std::string& printed;
  const Prompted& prompted;
  const unsigned char* after;  // and after it
};

// The typed forms with a text chosen at run time do what the C-style forms
// do on a variable of the text's own type, and print only their ERROR line
// on any other.
template <class T>
void check_typed(const Call& call, signed char code, const CStyle& c_style) {
  const bool suits = code == valueio::detail::kCodeOf<T>;
  const valueio::runtime_text conversion = valueio::runtime(call.conversion.c_str());
  T value;
  std::memcpy(&value, c_style.before, sizeof value);

  const std::string printed =
      printed_by([&](std::FILE* out) { valueio::vpr(out, call.name.c_str(), value, conversion); });
  if (suits)
    require(printed == c_style.printed, "typed vpr prints what vpr prints");
  else
    require(printed == "vpr ERROR\n", "typed vpr of another type is an error");

  char buffer[64];
  const std::size_t length = valueio::snvpr(buffer, sizeof buffer, call.name.c_str(), value, conversion);
  require(length == printed.size(), "typed snvpr returns what typed vpr prints");

  const Prompted prompted = prompted_by(call.answer, [&](std::FILE* in, std::FILE* out) {
    valueio::vin(in, out, call.name.c_str(), value, conversion, call.fallback, call.units.c_str());
  });
  if (suits) {
    require(prompted.printed == c_style.prompted.printed, "typed vin prompts as vin does");
    require(std::memcmp(&value, c_style.after, sizeof value) == 0, "typed vin stores what vin stores");
  } else {
    require(std::memcmp(&value, c_style.before, sizeof value) == 0, "typed vin of another type stores nothing");
  }
}

// Runs check_typed on the variable's own type, or, on request, on one the
// text does not name.
void check_typed_forms(const Call& call, signed char code, const CStyle& c_style, bool other_type) {
  const auto run = [&]<class T>(T*) { check_typed<T>(call, code, c_style); };
  switch (other_type ? (code + 1) % 10 : code) {
    case 0: return run(static_cast<char*>(nullptr));
    case 2: return run(static_cast<std::int8_t*>(nullptr));
    case 3: return run(static_cast<std::uint8_t*>(nullptr));
    case 4: return run(static_cast<std::int16_t*>(nullptr));
    case 5: return run(static_cast<std::uint16_t*>(nullptr));
    case 6: return run(static_cast<std::int32_t*>(nullptr));
    case 7: return run(static_cast<std::uint32_t*>(nullptr));
    case 8: return run(static_cast<float*>(nullptr));
    case 9: return run(static_cast<double*>(nullptr));
    default: return;  // texts have typed forms of their own, checked at compile time
  }
}

// snvin reads the answer line as vin does, without a default: it stores
// what the plain parser reads, or takes nothing and leaves the variable.
// What it took is the whole value: read alone, it gives the same.
void check_snvin(const Call& call, signed char code, const unsigned char* before) {
  alignas(double) unsigned char variable[kVariableSize];
  std::memcpy(variable, before, sizeof variable);
  const std::string& text = call.answer;
  const std::size_t taken = valueio::snvin(text.data(), text.size(), variable, call.conversion.c_str());
  require(taken <= answer_line(text).size(), "snvin takes only from the first line");
  if (code < 0) {
    require(taken == 0 && std::memcmp(before, variable, sizeof variable) == 0, "an invalid text reads nothing");
    return;
  }
  const std::optional<std::string> expected = expected_bytes(code, text, before);
  if (!expected || (code == 1 && taken == 0)) {
    require(taken == 0 && std::memcmp(before, variable, sizeof variable) == 0, "no value: nothing taken or stored");
    return;
  }
  require(taken > 0 && std::memcmp(expected->data(), variable, sizeof variable) == 0, "snvin stores as vin reads");
  // A carriage return that ends a text ends its line, so a value that took
  // one (a char or a text) reads differently alone.
  if (text[taken - 1] == '\r') return;
  alignas(double) unsigned char again[kVariableSize];
  std::memcpy(again, before, sizeof again);
  require(valueio::snvin(text.data(), taken, again, call.conversion.c_str()) == taken &&
              std::memcmp(again, variable, sizeof again) == 0,
          "what snvin took is the whole value");
}

// The rules an ask may carry: no range, ranges around the usual values,
// one that holds a single value, one that holds none; either mark.
valueio::options rules_of(std::uint8_t pick) {
  struct Range {
    double min, max;
  };
  constexpr Range kRanges[] = {{-HUGE_VAL, HUGE_VAL}, {0, 10}, {-1000, 1000}, {5, 5}, {1, -1}, {0, HUGE_VAL}};
  valueio::options o;
  const Range& r = kRanges[pick % std::size(kRanges)];
  o.min = r.min;
  o.max = r.max;
  o.decimal = (pick & 0x80) ? ',' : '.';
  o.attempts = (pick & 0x40) ? 3 : 1;  // a memory stream is no terminal: one answer all the same
  return o;
}

bool is_blank(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// ask against the whole-value rule, worked out here from snvin and the
// range: the prompt is vin's, one line is read, and what is stored and
// answered follows from that line alone.
void check_ask(const Call& call, signed char code, const unsigned char* before, const valueio::options& o) {
  using valueio::answer;
  alignas(double) unsigned char variable[kVariableSize];
  std::memcpy(variable, before, sizeof variable);
  answer result{};
  const Prompted asked = prompted_by(call.answer, [&](std::FILE* in, std::FILE* out) {
    result = valueio::ask(in, out, call.name.c_str(), variable, call.conversion.c_str(), call.fallback,
                          call.units.c_str(), o);
  });
  // vin on no input prints the prompt line and stores the default.
  alignas(double) unsigned char by_default[kVariableSize];
  std::memcpy(by_default, before, sizeof by_default);
  const Prompted prompt = prompted_by("", [&](std::FILE* in, std::FILE* out) {
    valueio::vin(in, out, call.name.c_str(), by_default, call.conversion.c_str(), call.fallback, call.units.c_str(), o);
  });
  require(asked.printed.starts_with(prompt.printed), "ask's prompt line is vin's");
  if (code < 0) {
    require(result == answer::failed && asked.printed == prompt.printed && asked.rest == call.answer &&
                std::memcmp(before, variable, sizeof variable) == 0,
            "ask with an invalid text reads and stores nothing");
    return;
  }
  const std::size_t newline = call.answer.find('\n');
  require(asked.rest == (newline == std::string::npos ? "" : call.answer.substr(newline + 1)),
          "ask reads one line and nothing after it");
  const bool kept_default = std::memcmp(by_default, variable, sizeof variable) == 0;
  const std::string explained = asked.printed.substr(prompt.printed.size());
  if (call.answer.empty()) {
    require(result == answer::ended && kept_default && explained.empty(), "no input ends with the default");
    return;
  }

  const std::string_view line = answer_line(call.answer);
  const bool numeric = code >= 2;
  const bool blank = numeric ? std::all_of(line.begin(), line.end(), is_blank) : line.empty();
  answer expected = answer::refused;
  alignas(double) unsigned char value[kVariableSize];
  std::memcpy(value, before, sizeof value);
  if (blank) {
    expected = answer::defaulted;
  } else if (code == 0) {
    if (line.size() == 1) expected = answer::typed;
  } else if (code == 1) {
    if (line.size() <= 39 && line.find('\0') == std::string_view::npos) expected = answer::typed;
  } else {
    const std::size_t taken = valueio::snvin(line.data(), line.size(), value, call.conversion.c_str(), o);
    const std::string_view after = line.substr(taken);
    if (taken > 0 && std::all_of(after.begin(), after.end(), is_blank)) {
      double v = 0;
      switch (code) {
        case 2: v = static_cast<std::int8_t>(value[0]); break;
        case 3: v = value[0]; break;
        case 4: v = fuzzing_load<std::int16_t>(value); break;
        case 5: v = fuzzing_load<std::uint16_t>(value); break;
        case 6: v = fuzzing_load<std::int32_t>(value); break;
        case 7: v = fuzzing_load<std::uint32_t>(value); break;
        case 8: v = fuzzing_load<float>(value); break;
        default: v = fuzzing_load<double>(value); break;
      }
      if (v >= o.min && v <= o.max) expected = answer::typed;
    }
  }
  require(result == expected, "ask answers as the whole-value rule says");
  if (expected == answer::typed) {
    if (numeric) require(std::memcmp(value, variable, kTypeFacts[code].size) == 0, "ask stores what snvin reads");
    require(explained.empty(), "a typed answer prints nothing more");
  } else {
    require(kept_default, "a refused or empty answer stores the default");
    // The reason names the prompt, which may hold line breaks of its own.
    const std::string named = call.name.c_str() + std::string(": ");
    const std::string_view why = std::string_view(explained).substr(std::min(named.size(), explained.size()));
    require(expected == answer::defaulted
                ? explained.empty()
                : explained.starts_with(named) && !why.empty() && why.find('\n') == why.size() - 1,
            "a refusal prints one line after the prompt's name, and nothing else does");
  }
}

// ask_line prints its prompt as it stands, reads one line and nothing
// after it, and keeps the line's bytes up to a NUL and to its buffer's
// size, writing nothing past the text's NUL.
void check_ask_line(const Call& call, std::size_t size) {
  using valueio::answer;
  constexpr char kUntouched = '#';
  std::string buffer(size + 16, kUntouched);
  answer result{};
  const Prompted asked = prompted_by(call.answer, [&](std::FILE* in, std::FILE* out) {
    result = valueio::ask_line(in, out, call.name.c_str(), size ? buffer.data() : nullptr, size, valueio::options());
  });
  require(asked.printed == call.name.c_str(), "ask_line prints its prompt as it stands");
  const std::size_t newline = call.answer.find('\n');
  require(asked.rest == (newline == std::string::npos ? "" : call.answer.substr(newline + 1)),
          "ask_line reads one line and nothing after it");
  const std::string_view line = answer_line(call.answer);
  const answer expected = call.answer.empty() ? answer::ended : line.empty() ? answer::defaulted : answer::typed;
  require(result == expected, "ask_line answers as the line is");
  if (size == 0) {
    require(buffer.find_first_not_of(kUntouched) == std::string::npos, "ask_line without room writes nothing");
    return;
  }
  const std::string_view text = line.substr(0, std::min(line.find('\0'), size - 1));
  require(buffer.compare(0, text.size() + 1, std::string(text) + '\0') == 0, "ask_line keeps the line's first bytes");
  require(buffer.find_first_not_of(kUntouched, text.size() + 1) == std::string::npos,
          "ask_line writes nothing past the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using valueio::detail::kFieldCapacity;
  FuzzedDataProvider provider(data, size);
  Call call;
  call.conversion = provider.ConsumeRandomLengthString(48);
  call.name = provider.ConsumeRandomLengthString(24);
  call.units = provider.ConsumeRandomLengthString(24);
  provider.ConsumeData(&call.fallback, sizeof call.fallback);  // any bits: NaN, infinities, subnormals
  alignas(double) unsigned char variable[kVariableSize] = {};
  provider.ConsumeData(variable, sizeof variable);
  const auto buffer_size = provider.ConsumeIntegral<std::uint16_t>();
  const bool other_type = provider.ConsumeBool();
  const valueio::options rules = rules_of(provider.ConsumeIntegral<std::uint8_t>());
  call.answer = provider.ConsumeRemainingBytesAsString();
  const std::string& answer = call.answer;

  // The operations take C strings, so they see the texts up to a NUL.
  const signed char code = valueio::detail::classify(call.conversion.c_str());
  require(code >= -3 && code <= 9, "type codes lie in -3..9");
  const int decimals = valueio::ndig(variable, call.conversion.c_str());
  require(decimals >= 0 && decimals <= 10, "round-trip precisions lie in 0..10");

  // What one print may add: the name and " = ", the literal text of the
  // conversion, one value text, a newline, and the two diagnostic lines.
  const std::size_t bound = call.name.size() + 3 + call.conversion.size() + kFieldCapacity + 1 + 20;
  const std::string printed =
      printed_by([&](std::FILE* out) { valueio::vpr(out, call.name.c_str(), variable, call.conversion.c_str()); });
  require(printed.size() <= bound, "a printed value is bounded");
  check_snvpr(call, variable, printed, buffer_size);

  unsigned char before[kVariableSize];
  std::memcpy(before, variable, sizeof variable);
  check_snvin(call, code, before);
  check_ask(call, code, before, rules);
  check_ask_line(call, buffer_size % 300);  // a few pieces of a line at most
  const Prompted prompted = run_vin(call, answer, variable);
  require(prompted.printed.size() <= bound + call.units.size() + 5, "a prompt is bounded");
  if (code < 0) {
    require(std::memcmp(before, variable, sizeof variable) == 0, "an invalid text leaves the variable");
    require(prompted.rest == answer, "an invalid text reads nothing");
    return 0;
  }
  const std::size_t newline = answer.find('\n');
  require(prompted.rest == (newline == std::string::npos ? "" : answer.substr(newline + 1)),
          "vin reads its line and nothing after it");

  // Whatever the answer, the variable's own bytes are the only ones written,
  // and they hold the answer as the plain parser reads it, or the default.
  const std::size_t width = kTypeFacts[code].size;
  require(std::memcmp(before + width, variable + width, sizeof variable - width) == 0,
          "vin writes nothing past the variable");
  std::optional<std::string> expected = expected_bytes(code, answer, before);
  if (!expected) {
    alignas(double) unsigned char by_default[kVariableSize];
    std::memcpy(by_default, before, sizeof before);
    run_vin(call, "", by_default);
    expected.emplace(reinterpret_cast<const char*>(by_default), sizeof by_default);
  }
  require(std::memcmp(expected->data(), variable, width) == 0, "vin stores the answer as it reads");

  check_typed_forms(call, code, CStyle{before, printed, prompted, variable}, other_type);
  return 0;
}
