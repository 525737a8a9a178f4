// Powers of ten as doubles, the decade of a double, exact at the boundaries
// where a logarithm's last bit would misplace a power of ten, and the
// rounding to a whole number that scaled values go through.
#pragma once

namespace valueio::detail {

inline constexpr int kPow10Min = -307;  // the least whose nearest double is normal
inline constexpr int kPow10Max = 308;

extern const double kPow10Table[kPow10Max - kPow10Min + 1];

// The double nearest 10^e, for e in [kPow10Min, kPow10Max].
inline double pow10(int e) noexcept { return kPow10Table[e - kPow10Min]; }

// |x| / 10^e, rounded once, for any e from the decade of the smallest
// subnormal to that of the largest double.
double over_pow10(double magnitude, int e) noexcept;

// `x`, 0 <= x < 2^52, rounded to the nearest whole number, ties to even:
// adding 2^52 leaves no bits below the units, and taking it away is exact.
// Both the exact fixed-point digits and the precision's quick verdicts
// scale by a power of ten and then ask this.
inline double nearest_whole(double x) noexcept { return (x + 0x1p52) - 0x1p52; }

// floor(log10(magnitude)) for a finite positive magnitude, measured against
// the doubles nearest the powers of ten: the double nearest 10^e has decade e.
int decade(double magnitude) noexcept;

}  // namespace valueio::detail
