// Round-trip precision: the fewest decimals with which a value, printed and
// read back, stays within the tolerance of itself.
#pragma once

namespace valueio::detail {

inline constexpr double kRoundTripTolerance = 1e-9;
inline constexpr int kMaxDecimals = 10;

// The round-trip precision of `value` printed under `letter` (e E f F g G):
// the smallest n in 0..9 whose "%.<n><letter>" text reads back within the
// tolerance, else kMaxDecimals. A float is read back as a double rounded to
// float, and compared as a float.
int round_trip_decimals(double value, char letter) noexcept;
int round_trip_decimals(float value, char letter) noexcept;

// A double rounded to the nearest float, infinite beyond the float range
// (where a plain conversion has no defined result).
float to_float(double value) noexcept;

}  // namespace valueio::detail
