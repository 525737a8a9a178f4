// Engineering form: the exponent from the decade, the mantissa rounded at
// the value's own precision at every step, then its text.
#include "engineering.hpp"

#include <charconv>
#include <cmath>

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
  // passes. A mantissa that rounding carried to 10 thus ends at 1000.
  double m = at_precision(over_pow10(magnitude, e), as_float);
  while (e % 3 != 0) {
    m = at_precision(m * 10, as_float);
    --e;
  }
  return {value < 0 ? -m : m, e};
}

void engineering_text(Field& out, double value, bool as_float) noexcept {
  out.clear();
  if (value == 0) {
    out.append("0 E0");
    return;
  }
  const EngineeringParts parts = engineering_parts(value, as_float);
  Directive fixed;
  fixed.letter = 'f';
  fixed.precision = round_trip_decimals(parts.mantissa, as_float, 'f');
  format_floating(out, parts.mantissa, fixed);
  out.append(" E");
  char exponent[8];  // "-324" at most
  const char* end = std::to_chars(exponent, exponent + sizeof exponent, parts.exponent).ptr;
  out.append(std::string_view(exponent, static_cast<std::size_t>(end - exponent)));
}

}  // namespace valueio::detail
