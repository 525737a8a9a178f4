#include "refine.hpp"

#include <charconv>
#include <cmath>

#include "pow10.hpp"
#include "precision.hpp"

namespace valueio::detail {

namespace {

double at_precision(double m, bool as_float) noexcept { return as_float ? static_cast<double>(to_float(m)) : m; }

}  // namespace

// ---------------------------------------------------------------- engineering form

Engineering engineering_parts(double value, bool as_float) noexcept {
  const double magnitude = std::fabs(value);
  int e = decade(magnitude);
  // m >= 1 here, so only the exponent decides when to stop: at most two
  // passes. A mantissa that rounding carried to 10 thus ends at 1000.
  double m = at_precision(over_pow10(magnitude, e), as_float);
  while (e % 3 != 0) {
    m = at_precision(m * 10, as_float);
    --e;
  }
  return {value < 0 ? -m : m, e};
}

void engineering_text(NumberText& out, double value, bool as_float) noexcept {
  out.clear();
  if (value == 0) {
    out.append("0 E0");
    return;
  }
  const Engineering parts = engineering_parts(value, as_float);
  Directive fixed;
  fixed.letter = 'f';
  fixed.precision = as_float ? round_trip_decimals(static_cast<float>(parts.mantissa), 'f')
                             : round_trip_decimals(parts.mantissa, 'f');
  format_floating(out, parts.mantissa, fixed);
  out.append(" E");
  char exponent[8];
  const char* end = std::to_chars(exponent, exponent + sizeof exponent, parts.exponent).ptr;
  out.append(std::string_view(exponent, static_cast<std::size_t>(end - exponent)));
}

// ---------------------------------------------------------------- grouping

void group_digits(NumberText& text) noexcept {
  const std::string_view s = text.view();
  const auto is_digit = [](char ch) { return ch >= '0' && ch <= '9'; };
  std::size_t first = 0;
  while (first < s.size() && !is_digit(s[first])) ++first;
  if (first == s.size()) return;
  std::size_t end = first;
  while (end < s.size() && is_digit(s[end])) ++end;
  // From the hundreds digit leftwards, every third position inside the run
  // gets a separator; inserting there leaves the positions still to visit
  // where they were.
  for (std::size_t p = end - 1; p >= first + 3; p -= 3) text.insert(p - 2, ',');
}

}  // namespace valueio::detail
