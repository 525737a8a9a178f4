// The round-trip precision against printing and reading back, in tables
// and over a sweep.
#include "precision.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "round_trip_oracle.hpp"
#include "valueio/valueio.hpp"
#include "variable.hpp"

namespace valueio::detail {
namespace {

TEST(Ndig, RoundTripPrecisionOfDoubles) {
  struct Case {
    double value;
    const char* conversion;
    int decimals;
  };
  const Case cases[] = {
      {0.249, "lf", 3},
      {0.879, "lf", 3},
      {0.0625, "lf", 4},
      {1.0, "lf", 0},
      {12.5, "lf", 1},
      {1.0 / 3, "lf", 9},  // 0.333333333 is within 1e-9
      {2.0 / 3, "lf", 9},
      {1e-12, "lf", 0},  // the tolerance is absolute: "0" is close enough
      {0.000123456, "le", 5},
      {12345.678901234, "le", 10},
      {12345, "lg", 5},
      {1e-5, "lg", 0},
      {-1500.25, "%10.3lf", 2},  // only the letter of the text counts
      {0x1p53, "lf", 0},
      {-0x1p53, "lf", 0},
      {1e300, "lf", 0},
      {DBL_MAX, "lF", 0},
      {0x1p53 - 1, "lf", 0},
      {4503599627370495.5, "lf", 1},
      {0.0, "lf", 0},
      {-0.0, "le", 0},
      // Infinities and NaN read back as themselves, but their difference is NaN.
      {std::numeric_limits<double>::infinity(), "lf", 10},
      {-std::numeric_limits<double>::infinity(), "lF", 10},
      {std::numeric_limits<double>::infinity(), "le", 10},
      {std::numeric_limits<double>::quiet_NaN(), "lf", 10},
      {std::numeric_limits<double>::quiet_NaN(), "lg", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conversion);
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ndig(&c.value, c.conversion), c.decimals);
  }
}

TEST(Ndig, RoundTripPrecisionOfFloats) {
  struct Case {
    float value;
    const char* conversion;
    int decimals;
  };
  const Case cases[] = {
      {0.1f, "f", 1},  // compared as floats; as doubles every text would miss by 1.49e-9
      {0.249f, "f", 3},
      {2.5e6f, "e", 1},
      {1e-6f, "e", 0},
      {FLT_MAX, "f", 0},
      {16777216.0f, "g", 8},
      {std::numeric_limits<float>::infinity(), "f", 10},
      {std::numeric_limits<float>::quiet_NaN(), "e", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conversion);
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ndig(&c.value, c.conversion), c.decimals);
  }
}

TEST(Ndig, OtherTypeCodesAnswerZeroWithoutReadingTheValue) {
  const char small = 'x';  // one byte: reading it as a double would overrun
  for (const char* conversion : {"d", "c", "s", "hu", "x", ""}) {
    SCOPED_TRACE(conversion);
    EXPECT_EQ(ndig(&small, conversion), 0);
  }
  EXPECT_EQ(ndig(nullptr, "lf"), 0);
  double v = 0.5;
  EXPECT_EQ(ndig(&v, nullptr), 0);
}

// ---------------------------------------------------------------- property

using testing_oracle::print_and_read_back;

// Doubles of every magnitude: short decimals, powers of ten and their
// neighbours, random magnitudes over the whole range, and values that miss
// a short decimal by just about the tolerance, where arithmetic alone
// cannot tell whether a precision passes.
std::vector<double> sweep_values() {
  std::vector<double> values;
  for (int k = 0; k <= 3000; ++k) values.push_back(k / 1000.0);
  for (int e = -323; e <= 308; ++e) {
    const double p = std::pow(10.0, e);
    if (p == 0 || !std::isfinite(p)) continue;
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), p * 1.5, -p / 3});
  }
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> exponent(-12, 15);
  std::uniform_real_distribution<double> any_exponent(-323, 308);
  std::uniform_int_distribution<int> digits(0, 99999);
  for (int i = 0; i < 6000; ++i) {
    values.push_back(std::pow(10.0, exponent(random)));
    values.push_back(std::pow(10.0, any_exponent(random)));
    values.push_back(digits(random) * std::pow(10.0, -digits(random) % 10));  // short decimals
  }
  // Floats whose neighbours lie further apart than the tolerance, from a
  // thousandth to a million: a text that misses such a float by far more
  // than the tolerance can still read back as the float itself, so no
  // distance alone may fail a precision. The test reads each value as a
  // float too, and these are floats already.
  for (int k = 0; k <= 20000; ++k) {
    const float f = static_cast<float>(k / 1000.0);
    const float up = std::nextafter(f, 1e30f);
    values.insert(values.end(), {f, up, std::nextafter(up, 1e30f)});
  }
  std::uniform_real_distribution<double> float_exponent(-3, 6);
  for (int i = 0; i < 20000; ++i) values.push_back(static_cast<float>(std::pow(10.0, float_exponent(random))));
  // Just below and above 2^20, where a double's read-back moves it the most
  // among the values whose precision the decimals alone may settle.
  std::uniform_real_distribution<double> below(0, 1);
  for (int i = 0; i < 4000; ++i) values.push_back(0x1p20 + (below(random) - 0.5) * 1e3);
  for (int k = 0; k < 400; ++k)
    for (double miss : {0.999999e-9, 0.9999999999e-9, 1e-9, 1.0000000001e-9, 1.000001e-9, 0.5e-9, 0.05e-9})
      for (int sign : {1, -1}) values.push_back(k * 0.125 + digits(random) * 1e-5 + sign * miss);
  return values;
}

TEST(Ndig, AgreesWithPrintAndReadBackOverASweep) {
  for (double v : sweep_values())
    for (char letter : {'f', 'e', 'g'}) {
      SCOPED_TRACE(letter);
      SCOPED_TRACE(v);
      ASSERT_EQ(round_trip_decimals(v, false, letter), print_and_read_back(v, letter, false));
      const float f = to_float(v);
      ASSERT_EQ(round_trip_decimals(f, true, letter), print_and_read_back(f, letter, true));
    }
}

}  // namespace
}  // namespace valueio::detail
