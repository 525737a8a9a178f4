// Shortest digits, read off the scientific form that std::to_chars gives:
// "d.ddde-XX", whose digits carry no trailing zero.
#include "digits/shortest.hpp"

#include <bit>
#include <charconv>
#include <cstdint>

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

}  // namespace valueio::detail
