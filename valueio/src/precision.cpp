// The round-trip precision from a value's decimal digits, taken once: its
// exact expansion in fixed notation, its shortest digits under e and g. A
// text at n decimals is those digits rounded at some digit, so how far it
// lies from the value is the dropped digits' distance to the rounding, a
// whole number of units; only a distance next to the tolerance is printed
// and read back.
#include "precision.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "digits/fixed_point.hpp"
#include "digits/floating_digits.hpp"
#include "pow10.hpp"
#include "reader.hpp"
#include "variable.hpp"

namespace valueio::detail {

namespace {

bool is_fixed(char letter) noexcept { return letter == 'f' || letter == 'F'; }

// The weight of the last digit that `letter` prints at `precision`, for a
// value of decade `x`: what the text is rounded at.
int last_digit_exponent(char letter, int precision, int x) noexcept {
  switch (letter) {
    case 'f':
    case 'F': return -precision;
    case 'e':
    case 'E': return x - precision;
    default: return x - (precision == 0 ? 1 : precision) + 1;  // g counts significant digits
  }
}

// ---------------------------------------------------------------- the judge

// Whether the text of `value` at `precision` reads back within the
// tolerance, found as the method says: printed exactly, read back exactly,
// and, for a float, rounded to float and compared as floats.
bool reads_back(double value, bool as_float, char letter, int precision) noexcept {
  char text[64];  // "%.9e" of any double, or "%.9f" below 2^53: well under 40 characters
  char* end = floating_digits(text, text + sizeof text, value, letter, precision);
  const double back = parse_double(std::string_view(text, static_cast<std::size_t>(end - text))).value_or(0);
  if (as_float) {
    const float difference = static_cast<float>(value) - to_float(back);
    return std::fabs(static_cast<double>(difference)) < kRoundTripTolerance;
  }
  return std::fabs(value - back) < kRoundTripTolerance;
}

// ---------------------------------------------------------------- the verdict

enum class Verdict { kFails, kPasses, kUnsure };

// Whether a text that misses the value's shortest digits s by `distance`
// reads back within the tolerance. The value v lies within half an ulp of
// s, and the text reads back within half an ulp of itself (a float's
// twice: to double, then to float), so |v - back| is `distance` give or
// take `slack`; a verdict is only given where rounding the difference, or
// the tolerance, could not change it.
Verdict verdict(double magnitude, double distance, bool as_float) noexcept {
  const double ulps = as_float ? 0x1p-23 : 0x1p-52;
  const double slack = (2 * magnitude + distance) * ulps + 0x1p-1073;
  const double margin = as_float ? 0x1p-22 : 0x1p-50;
  if ((distance - slack) * (1 - 0x1p-50) > kRoundTripTolerance * (1 + margin)) return Verdict::kFails;
  if ((distance + slack) * (1 + 0x1p-50) < kRoundTripTolerance * (1 - margin)) return Verdict::kPasses;
  return Verdict::kUnsure;
}

// How far the text rounded at 10^grid lies from the shortest digits s,
// for a grid above s's last digit. Rounding drops the last k digits, and
// the text is the nearer of the two multiples of 10^grid around s; when s
// lies exactly between them (its dropped digits are a lone 5), both are
// equally far, so the distance is known even where the rounding is not.
double rounding_distance(const Shortest& s, double magnitude, int grid) noexcept {
  const int k = grid - s.last();
  // Rounded at two places or more above its first digit, a value becomes 0.
  if (k > s.count) return magnitude;
  const std::uint64_t dropped = s.tail(k);
  const std::uint64_t up = kPow10Whole[k] - dropped;
  const std::uint64_t nearer = dropped < up ? dropped : up;
  if (s.last() < kPow10Min) return 0;  // below 10^-290: nothing next to the tolerance
  return static_cast<double>(nearer) * pow10(s.last());
}

}  // namespace

int round_trip_decimals(const Shortest& s, double value, bool as_float, char letter) noexcept {
  const double magnitude = std::fabs(value);
  // Every text that keeps all of the shortest digits reads back as the value
  // itself (a power of two's only when printed and read back); a text that
  // keeps fewer does not, so its distance decides.
  for (int n = 0; n < kMaxDecimals; ++n) {
    const int grid = last_digit_exponent(letter, n, s.decade);
    if (grid <= s.last()) {
      if (!s.power_of_two || reads_back(value, as_float, letter, n)) return n;
      continue;
    }
    switch (verdict(magnitude, rounding_distance(s, magnitude, grid), as_float)) {
      case Verdict::kFails: continue;
      case Verdict::kPasses: return n;
      case Verdict::kUnsure:
        if (reads_back(value, as_float, letter, n)) return n;
    }
  }
  return kMaxDecimals;
}

// For a double below 2^20, the text reads back within half an ulp of
// itself, less than 1.2e-10: little enough that the decimals alone tell
// which precisions fail, and that the ninth passes.
constexpr double kNearlyExact = 0x1p20;

// The least precision that can pass for a double below kNearlyExact; every
// smaller one fails. Rounded at n decimals, a text drops the decimals from
// the (n+1)th on. Unless those down to the eighth are all 0 or all 9, they
// keep it 99 units of the tenth decimal or more (nearly ten times the
// tolerance) from the value; at eight decimals, a ninth decimal from 2 to 7
// keeps it 20 units or more away. So the search starts where the run of 0s
// or 9s that ends at the eighth decimal begins, or at the ninth decimal.
// (Not for a float, whose read-back can land on the float again from
// further away than that: its neighbours may lie further apart.)
int first_fixed_candidate(const FixedPoint& p) noexcept {
  constexpr int kEighth = FixedPoint::kDecimals - 3;  // its index
  const char run = p.decimals[kEighth];
  if (run != '0' && run != '9') {
    const char ninth = p.decimals[kEighth + 1];
    return ninth >= '2' && ninth <= '7' ? kEighth + 2 : kEighth + 1;
  }
  int n = kEighth;
  while (n > 0 && p.decimals[n - 1] == run) --n;
  return n;
}

int round_trip_decimals(const FixedPoint& p, double value, bool as_float) noexcept {
  const double magnitude = std::fabs(value);
  const bool nearly_exact = !as_float && magnitude < kNearlyExact;
  for (int n = nearly_exact ? first_fixed_candidate(p) : 0; n < kMaxDecimals; ++n) {
    // At nine decimals a text lies at most 6 units of the tenth decimal
    // from the value, which with the read-back stays below 7.2e-10.
    if (nearly_exact && n == kMaxDecimals - 1) return n;
    const Rounding r = round_at(p, n);
    if (r.distance == 0) return n;  // the text is the value itself
    switch (verdict(magnitude, r.distance * 1e-10, as_float)) {
      case Verdict::kFails: continue;
      case Verdict::kPasses: return n;
      case Verdict::kUnsure:
        if (reads_back(value, as_float, 'f', n)) return n;
    }
  }
  return kMaxDecimals;
}

int round_trip_decimals(double value, bool as_float, char letter) noexcept {
  // An infinity or NaN prints as a word. strtod would read it back as
  // itself and this library's reader not at all, but either way the
  // difference is NaN or infinite, never within the tolerance.
  if (!std::isfinite(value)) return kMaxDecimals;
  const double magnitude = std::fabs(value);
  if (is_fixed(letter)) {
    // Below the least, the text at no decimals is a zero within the
    // tolerance; from 2^53 on, every double is whole.
    if (!(magnitude >= FixedPoint::kLeast && magnitude < FixedPoint::kBound)) return 0;
    FixedPoint p;
    expand(p, magnitude);
    return round_trip_decimals(p, value, as_float);
  }
  if (value == 0) return 0;
  return round_trip_decimals(shortest_digits(magnitude, as_float), value, as_float, letter);
}

}  // namespace valueio::detail
