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
      {"within both", {1.9, 2.1}, 2, 2, Status::kOk, "ok"},
      {"exactly at the minimum keeps it", {2.0, {}}, 2, 2, Status::kOk, "ok"},
      {"exactly at the maximum keeps it", {{}, 2.0}, 2, 2, Status::kOk, "ok"},
      {"a window of one wall, met", {2.0, 2.0}, 2, 2, Status::kOk, "ok"},
      {"below", {1.9, 2.1}, 1.8999, 2, Status::kBelow, "below"},
      {"above", {1.9, 2.1}, 2, 2.1001, Status::kAbove, "above"},
      {"a tube on both sides", {1.9, 2.1}, 1.8, 2.2, Status::kBelowAndAbove, "below and above"},
      {"a lower limit alone ignores the largest", {1.9, {}}, 1.8, 99, Status::kBelow, "below"},
      {"an upper limit alone ignores the smallest", {{}, 2.1}, -1, 2.2, Status::kAbove, "above"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Status status = judge(c.limits, c.smallest, c.largest);
    EXPECT_EQ(status, c.status);
    EXPECT_STREQ(status_word(status), c.word);
  }
  EXPECT_STREQ(status_word(Status::kError), "error");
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
      {"within", kTube, {1.8, 2.2}, 2.22, '.', Status::kOk, "1.9998"},
      {"above", kTube, {1.8, 1.9}, 2.22, '.', Status::kAbove, "1.9998"},
      {"below", kTube, {2.0, {}}, 2.22, '.', Status::kBelow, "1.9998"},
      {"a reading at the sagitta is a wall of exactly 0, within a limit of 0",
       {106.60715036013869, 110.37781403653601},
       {0.0, {}},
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
      {"the limits before the reading",
       kTube,
       {{}, 22.0},
       0.1,
       '.',
       Status::kError,
       "the maximum wall 22 must be from 0 to 21.825, where the bore is as wide as the anvil"},
      {"the minimum before the maximum",
       kTube,
       {-1.0, 22.0},
       2.2,
       '.',
       Status::kError,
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
  const Window both = window_of(kTube, {1.8, 2.2});
  EXPECT_EQ(both.min_wall, 1.8);
  EXPECT_EQ(both.max_wall, 2.2);
  ASSERT_TRUE(both.min_reading && both.max_reading);
  EXPECT_NEAR(*both.min_reading, 2.0183, 5e-5);
  EXPECT_NEAR(*both.max_reading, 2.4221, 5e-5);
  // The window's readings give back its walls.
  EXPECT_NEAR(wall_from_reading(kTube.anvil, kTube.outside, *both.max_reading)->thickness, 2.2, 1e-12);

  const Window one = window_of(kTube, {{}, 2.2});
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
  EXPECT_EQ(f.readings(), 3);
  EXPECT_EQ(f.faults(), 1);
  EXPECT_DOUBLE_EQ(f.mean(), 6.1 / 3);
  EXPECT_EQ(f.smallest(), 1.9);
  EXPECT_EQ(f.largest(), 2.2);
  EXPECT_DOUBLE_EQ(f.variation(), 2.2 - 1.9);
  ASSERT_TRUE(f.variation_percent());
  EXPECT_DOUBLE_EQ(*f.variation_percent(), (2.2 - 1.9) / (6.1 / 3) * 100);
  // From the mean of the outside diameters of the walls computed.
  EXPECT_DOUBLE_EQ(f.inside_diameter(), 55 - 2 * (6.1 / 3));

  TubeFigures zero;
  zero.add(computed(0), 50);
  zero.add(computed(0), 50);
  EXPECT_FALSE(zero.variation_percent()) << "walls of 0 have no variation as a share of their mean";
  EXPECT_FALSE(TubeFigures().variation_percent());
}

TEST(Judging, VerdictOnATube) {
  const Limits limits{1.9, 2.1};
  TubeFigures spread;
  spread.add(computed(1.8), 50);
  spread.add(computed(2.2), 50);
  EXPECT_EQ(judge_tube(spread, limits).status, Status::kBelowAndAbove);
  EXPECT_EQ(judge_tube(spread, {}).status, Status::kOk);

  // A tube with a reading that could not be computed is an error, whatever
  // its walls; the reason counts the readings of both kinds.
  spread.add(fault_verdict("x"), 50);
  const TubeVerdict faulty = judge_tube(spread, {});
  EXPECT_EQ(faulty.status, Status::kError);
  EXPECT_EQ(faulty.fault, "1 of 3 readings could not be computed");

  TubeFigures none;
  none.add(fault_verdict("x"), 50);
  none.add(fault_verdict("y"), 50);
  EXPECT_EQ(judge_tube(none, limits).fault, "2 of 2 readings could not be computed");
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
  EXPECT_EQ(t.outside(), 3);
  EXPECT_EQ(t.tubes, 0) << "tubes are counted as they close, not by the readings";
}

}  // namespace
}  // namespace tubewall
