// The prompter: the prompt line, shown with the default as the printer
// shows it and sent in one write, then one answer line parsed by type code
// and stored, or the default in its place.
#include "prompter.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "print_buffer.hpp"
#include "printer.hpp"
#include "reader.hpp"
#include "variable.hpp"

namespace valueio::detail {

namespace {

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

// Parses the value at the start of `line` into the variable; false, with
// the variable untouched, when the line starts with no value. A text
// variable takes the line's first kTextLength bytes, up to a NUL; an empty
// line is no value.
template <class Source>
bool store_value(Source& line, void* variable, Code code) noexcept {
  switch (code) {
    case kChar:
      if (line.at_end()) return false;
      store(variable, static_cast<char>(line.peek()));
      line.advance();
      line.accept();
      return true;
    case kText: {
      char answer[kTextLength];
      const std::size_t n = read_text(line, answer, sizeof answer);
      if (n == 0) return false;
      std::memcpy(variable, answer, n);
      static_cast<char*>(variable)[n] = '\0';
      return true;
    }
    case kFloat:
      if (const auto v = read_float(line)) return store(variable, *v), true;
      return false;
    case kDouble:
      if (const auto v = read_double(line)) return store(variable, *v), true;
      return false;
    case kInt8:
    case kUint8:
    case kInt16:
    case kUint16:
    case kInt32:
    case kUint32:
      if (const auto v = read_integer(line)) return store_bits(variable, code, *v), true;
      return false;
  }
  return false;
}

// Hands on a prompt and flushes it on any stream: whatever reads the
// output, a person or a program, needs the prompt before it answers.
void finish_prompt(PrintBuffer& out) noexcept {
  out.finish();
  std::fflush(out.stream());
}

// Shows a text variable's current text and replaces it by a non-empty answer.
void prompt_text(std::FILE* in, PrintBuffer& out, char* text) noexcept {
  out.put(std::string_view(text, text_length(text)));
  out.put("] ? ");
  finish_prompt(out);
  Line line(in);
  store_value(line, text, kText);
}

}  // namespace

// ---------------------------------------------------------------- the prompter

void prompt_value(std::FILE* in, std::FILE* out, std::string_view prompt, void* variable, const Conversion& conversion,
                  double fallback, std::string_view units) noexcept {
  PrintBuffer line_out(out);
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
  if (!store_value(line, variable, code)) store_default(variable, code, fallback);
}

std::size_t read_value(std::string_view text, void* variable, const Conversion& conversion) noexcept {
  if (!conversion.valid() || variable == nullptr) return 0;
  TextLine line(text);
  return store_value(line, variable, conversion.type()) ? line.taken() : 0;
}

}  // namespace valueio::detail
