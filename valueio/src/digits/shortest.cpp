// Shortest digits, read off the scientific form that std::to_chars gives:
// "d.ddde-XX", whose digits carry no trailing zero; and the same digits
// rounded at g's precision, which is the value's own rounding except next
// to a tie or where the value's bits reach below them.
#include "digits/shortest.hpp"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "pow10.hpp"

namespace valueio::detail {

std::uint64_t Shortest::tail(int k) const noexcept {
  std::uint64_t n = 0;
  for (int i = count - k; i < count; ++i) n = n * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  return n;
}

Shortest shortest_digits(double magnitude, bool as_float) noexcept {
  char text[32];  // "1.2345678901234567e-308": 24 characters
  const std::to_chars_result done =
      as_float ? std::to_chars(text, text + sizeof text, static_cast<float>(magnitude), std::chars_format::scientific)
               : std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
  Shortest s;
  if (as_float)
    s.power_of_two = (std::bit_cast<std::uint32_t>(static_cast<float>(magnitude)) & 0x7FFFFFu) == 0;
  else
    s.power_of_two = (std::bit_cast<std::uint64_t>(magnitude) & 0xFFFFFFFFFFFFFull) == 0;
  const char* p = text;
  s.digits[s.count++] = *p++;
  if (*p == '.')
    for (++p; *p != 'e'; ++p) s.digits[s.count++] = *p;
  ++p;  // the 'e'
  const bool negative = *p++ == '-';
  int exponent = 0;
  for (; p != done.ptr; ++p) exponent = exponent * 10 + (*p - '0');
  s.decade = negative ? -exponent : exponent;
  s.digits[s.count] = '\0';
  return s;
}

namespace {

// `s` rounded at the digit of weight 10^grid, above its last digit, into
// `out`. The dropped digits decide as the value's own would, unless they are
// a lone 5: s then lies exactly between the two candidates, and only the
// value, on one side of s or on it, can tell which printf picks.
bool round_digits(const Shortest& s, int grid, SignificantDigits& out) noexcept {
  const int k = grid - s.last();
  out.decade = s.decade;
  if (k > s.count) {
    out.count = 0;
    return true;
  }
  const auto keep = static_cast<std::size_t>(s.count - k);  // from 0 to count - 1
  const char first_dropped = s.digits[keep];
  if (k == 1 && first_dropped == '5') return false;
  std::memcpy(out.digits, s.digits, keep);
  std::size_t count = keep;
  if (first_dropped >= '5') {
    while (count > 0 && out.digits[count - 1] == '9') --count;
    if (count == 0) {  // all nines, or none kept: the next power of ten
      out.digits[0] = '1';
      count = 1;
      ++out.decade;
    } else {
      ++out.digits[count - 1];
    }
  }
  while (count > 0 && out.digits[count - 1] == '0') --count;
  out.count = static_cast<int>(count);
  return true;
}

// Whether the value lies nearer to its shortest digits than half a unit
// of 10^grid, so that they are its text rounded at that digit too: the
// value lies within half an ulp of them.
bool settles(double magnitude, bool as_float, int grid) noexcept {
  if (grid < kPow10Min || grid > kPow10Max) return false;
  return magnitude * (as_float ? 0x1p-23 : 0x1p-52) < pow10(grid);
}

}  // namespace

bool significant_digits(const Shortest& s, double magnitude, bool as_float, int precision,
                        SignificantDigits& out) noexcept {
  const int p = precision == 0 ? 1 : precision;
  const int grid = s.decade - p + 1;
  out.count = s.count;
  out.decade = s.decade;
  if (grid > s.last()) return round_digits(s, grid, out);
  // The shortest digits are the text's own, padded with zeros, unless a
  // nearer text at the same digit lies below a power of two (whose lower
  // neighbour is nearer) or the zeros stand where the value has bits.
  std::memcpy(out.digits, s.digits, static_cast<std::size_t>(s.count));
  return (grid == s.last() && !s.power_of_two) || settles(magnitude, as_float, grid);
}

}  // namespace valueio::detail
