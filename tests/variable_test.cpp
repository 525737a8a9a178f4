// Reaching a caller's variable: the rounding of a double to a float
// variable, which a plain conversion leaves undefined beyond the float range.
#include "variable.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace valueio::detail {
namespace {

TEST(ToFloat, RoundsToNearestAndOverflowsToInfinity) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(to_float(0.1), 0.1f);
  EXPECT_EQ(to_float(0x1.fffffep127), FLT_MAX);
  EXPECT_EQ(to_float(0x1.fffffefp127), FLT_MAX);  // below the halfway point
  EXPECT_EQ(to_float(0x1.ffffffp127), kInf);      // at it, ties go to the even infinity
  EXPECT_EQ(to_float(-1e300), -kInf);
  EXPECT_TRUE(std::isnan(to_float(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace valueio::detail
