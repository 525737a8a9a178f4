// The wall-thickness formula, its inverse, and the rules of the geometry.
#include "geometry/wall.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace tubewall {
namespace {

std::string four_decimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

TEST(WallFromReading, CorrectsTheReadingForTheAnvil) {
  struct Case {
    const char* name;
    double anvil, outside, reading;
    const char* thickness;
    const char* inside;
  };
  const Case cases[] = {
      {"the defaults", 0.249, 0.879, 0.0625, "0.0425", "0.7941"},
      {"", 0.25, 1, 0.1, "0.0809", "0.8382"},
      {"", 0.3125, 2, 0.25, "0.2339", "1.5322"},
      {"a point contact reads the wall", 0, 0.879, 0.0625, "0.0625", "0.7540"},
      {"a point contact on a solid rod", 0, 1, 0.5, "0.5000", "0.0000"},
      {"a point contact at the radius", 0, 0.879, 0.4395, "0.4395", "0.0000"},
      {"no reading: a negative wall, printed as computed", 0.249, 0.879, 0, "-0.0173", "0.9136"},
      {"negative lengths go through", -0.249, -0.879, -0.0625, "-0.8365", "0.7941"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Wall> wall = wall_from_reading(c.anvil, c.outside, c.reading);
    ASSERT_TRUE(wall.has_value());
    EXPECT_EQ(four_decimals(wall->thickness), c.thickness);
    EXPECT_EQ(four_decimals(wall->inside_diameter), c.inside);
  }
}

// In exact arithmetic the discriminant is never negative; the rounding
// residue below zero must count as zero, never as a non-number.
TEST(WallFromReading, DiscriminantResidueCountsAsZero) {
  struct Case {
    double outside, reading;  // a point contact one ulp inside the radius
  };
  // In double arithmetic these leave the discriminant at -3.6e-15 and
  // -7.1e-15, whose square root would be a non-number.
  const Case cases[] = {{4.7128138035774212, 2.3564069017887102}, {6.3559598709542238, 3.1779799354771114}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outside);
    const std::optional<Wall> wall = wall_from_reading(0, c.outside, c.reading);
    ASSERT_TRUE(wall.has_value());
    EXPECT_DOUBLE_EQ(wall->thickness, c.outside * 0.5);
    EXPECT_EQ(four_decimals(wall->inside_diameter), "0.0000");
  }
}

TEST(WallFromReading, LengthsBeyondTheDoubleRangeGiveNothing) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double anvil, outside, reading;
  };
  const Case cases[] = {
      {1.4e154, 0.879, 0.0625}, {-1.4e154, 0.879, 0.0625}, {0.249, 1.4e154, 0.0625}, {0.249, 0.879, 6.8e153},
      {0.249, 0.879, -6.8e153}, {kInf, 0.879, 0.0625},     {0.249, kInf, 0.0625},    {0.249, kInf, 0},
      {0.249, 0.879, kInf},     {1e300, 1e300, 1e300},     {0.249, 1e308, 1e308},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anvil);
    SCOPED_TRACE(c.outside);
    SCOPED_TRACE(c.reading);
    EXPECT_FALSE(wall_from_reading(c.anvil, c.outside, c.reading).has_value());
  }
  EXPECT_TRUE(wall_from_reading(1.3e154, 0.879, 0.0625).has_value());
}

// The reading that the window gives for a wall, put back through the
// correction, gives that wall: over tubes from thin to thick-walled, anvils
// from a point to nearly the bore, and walls from a hair to the greatest.
TEST(ReadingFromWall, IsTheCorrectionsInverse) {
  for (double outside : {1.0, 6.0, 50.0, 300.0})
    for (double anvil_share : {0.0, 0.05, 0.3, 0.9}) {
      const Tube tube{anvil_share * outside, outside};
      const double greatest = greatest_wall(tube);
      for (double share = 1e-4; share <= 1; share *= 1.37) {
        for (double thickness : {share * greatest, greatest}) {
          SCOPED_TRACE(testing::Message() << "OD " << outside << ", anvil " << tube.anvil << ", wall " << thickness);
          const double reading = reading_from_wall(tube, thickness);
          ASSERT_TRUE(reading_fault(tube, reading).empty()) << reading_fault(tube, reading);
          const std::optional<Wall> wall = wall_from_reading(tube.anvil, tube.outside, reading);
          ASSERT_TRUE(wall.has_value());
          EXPECT_NEAR(wall->thickness, thickness, 1e-9 * thickness);
        }
      }
    }
}

// The limits of each rule: the last value that keeps it, and the first
// that breaks it.
TEST(GeometryRules, RefuseWhatNoTubeCanBe) {
  const Tube tube{6.35, 50};
  const double sagitta = least_reading(tube);
  EXPECT_NEAR(sagitta, 25 - std::sqrt(25 * 25 - 3.175 * 3.175), 1e-15);
  EXPECT_EQ(greatest_reading(tube), 25);
  EXPECT_EQ(greatest_wall(tube), 21.825);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double kNaN = std::numeric_limits<double>::quiet_NaN();

  struct TubeCase {
    Tube tube;
    bool keeps;
  };
  const TubeCase tubes[] = {
      {{0, 50}, true},  {{49.99, 50}, true}, {{50, 50}, false},     {{-0.01, 50}, false}, {{6.35, 0}, false},
      {{0, -1}, false}, {{kInf, 50}, false}, {{6.35, kInf}, false}, {{kNaN, 50}, false},  {{6.35, kNaN}, false},
  };
  for (const TubeCase& c : tubes) {
    SCOPED_TRACE(testing::Message() << "anvil " << c.tube.anvil << ", OD " << c.tube.outside);
    EXPECT_EQ(tube_fault(c.tube).empty(), c.keeps) << tube_fault(c.tube);
  }

  struct ValueCase {
    double value;
    bool keeps;
  };
  const ValueCase readings[] = {{sagitta, true}, {std::nextafter(sagitta, 0), false},
                                {25, true},      {std::nextafter(25.0, 26), false},
                                {kInf, false},   {kNaN, false}};
  for (const ValueCase& c : readings) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(reading_fault(tube, c.value).empty(), c.keeps) << reading_fault(tube, c.value);
  }
  const ValueCase limits[] = {{0, true},     {-0.001, false}, {21.825, true}, {std::nextafter(21.825, 22), false},
                              {kNaN, false}, {kInf, false}};
  for (const ValueCase& c : limits) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(limit_fault(tube, c.value, "maximum wall").empty(), c.keeps)
        << limit_fault(tube, c.value, "maximum wall");
  }
}

}  // namespace
}  // namespace tubewall
