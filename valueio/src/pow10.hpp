// Powers of ten as doubles and as whole numbers, the decade of a double,
// exact at the boundaries where a logarithm's last bit would misplace a
// power of ten, and the rounding to a whole number that scaled values go
// through.
#pragma once

#include <cstdint>

namespace valueio::detail {

// 10^0 to 10^19, every power of ten a 64-bit whole number holds.
inline constexpr std::uint64_t kPow10Whole[] = {1u,
                                                10u,
                                                100u,
                                                1000u,
                                                10000u,
                                                100000u,
                                                1000000u,
                                                10000000u,
                                                100000000u,
                                                1000000000u,
                                                10000000000u,
                                                100000000000u,
                                                1000000000000u,
                                                10000000000000u,
                                                100000000000000u,
                                                1000000000000000u,
                                                10000000000000000u,
                                                100000000000000000u,
                                                1000000000000000000u,
                                                10000000000000000000u};

// 10^0 to 10^22, every power of ten a double holds exactly.
inline constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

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
