// The digits of a double against the C library's own printf and strtod:
// printf's digits at every precision, the shortest digits and their
// rounding under g, and the exact expansion to ten decimals, all over one
// deterministic sweep of values.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "digits/fixed_point.hpp"
#include "digits/floating_digits.hpp"
#include "digits/shortest.hpp"

namespace valueio::detail {
namespace {

// Non-negative magnitudes: both zeros, the subnormals and both ends of the
// range, ties at every scale, runs of nines that carry into the next digit
// or the next power of ten, the edges of the exact fixed path and of the
// expansion, and magnitudes from a fixed seed, spread by decade and by bits.
const std::vector<double>& sweep() {
  static const std::vector<double> values = [] {
    std::vector<double> v = {0.0,
                             -0.0,
                             DBL_TRUE_MIN,
                             3 * DBL_TRUE_MIN,
                             std::nextafter(DBL_MIN, 0.0),
                             DBL_MIN,
                             std::nextafter(DBL_MAX, 0.0),
                             DBL_MAX,
                             FLT_TRUE_MIN,
                             FLT_MIN,
                             FLT_MAX,
                             1.0 / 3,
                             2.0 / 3,
                             0.249,
                             0.879,
                             0.0625,
                             1500.5,
                             0.15,
                             0.125,
                             0.375,
                             2.5,
                             3.5,
                             9.9999,
                             0.99995,
                             99.95,
                             9.5,
                             99999.95,
                             999999.5,
                             0.0009999999999,
                             9.999999999999998,
                             123456789012345678.0,
                             FixedPoint::kLeast,
                             std::nextafter(FixedPoint::kLeast, 0.0),
                             std::nextafter(FixedPoint::kBound, 0.0),
                             FixedPoint::kBound};
    for (int e = -20; e <= 23; ++e) {
      const double power = std::pow(10.0, e);
      v.insert(v.end(), {power, std::nextafter(power, 0.0), std::nextafter(power, HUGE_VAL), 5 * power});
    }
    // Halves of the last unit at each scale, and powers of two, whose lower
    // neighbour is nearer than the upper.
    for (int n = 0; n <= 40; ++n) v.insert(v.end(), {std::ldexp(1.0, -n), std::ldexp(3.0, -n), std::ldexp(1.0, n)});
    // Where |value| * 10^precision reaches 2^52, the exact fixed path hands
    // over to <charconv>.
    for (int p = 0; p < 17; ++p) {
      const double edge = 0x1p52 / std::pow(10.0, p);
      v.insert(v.end(), {edge, std::nextafter(edge, 0.0), std::nextafter(edge, HUGE_VAL)});
    }
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> decade(-12, 18);
    for (int i = 0; i < 300; ++i) v.push_back(std::pow(10.0, decade(random)));
    while (v.size() < 700) {
      const double bits = std::bit_cast<double>(random() >> 1);  // sign cleared
      if (std::isfinite(bits)) v.push_back(bits);
    }
    return v;
  }();
  return values;
}

// What "%.*<letter>" prints, the letter given in lowercase.
std::string c_printf(char letter, int precision, double value, bool alternate = false) {
  char text[512];
  int n = 0;
  switch (letter) {
    case 'f': n = std::snprintf(text, sizeof text, "%.*f", precision, value); break;
    case 'e': n = std::snprintf(text, sizeof text, "%.*e", precision, value); break;
    default:
      n = alternate ? std::snprintf(text, sizeof text, "%#.*g", precision, value)
                    : std::snprintf(text, sizeof text, "%.*g", precision, value);
  }
  return std::string(text, static_cast<std::size_t>(n));
}

constexpr int kPrecisions[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 30, Directive::kMaxField};

TEST(FloatingDigits, MatchSnprintfInEveryLetterAndPrecision) {
  for (const double magnitude : sweep())
    for (const double value : {magnitude, -magnitude}) {
      SCOPED_TRACE(c_printf('e', 17, value));
      for (const char letter : std::string_view("fFeEgG"))
        for (const int precision : kPrecisions) {
          SCOPED_TRACE(std::string(1, letter) + " at " + std::to_string(precision));
          char text[kFloatingDigitsCapacity];
          char* end = floating_digits(text, text + sizeof text, value, letter, precision);
          const char lower = static_cast<char>(letter | 0x20);
          ASSERT_EQ(std::string(text, static_cast<std::size_t>(end - text)), c_printf(lower, precision, value));
        }
    }
}

// The number of significant digits in a printf text in exponent form.
std::size_t mantissa_digits(const std::string& text) {
  const std::string mantissa = text.substr(0, text.find('e'));
  return static_cast<std::size_t>(
      std::count_if(mantissa.begin(), mantissa.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

TEST(FloatingDigits, AlternateGeneralMatchesSnprintf) {
  for (const double magnitude : sweep())
    for (const double value : {magnitude, -magnitude}) {
      SCOPED_TRACE(c_printf('e', 17, value));
      for (const int precision : kPrecisions) {
        SCOPED_TRACE(precision);
        std::string reference = c_printf('g', precision, value, true);
        // The point that '#' promises where no decimal follows is the
        // layout's.
        const std::size_t mark = std::min(reference.find('e'), reference.size()) - 1;
        if (reference[mark] == '.') reference.erase(mark, 1);
        // glibc drops the kept zeros of "%#g" when rounding carries into the
        // exponent form; the formatter's tests hold that case on its own.
        const std::size_t significant = precision == 0 ? 1 : static_cast<std::size_t>(precision);
        if (reference.find('e') != std::string::npos && mantissa_digits(reference) != significant) continue;
        char text[kFloatingDigitsCapacity];
        char* end = alternate_general_digits(text, text + sizeof text, value, precision);
        ASSERT_EQ(std::string(text, static_cast<std::size_t>(end - text)), reference);
      }
    }
}

// The finite non-zero magnitudes of the sweep as doubles, or rounded to
// float (those a float holds).
std::vector<double> non_zero(bool as_float) {
  std::vector<double> out;
  for (const double v : sweep()) {
    const double m = as_float ? static_cast<double>(static_cast<float>(v)) : v;
    if (m != 0 && std::isfinite(m)) out.push_back(m);
  }
  return out;
}

std::string digits_of(const Shortest& s) { return std::string(s.digits, static_cast<std::size_t>(s.count)); }

TEST(ShortestDigits, ReadBackAsTheValueAndEndInANonZeroDigit) {
  for (const bool as_float : {false, true})
    for (const double magnitude : non_zero(as_float)) {
      SCOPED_TRACE(as_float ? "float" : "double");
      SCOPED_TRACE(c_printf('e', 17, magnitude));
      const Shortest s = shortest_digits(magnitude, as_float);
      ASSERT_GE(s.count, 1);
      ASSERT_LE(s.count, as_float ? 9 : Shortest::kMaxDigits);
      EXPECT_NE(s.digits[0], '0');
      EXPECT_NE(s.digits[s.count - 1], '0');
      const std::string text = "0." + digits_of(s) + "e" + std::to_string(s.decade + 1);
      if (as_float)
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), static_cast<float>(magnitude)) << text;
      else
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), magnitude) << text;
      // A normal power of two, whose lower neighbour is nearer than its
      // upper one (or, at the least normal, as near).
      int exponent = 0;
      const bool normal = magnitude >= (as_float ? static_cast<double>(FLT_MIN) : DBL_MIN);
      EXPECT_EQ(s.power_of_two, normal && std::frexp(magnitude, &exponent) == 0.5);
    }
}

// printf's "%.*e" at `significant` digits: its digits, without their
// trailing zeros, into `digits`, and its decade.
int printf_digits(double magnitude, int significant, std::string& digits) {
  const std::string text = c_printf('e', significant - 1, magnitude);
  const std::size_t e = text.find('e');
  digits.clear();
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') digits.push_back(text[i]);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return std::atoi(text.c_str() + e + 1);
}

// The sweep and every normal power of two: the only values that are asked
// for more digits than their shortest.
std::vector<double> with_powers_of_two(bool as_float) {
  std::vector<double> out = non_zero(as_float);
  const int least = as_float ? FLT_MIN_EXP - 1 : DBL_MIN_EXP - 1;
  const int most = as_float ? FLT_MAX_EXP - 1 : DBL_MAX_EXP - 1;
  for (int e = least; e <= most; ++e) out.push_back(std::ldexp(1.0, e));
  return out;
}

TEST(SignificantDigits, AreTheValuesOwnWhereverTheShortestSettleThem) {
  for (const bool as_float : {false, true})
    for (const double magnitude : with_powers_of_two(as_float)) {
      const Shortest s = shortest_digits(magnitude, as_float);
      const bool normal = magnitude >= (as_float ? static_cast<double>(FLT_MIN) : DBL_MIN);
      SCOPED_TRACE(as_float ? "float" : "double");
      SCOPED_TRACE(c_printf('e', 17, magnitude));
      for (int precision = 0; precision <= 18; ++precision) {
        SCOPED_TRACE(precision);
        if (precision > s.count && !(normal && s.power_of_two)) continue;  // not asked of it
        char digits[Shortest::kMaxDigits];
        SignificantDigits out{digits, -1, 0};
        if (!significant_digits(s, magnitude, as_float, precision, out)) continue;
        std::string expected;
        const int decade = printf_digits(magnitude, precision == 0 ? 1 : precision, expected);
        ASSERT_EQ(std::string(out.digits, static_cast<std::size_t>(out.count)), expected);
        ASSERT_EQ(out.decade, decade);
      }
    }
}

// The values the printer shows most, and a carry into the next power of
// ten, are settled by their shortest digits alone, so they are never
// printed a second time.
TEST(SignificantDigits, SettleTheCommonValues) {
  struct Case {
    double value;
    bool as_float;
    int precision;
  };
  const Case cases[] = {{0.249, false, 3},  {0.249, false, 2},  {0.879, true, 3},   {0.0625, false, 3},
                        {1500.5, false, 5}, {1500.5, false, 3}, {9.9999, false, 4}, {1.0 / 3, false, 9},
                        {1e22, false, 1},   {0.1, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.as_float ? "float" : "double");
    SCOPED_TRACE(c.precision);
    SCOPED_TRACE(c.value);
    const double magnitude = c.as_float ? static_cast<double>(static_cast<float>(c.value)) : c.value;
    char digits[Shortest::kMaxDigits];
    SignificantDigits out{digits, -1, 0};
    ASSERT_TRUE(significant_digits(shortest_digits(magnitude, c.as_float), magnitude, c.as_float, c.precision, out));
    std::string expected;
    const int decade = printf_digits(magnitude, c.precision, expected);
    EXPECT_EQ(std::string(out.digits, static_cast<std::size_t>(out.count)), expected);
    EXPECT_EQ(out.decade, decade);
  }
}

// The expansion against printf's exact "%.100f": every decimal of a
// magnitude from kLeast up lies within the first 86.
TEST(FixedPoint, ExpansionAndItsRoundingMatchSnprintf) {
  std::vector<double> magnitudes = {0.0};
  for (const double v : sweep())
    if (v >= FixedPoint::kLeast && v < FixedPoint::kBound) magnitudes.push_back(v);
  for (const double magnitude : magnitudes) {
    SCOPED_TRACE(c_printf('e', 17, magnitude));
    FixedPoint p;
    expand(p, magnitude);
    const std::string exact = c_printf('f', 100, magnitude);
    const std::size_t point = exact.find('.');
    ASSERT_EQ(std::to_string(p.integer), exact.substr(0, point));
    const std::string decimals = exact.substr(point + 1, FixedPoint::kDecimals);
    ASSERT_EQ(std::string(p.decimals, FixedPoint::kDecimals), decimals);
    const std::string rest = exact.substr(point + 1 + FixedPoint::kDecimals);
    const std::string half = "5" + std::string(rest.size() - 1, '0');
    EXPECT_EQ(p.rest_zero, rest.find_first_not_of('0') == std::string::npos);
    EXPECT_EQ(p.rest_against_half, rest.compare(half) < 0 ? -1 : (rest == half ? 0 : 1));
    const double rest_value = std::strtod(("0." + rest).c_str(), nullptr);
    EXPECT_NEAR(p.rest, rest_value, 0x1p-52);

    for (int n = 0; n <= FixedPoint::kDecimals; ++n) {
      SCOPED_TRACE(n);
      // The text at n decimals is the expansion cut there, or cut and
      // rounded up by one unit of its last digit.
      const std::string cut = exact.substr(0, n == 0 ? point : point + 1 + static_cast<std::size_t>(n));
      const std::string printed = c_printf('f', n, magnitude);
      const Rounding r = round_at(p, n);
      EXPECT_EQ(r.up, printed != cut);
      EXPECT_EQ(rounds_up(p, n), r.up);
      // How far the text lies from the value, in units of the tenth decimal.
      const std::string dropped_digits = decimals.substr(static_cast<std::size_t>(n));
      const double dropped = dropped_digits.empty() ? 0.0 : std::strtod(dropped_digits.c_str(), nullptr);
      const double expected =
          r.up ? (std::pow(10.0, FixedPoint::kDecimals - n) - dropped) - rest_value : dropped + rest_value;
      EXPECT_NEAR(r.distance, expected, std::max(expected, 1.0) * 0x1p-50);
    }
  }
}

}  // namespace
}  // namespace valueio::detail
