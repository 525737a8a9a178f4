// The uncertainty budget of a wall, the probability of conformance and the
// zones of the decision rules, each against a computation of its own.
#include "judging/uncertainty.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace tubewall {
namespace {

// The correction itself, written out again: what the derivatives and the
// Monte Carlo run are checked against. Long double keeps the digits that
// R - S cancels, which a difference quotient of a small derivative needs.
double wall_of(long double anvil, long double outside, long double reading) {
  const long double r = outside / 2;
  const long double a = anvil / 2;
  return static_cast<double>(r - std::sqrt((r - reading) * (r - reading) + a * a));
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

TEST(Sensitivities, AgreeWithCentralDifferencesOfTheFormula) {
  struct Case {
    const char* name;
    double anvil, outside, reading;
  };
  const Case cases[] = {
      {"the worked example", 6.35, 25, 2.5},
      {"a thin wall of a small tube", 0.249, 0.879, 0.0625},
      {"a thick wall", 6.35, 25, 9},
      {"a large tube, small anvil", 3, 300, 12},
      {"a point-like anvil", 0.01, 10, 1},
      // Just above the sagitta R - sqrt(R^2 - a^2) = 0.4115, where dt/dM is
      // steepest.
      {"near the sagitta", 6.35, 25, 0.4125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Sensitivities s = sensitivities(Tube{c.anvil, c.outside}, c.reading);
    // A step small beside every length of the row, and the quotient taken
    // in long double.
    const auto central = [](auto f, long double x) {
      const long double h = 1e-6L * (std::fabs(x) > 1 ? std::fabs(x) : 1);
      return static_cast<double>((f(x + h) - f(x - h)) / (2 * h));
    };
    const auto formula = [](long double d, long double od, long double m) {
      const long double r = od / 2, a = d / 2;
      return r - std::sqrt((r - m) * (r - m) + a * a);
    };
    const double by_reading = central([&](long double m) { return formula(c.anvil, c.outside, m); }, c.reading);
    const double by_outside = central([&](long double od) { return formula(c.anvil, od, c.reading); }, c.outside);
    const double by_anvil = central([&](long double d) { return formula(d, c.outside, c.reading); }, c.anvil);
    EXPECT_NEAR(s.reading, by_reading, 1e-6 * std::fabs(by_reading));
    EXPECT_NEAR(s.outside, by_outside, 1e-6 * std::fabs(by_outside));
    EXPECT_NEAR(s.anvil, by_anvil, 1e-6 * std::fabs(by_anvil));
  }
}

UncertaintyInputs worked_inputs() {
  UncertaintyInputs in;
  in.resolution = 0.001;
  in.mpe = 0.002;
  in.repeatability = 0.0008;
  in.od_tolerance = 0.02;
  in.anvil_tolerance = 0.01;
  return in;
}

TEST(Budget, GivesTheWorkedExampleToItsPrintedDigits) {
  const std::optional<Budget> b = budget_of(worked_inputs(), Tube{6.35, 25}, 2.5);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(fixed(wall_of(6.35, 25, 2.5), 4), "2.0081");
  EXPECT_EQ(fixed(b->combined, 5), "0.00164");
  EXPECT_EQ(fixed(b->expanded, 4), "0.0033");
  EXPECT_EQ(b->coverage, 2);
  EXPECT_EQ(fixed(b->reading_contribution(), 5), "0.00137");
  ASSERT_EQ(b->count, 5u);
  // The lines in order, each with u by its distribution.
  const Input order[] = {Input::kResolution, Input::kMpe, Input::kRepeatability, Input::kAnvil, Input::kOutside};
  const double u[] = {0.001 / std::sqrt(12.0), 0.002 / std::sqrt(3.0), 0.0008, 0.01 / std::sqrt(3.0),
                      0.02 / std::sqrt(3.0)};
  for (std::size_t i = 0; i < b->count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b->lines[i].input, order[i]);
    EXPECT_DOUBLE_EQ(b->lines[i].u, u[i]);
    EXPECT_DOUBLE_EQ(b->lines[i].contribution, std::fabs(b->lines[i].sensitivity * b->lines[i].u));
  }
  EXPECT_EQ(fixed(b->lines[3].contribution, 5), "0.00087");
  EXPECT_EQ(fixed(b->lines[4].contribution, 5), "0.00027");
  EXPECT_LT(b->lines[3].sensitivity, 0);  // a wider anvil sits deeper in the bore
}

TEST(Budget, TakesTheInputsGivenAndTheCoverageFactor) {
  EXPECT_FALSE(budget_of(UncertaintyInputs{}, Tube{6.35, 25}, 2.5).has_value());
  UncertaintyInputs in;
  in.od_tolerance = 0.02;
  in.coverage = 3;
  const std::optional<Budget> b = budget_of(in, Tube{6.35, 25}, 2.5);
  ASSERT_TRUE(b.has_value());
  ASSERT_EQ(b->count, 1u);
  EXPECT_EQ(b->lines[0].input, Input::kOutside);
  EXPECT_EQ(b->reading_contribution(), 0);
  EXPECT_DOUBLE_EQ(b->expanded, 3 * b->combined);
  EXPECT_DOUBLE_EQ(b->combined, b->lines[0].contribution);
}

// JCGM 101: the distribution of the wall, propagated by drawing each input
// from its own distribution through the formula, has the standard deviation
// that the law of propagation gives, for a tube whose formula is nearly
// linear over the inputs' widths.
TEST(Budget, AgreesWithAMonteCarloOfTheFormula) {
  const UncertaintyInputs in = worked_inputs();
  const double anvil = 6.35, outside = 25, reading = 2.5;
  std::mt19937_64 random(20270103);
  // Rectangular draws of the half-widths of each input; the digit step is
  // one of half-width R/2.
  std::uniform_real_distribution<double> unit(-1, 1);
  std::normal_distribution<double> normal(0, 1);
  const int draws = 200000;
  double sum = 0, squares = 0;
  for (int i = 0; i < draws; ++i) {
    const double m =
        reading + unit(random) * *in.resolution / 2 + unit(random) * *in.mpe + normal(random) * *in.repeatability;
    const double d = anvil + unit(random) * *in.anvil_tolerance;
    const double od = outside + unit(random) * *in.od_tolerance;
    const double t = wall_of(d, od, m);
    sum += t;
    squares += t * t;
  }
  const double mean = sum / draws;
  const double sd = std::sqrt((squares - draws * mean * mean) / (draws - 1));
  const std::optional<Budget> b = budget_of(in, Tube{anvil, outside}, reading);
  ASSERT_TRUE(b.has_value());
  EXPECT_NEAR(sd, b->combined, 0.02 * b->combined);
}

TEST(ConformanceProbability, FollowsTheNormalDistribution) {
  struct Case {
    const char* name;
    double wall, u;
    std::optional<double> min, max;
    const char* p;
  };
  const Case cases[] = {
      {"z = 1.645 above a minimum", 1.8 + 1.645 * 0.001, 0.001, 1.8, std::nullopt, "0.9500"},
      {"z = 2 above a minimum", 1.8 + 0.002, 0.001, 1.8, std::nullopt, "0.9772"},
      {"z = 2 below a maximum", 2.2 - 0.002, 0.001, std::nullopt, 2.2, "0.9772"},
      {"at a limit, one half", 1.8, 0.001, 1.8, std::nullopt, "0.5000"},
      {"z = 2 past the minimum", 1.8 - 0.002, 0.001, 1.8, std::nullopt, "0.0228"},
      {"z = 1 from each of two limits", 2, 0.2, 1.8, 2.2, "0.6827"},
      {"no uncertainty, inside", 2, 0, 1.8, 2.2, "1.0000"},
      {"no uncertainty, outside", 2.3, 0, 1.8, 2.2, "0.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fixed(conformance_probability(c.wall, c.u, c.min, c.max), 4), c.p);
  }
}

TEST(Zones, SplitTheWallsAtTheLimitsWidenedAndNarrowedByU) {
  const double min = 1.8, max = 2.2, u = 0.01, e = 1e-9;
  struct Case {
    const char* name;
    double wall;
    Zone zone;
  };
  const Case cases[] = {
      {"min - U - e", min - u - e, Zone::kBelow},
      {"min - U", min - u, Zone::kNearMinimum},
      {"between min and min - U", min - u / 2, Zone::kNearMinimum},
      {"at min", min, Zone::kNearMinimum},
      {"between min and min + U", min + u / 2, Zone::kNearMinimum},
      {"min + U", min + u, Zone::kInside},
      {"mid", 2, Zone::kInside},
      {"max - U", max - u, Zone::kInside},
      {"between max - U and max", max - u / 2, Zone::kNearMaximum},
      {"max + U", max + u, Zone::kNearMaximum},
      {"max + U + e", max + u + e, Zone::kAbove},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(zone_of(c.wall, u, min, max), c.zone);
  }
  // One-sided limits judge their own side only.
  EXPECT_EQ(zone_of(0.5, u, min, std::nullopt), Zone::kBelow);
  EXPECT_EQ(zone_of(50, u, min, std::nullopt), Zone::kInside);
  EXPECT_EQ(zone_of(max, u, std::nullopt, max), Zone::kNearMaximum);
  // A U that empties the zone of conformance leaves no wall proven inside,
  // each near the limit it is nearer to.
  EXPECT_EQ(zone_of(1.9, 0.3, min, max), Zone::kNearMinimum);
  EXPECT_EQ(zone_of(2.1, 0.3, min, max), Zone::kNearMaximum);
  EXPECT_EQ(zone_of(2.0, 0.3, min, max), Zone::kNearMinimum);
}

TEST(DecisionRules, AreNamedBothWays) {
  for (const DecisionRule rule : {DecisionRule::kSimple, DecisionRule::kConformance, DecisionRule::kNonConformance}) {
    SCOPED_TRACE(rule_name(rule));
    EXPECT_EQ(rule_named(rule_name(rule)), rule);
  }
  EXPECT_FALSE(rule_named("conform").has_value());
  EXPECT_FALSE(rule_named("").has_value());
}

}  // namespace
}  // namespace tubewall
