// Engineering form: the exponent from the decade, the mantissa rounded at
// the value's own precision at every step, then its text from the
// mantissa's exact digits.
#include "engineering.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

#include "pow10.hpp"
#include "precision.hpp"
#include "variable.hpp"

namespace valueio::detail {

namespace {

double at_precision(double m, bool as_float) noexcept { return as_float ? static_cast<double>(to_float(m)) : m; }

}  // namespace

EngineeringParts engineering_parts(double value, bool as_float) noexcept {
  const double magnitude = std::fabs(value);
  int e = decade(magnitude);
  // m >= 1 here, so only the exponent decides when to stop: at most two
  // passes. A mantissa that rounding carried to 10 thus ends at 1000. The
  // one division rounds as the mantissa has always been rounded, which is
  // what its text shows.
  double m = at_precision(over_pow10(magnitude, e), as_float);
  while (e % 3 != 0) {
    m = at_precision(m * 10, as_float);
    --e;
  }
  return {value < 0 ? -m : m, e};
}

void format_engineering(FixedNumber& out, double value, bool as_float) noexcept {
  expand(out.digits, 0);  // zero, shown without decimals
  out.decimals = 0;
  out.negative = false;
  int exponent = 0;
  if (value != 0) {
    const EngineeringParts parts = engineering_parts(value, as_float);
    const double m = parts.mantissa;
    expand(out.digits, std::fabs(m));  // 1 <= |m| <= 1000
    out.decimals = round_trip_decimals(out.digits, m, as_float);
    out.negative = m < 0;
    exponent = parts.exponent;
  }
  char* e = out.exponent_text;
  *e++ = ' ';
  *e++ = 'E';
  e = std::to_chars(e, out.exponent_text + sizeof out.exponent_text, exponent).ptr;
  out.exponent = std::string_view(out.exponent_text, static_cast<std::size_t>(e - out.exponent_text));
}

}  // namespace valueio::detail
