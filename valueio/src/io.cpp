// The printer and the prompter. A print is formed in three steps: the value
// text (prefix, number, suffix) by type code; the refinements, engineering
// form and grouping; and the assembly of name, text and newline in one
// Output. An answer is read as one line and parsed by type code.
#include "io.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engineering.hpp"
#include "format.hpp"
#include "grouping.hpp"
#include "platform.hpp"
#include "precision.hpp"
#include "reader.hpp"

namespace valueio::detail {

namespace {

// The longest text a text variable shows or takes: its buffer holds 40
// bytes, the terminating NUL among them.
constexpr std::size_t kTextLength = 39;

// The length of a text variable's text: up to its first NUL, at most
// kTextLength. memchr stops at the first match, so it reads no further,
// and unlike strnlen it is standard C.
std::size_t text_length(const char* text) noexcept {
  const void* nul = std::memchr(text, '\0', kTextLength);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : kTextLength;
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

// What vpr prints after the name: literal text, the number, literal text,
// and whether a newline follows.
struct ValueText {
  std::string_view prefix;
  NumberText number;
  std::string_view suffix;
  bool newline = false;
};

void form_integer(NumberText& out, Code code, const void* variable, const Directive& d) noexcept {
  long long value = 0;
  switch (code) {
    case kChar: value = load<signed char>(variable); break;
    case kInt8: value = load<std::int8_t>(variable); break;
    case kUint8: value = load<std::uint8_t>(variable); break;
    case kInt16: value = load<std::int16_t>(variable); break;
    case kUint16: value = load<std::uint16_t>(variable); break;
    case kInt32: value = load<std::int32_t>(variable); break;
    case kUint32: value = load<std::uint32_t>(variable); break;
    case kText:
    case kFloat:
    case kDouble: return;  // formed by their own steps
  }
  // Every narrower type is promoted to int, which o u x X read as unsigned.
  format_integer(out, value, static_cast<unsigned>(value), d);
}

// The engineering form replaces the whole value text and keeps only the
// text after the conversion letter as its tail.
void to_engineering(ValueText& text, const Conversion& c, double value, bool as_float) noexcept {
  engineering_text(text.number, value, as_float);
  text.prefix = {};
  text.suffix = c.tail;
  text.newline = c.newline_after_tail;
}

bool holds_exponent(std::string_view number) noexcept {
  for (char ch : number)
    if (ch == 'e' || ch == 'E') return true;
  return false;
}

// A float or double. Where the engineering form is sure to apply, no other
// text is made; only g and G have to be printed to be told. Infinities and
// NaN stay as printed.
void form_floating(ValueText& text, const Conversion& c, const void* variable) noexcept {
  const bool as_float = c.type() == kFloat;
  const double value = load_floating(variable, c.type());
  const bool finite = std::isfinite(value);
  if (finite && c.engineering == Exponent::kAlways) return to_engineering(text, c, value, as_float);

  Directive d = c.directive;
  if (c.round_trip) d.precision = round_trip_decimals(value, as_float, d.letter);
  format_floating(text.number, value, d);
  if (finite && c.engineering == Exponent::kIfPrinted && holds_exponent(text.number.view()))
    to_engineering(text, c, value, as_float);
}

void form_value_text(ValueText& text, const Conversion& c, const void* variable) noexcept {
  text.prefix = c.prefix;
  text.suffix = c.suffix;
  text.newline = c.newline_after_layout;
  const Code code = c.type();
  switch (code) {
    case kText: {
      const char* s = static_cast<const char*>(variable);
      format_text(text.number, std::string_view(s, text_length(s)), c.directive);
      break;
    }
    case kFloat:
    case kDouble: form_floating(text, c, variable); break;
    case kChar:
    case kInt8:
    case kUint8:
    case kInt16:
    case kUint16:
    case kInt32:
    case kUint32: form_integer(text.number, code, variable, c.directive); break;
  }
  if (c.grouped) group_digits(text.number);
  // Only a character or a text can bring its own newline.
  if (text.newline && (code == kChar || code == kText) && text.number.view().find('\n') != std::string_view::npos)
    text.newline = false;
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
void store_bits(void* variable, Code code, std::uint32_t bits) noexcept {
  switch (code) {
    case kChar: store(variable, static_cast<char>(bits & 0xFFu)); break;
    case kInt8: store(variable, static_cast<std::int8_t>(bits & 0xFFu)); break;
    case kUint8: store(variable, static_cast<std::uint8_t>(bits & 0xFFu)); break;
    case kInt16: store(variable, static_cast<std::int16_t>(bits & 0xFFFFu)); break;
    case kUint16: store(variable, static_cast<std::uint16_t>(bits & 0xFFFFu)); break;
    case kInt32: store(variable, static_cast<std::int32_t>(bits)); break;
    case kUint32: store(variable, bits); break;
    case kText:
    case kFloat:
    case kDouble: break;  // never integers
  }
}

// Stores the default, converted to the variable's type.
void store_default(void* variable, Code code, double fallback) noexcept {
  if (code == kDouble)
    store(variable, fallback);
  else if (code == kFloat)
    store(variable, to_float(fallback));
  else
    store_bits(variable, code, wrap_default(fallback));
}

// Parses the answer line into the variable, or stores the default when the
// line gives no value.
void store_answer(Line& line, void* variable, Code code, double fallback) noexcept {
  switch (code) {
    case kChar:
      if (line.at_end()) break;
      return store(variable, static_cast<char>(line.peek()));
    case kFloat:
      if (const auto v = read_float(line)) return store(variable, *v);
      break;
    case kDouble:
      if (const auto v = read_double(line)) return store(variable, *v);
      break;
    case kInt8:
    case kUint8:
    case kInt16:
    case kUint16:
    case kInt32:
    case kUint32:
      if (const auto v = read_integer(line)) return store_bits(variable, code, *v);
      break;
    case kText: return;  // prompt_text reads texts
  }
  store_default(variable, code, fallback);
}

// Hands on a prompt and flushes it on any stream: whatever reads the
// output, a person or a program, needs the prompt before it answers.
void finish_prompt(Output& out) noexcept {
  out.finish();
  std::fflush(out.stream());
}

// Shows a text variable's current text and replaces it by a non-empty answer.
void prompt_text(std::FILE* in, Output& out, char* text) noexcept {
  out.put(std::string_view(text, text_length(text)));
  out.put("] ? ");
  finish_prompt(out);
  Line line(in);
  char answer[kTextLength];
  const std::size_t n = read_text(line, answer, sizeof answer);
  if (n == 0) return;
  std::memcpy(text, answer, n);
  text[n] = '\0';
}

}  // namespace

// ---------------------------------------------------------------- printer and prompter

void report_invalid(Output& out, const Conversion& conversion) noexcept {
  if (!conversion.valid()) out.put("cf ERROR\n");
}

void print_value(Output& out, std::string_view name, const void* variable, const Conversion& conversion) noexcept {
  report_invalid(out, conversion);
  if (!conversion.valid() || variable == nullptr) return out.put("vpr ERROR\n");

  ValueText text;
  form_value_text(text, conversion, variable);
  if (!name.empty()) {
    out.put(name);
    out.put(" = ");
  }
  out.put_literal(text.prefix);
  out.put(text.number.view());
  out.put_literal(text.suffix);
  if (text.newline) out.put('\n');
}

void finish_print(Output& out) noexcept {
  out.finish();
  if (flushes_each_print(out.stream())) std::fflush(out.stream());
}

void prompt_value(std::FILE* in, std::FILE* out, std::string_view prompt, void* variable, const Conversion& conversion,
                  double fallback, std::string_view units) noexcept {
  Output line_out(out);
  line_out.put(prompt);
  line_out.put(" [");
  report_invalid(line_out, conversion);
  if (!conversion.valid() || variable == nullptr) {
    line_out.put("VIN ERROR\n");
    return finish_print(line_out);
  }
  const Code code = conversion.type();
  if (code == kText) return prompt_text(in, line_out, static_cast<char*>(variable));

  alignas(double) unsigned char shown[sizeof(double)];
  store_default(shown, code, fallback);
  print_value(line_out, {}, shown, conversion);
  if (!units.empty()) {
    line_out.put(' ');
    line_out.put(units);
  }
  line_out.put("] ? ");
  finish_prompt(line_out);

  Line line(in);
  store_answer(line, variable, code, fallback);
}

}  // namespace valueio::detail
