// Round-trip precision: the fewest decimals with which a value, printed and
// read back, stays within the tolerance of itself.
#pragma once

#include "digits/fixed_point.hpp"
#include "digits/shortest.hpp"

namespace valueio::detail {

inline constexpr double kRoundTripTolerance = 1e-9;
inline constexpr int kMaxDecimals = 10;

// The round-trip precision of `value` printed under `letter` (e E f F g G):
// the smallest n in 0..9 whose "%.<n><letter>" text reads back within the
// tolerance, else kMaxDecimals. With `as_float`, `value` is a float widened
// to double; it is read back as a double rounded to float, and compared as
// a float.
int round_trip_decimals(double value, bool as_float, char letter) noexcept;

// The same from digits the caller has already taken: under f or F, the
// expansion of a `value` whose magnitude FixedPoint holds; under e E g G,
// the shortest digits of a finite non-zero `value`.
int round_trip_decimals(const FixedPoint& p, double value, bool as_float) noexcept;
int round_trip_decimals(const Shortest& s, double value, bool as_float, char letter) noexcept;

}  // namespace valueio::detail
