// The wall-thickness formula, its inverse, and the rules of the geometry.
#include "geometry/wall.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace tubewall {
namespace {

// Cases compare printed text, so the sign counts as well as the digits: a tiny negative result
// would print as "-0.0000" and fail where "0.0000" is expected.
std::string four_decimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

// Each row was worked from t = R - sqrt((R - M)^2 + a^2), with R and a half the outside and anvil
// diameters, and the bore is OD - 2t. For the defaults R = 0.4395 and a = 0.1245, so the root is
// sqrt(0.377^2 + 0.1245^2) = 0.3970, the wall 0.0425 and the bore 0.7941.
TEST(WallFromReading, CorrectsTheReadingForTheAnvil) {
  struct Case {
    const char* name;
    double anvil, outside, reading;
    const char* thickness;
    const char* inside;
  };
  // These rows pin the bare formula, which applies no rule of the geometry: a zero reading still
  // yields a wall. With all three lengths negative the squares are unchanged and only R turns
  // sign, so the wall is -0.4395 - 0.3970 = -0.8365 and the bore stays 0.7941.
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
    // With a point contact at the radius the root vanishes and the wall is the radius itself. The
    // comparison allows a few ulps, but a non-number would fail it.
    EXPECT_DOUBLE_EQ(wall->thickness, c.outside * 0.5);
    EXPECT_EQ(four_decimals(wall->inside_diameter), "0.0000");
  }
}

TEST(WallFromReading, LengthsBeyondTheDoubleRangeGiveNothing) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double anvil, outside, reading;
  };
  // The finite lengths sit just past where a square overflows the largest double, about 1.798e308:
  // 1.4e154 squared is 1.96e308. The readings of 6.8e153 overflow only once doubled, since
  // 1.36e154 squared is 1.85e308.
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
  // The square of 1.3e154 is 1.69e308, which still fits, so a length is refused for overflowing
  // and not merely for being huge.
  EXPECT_TRUE(wall_from_reading(1.3e154, 0.879, 0.0625).has_value());
}

// The reading that the window gives for a wall, put back through the
// correction, gives that wall: over tubes from thin to thick-walled, anvils
// from a point to nearly the bore, and walls from a hair to the greatest.
TEST(ReadingFromWall, IsTheCorrectionsInverse) {
  for (double outside : {1.0, 6.0, 50.0, 300.0})
    for (double anvil_share : {0.0, 0.05, 0.3, 0.9}) {
      // The anvil is a share of the outside diameter below 1, which keeps every tube of the sweep
      // within the rule that the anvil is narrower than the tube.
      const Tube tube{anvil_share * outside, outside};
      const double greatest = greatest_wall(tube);
      // Steps grow by a factor so that thin walls are covered as densely as thick ones. The last
      // share is about 0.92 and never exactly 1, which is why the greatest wall is added by name
      // in the inner loop.
      for (double share = 1e-4; share <= 1; share *= 1.37) {
        for (double thickness : {share * greatest, greatest}) {
          SCOPED_TRACE(testing::Message() << "OD " << outside << ", anvil " << tube.anvil << ", wall " << thickness);
          const double reading = reading_from_wall(tube, thickness);
          // The reading must also be one the rules accept. The greatest wall is the hard case: its
          // reading is the outer radius, where a rounding error upwards would be refused.
          ASSERT_TRUE(reading_fault(tube, reading).empty()) << reading_fault(tube, reading);
          const std::optional<Wall> wall = wall_from_reading(tube.anvil, tube.outside, reading);
          ASSERT_TRUE(wall.has_value());
          // The tolerance is relative, so the thinnest walls are held as strictly as the thick
          // ones: a wall of 5e-6 may be off by only 5e-15.
          EXPECT_NEAR(wall->thickness, thickness, 1e-9 * thickness);
        }
      }
    }
}

// The limits of each rule: the last value that keeps it, and the first
// that breaks it.
TEST(GeometryRules, RefuseWhatNoTubeCanBe) {
  // A tube given without a shape follows the flat anvil's rules, so its least reading is the
  // sagitta and its greatest wall is 25 - 3.175 = 21.825.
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
  // The anvil may be anything from 0 up to, but not including, the outside diameter. NaN needs
  // rows of its own because every ordered comparison with it is false, so a check that only looks
  // for values out of range would let it pass.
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
  // Both ends are allowed, and nextafter gives the very next double beyond each, so a bound that
  // is off by a single ulp shows.
  const ValueCase readings[] = {{sagitta, true}, {std::nextafter(sagitta, 0), false},
                                {25, true},      {std::nextafter(25.0, 26), false},
                                {kInf, false},   {kNaN, false}};
  for (const ValueCase& c : readings) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(reading_fault(tube, c.value).empty(), c.keeps) << reading_fault(tube, c.value);
  }
  // Limits are walls, not readings, so they start at 0 rather than at the sagitta and end at the
  // greatest wall.
  const ValueCase limits[] = {{0, true},     {-0.001, false}, {21.825, true}, {std::nextafter(21.825, 22), false},
                              {kNaN, false}, {kInf, false}};
  for (const ValueCase& c : limits) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(limit_fault(tube, c.value, "maximum wall").empty(), c.keeps)
        << limit_fault(tube, c.value, "maximum wall");
  }
}

// A point touches the bore where the wall is, and a ball adds its own
// diameter: the walls by hand are M and M - d, the bore OD - 2t.
TEST(AnvilShapes, WallsByTheShapeOfTheAnvil) {
  struct Case {
    const char* name;
    AnvilShape shape;
    double anvil, outside, reading;
    const char* thickness;
    const char* inside;
  };
  const Case cases[] = {
      {"a point reads the wall", AnvilShape::kPoint, 0, 50, 2.2, "2.2000", "45.6000"},
      {"a point's diameter does not count", AnvilShape::kPoint, 2, 50, 2.2, "2.2000", "45.6000"},
      {"a ball of 3 on 4.2", AnvilShape::kBall, 3, 50, 4.2, "1.2000", "47.6000"},
      {"a ball of 3.175 on 5.675", AnvilShape::kBall, 3.175, 25.4, 5.675, "2.5000", "20.4000"},
      {"a ball at its own diameter: no wall", AnvilShape::kBall, 3, 50, 3, "0.0000", "50.0000"},
      // (25 - t)^2 = 22.8^2 + 3.175^2: t = 25 - 23.02000...
      {"a flat anvil as before", AnvilShape::kFlat, 6.35, 50, 2.2, "1.9800", "46.0400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The shape travels with the tube, and wall_of chooses the correction by it, whereas
    // wall_from_reading takes bare lengths and applies the flat anvil's.
    const Tube tube{c.anvil, c.outside, c.shape};
    const std::optional<Wall> wall = wall_of(tube, c.reading);
    ASSERT_TRUE(wall.has_value());
    EXPECT_EQ(four_decimals(wall->thickness), c.thickness);
    EXPECT_EQ(four_decimals(wall->inside_diameter), c.inside);
    // The inverse starts from the unrounded wall and must follow the same shape: it ignores the
    // point's diameter of 2, and for a ball of 3 turns a wall of 0 back into a reading of 3.
    EXPECT_NEAR(reading_from_wall(tube, wall->thickness), c.reading, 1e-12);
  }
}

TEST(AnvilShapes, RulesByTheShapeOfTheAnvil) {
  const Tube point{0, 50, AnvilShape::kPoint};
  const Tube ball{3, 50, AnvilShape::kBall};
  EXPECT_EQ(least_reading(point), 0);
  EXPECT_EQ(greatest_reading(point), 25);
  EXPECT_EQ(greatest_wall(point), 25);                            // a point fits any bore
  EXPECT_EQ(greatest_wall(Tube{2, 50, AnvilShape::kPoint}), 25);  // whatever diameter it is given
  EXPECT_EQ(least_reading(ball), 3);
  // The bore 50 - 2t shrinks to the ball's 3 at t = 23.5. The greatest reading adds the ball to
  // that wall, 23.5 + 3 = 26.5, and so passes the outer radius of 25 that bounds the other shapes.
  EXPECT_EQ(greatest_wall(ball), 23.5);  // the bore as wide as the ball
  EXPECT_EQ(greatest_reading(ball), 26.5);
  struct Case {
    const Tube* tube;
    double reading;
    // Empty when the reading is accepted, otherwise the whole message.
    const char* fault;
  };
  const Case cases[] = {
      {&ball, 3, ""},
      {&ball, 26.5, ""},
      {&ball, 2.999,
       "the reading 2.999 is below the ball's diameter 3, where the wall would be negative: a reading must be from "
       "3.0000 to 26.5000"},
      {&ball, 26.6,
       "the reading 26.6 is above the reading where the bore is as narrow as the ball: a reading must be from 3.0000 "
       "to 26.5000"},
      {&point, 0, ""},
      {&point, 25, ""},
      {&point, -0.1,
       "the reading -0.1 is below 0, where the wall would be negative: a reading must be from 0.0000 to 25.0000"},
      {&point, 25.1, "the reading 25.1 is above the outer radius: a reading must be from 0.0000 to 25.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    // The form sets four decimals for the bounds in the message, while the offending reading
    // appears as short as it was given, 2.999 and not 2.9990.
    EXPECT_EQ(reading_fault(*c.tube, c.reading, NumberForm{'.', 4}), c.fault);
    // The yes-or-no check must agree with the message on every row, or a reading could be refused
    // by one and accepted by the other.
    EXPECT_EQ(reading_keeps_rules(*c.tube, c.reading), std::string(c.fault).empty());
  }
  // The caller's label opens the message, and the reason at its end depends on the shape: a ball
  // stops where the bore is as wide as itself, a point only where the bore closes.
  EXPECT_EQ(limit_fault(ball, 23.6, "maximum wall", NumberForm{'.', 4}),
            "the maximum wall 23.6 must be from 0.0000 to 23.5000, where the bore is as wide as the ball");
  EXPECT_EQ(limit_fault(point, 25.1, "maximum wall", NumberForm{'.', 4}),
            "the maximum wall 25.1 must be from 0.0000 to 25.0000, where the bore closes");
  EXPECT_EQ(tube_fault(Tube{50, 50, AnvilShape::kBall}),
            "the ball's diameter 50 must be from 0 to below the outside diameter 50");
}

TEST(AnvilShapes, NamesReadBack) {
  for (const AnvilShape shape : {AnvilShape::kFlat, AnvilShape::kPoint, AnvilShape::kBall})
    EXPECT_EQ(parse_anvil_shape(shape_name(shape)), shape);
  // Names are matched by case, and an unknown or empty one gives no shape rather than a default.
  EXPECT_FALSE(parse_anvil_shape("Flat"));
  EXPECT_FALSE(parse_anvil_shape(""));
}

}  // namespace
}  // namespace tubewall
