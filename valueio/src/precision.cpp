// The round-trip precision: arithmetic settles most precisions, and only
// those near the tolerance are printed and read back.
#include "precision.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "format.hpp"
#include "pow10.hpp"
#include "reader.hpp"
#include "variable.hpp"

namespace valueio::detail {

namespace {

// From 2^53 on every double is a whole number, so its fixed text at zero
// decimals reads back exactly; it would also be too long to print here.
constexpr double kWholeFrom = 0x1p53;

bool is_fixed(char letter) noexcept { return letter == 'f' || letter == 'F'; }

// The value that the text of `value` at `precision` reads back as.
double read_back(double value, char letter, int precision) noexcept {
  char text[64];  // "%.9e" of any double, or "%.9f" below 2^53: well under 40 characters
  char* end = floating_digits(text, text + sizeof text, value, letter, precision);
  return parse_double(std::string_view(text, static_cast<std::size_t>(end - text))).value_or(0);
}

bool reads_back(double value, char letter, int precision) noexcept {
  return std::fabs(value - read_back(value, letter, precision)) < kRoundTripTolerance;
}

// ---------------------------------------------------------------- quick verdicts

enum class Verdict { kFails, kPasses, kUnsure };

// Whether the text of `value` whose last digit weighs 10^grid reads back
// within the tolerance, decided by arithmetic alone where it is clear.
//
// The text is |value| rounded to a multiple of 10^grid, so it misses by the
// distance d from |value| * 10^-grid to the nearest integer, times 10^grid;
// reading it back moves it by at most half an ulp of the text. Each bound
// below is widened by every rounding it is computed with, so a verdict is
// only given where the exact test could not disagree: that test stays the
// judge of every case near the tolerance.
Verdict quick_verdict(double magnitude, int grid) noexcept {
  if (-grid > kPow10Max || grid > kPow10Max) return Verdict::kUnsure;
  const double unit = grid <= 0 ? 1 / pow10(-grid) : pow10(grid);
  const double scaled = grid <= 0 ? magnitude * pow10(-grid) : magnitude / pow10(grid);
  if (!(scaled < 0x1p52)) return Verdict::kUnsure;  // the grid is finer than the value's own bits

  const double distance = std::fabs(scaled - nearest_whole(scaled));
  const double scaling_error = scaled * 0x1p-50 + 0x1p-1074;
  const double read_error = (magnitude + unit) * 0x1p-52;
  const double low = (distance - scaling_error) * unit * (1 - 1e-12) - read_error;
  const double high = (distance + scaling_error) * unit * (1 + 1e-12) + read_error;
  if (low > kRoundTripTolerance * (1 + 1e-12)) return Verdict::kFails;
  if (high < kRoundTripTolerance * (1 - 1e-12)) return Verdict::kPasses;
  return Verdict::kUnsure;
}

// The weight of the last digit that `letter` prints at `precision`, for a
// value of decade `x`.
int last_digit_exponent(char letter, int precision, int x) noexcept {
  switch (letter) {
    case 'f':
    case 'F': return -precision;
    case 'e':
    case 'E': return x - precision;
    default: return x - (precision == 0 ? 1 : precision) + 1;  // g counts significant digits
  }
}

// ---------------------------------------------------------------- first candidate

// Counts how many of the last `limit` decimal digits of `n` equal `digit`.
int trailing(std::uint64_t n, int digit, int limit) noexcept {
  int count = 0;
  for (; count < limit && n % 10 == static_cast<std::uint64_t>(digit); n /= 10) ++count;
  return count;
}

// The least precision that can pass under f or F; every smaller one fails.
//
// Let N be |value| * 10^9 rounded to a whole number, off the exact product
// by r, |r| < 0.57. The text at n decimals is the multiple of 10^(9-n)
// nearest N + r, so unless N's last 9 - n digits are all 0, all 9, or 0s
// ending in 1, it misses |value| by at least 1.43e-9. Below 2^20 reading it
// back moves it by less than 1.2e-10, so its difference stays above the
// tolerance.
int first_fixed_candidate(double magnitude) noexcept {
  if (!(magnitude < 0x1p20)) return 0;
  const double scaled = magnitude * 1e9;
  const auto n = static_cast<std::uint64_t>(nearest_whole(scaled));
  const int ones = n % 10 == 1 ? 1 + trailing(n / 10, 0, 8) : 0;
  int k = trailing(n, 0, 9);
  if (ones > k) k = ones;
  if (const int nines = trailing(n, 9, 9); nines > k) k = nines;
  return 9 - k;
}

// ---------------------------------------------------------------- by type

int double_decimals(double value, char letter) noexcept {
  // An infinity or NaN prints as a word. strtod would read it back as
  // itself and this library's reader not at all, but either way the
  // difference is NaN or infinite, never within the tolerance.
  if (!std::isfinite(value)) return kMaxDecimals;
  if (is_fixed(letter) && !(std::fabs(value) < kWholeFrom)) return 0;
  if (value == 0) return 0;
  // Print and read back only the precisions that arithmetic cannot settle.
  const double magnitude = std::fabs(value);
  const int x = is_fixed(letter) ? 0 : decade(magnitude);
  for (int n = is_fixed(letter) ? first_fixed_candidate(magnitude) : 0; n < kMaxDecimals; ++n) {
    switch (quick_verdict(magnitude, last_digit_exponent(letter, n, x))) {
      case Verdict::kFails: continue;
      case Verdict::kPasses: return n;
      case Verdict::kUnsure:
        if (reads_back(value, letter, n)) return n;
    }
  }
  return kMaxDecimals;
}

int float_decimals(float value, char letter) noexcept {
  if (!std::isfinite(value)) return kMaxDecimals;
  if (is_fixed(letter) && !(std::fabs(value) < kWholeFrom)) return 0;
  for (int n = 0; n < kMaxDecimals; ++n) {
    const float back = to_float(read_back(value, letter, n));
    if (std::fabs(static_cast<double>(value - back)) < kRoundTripTolerance) return n;
  }
  return kMaxDecimals;
}

}  // namespace

int round_trip_decimals(double value, bool as_float, char letter) noexcept {
  return as_float ? float_decimals(static_cast<float>(value), letter) : double_decimals(value, letter);
}

}  // namespace valueio::detail
