#include "precision.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "format.hpp"

namespace valueio::detail {

float to_float(double value) noexcept {
  // Half an ulp above the largest float: from there on, rounding gives infinity.
  constexpr double kOverflow = 0x1.ffffffp127;
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  if (std::fabs(value) >= kOverflow) return std::signbit(value) ? -kInfinity : kInfinity;
  return static_cast<float>(value);
}

namespace {

// From 2^53 on every double is a whole number, so its fixed text at zero
// decimals reads back exactly; it would also be too long to print here.
constexpr double kWholeFrom = 0x1p53;

bool is_fixed(char letter) noexcept { return letter == 'f' || letter == 'F'; }

// The value that the text of `value` at `precision` reads back as.
double read_back(double value, char letter, int precision) noexcept {
  char text[64];
  char* end = floating_digits(text, text + sizeof text, value, letter, precision);
  double back = 0;
  std::from_chars(text, end, back);
  return back;
}

}  // namespace

int round_trip_decimals(double value, char letter) noexcept {
  if (is_fixed(letter) && !(std::fabs(value) < kWholeFrom)) return std::isnan(value) ? kMaxDecimals : 0;
  for (int n = 0; n < kMaxDecimals; ++n)
    if (std::fabs(value - read_back(value, letter, n)) < kRoundTripTolerance) return n;
  return kMaxDecimals;
}

int round_trip_decimals(float value, char letter) noexcept {
  if (is_fixed(letter) && !(std::fabs(value) < kWholeFrom)) return std::isnan(value) ? kMaxDecimals : 0;
  for (int n = 0; n < kMaxDecimals; ++n) {
    const float back = to_float(read_back(value, letter, n));
    if (std::fabs(static_cast<double>(value - back)) < kRoundTripTolerance) return n;
  }
  return kMaxDecimals;
}

}  // namespace valueio::detail
