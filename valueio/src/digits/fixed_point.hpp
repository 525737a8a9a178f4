// The exact decimal expansion of a double to ten decimals, worked out in
// integers from its bits: the digits that fixed notation prints at any
// precision up to ten, and how what lies below them compares with a half.
// A value shown in fixed notation is converted to decimal once, here, for
// its round-trip precision and for its text.
#pragma once

#include <cstdint>

namespace valueio::detail {

struct FixedPoint {
  static constexpr int kDecimals = 10;
  // The magnitudes it holds: from the least that can print a non-zero digit
  // within the round-trip tolerance to the first that is always whole.
  static constexpr double kLeast = 1e-10;
  static constexpr double kBound = 0x1p53;

  std::uint64_t integer = 0;
  char decimals[kDecimals];  // '0' to '9'
  // The decimals as two whole numbers of five digits each.
  std::uint32_t high = 0;
  std::uint32_t low = 0;
  // What lies below the tenth decimal, in units of it: in [0, 1), exactly
  // zero or not, and exactly a half or not.
  double rest = 0;
  bool rest_zero = true;
  int rest_against_half = -1;  // -1 below a half, 0 exactly one, 1 above
};

// Expands `magnitude`, zero or kLeast <= magnitude < kBound, into `p`. (Into the
// caller's own FixedPoint, not returned: a returned one is stored in pieces
// and then read back whole, which stalls.)
void expand(FixedPoint& p, double magnitude) noexcept;

// How the digits of `p` round at `decimals` decimals (0 to 10), as printf
// rounds the exact value, ties to even: whether the last kept digit goes up,
// and how far the rounded text lies from the value, in units of the tenth
// decimal.
struct Rounding {
  bool up;
  double distance;
};
Rounding round_at(const FixedPoint& p, int decimals) noexcept;
// Only whether it goes up.
bool rounds_up(const FixedPoint& p, int decimals) noexcept;

}  // namespace valueio::detail
