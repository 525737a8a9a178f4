// The judging: limits against walls, the verdict on a reading, a tube's
// figures and verdict, and the day's counts.
#include "judging/judging.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tubewall {
namespace {

// The example tube: 50 mm outside, measured with a 6.35 mm anvil, whose
// sagitta is 0.2024320749 and greatest wall 21.825.
constexpr Tube kTube{6.35, 50};

Limits walls(std::optional<double> min, std::optional<double> max, std::optional<double> variation = {}) {
  Limits l;
  l.min = min;
  l.max = max;
  l.max_variation = variation;
  return l;
}

TEST(Judging, StatusOfWallsAgainstTheLimits) {
  struct Case {
    const char* what;
    Limits limits;
    double smallest, largest;
    Status status;
    const char* word;
  };
  const Case cases[] = {
      {"no limits", {}, 0, 1e9, Status::kOk, "ok"},
      {"within both", walls(1.9, 2.1), 2, 2, Status::kOk, "ok"},
      {"exactly at the minimum keeps it", walls(2.0, {}), 2, 2, Status::kOk, "ok"},
      {"exactly at the maximum keeps it", walls({}, 2.0), 2, 2, Status::kOk, "ok"},
      {"a window of one wall, met", walls(2.0, 2.0), 2, 2, Status::kOk, "ok"},
      {"below", walls(1.9, 2.1), 1.8999, 2, Status::kBelow, "below"},
      {"above", walls(1.9, 2.1), 2, 2.1001, Status::kAbove, "above"},
      {"a tube on both sides", walls(1.9, 2.1), 1.8, 2.2, Status::kBelow | Status::kAbove, "below and above"},
      {"a lower limit alone ignores the largest", walls(1.9, {}), 1.8, 99, Status::kBelow, "below"},
      {"an upper limit alone ignores the smallest", walls({}, 2.1), -1, 2.2, Status::kAbove, "above"},
      {"the variation is no wall limit", walls({}, {}, 0.1), 1, 3, Status::kOk, "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Status status = judge(c.limits, c.smallest, c.largest);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(status_word(status), c.word);
  }
}

TEST(Judging, StatusWordsJoinTheLimitsFailed) {
  struct Case {
    Status status;
    const char* word;
  };
  const Case cases[] = {
      {Status::kOk, "ok"},
      {Status::kVariation, "variation"},
      {Status::kAbove | Status::kVariation, "above and variation"},
      {Status::kBelow | Status::kAbove | Status::kVariation, "below and above and variation"},
      {Status::kError, "error"},
      {Status::kError | Status::kBelow, "below and error"},
      {Status::kError | Status::kAbove | Status::kVariation, "above and variation and error"},
  };
  for (const Case& c : cases) EXPECT_EQ(status_word(c.status), c.word);
}

// Each reading is held to the rules first, in the order a person would fix
// them: the tube, then its limits, then the reading itself.
TEST(Judging, VerdictOnAReading) {
  struct Case {
    const char* what;
    Tube tube;
    Limits limits;
    double reading;
    char mark;
    Status status;
    const char* wall;  // four decimals, or the fault
  };
  const Case cases[] = {
      {"within", kTube, walls(1.8, 2.2), 2.22, '.', Status::kOk, "1.9998"},
      {"above", kTube, walls(1.8, 1.9), 2.22, '.', Status::kAbove, "1.9998"},
      {"below", kTube, walls(2.0, {}), 2.22, '.', Status::kBelow, "1.9998"},
      {"a reading at the sagitta is a wall of exactly 0, within a limit of 0",
       {106.60715036013869, 110.37781403653601},
       walls(0.0, {}),
       40.88700746283388,
       '.',
       Status::kOk,
       "0.0000"},
      {"the tube before the reading",
       {50, 50},
       {},
       0.1,
       '.',
       Status::kError,
       "the anvil diameter 50 must be from 0 to below the outside diameter 50"},
      {"the limits before the reading", kTube, walls({}, 22.0), 0.1, '.', Status::kError,
       "the maximum wall 22 must be from 0 to 21.825, where the bore is as wide as the anvil"},
      {"the minimum before the maximum", kTube, walls(-1.0, 22.0), 2.2, '.', Status::kError,
       "the minimum wall -1 must be from 0 to 21.825, where the bore is as wide as the anvil"},
      {"a reading below the sagitta, with a decimal comma",
       kTube,
       {},
       0.1,
       ',',
       Status::kError,
       "the reading 0,1 is below the anvil's sagitta, where the wall would be negative: a reading must be from "
       "0,2024320749 to 25"},
      {"lengths too large to compute",
       {0, 1e200},
       {},
       1e160,
       '.',
       Status::kError,
       "the lengths are too large to compute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Verdict v = judge_reading(c.tube, c.reading, c.limits, c.mark);
    EXPECT_EQ(v.status, c.status);
    EXPECT_EQ(v.computed(), c.status != Status::kError);
    EXPECT_EQ(v.reading, c.reading);
    if (v.computed()) {
      char wall[32];
      std::snprintf(wall, sizeof wall, "%.4f", v.wall.thickness);
      EXPECT_STREQ(wall, c.wall);
      EXPECT_FALSE(std::signbit(v.wall.thickness));
      EXPECT_EQ(v.fault, "");
    } else {
      EXPECT_EQ(v.fault, c.wall);
    }
  }
}

TEST(Judging, WindowOfTheLimits) {
  const Window both = window_of(kTube, walls(1.8, 2.2));
  EXPECT_EQ(both.min_wall, 1.8);
  EXPECT_EQ(both.max_wall, 2.2);
  ASSERT_TRUE(both.min_reading && both.max_reading);
  EXPECT_NEAR(*both.min_reading, 2.0183, 5e-5);
  EXPECT_NEAR(*both.max_reading, 2.4221, 5e-5);
  // The window's readings give back its walls.
  EXPECT_NEAR(wall_from_reading(kTube.anvil, kTube.outside, *both.max_reading)->thickness, 2.2, 1e-12);

  const Window one = window_of(kTube, walls({}, 2.2));
  EXPECT_FALSE(one.min_wall || one.min_reading);
  EXPECT_EQ(one.max_reading, both.max_reading);
}

Verdict computed(double wall) {
  Verdict v;
  v.wall = Wall{wall, 0};
  return v;
}

TEST(Judging, FiguresOfATube) {
  TubeFigures f;
  EXPECT_FALSE(f.any());
  f.add(computed(2.0), 50);
  f.add(fault_verdict("the reading is empty"), 99);  // counts, but adds no wall nor diameter
  f.add(computed(2.2), 60);
  f.add(computed(1.9), 55);
  EXPECT_TRUE(f.any());
  EXPECT_EQ(f.readings(), 4) << "every reading, the one not computed among them";
  EXPECT_EQ(f.walls(), 3);
  EXPECT_EQ(f.faults(), 1);
  EXPECT_DOUBLE_EQ(f.mean(), 6.1 / 3);
  EXPECT_EQ(f.smallest(), 1.9);
  EXPECT_EQ(f.largest(), 2.2);
  EXPECT_DOUBLE_EQ(f.variation(), 2.2 - 1.9);
  ASSERT_TRUE(f.variation_percent());
  EXPECT_DOUBLE_EQ(*f.variation_percent(), (2.2 - 1.9) / (6.1 / 3) * 100);
  // Walls of three ODs leave the tube no one inside diameter.
  EXPECT_FALSE(f.inside_diameter());
  EXPECT_FALSE(f.outside());

  // One OD: the OD - 2 x the mean wall; the unreadable reading's OD is none.
  TubeFigures one;
  one.add(fault_verdict("x"), 99);
  one.add(computed(2.0), 50);
  one.add(computed(2.3), 50);
  ASSERT_TRUE(one.inside_diameter());
  EXPECT_DOUBLE_EQ(*one.inside_diameter(), 50 - 2 * 2.15);
  EXPECT_EQ(one.outside(), 50);

  TubeFigures zero;
  zero.add(computed(0), 50);
  zero.add(computed(0), 50);
  EXPECT_FALSE(zero.variation_percent()) << "walls of 0 have no variation as a share of their mean";
  EXPECT_FALSE(TubeFigures().variation_percent());
}

// A tube fails the limits that its readings failed, each against its own,
// and the variation when its walls vary by more than it allows.
TEST(Judging, VerdictOnATube) {
  const Limits limits = walls(1.9, 2.1, 0.3);
  const auto figures = [&](std::initializer_list<double> readings) {
    TubeFigures f;
    for (double reading : readings) f.add(judge_reading(kTube, reading, limits, '.'), kTube.outside);
    return f;
  };
  struct Case {
    const char* what;
    TubeFigures figures;
    Limits limits;
    const char* word;
  };
  const Case cases[] = {
      {"within", figures({2.22, 2.3}), limits, "ok"},                     // walls 1.9998, 2.0790
      {"on both sides", figures({2.1, 2.4}), limits, "below and above"},  // 1.8809, 2.1785
      {"a variation exactly at its limit keeps it", figures({2.22, 2.22}), walls({}, {}, 0.0), "ok"},
      {"above and varying", figures({2.22, 2.6}), limits, "above and variation"},  // 1.9998, 2.3757
      {"varying alone", figures({2.22, 2.3}), walls({}, {}, 0.05), "variation"},
      {"no variation limit", figures({2.22, 2.6}), walls({}, {}), "above"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TubeVerdict v = judge_tube(c.figures, c.limits);
    EXPECT_EQ(status_word(v.status), c.word);
    EXPECT_EQ(v.fault, "");
  }

  // An unreadable reading joins the failures of the others and hides none
  // of them; the reason counts every reading.
  struct Faulty {
    const char* what;
    std::initializer_list<double> readings;
    int faults;
    const char* text;
  };
  const Faulty faulty[] = {
      {"below and above", {2.1, 2.4}, 1, "below and above and error: 1 of 3 readings could not be computed"},
      {"within", {2.22}, 1, "error: 1 of 2 readings could not be computed"},
      {"none computed", {}, 2, "error: 2 of 2 readings could not be computed"},
      {"one reading", {}, 1, "error: 1 of 1 reading could not be computed"},
  };
  for (const Faulty& c : faulty) {
    SCOPED_TRACE(c.what);
    TubeFigures f = figures(c.readings);
    for (int i = 0; i < c.faults; ++i) f.add(fault_verdict("x"), 50);
    const TubeVerdict v = judge_tube(f, limits);
    EXPECT_TRUE(has(v.status, Status::kError));
    EXPECT_EQ(status_word(v.status) + ": " + v.fault, c.text);
  }
}

TEST(Judging, CountsOfTheDay) {
  Tally t;
  Verdict below = computed(1);
  below.status = Status::kBelow;
  Verdict above = computed(3);
  above.status = Status::kAbove;
  for (const Verdict& v : {computed(2), computed(2), below, above, above, fault_verdict("x")}) t.add(v);
  EXPECT_EQ(t.ok, 2);
  EXPECT_EQ(t.below, 1);
  EXPECT_EQ(t.above, 2);
  EXPECT_EQ(t.errors, 1);
  EXPECT_TRUE(t.outside());
  EXPECT_EQ(t.tubes, 0) << "tubes are counted as they close, not by the readings";

  // A tube whose walls are all within, but vary too much, is outside too;
  // one with an error alone is not, but one below with an error is.
  Tally varying;
  varying.add(computed(2));
  EXPECT_FALSE(varying.outside());
  varying.add(TubeVerdict{Status::kError, "1 of 1 reading could not be computed"});
  EXPECT_FALSE(varying.outside());
  varying.add(TubeVerdict{Status::kVariation, ""});
  EXPECT_TRUE(varying.outside());
  varying.add(TubeVerdict{Status::kBelow | Status::kError, "1 of 3 readings could not be computed"});
  EXPECT_EQ(varying.tubes, 3);
  EXPECT_EQ(varying.tubes_failed, 2);

  // A tube opened again leaves the counts as they were before it closed,
  // whatever its status.
  for (const Status status : {Status::kOk, Status::kVariation, Status::kError, Status::kBelow | Status::kError}) {
    SCOPED_TRACE(static_cast<int>(status));
    Tally reopened = varying;
    reopened.add(TubeVerdict{status, ""});
    reopened.take_back(TubeVerdict{status, ""});
    EXPECT_EQ(reopened.tubes, varying.tubes);
    EXPECT_EQ(reopened.tubes_failed, varying.tubes_failed);
  }
}

// The tube of a laboratory's run: a 25 mm tube of wall 2 +- 10 %, read with
// a gauge of digit step 0.001 and MPE 0.002, which give U of about 0.0023.
Limits judged_with(DecisionRule rule) {
  Limits l = walls(1.8, 2.2);
  l.uncertainty.resolution = 0.001;
  l.uncertainty.mpe = 0.002;
  l.decision = rule;
  return l;
}
constexpr Tube kLabTube{6.35, 25};

TEST(Judging, DecisionRulesJudgeAWallWithItsU) {
  struct Case {
    const char* what;
    double wall;
    Status simple, conformance, non_conformance;
    const char* near;  // under the rules that use U
  };
  const Case cases[] = {
      {"well inside", 2.0081, Status::kOk, Status::kOk, Status::kOk, ""},
      {"inside the minimum by less than U", 1.8010, Status::kOk, Status::kInconclusive, Status::kInconclusive,
       "(near the minimum)"},
      {"below the minimum by less than U", 1.7990, Status::kBelow, Status::kInconclusive, Status::kInconclusive,
       "(near the minimum)"},
      {"below the minimum by more than U", 1.7695, Status::kBelow, Status::kBelow, Status::kBelow, ""},
      {"inside the maximum by less than U", 2.1990, Status::kOk, Status::kInconclusive, Status::kInconclusive,
       "(near the maximum)"},
      {"above the maximum by more than U", 2.2100, Status::kAbove, Status::kAbove, Status::kAbove, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double reading = reading_from_wall(kLabTube, c.wall);
    const Status want[] = {c.simple, c.conformance, c.non_conformance};
    const DecisionRule rules[] = {DecisionRule::kSimple, DecisionRule::kConformance, DecisionRule::kNonConformance};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(rule_name(rules[i]));
      const Verdict v = judge_reading(kLabTube, reading, judged_with(rules[i]), '.');
      EXPECT_EQ(v.status, want[i]);
      ASSERT_TRUE(v.assessment.has_value());
      EXPECT_EQ(v.assessment->rule, rules[i]);
      EXPECT_NEAR(v.assessment->budget.expanded, 0.0023, 0.00005);
      EXPECT_STREQ(near_words(*v.assessment), i == 0 ? "" : c.near);
      // p_c is one half at a limit and grows with the distance inside it.
      const double z = std::fmin(c.wall - 1.8, 2.2 - c.wall) / v.assessment->budget.combined;
      EXPECT_NEAR(v.assessment->probability, std::erfc(-z / std::sqrt(2.0)) / 2, 1e-3);
    }
  }
}

TEST(Judging, WithoutInputsOfUncertaintyAWallHasNoAssessment) {
  Limits l = walls(1.8, 2.2);
  l.decision = DecisionRule::kConformance;  // the command line refuses this; judging still needs a U to use it
  const Verdict v = judge_reading(kLabTube, reading_from_wall(kLabTube, 1.8010), l, '.');
  EXPECT_FALSE(v.assessment.has_value());
  EXPECT_EQ(v.status, Status::kOk);
  EXPECT_FALSE(judge_reading(kLabTube, 0.1, judged_with(DecisionRule::kConformance), '.').assessment.has_value())
      << "a reading below the sagitta has no wall to assess";
}

TEST(Judging, AnInconclusiveWallFailsItsTubeOnlyWhereConformanceIsToBeProven) {
  const double reading = reading_from_wall(kLabTube, 1.8010);
  for (const DecisionRule rule : {DecisionRule::kConformance, DecisionRule::kNonConformance}) {
    SCOPED_TRACE(rule_name(rule));
    const bool rejects = rule == DecisionRule::kConformance;
    const Limits limits = judged_with(rule);
    const Verdict v = judge_reading(kLabTube, reading, limits, '.');
    TubeFigures figures;
    figures.add(v, kLabTube.outside);
    const TubeVerdict tube = judge_tube(figures, limits);
    EXPECT_EQ(status_word(tube.status), "inconclusive");
    EXPECT_EQ(rejected(tube.status, rule), rejects);
    Tally t;
    t.add(v);
    EXPECT_EQ(t.inconclusive, 1);
    EXPECT_EQ(t.ok, 0);
    EXPECT_EQ(t.outside(), rejects);
    t.add(tube);
    EXPECT_EQ(t.tubes_failed, rejects ? 1 : 0);
    t.take_back(v);
    EXPECT_EQ(t.inconclusive, 0);
    EXPECT_EQ(t.unproven, 0);
    EXPECT_EQ(t.withdrawn, 1);
  }
  EXPECT_EQ(status_word(Status::kBelow | Status::kInconclusive | Status::kError), "below and inconclusive and error");
}

// A summary's U is the largest of its walls', whichever came first: a thin
// wall's reading, further from the outer radius, carries more of the gauge's
// uncertainty into the wall.
TEST(Judging, ATubesUIsTheLargestOfItsWalls) {
  const Limits limits = judged_with(DecisionRule::kSimple);
  const Verdict thin = judge_reading(kLabTube, 0.5, limits, '.');
  const Verdict thick = judge_reading(kLabTube, 2.5, limits, '.');
  ASSERT_TRUE(thin.assessment && thick.assessment);
  ASSERT_GT(thin.assessment->budget.expanded, thick.assessment->budget.expanded);
  for (const bool thin_first : {true, false}) {
    SCOPED_TRACE(thin_first ? "thin first" : "thick first");
    TubeFigures f;
    f.add(thin_first ? thin : thick, kLabTube.outside);
    f.add(thin_first ? thick : thin, kLabTube.outside);
    f.add(fault_verdict("x"), kLabTube.outside);
    EXPECT_EQ(f.largest_expanded(), thin.assessment->budget.expanded);
  }
  TubeFigures none;
  none.add(judge_reading(kLabTube, 2.5, walls(1.8, 2.2), '.'), kLabTube.outside);
  EXPECT_FALSE(none.largest_expanded().has_value());
}

TEST(Judging, TheZoneOfConformanceIsTheLimitsNarrowedByU) {
  const Limits limits = judged_with(DecisionRule::kConformance);
  const std::optional<ConformanceWindow> w = conformance_window(kLabTube, limits);
  ASSERT_TRUE(w.has_value());
  EXPECT_FALSE(w->empty);
  EXPECT_NEAR(*w->min_wall, 1.8 + *w->min_expanded, 1e-12);
  EXPECT_NEAR(*w->max_wall, 2.2 - *w->max_expanded, 1e-12);
  EXPECT_NEAR(*w->min_expanded, 0.0023, 0.00005);
  // A wall a hair inside the zone's edge is proven inside, one a hair
  // outside it not, each judged with the U of its own reading.
  const auto status_of = [&](double wall) {
    return judge_reading(kLabTube, reading_from_wall(kLabTube, wall), limits, '.').status;
  };
  EXPECT_EQ(status_of(*w->min_wall + 1e-9), Status::kOk);
  EXPECT_EQ(status_of(*w->min_wall - 1e-9), Status::kInconclusive);
  EXPECT_EQ(status_of(*w->max_wall - 1e-9), Status::kOk);
  EXPECT_EQ(status_of(*w->max_wall + 1e-9), Status::kInconclusive);
  EXPECT_NEAR(wall_from_reading(6.35, 25, *w->min_reading)->thickness, *w->min_wall, 1e-9);

  // A U wider than half the limits' span leaves the zone empty, and every
  // wall within reach of the limits inconclusive.
  Limits wide = limits;
  wide.uncertainty.repeatability = 0.5;
  const std::optional<ConformanceWindow> none = conformance_window(kLabTube, wide);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty);
  EXPECT_FALSE(none->min_reading.has_value());
  EXPECT_EQ(judge_reading(kLabTube, reading_from_wall(kLabTube, 2.0), wide, '.').status, Status::kInconclusive);
  EXPECT_FALSE(conformance_window(kLabTube, walls(1.8, 2.2)).has_value());
}

}  // namespace
}  // namespace tubewall
