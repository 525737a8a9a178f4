// The wall-thickness formula and the whole dialogue on temporary files.
#include "wall.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "streams.hpp"
#include "transcript.hpp"

namespace tubewall {
namespace {

using testing_streams::InputFile;
using testing_streams::OutputFile;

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

using testing_transcript::kPrompts;
using testing_transcript::kTitle;

TEST(Dialogue, PrintsTheWholeTranscript) {
  struct Case {
    const char* name;
    std::string input;
    std::string output;
  };
  const std::string defaults = std::string(kTitle) + kPrompts +
                               "\nTube wall thickness = 0.0425\n"
                               "Tube inside diameter = 0.7941\n";
  const Case cases[] = {
      {"empty answers", "\n\n\n", defaults},
      {"input ended at once", "", defaults},
      {"unreadable answers", "abc\ninf\nnan\n", defaults},
      {"typed answers", "0.25\n1\n0.1\n",
       std::string(kTitle) + kPrompts + "\nTube wall thickness = 0.0809\nTube inside diameter = 0.8382\n"},
      {"trailing text and CRLF", "0.3125 in\r\n2x\r\n  0.25\r\n",
       std::string(kTitle) + kPrompts + "\nTube wall thickness = 0.2339\nTube inside diameter = 1.5322\n"},
      {"an overlong answer", std::string(10000, ' ') + "0.25\n1\n0.1\n",
       std::string(kTitle) + kPrompts + "\nTube wall thickness = 0.0809\nTube inside diameter = 0.8382\n"},
      // Answers in the forms the library shows: 1,000 is a thousand, not 1.
      {"grouped and engineering answers", "250 E-3\n1,000\n0.1\n",
       std::string(kTitle) + kPrompts + "\nTube wall thickness = 0.1000\nTube inside diameter = 999.8000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputFile in(c.input);
    OutputFile out;
    OutputFile err;
    EXPECT_EQ(run_dialogue(in.get(), out.get(), err.get()), 0);
    EXPECT_EQ(out.text(), c.output);
    EXPECT_EQ(err.text(), "");
  }
}

TEST(Dialogue, TooLargeLengthsEndWithOneErrorLine) {
  InputFile in("1e200\n\n\n");
  OutputFile out;
  OutputFile err;
  EXPECT_EQ(run_dialogue(in.get(), out.get(), err.get()), 1);
  EXPECT_EQ(out.text(), std::string(kTitle) +
                            "Micrometer anvil diameter [0.249] ? Tube outside diameter [0.879] ? "
                            "Micrometer measurement [0.0625] ? ");
  EXPECT_EQ(err.text(), "tubewall: the lengths are too large to compute\n");
}

TEST(Dialogue, AFailedWriteIsNotSuccess) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
  InputFile in("\n\n\n");
  OutputFile err;
  EXPECT_EQ(run_dialogue(in.get(), full, err.get()), 1);
  EXPECT_EQ(err.text(), "tubewall: cannot write the results to standard output\n");
  std::fclose(full);
}

// A read that fails, as on a directory, is not the end of input: the
// dialogue stops at the question it could not ask, with one line.
TEST(Dialogue, AnAnswerThatCannotBeReadIsAnError) {
  std::FILE* directory = std::fopen(".", "r");
  if (directory == nullptr) GTEST_SKIP() << "this system does not open a directory as a stream";
  OutputFile out;
  OutputFile err;
  EXPECT_EQ(run_dialogue(directory, out.get(), err.get()), 1);
  EXPECT_EQ(out.text(), std::string(kTitle) + "Micrometer anvil diameter [0.249] ? ");
  const std::string line = err.text();
  EXPECT_TRUE(line.starts_with("tubewall: cannot read standard input")) << line;
  EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
  std::fclose(directory);
}

}  // namespace
}  // namespace tubewall
