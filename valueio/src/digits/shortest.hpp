// The shortest digits of a float or double: the fewest significant digits
// that read back as the value itself, taken once per value from
// <charconv>. The round-trip precision and the printed text both come from
// them, so a value is converted to decimal once; rounded to fewer digits,
// they are mostly the value's own text at that precision too.
#pragma once

#include <cstdint>

namespace valueio::detail {

struct Shortest {
  static constexpr int kMaxDigits = 17;  // a double's shortest digits; a float needs 9

  // The digits, the first non-zero and the last too: the value is
  // 0.d1 d2 ... dn times 10^(decade + 1), so d1 weighs 10^decade.
  char digits[kMaxDigits + 1];
  int count = 0;
  int decade = 0;
  // The value is a power of two, whose lower neighbour is nearer than its
  // upper one: its shortest digits may then lie further above it than a
  // shorter text at the same digit lies below it.
  bool power_of_two = false;

  // The weight of the last digit, as a power of ten.
  int last() const noexcept { return decade - count + 1; }
  // The digits from the `k`th from the end on, as a whole number: the part
  // that rounding at k digits from the end drops. k <= count.
  std::uint64_t tail(int k) const noexcept;
};

// The shortest digits of `magnitude`, a finite positive double, or, with
// `as_float`, a float widened to double: the float's own shortest digits.
Shortest shortest_digits(double magnitude, bool as_float) noexcept;

// Significant digits d1 d2 ... standing for 0.d1 d2 ... times
// 10^(decade + 1), the last not a zero; none for zero. They are written at
// `digits`, which has room for Shortest::kMaxDigits.
struct SignificantDigits {
  char* digits;
  int count;
  int decade;
};

// The digits that "%.*g" prints of `magnitude` at `precision` significant
// digits (0 counts as 1), trailing zeros dropped, made from its shortest
// digits `s` (of the float, with `as_float`): into `out`, and true, wherever
// s settles the rounding; false where only the value's own digits can.
// `precision` is at most s.count, or `magnitude` is a normal power of two:
// the only values whose round-trip precision can reach past their shortest
// digits. Past them, the judgement assumes a normal value whose decade is
// s's, which a float's subnormal, or a value just below a power of ten
// whose shortest digits are that power, is not.
bool significant_digits(const Shortest& s, double magnitude, bool as_float, int precision,
                        SignificantDigits& out) noexcept;

}  // namespace valueio::detail
