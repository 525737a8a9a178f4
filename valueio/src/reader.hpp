// Answer lines: read one line of any length from a stream, a piece at a
// time under one lock, and parse the value at its start in bounded memory.
// Whatever the line holds, reading stops at its end, so its rest never
// becomes the next answer.
#pragma once

#include <cstddef>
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
// carriage return just before either end is not part of it. The stream
// stays locked for this reader from the first byte of the line to its
// end, which the destructor reaches; nothing may print while a Line lives.
class Line {
 public:
  static constexpr int kEnd = -1;

  explicit Line(std::FILE* in) noexcept;
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;
  // Consumes what is left of the line.
  ~Line();

  // The next byte of the line, or kEnd.
  int peek() const noexcept { return at_ < size_ ? static_cast<unsigned char>(piece_[at_]) : kEnd; }
  void advance() noexcept {
    if (at_ == size_) return;
    const char ch = piece_[at_];
    if (ch != ' ' && !(ch >= '\t' && ch <= '\r')) looked_past_ = true;
    if (++at_ == size_ && !last_piece_) next_piece();
  }
  bool at_end() const noexcept { return at_ == size_; }
  // The bytes of the line at hand, the rest of the piece read; empty only
  // at the end of the line. pass(n) passes n of them, none a blank.
  std::string_view ahead() const noexcept { return {piece_ + at_, size_ - at_}; }
  // Whether the line ends where ahead() does.
  bool ends_ahead() const noexcept { return last_piece_; }
  void pass(std::size_t n) noexcept {
    if (n == 0) return;
    looked_past_ = true;
    at_ += n;
    if (at_ == size_ && !last_piece_) next_piece();
  }
  // Marks what has been read as part of the value. A line keeps no count,
  // but it remembers whether a reader has since looked past anything but
  // blanks, which it then did not take ("1,5", "2.5 Eh").
  void accept() noexcept { looked_past_ = false; }
  bool looked_past() const noexcept { return looked_past_; }

  // Whether the input ended, or failed, before the line had a byte, its
  // newline included: then there was no line at all.
  bool no_line() const noexcept { return no_line_; }
  // Reads the rest of the line.
  void skip_rest() noexcept;
  // Whether the line held a ',' or a '.' anywhere before where it is.
  bool held(char mark) const noexcept;

 private:
  // Reads the next piece of the line once the reader has passed the last.
  void next_piece() noexcept;

  // The line in pieces of this size keeps its memory bounded however long
  // it is; a typical answer is one piece.
  static constexpr std::size_t kPiece = 128;

  std::FILE* in_;
  std::size_t at_ = 0;    // the next byte in the piece
  std::size_t size_ = 0;  // the bytes of the piece that are the line's
  bool last_piece_ = false;
  // A carriage return at the end of a full piece ends the line only if the
  // next byte does, so it waits for the next piece.
  bool carried_return_ = false;
  bool any_byte_ = false;
  bool no_line_ = false;
  bool looked_past_ = false;
  // Whether the pieces before this one held the marks.
  bool held_comma_ = false;
  bool held_point_ = false;
  char piece_[kPiece];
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
  // The rest of the line; pass(n) passes n bytes of it.
  std::string_view ahead() const noexcept { return text_.substr(at_); }
  bool ends_ahead() const noexcept { return true; }
  void pass(std::size_t n) noexcept { at_ += n; }
  void accept() noexcept { taken_ = at_; }
  std::size_t taken() const noexcept { return taken_; }
  // Whether a reader has looked past anything but blanks since it last
  // accepted, as Line says it.
  bool looked_past() const noexcept;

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

// A plain decimal after any spaces at the start of `text` ("0.249",
// "  -1.5e-3"), as read_double and read_float read it from a TextLine of
// the text, straight from its bytes: returns the bytes taken, the spaces
// among them, with the number in `value`; 0, with `value` untouched,
// wherever the text holds anything else (a group separator, the
// engineering form, an exponent without digits, another blank first, no
// number), which a TextLine then reads.
std::size_t read_plain_text(std::string_view text, double& value) noexcept;
std::size_t read_plain_text(std::string_view text, float& value) noexcept;

// The decimal number at the start of `text`, as read_double reads it.
std::optional<double> parse_double(std::string_view text) noexcept;
std::optional<float> parse_float(std::string_view text) noexcept;

}  // namespace valueio::detail
