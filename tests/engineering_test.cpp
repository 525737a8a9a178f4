// The engineering form: its texts, its edges, and its properties over a
// sweep of magnitudes.
#include "engineering.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "laid_out.hpp"
#include "precision.hpp"
#include "printed.hpp"

namespace valueio::detail {
namespace {

using testing_printed::check_prints;
using testing_printed::PrintCase;
using testing_printed::printed;
using testing_variables::Variable;

TEST(EngineeringForm, ShowsExponentFormValues) {
  const PrintCase cases[] = {
      {Variable::of(0.000123456), "le", "123.456 E-6"},
      {Variable::of(1e-12), "le", "1 E-12"},
      {Variable::of(-5500.0), "le", "-5.5 E3"},
      {Variable::of(5000.0), "le", "5 E3"},
      {Variable::of(5e-11), "le", "50 E-12"},   // the exponent's digits are never grouped
      {Variable::of(12345.0), "lg", "12,345"},  // %.5lg prints no exponent
      {Variable::of(1e-5), "lg", "10 E-6"},
      {Variable::of(12.5), "le", "12.5 E0"},
      {Variable::of(2.5e6f), "e", "2.5 E6"},
      {Variable::of(1e-6f), "e", "1,000 E-9"},                      // the float's mantissa rounds to 10
      {Variable::of(std::nextafter(1.0, 0.0)), "le", "1,000 E-3"},  // 999.9999999999999 needs no decimals
      {Variable::of(1234.5), "lf degree", "1.2345 E3 degree"},      // the e of the literal text counts
      {Variable::of(0.000123456), "%.2le mm", "123.456 E-6 mm"},    // the caller's precision gives way
      {Variable::of(-5500.0), "%10.1lE", "-5.5 E3"},                // and so does the width
      {Variable::of(2.0), "le %%", "2 E0 %"},                       // the tail is literal text
      {Variable::of(2.0), "%le %d %n", "2 E0 %d %n"},
      {Variable::of(std::numeric_limits<double>::max()), "le", "179.769313486 E306"},
      {Variable::of(5096242.0885035396), "le", "5.096242089 E6"},  // the mantissa's own digits at 9
  };
  check_prints(cases);
}

TEST(EngineeringForm, EveryValueHasADefinedForm) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const PrintCase cases[] = {
      {Variable::of(0.0), "le", "0 E0"},
      {Variable::of(-0.0), "le", "0 E0"},
      {Variable::of(0.0), "lf degree", "0 E0 degree"},
      {Variable::of(0.0f), "e", "0 E0"},
      {Variable::of(kInf), "le", "inf"},
      {Variable::of(-kInf), "lE", "-INF"},
      {Variable::of(kInf), "lf degree", "inf degree"},
      {Variable::of(std::numeric_limits<double>::quiet_NaN()), "le", "nan"},
      {Variable::of(std::numeric_limits<float>::quiet_NaN()), "f degree", "nan degree"},
      {Variable::of(1e-310), "le", "100 E-312"},
      {Variable::of(DBL_TRUE_MIN), "le", "4.940656458 E-324"},
      {Variable::of(-DBL_TRUE_MIN), "le", "-4.940656458 E-324"},
      {Variable::of(DBL_MIN), "le", "22.250738585 E-309"},
  };
  check_prints(cases);
}

// The double nearest each power of ten shows a mantissa of exactly 1, 10 or
// 100, over the whole range.
TEST(EngineeringForm, PowersOfTenShowAsPowersOfTen) {
  for (int e = -307; e <= 308; ++e) {
    const std::string text = "1e" + std::to_string(e);
    double p = 0;
    std::from_chars(text.data(), text.data() + text.size(), p);
    SCOPED_TRACE(text);
    const EngineeringParts parts = engineering_parts(p, false);
    EXPECT_EQ(parts.mantissa, std::pow(10.0, ((e % 3) + 3) % 3));
    EXPECT_EQ(parts.exponent, e - ((e % 3) + 3) % 3);
  }
  EXPECT_EQ(printed(Variable::of(1e21), "le"), "1 E21");
  EXPECT_EQ(printed(Variable::of(1e22), "le"), "10 E21");
  EXPECT_EQ(printed(Variable::of(1e-21), "le"), "1 E-21");
}

// ---------------------------------------------------------------- property

std::vector<double> sweep() {
  std::vector<double> values;
  for (int e = -320; e <= 308; ++e) {
    const double p = std::pow(10.0, e);
    if (p == 0 || !std::isfinite(p)) continue;
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e308), -p * 4.5});
  }
  for (int k = 1; k <= 2000; ++k) values.push_back(k / 1000.0);
  std::mt19937_64 random(1234567);
  std::uniform_real_distribution<double> exponent(-323, 308);
  std::uniform_real_distribution<double> digits(1, 10);
  for (int i = 0; i < 20000; ++i) values.push_back(digits(random) * std::pow(10.0, std::floor(exponent(random))));
  values.insert(values.end(), {DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 5 * DBL_TRUE_MIN, std::nextafter(1.0, 0.0)});
  return values;
}

std::string without_separators(std::string s) {
  std::erase(s, ',');
  return s;
}

// What must hold for every engineering form: the exponent is a multiple of
// three, the mantissa has one to three integer digits (or is exactly 1000
// after a rounding carry), separators only stand in its integer part, and
// the printed mantissa times 10^exponent reads back as |x| within the
// round-trip tolerance scaled to the exponent (and the rounding of the
// mantissa to the value's own precision).
TEST(EngineeringForm, HoldsItsPropertiesOverASweep) {
  for (double x : sweep()) {
    if (!std::isfinite(x) || x == 0) continue;
    for (bool as_float : {false, true}) {
      const double v = as_float ? static_cast<double>(static_cast<float>(x)) : x;
      if (v == 0 || !std::isfinite(v)) continue;
      SCOPED_TRACE(as_float);
      SCOPED_TRACE(v);
      FixedNumber text;
      format_engineering(text, v, as_float);
      const std::string s = testing_laid_out::laid_out(text);
      const std::size_t e_at = s.find(" E");
      ASSERT_NE(e_at, std::string::npos);
      const int exponent = std::stoi(s.substr(e_at + 2));
      EXPECT_EQ(exponent % 3, 0);

      const std::string g = testing_laid_out::laid_out(text, true);
      EXPECT_EQ(without_separators(g), s);

      const std::string mantissa = s.substr(0, e_at);
      const double m = std::strtod(mantissa.c_str(), nullptr);
      const double am = std::fabs(m);
      EXPECT_TRUE((am >= 1 && am < 1000) || am == 1000) << mantissa;
      const double back = std::strtod((mantissa + "e" + std::to_string(exponent)).c_str(), nullptr);
      // A float's mantissa is stored as a float after the division and after
      // each of up to two multiplications by ten, half an ulp each time, and
      // its shortest text only names that float: two ulps in all.
      const double held = std::fabs(v) * (as_float ? 0x1p-22 : 0x1p-52);
      EXPECT_LE(std::fabs(std::fabs(back) - std::fabs(v)),
                kRoundTripTolerance * std::pow(10.0, exponent) * 1.000001 + held)
          << s;
    }
  }
}

}  // namespace
}  // namespace valueio::detail
