// The decade of a double, checked against the table of powers of ten.
#include "pow10.hpp"

#include <cmath>

namespace valueio::detail {

#include "pow10_table.inc"

namespace {

// Whether |x| lies below the double nearest 10^e. Below 10^-307 both sides
// are scaled by 2^128, which is exact for |x| and keeps the power normal.
bool below_pow10(double magnitude, int e) noexcept {
  if (e > kPow10Max) return true;
  if (e >= kPow10Min) return magnitude < kPow10Table[e - kPow10Min];
  return std::ldexp(magnitude, kScaledPow10Scale) < kScaledPow10[e - kScaledPow10Min];
}

}  // namespace

double over_pow10(double magnitude, int e) noexcept {
  if (e >= kPow10Min) return magnitude / kPow10Table[e - kPow10Min];
  return std::ldexp(magnitude, kScaledPow10Scale) / kScaledPow10[e - kScaledPow10Min];
}

int decade(double magnitude) noexcept {
  int e = static_cast<int>(std::floor(std::log10(magnitude)));
  if (below_pow10(magnitude, e))
    --e;
  else if (!below_pow10(magnitude, e + 1))
    ++e;
  return e;
}

}  // namespace valueio::detail
