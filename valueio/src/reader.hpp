// Answer lines: read one line of any length from a stream, byte by byte,
// and parse the value at its start in bounded memory. Whatever the line
// holds, reading stops at its end, so its rest never becomes the next answer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

namespace valueio::detail {

// The marks of a number: the decimal point and the separator of digit
// groups. A decimal comma swaps them, "1.234,5" for "1,234.5".
struct Marks {
  char point = '.';
  char group = ',';
};
constexpr Marks marks_for(char decimal) noexcept { return decimal == ',' ? Marks{',', '.'} : Marks{}; }

// One input line. The line ends at a newline or at the end of input; a
// carriage return just before either end is not part of it.
class Line {
 public:
  static constexpr int kEnd = -1;

  explicit Line(std::FILE* in) noexcept;
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;
  // Consumes what is left of the line.
  ~Line();

  // The next byte of the line, or kEnd.
  int peek() const noexcept { return current_; }
  void advance() noexcept;
  bool at_end() const noexcept { return current_ == kEnd; }
  // Marks what has been read as part of the value. A line keeps no count,
  // but it remembers whether a reader has since looked past anything but
  // blanks, which it then did not take ("1,5", "2.5 Eh").
  void accept() noexcept { looked_past_ = false; }
  bool looked_past() const noexcept { return looked_past_; }

  // Whether the input ended, or failed, before the line had a byte, its
  // newline included: then there was no line at all.
  bool no_line() const noexcept { return no_line_; }
  // Reads the rest of the line.
  void skip_rest() noexcept {
    while (!at_end()) advance();
  }
  // Whether the line held a ',' or a '.' anywhere before where it is.
  bool held(char mark) const noexcept { return mark == ',' ? held_comma_ : held_point_; }

 private:
  int fetch() noexcept;

  std::FILE* in_;
  bool any_byte_ = false;
  bool no_line_ = false;
  bool looked_past_ = false;
  bool held_comma_ = false;
  bool held_point_ = false;
  int current_;
};

// A text read as one answer line: it ends at its first newline, and a
// carriage return just before that end, or the text's, is not part of it.
// It counts the bytes up to the end of the last piece accepted as part of a
// value, which is where a reader that looked ahead and gave up ("1,5",
// "2.5 Eh") stopped taking.
class TextLine {
 public:
  explicit TextLine(std::string_view text) noexcept;

  int peek() const noexcept { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : Line::kEnd; }
  void advance() noexcept {
    if (at_ < text_.size()) ++at_;
  }
  bool at_end() const noexcept { return at_ == text_.size(); }
  void accept() noexcept { taken_ = at_; }
  std::size_t taken() const noexcept { return taken_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t taken_ = 0;
};

// The blanks that may stand before a value, and after one that is whole.
constexpr bool is_blank(int ch) noexcept { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

template <class Source>
void skip_blanks(Source& in) noexcept {
  while (is_blank(in.peek())) in.advance();
}

// Reads a whole line and returns up to `capacity` of its first bytes, up to
// the first NUL byte, into `out`; returns how many.
std::size_t read_text(Line& line, char* out, std::size_t capacity) noexcept;
std::size_t read_text(TextLine& line, char* out, std::size_t capacity) noexcept;

// Blanks, an optional sign and decimal digits, as the low 32 bits of the
// number in two's complement; nothing when no digit follows the sign.
// Digits may be grouped in threes with the marks' group separator.
std::optional<std::uint32_t> read_integer(Line& line, Marks marks = {}) noexcept;
std::optional<std::uint32_t> read_integer(TextLine& line, Marks marks = {}) noexcept;

// Blanks, then a decimal number rounded once to double or float; nothing
// when no digit stands where the number should begin. The marks say which
// character is the decimal point and which separates digit groups.
std::optional<double> read_double(Line& line, Marks marks = {}) noexcept;
std::optional<double> read_double(TextLine& line, Marks marks = {}) noexcept;
std::optional<float> read_float(Line& line, Marks marks = {}) noexcept;
std::optional<float> read_float(TextLine& line, Marks marks = {}) noexcept;

// The decimal number at the start of `text`, as read_double reads it.
std::optional<double> parse_double(std::string_view text) noexcept;
std::optional<float> parse_float(std::string_view text) noexcept;

}  // namespace valueio::detail
