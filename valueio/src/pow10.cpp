// The decade of a double, checked against the table of powers of ten.
#include "pow10.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

namespace valueio::detail {

#include "pow10_table.inc"

namespace {

// 2^kScaledPow10Scale: a product with it is exact for every magnitude that
// needs it, and needs no call.
constexpr double kScaledPow10Factor = 0x1p128;
static_assert(kScaledPow10Scale == 128);

// Whether |x| lies below the double nearest 10^e. Below 10^-307 both sides
// are scaled by 2^128, which is exact for |x| and keeps the power normal.
bool below_pow10(double magnitude, int e) noexcept {
  if (e > kPow10Max) return true;
  if (e >= kPow10Min) return magnitude < kPow10Table[e - kPow10Min];
  return magnitude * kScaledPow10Factor < kScaledPow10[e - kScaledPow10Min];
}

}  // namespace

double over_pow10(double magnitude, int e) noexcept {
  if (e >= kPow10Min) return magnitude / kPow10Table[e - kPow10Min];
  return magnitude * kScaledPow10Factor / kScaledPow10[e - kScaledPow10Min];
}

int decade(double magnitude) noexcept {
  // The binary exponent b, 2^b <= magnitude < 2^(b+1), puts the decade at
  // floor(b * log10(2)) or a little above: 78913 / 2^18 is log10(2) closely
  // enough for every b a double has, and the shift floors. The table then
  // settles it, at most two steps up.
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  const int b = biased != 0 ? biased - 1023 : -1011 - std::countl_zero(bits);  // a subnormal's leading bit
  int e = (b * 78913) >> 18;
  while (below_pow10(magnitude, e)) --e;
  while (!below_pow10(magnitude, e + 1)) ++e;
  return e;
}

}  // namespace valueio::detail
