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

}  // namespace
}  // namespace tubewall
