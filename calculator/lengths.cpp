// Strict reading through the library's own reader, and fixed-point output
// through <charconv>, which knows no locale and rounds exactly as printf.
#include "lengths.hpp"

#include <charconv>
#include <cstdio>

#include "valueio/valueio.hpp"

namespace tubewall {

namespace {

bool is_blank(char ch) noexcept { return ch == ' ' || ch == '\t'; }

}  // namespace

std::optional<double> parse_length(std::string_view text) noexcept {
  double value = 0;
  const std::size_t taken = valueio::snvin(text.data(), text.size(), value);
  if (taken == 0) return std::nullopt;
  // snvin reads only the first line of a text, so a line break anywhere is
  // text after the value, as is anything but blanks.
  for (char ch : text.substr(taken))
    if (!is_blank(ch)) return std::nullopt;
  return value;
}

void append_fixed(std::string& out, double value, int decimals) {
  // The largest double at nine decimals: a sign, 309 digits, a point and 9.
  char digits[330];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  out.append(digits, result.ptr);
}

std::string shown(double value) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%.10g", value);
  return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace tubewall
