// Answer lines: read one line of any length from a stream, byte by byte,
// and parse the value at its start in bounded memory. Whatever the line
// holds, reading stops at its end, so its rest never becomes the next answer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

namespace valueio::detail {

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

 private:
  int fetch() noexcept;

  std::FILE* in_;
  int current_;
};

// Reads a whole line and returns up to `capacity` of its first bytes, up to
// the first NUL byte, into `out`; returns how many.
std::size_t read_text(Line& line, char* out, std::size_t capacity) noexcept;

// Blanks, an optional sign and decimal digits, as the low 32 bits of the
// number in two's complement; nothing when no digit follows the sign.
std::optional<std::uint32_t> read_integer(Line& line) noexcept;

// Blanks, then a decimal number rounded once to double or float; nothing
// when no digit stands where the number should begin.
std::optional<double> read_double(Line& line) noexcept;
std::optional<float> read_float(Line& line) noexcept;

// The decimal number at the start of `text`, as read_double reads it.
std::optional<double> parse_double(std::string_view text) noexcept;
std::optional<float> parse_float(std::string_view text) noexcept;

}  // namespace valueio::detail
