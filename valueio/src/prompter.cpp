// The prompter: the prompt line, shown with the default as the printer
// shows it and sent in one write, then one answer line parsed by type code
// and stored, or the default in its place.
#include "prompter.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "known_texts.hpp"
#include "line_editor.hpp"
#include "platform.hpp"
#include "print_buffer.hpp"
#include "printer.hpp"
#include "reader.hpp"
#include "terminal.hpp"
#include "variable.hpp"

namespace valueio::detail {

namespace {

// ---------------------------------------------------------------- defaults and answers

// The default as a whole number wrapped to 32 bits: truncated toward zero,
// then taken modulo 2^32 exactly, 0 when it is no number. Every step is
// exact: scaling by powers of two, truncating, and the difference, which
// keeps only bits that t already has.
std::uint32_t wrap_default(double fallback) noexcept {
  if (!std::isfinite(fallback)) return 0;
  const double whole = std::trunc(fallback);
  double t = whole - std::trunc(whole * 0x1p-32) * 0x1p32;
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

// Stores the default, converted to the variable's type; a text variable
// keeps its own text, which is its default.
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
bool store_value(Source& line, void* variable, Code code, Marks marks = {}) noexcept {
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
      if (const auto v = read_float(line, marks)) return store(variable, *v), true;
      return false;
    case kDouble:
      if (const auto v = read_double(line, marks)) return store(variable, *v), true;
      return false;
    case kInt8:
    case kUint8:
    case kInt16:
    case kUint16:
    case kInt32:
    case kUint32:
      if (const auto v = read_integer(line, marks)) return store_bits(variable, code, *v), true;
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

// The prompt line: the prompt, " [", the default as vpr shows it (a text
// variable's own text), the units, "] ? ". Returns false after the ERROR
// lines when there is no variable to ask for.
bool put_prompt(PrintBuffer& line_out, std::string_view prompt, const void* variable, const Conversion& conversion,
                double fallback, std::string_view units, char decimal) noexcept {
  line_out.put(prompt);
  line_out.put(" [");
  report_invalid(line_out, conversion);
  if (!conversion.valid() || variable == nullptr) {
    line_out.put("VIN ERROR\n");
    return false;
  }
  const Code code = conversion.type();
  if (code == kText) {
    const char* text = static_cast<const char*>(variable);
    line_out.put(std::string_view(text, text_length(text)));
  } else {
    alignas(double) unsigned char shown[sizeof(double)];
    store_default(shown, code, fallback);
    print_value(line_out, {}, shown, conversion, decimal);
    if (!units.empty()) {
      line_out.put(' ');
      line_out.put(units);
    }
  }
  line_out.put("] ? ");
  return true;
}

// The prompt line, in one write, flushed; false, after the ERROR lines in
// that same write, when there is no variable to ask for.
bool send_prompt(std::FILE* out, std::string_view prompt, const void* variable, const Conversion& conversion,
                 double fallback, std::string_view units, char decimal) noexcept {
  PrintBuffer line_out(out);
  if (!put_prompt(line_out, prompt, variable, conversion, fallback, units, decimal)) {
    finish_print(line_out);
    return false;
  }
  finish_prompt(line_out);
  return true;
}

// ---------------------------------------------------------------- editing

// The columns from the last line start of `text` (whose whole length was
// `total`, of which the text holds the first bytes) to its end.
std::size_t last_row_width(std::string_view text, std::size_t total) noexcept {
  const std::size_t row = text.rfind('\n');
  const std::string_view last = row == std::string_view::npos ? text : text.substr(row + 1);
  return columns_of(last) + (total - text.size());
}

// The last line of the prompt that put_prompt makes, its text in `text`
// (room for kPromptRoom bytes) when it fits whole.
constexpr std::size_t kPromptRoom = 256;
PromptRow prompt_row(char* text, std::string_view prompt, const void* variable, const Conversion& conversion,
                     double fallback, std::string_view units, char decimal) noexcept {
  PrintBuffer line_out(text, kPromptRoom);
  put_prompt(line_out, prompt, variable, conversion, fallback, units, decimal);
  const std::size_t total = line_out.finish();
  const std::string_view kept(text, total < kPromptRoom ? total : kPromptRoom - 1);
  const std::size_t row = kept.rfind('\n');
  PromptRow shown{kept.substr(row == std::string_view::npos ? 0 : row + 1), last_row_width(kept, total)};
  if (total >= kPromptRoom) shown.text = {};
  return shown;
}

// The last line of a prompt written as given.
PromptRow prompt_row(std::string_view prompt) noexcept {
  const std::size_t row = prompt.rfind('\n');
  return {prompt.substr(row == std::string_view::npos ? 0 : row + 1), last_row_width(prompt, prompt.size())};
}

// The conversion of a number without the literal text around it ("lf mm"
// shows "1.5 mm"): a number edited must read back as one, and the prompt
// already shows the units.
Conversion number_alone(Conversion c) noexcept {
  c.literal_before = c.literal_after = c.after_letter = {};
  c.adds_newline = c.engineering_adds_newline = false;
  return c;
}

// The default as the prompt shows it, the number alone, into `text` (room
// for kEditLength and a NUL): the text the editor starts from. Returns its
// length. Control characters, which the row cannot show, are left out.
std::size_t shown_default(char* text, const void* variable, const Conversion& conversion, double fallback,
                          char decimal) noexcept {
  char shown_text[kEditLength + 1];
  std::size_t total;
  if (conversion.type() == kText) {
    const char* own = static_cast<const char*>(variable);
    total = text_length(own);
    std::memcpy(shown_text, own, total);
  } else {
    alignas(double) unsigned char shown[sizeof(double)];
    store_default(shown, conversion.type(), fallback);
    PrintBuffer value_out(shown_text, sizeof shown_text);
    print_value(value_out, {}, shown, number_alone(conversion), decimal);
    total = value_out.finish();
    if (total > kEditLength) total = kEditLength;
  }
  std::size_t n = 0;
  for (std::size_t i = 0; i < total; ++i)
    if (static_cast<unsigned char>(shown_text[i]) >= 0x20) text[n++] = shown_text[i];
  text[n] = '\0';
  return n;
}

// What became of an answer asked with the editor.
enum class Typed { kNoEditor, kChanged, kUnchanged, kEnded, kInterrupted, kFailed };

// Edits the answer from the `length` bytes at `text` when `in` and `out`
// are a terminal that the editor may have; kNoEditor, with nothing read,
// when they are not. The line ends in `text` and `length`.
Typed edit_answer(std::FILE* in, std::FILE* out, const PromptRow& row, char* text, std::size_t& length,
                  const options& o, const feed* source = nullptr) noexcept {
  RawTerminal terminal(in, out);
  if (!terminal.active()) return Typed::kNoEditor;
  char before[kEditLength + 1];
  const std::size_t before_length = length;
  std::memcpy(before, text, length);
  switch (edit_line(terminal, row, text, length, o.history, source)) {
    case Edit::kEnter: break;
    case Edit::kEnded: return Typed::kEnded;
    case Edit::kInterrupted: return Typed::kInterrupted;
    case Edit::kFailed: return Typed::kFailed;
  }
  const bool same = length == before_length && std::memcmp(before, text, length) == 0;
  return same ? Typed::kUnchanged : Typed::kChanged;
}

// ---------------------------------------------------------------- ask

bool is_numeric(Code code) noexcept { return code != kChar && code != kText; }

// A numeric variable's value, as a double, for the range.
double numeric_value(const void* variable, Code code) noexcept {
  switch (code) {
    case kInt8: return load<std::int8_t>(variable);
    case kUint8: return load<std::uint8_t>(variable);
    case kInt16: return load<std::int16_t>(variable);
    case kUint16: return load<std::uint16_t>(variable);
    case kInt32: return load<std::int32_t>(variable);
    case kUint32: return load<std::uint32_t>(variable);
    case kFloat:
    case kDouble: return load_floating(variable, code);
    case kChar:
    case kText: return 0;
  }
  return 0;
}

enum class Reading { kValue, kEmpty, kNoValue, kTrailing, kOutOfRange, kTooLong };

// Reads one answer line into `value` under the whole-value rule.
template <class Source>
Reading read_whole(Source& line, void* value, Code code, const options& o) noexcept {
  if (code == kText) {
    if (line.at_end()) return Reading::kEmpty;
    if (!store_value(line, value, code) || !line.at_end()) return Reading::kTooLong;  // a NUL counts as too long
    return Reading::kValue;
  }
  if (code == kChar) {
    if (line.at_end()) return Reading::kEmpty;
    store_value(line, value, code);
    return line.at_end() ? Reading::kValue : Reading::kTooLong;
  }
  skip_blanks(line);
  if (line.at_end()) return Reading::kEmpty;
  if (!store_value(line, value, code, marks_for(o.decimal))) return Reading::kNoValue;
  const bool looked_past = line.looked_past();
  skip_blanks(line);
  if (looked_past || !line.at_end()) return Reading::kTrailing;
  const double v = numeric_value(value, code);
  return v >= o.min && v <= o.max ? Reading::kValue : Reading::kOutOfRange;
}

// A bound of the range as the library shows a double.
void put_number(PrintBuffer& out, double value, char decimal) noexcept {
  // The known description, which holds no pointer for the loader to relocate.
  print_value(out, {}, &value, *known_description("lf"), decimal);
}

// One line on why an answer was refused and what would be taken.
void explain(std::FILE* out, std::string_view prompt, Reading why, Code code, const options& o,
             bool other_mark) noexcept {
  PrintBuffer line(out);
  line.put(prompt);
  switch (why) {
    case Reading::kNoValue: line.put(": not a number; give "); break;
    case Reading::kTrailing: line.put(": text after the number; give one "); break;
    case Reading::kOutOfRange: line.put(": out of range; give "); break;
    case Reading::kTooLong:
    case Reading::kValue:
    case Reading::kEmpty: line.put(": give "); break;
  }
  if (code == kChar) {
    line.put("one character");
  } else if (code == kText) {
    line.put("at most 39 characters");
  } else {
    line.put(why == Reading::kTrailing ? "number" : "a number");
    const bool low = o.min > -HUGE_VAL, high = o.max < HUGE_VAL;
    if (low && high) {
      line.put(" from ");
      put_number(line, o.min, o.decimal);
      line.put(" to ");
      put_number(line, o.max, o.decimal);
    } else if (low) {
      line.put(" of at least ");
      put_number(line, o.min, o.decimal);
    } else if (high) {
      line.put(" of at most ");
      put_number(line, o.max, o.decimal);
    }
    if (other_mark)
      line.put(o.decimal == ',' ? " (with a decimal comma, as in 0,25)" : " (with a decimal point, as in 0.25)");
  }
  line.put('\n');
  finish_prompt(line);
}

}  // namespace

// ---------------------------------------------------------------- the prompter

void prompt_value(std::FILE* in, std::FILE* out, std::string_view prompt, void* variable, const Conversion& conversion,
                  double fallback, std::string_view units, const options& o) noexcept {
  if (!send_prompt(out, prompt, variable, conversion, fallback, units, o.decimal)) return;
  const Code code = conversion.type();
  if (o.edit) {
    char text[kEditLength + 1];
    std::size_t length = shown_default(text, variable, conversion, fallback, o.decimal);
    char row_text[kPromptRoom];
    const PromptRow row = prompt_row(row_text, prompt, variable, conversion, fallback, units, o.decimal);
    const Typed typed = edit_answer(in, out, row, text, length, o);
    if (typed != Typed::kNoEditor) {
      TextLine line(std::string_view(text, length));
      if (typed != Typed::kChanged || !store_value(line, variable, code, marks_for(o.decimal)))
        store_default(variable, code, fallback);
      else
        remember(o.history, std::string_view(text, length));
      return;
    }
  }
  Line line(in);
  if (!store_value(line, variable, code, marks_for(o.decimal))) store_default(variable, code, fallback);
}

void prompt_value(std::FILE* in, std::FILE* out, std::string_view prompt, void* variable, const Conversion& conversion,
                  double fallback, std::string_view units, char decimal) noexcept {
  options o;
  o.decimal = decimal;
  prompt_value(in, out, prompt, variable, conversion, fallback, units, o);
}

std::size_t read_value(std::string_view text, void* variable, signed char code, char decimal) noexcept {
  if (code < 0 || variable == nullptr) return 0;
  TextLine line(text);
  return store_value(line, variable, static_cast<Code>(code), marks_for(decimal)) ? line.taken() : 0;
}

namespace {

// One answer under the whole-value rule into `value`, with the editor when
// it applies, else from the line. Returns the answer when the reading
// settles it (ended, failed, interrupted, defaulted by an unchanged line),
// with `why` and `other_mark` unset; otherwise nothing, with them set.
std::optional<answer> read_answer(std::FILE* in, std::FILE* out, const PromptRow& row, const void* variable,
                                  const Conversion& conversion, double fallback, const options& o, void* value,
                                  Reading& why, bool& other_mark) noexcept {
  const Code code = conversion.type();
  const char other = o.decimal == ',' ? '.' : ',';
  if (o.edit) {
    char text[kEditLength + 1];
    std::size_t length = shown_default(text, variable, conversion, fallback, o.decimal);
    switch (edit_answer(in, out, row, text, length, o)) {
      case Typed::kNoEditor: break;
      case Typed::kEnded: return answer::ended;
      case Typed::kFailed: return answer::failed;
      case Typed::kInterrupted: return answer::interrupted;
      case Typed::kUnchanged: return answer::defaulted;
      case Typed::kChanged: {
        TextLine line(std::string_view(text, length));
        why = read_whole(line, value, code, o);
        other_mark = std::memchr(text, other, length) != nullptr;
        if (why == Reading::kValue) remember(o.history, std::string_view(text, length));
        return std::nullopt;
      }
    }
  }
  Line line(in);
  if (line.no_line()) return std::ferror(in) ? answer::failed : answer::ended;
  why = read_whole(line, value, code, o);
  line.skip_rest();
  other_mark = line.held(other);
  return std::nullopt;
}

}  // namespace

answer ask_value(std::FILE* in, std::FILE* out, std::string_view prompt, void* variable, const Conversion& conversion,
                 double fallback, std::string_view units, const options& o) noexcept {
  const Code code = conversion.type();
  const auto keep_default = [&] { store_default(variable, code, fallback); };
  for (int attempt = 1;; ++attempt) {
    if (!send_prompt(out, prompt, variable, conversion, fallback, units, o.decimal)) return answer::failed;
    char row_text[kPromptRoom];
    const PromptRow row =
        o.edit ? prompt_row(row_text, prompt, variable, conversion, fallback, units, o.decimal) : PromptRow{};
    alignas(double) unsigned char value[kTextLength + 1];
    Reading why = Reading::kEmpty;
    bool other_mark = false;
    if (const auto settled = read_answer(in, out, row, variable, conversion, fallback, o, value, why, other_mark)) {
      keep_default();
      return *settled;
    }
    if (std::ferror(in)) {
      keep_default();
      return answer::failed;
    }
    if (why == Reading::kValue) {
      std::memcpy(variable, value,
                  code == kText ? std::strlen(reinterpret_cast<char*>(value)) + 1 : kTypeFacts[code].size);
      return answer::typed;
    }
    if (why == Reading::kEmpty) {
      keep_default();
      return answer::defaulted;
    }
    // The other decimal mark is worth a hint only where it kept the answer
    // from being a number: in "1.500" with a decimal comma it is a group.
    const bool hint = other_mark && is_numeric(code) && (why == Reading::kTrailing || why == Reading::kNoValue);
    explain(out, prompt, why, code, o, hint);
    if (attempt >= o.attempts || !is_terminal(in)) {
      keep_default();
      return answer::refused;
    }
  }
}

namespace {

// ask_line with the editor, from the text that `buffer` holds; nothing,
// with nothing read, where the editor does not apply.
std::optional<answer> edit_text_line(std::FILE* in, std::FILE* out, std::string_view prompt, char* buffer,
                                     std::size_t size, const options& o, const feed* source) noexcept {
  char text[kEditLength + 1];
  std::size_t length = 0;
  if (size > 0) {
    const std::size_t room = size - 1 < kEditLength ? size - 1 : kEditLength;
    while (length < room && buffer[length] != '\0') ++length;
    // A text that goes on past the room is cut where a code point starts.
    if (length == room && buffer[length] != '\0') length = whole_code_points(std::string_view(buffer, length));
    std::memcpy(text, buffer, length);
  }
  const Typed typed = edit_answer(in, out, prompt_row(prompt), text, length, o, source);
  switch (typed) {
    case Typed::kNoEditor: return std::nullopt;
    case Typed::kUnchanged: return answer::defaulted;
    case Typed::kInterrupted: return answer::interrupted;
    case Typed::kEnded:
    case Typed::kFailed:
      if (size > 0) buffer[0] = '\0';
      return typed == Typed::kEnded ? answer::ended : answer::failed;
    case Typed::kChanged: break;
  }
  // The buffer takes the line up to a NUL or its last byte but one.
  std::size_t kept = 0;
  const std::size_t room = size == 0 ? 0 : size - 1;
  while (kept < length && kept < room && text[kept] != '\0') ++kept;
  if (size > 0) {
    std::memcpy(buffer, text, kept);
    buffer[kept] = '\0';
  }
  if (length == 0) return answer::defaulted;
  remember(o.history, std::string_view(text, length));
  return answer::typed;
}

}  // namespace

answer ask_line_value(std::FILE* in, std::FILE* out, std::string_view prompt, char* buffer, std::size_t size,
                      const options& o, const feed* source) noexcept {
  PrintBuffer prompt_out(out);
  prompt_out.put(prompt);
  finish_prompt(prompt_out);
  if (o.edit)
    if (const auto edited = edit_text_line(in, out, prompt, buffer, size, o, source)) return *edited;
  // What the line holds goes straight into the buffer, up to its last byte
  // but one, which is the NUL's.
  const std::size_t room = size == 0 ? 0 : size - 1;
  std::size_t kept = 0;
  bool empty = false;
  {
    Line line(in);
    if (line.no_line()) {
      if (size > 0) buffer[0] = '\0';
      return std::ferror(in) ? answer::failed : answer::ended;
    }
    empty = line.at_end();
    kept = read_text(line, buffer, room);
  }
  if (std::ferror(in)) kept = 0;
  if (size > 0) buffer[kept] = '\0';
  if (std::ferror(in)) return answer::failed;
  return empty ? answer::defaulted : answer::typed;
}

}  // namespace valueio::detail
