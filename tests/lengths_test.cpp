// Lengths read strictly, as one whole value, and written at fixed decimals.
#include "formats/lengths.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <optional>
#include <string>

namespace tubewall {
namespace {

TEST(ParseLength, TakesOneWholeValueAndNothingElse) {
  struct Case {
    std::string text;
    std::optional<double> length;
  };
  const Case cases[] = {
      {"2.22", 2.22},
      {" 2.22 ", 2.22},  // blanks around it aside
      {"\t2.22\t", 2.22},
      {"1,500", 1500},  // the forms the library shows
      {"2.5 E-3", 2.5e-3},
      {"+6.35", 6.35},
      {"-0.1", -0.1},  // a number; the geometry rules judge it
      {"1e999", std::numeric_limits<double>::infinity()},
      {"0.5x", std::nullopt},
      {"0,25", std::nullopt},  // a decimal comma is text after 0
      {"1,5", std::nullopt},
      {"2.32,5", std::nullopt},
      {"2.5 E", std::nullopt},
      {"2.5 mm", std::nullopt},
      {"2.5\n", std::nullopt},  // a line break is not a blank here
      {"2\n3", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x1p3", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {std::string("2\0", 2), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_length(c.text), c.length);
  }
}

// A number field goes from one file's decimal mark to another's with the
// digits it was given; other forms of a number by their exact value; text
// that is no number, not at all.
TEST(Remarked, GivesANumberInTheOtherFilesForm) {
  struct Case {
    const char* text;
    char from, to;
    std::optional<std::string> out;
  };
  const Case cases[] = {
      {"2.220", '.', ',', "2,220"},  // the last zero stays: it tells the gauge's resolution
      {"2,220", ',', '.', "2.220"},
      {" -0.5 ", '.', ',', "-0,5"},
      {" 2.220 ", '.', ',', "2,220"},  // blanks around the field are no part of its digits
      {"+6", '.', ',', "+6"},
      {".5", '.', ',', ",5"},
      {"2.22", '.', '.', "2.22"},
      {"1,500", '.', ',', "1500"},  // grouped: the value, which no reader of either mark misreads
      {"1.500", ',', '.', "1500"},
      {"2.5 E-3", '.', ',', "0,0025"},
      {"2.2x", '.', ',', std::nullopt},
      {"0,25", '.', ',', std::nullopt},   // no number where ',' separates the fields
      {"1e999", '.', ',', std::nullopt},  // no finite number to write
      {"", '.', ',', std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(remarked(c.text, c.from, c.to), c.out);
  }
}

// A bound in a message, at the results' decimals, rounded inwards: every
// number of the range shown is within it.
TEST(ShownBound, RoundsInwardsAtTheDecimals) {
  struct Case {
    double value;
    bool lower;
    NumberForm form;
    const char* text;
  };
  const Case cases[] = {
      {0.2024320749, true, {'.', 4}, "0.2025"},  // the sagitta: 0.2024 would be refused
      {0.2024320749, false, {'.', 4}, "0.2024"},
      {25, false, {'.', 4}, "25.0000"},  // exact at the decimals: as it is
      {25, true, {'.', 4}, "25.0000"},
      {21.825, false, {',', 2}, "21,82"},
      {0.2024320749, true, {'.', 0}, "1"},
      {0.2024320749, true, {',', -1}, "0,2024320749"},  // no decimals: ten significant digits
      {0.3, false, {'.', 1}, "0.3"},                    // a bound exact at the decimals, though no double is 0.3
      {0.3, true, {'.', 1}, "0.3"},
      {0.1 + 0.2, false, {'.', 1}, "0.3"},  // 0.30000000000000004 is above the double of 0.3
      {0.1 + 0.2, true, {'.', 1}, "0.4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shown_bound(c.value, c.lower, c.form), c.text);
  }
}

// '.' whatever the locale, and printf's rounding.
TEST(AppendFixed, WritesPrintfsDigitsInAnyLocale) {
  const char* const locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {{1.99980380518, 4, "1.9998"}, {0.125, 2, "0.12"},
                        {0.375, 2, "0.38"},           {2.5, 0, "2"},
                        {-0.00001, 4, "-0.0000"},     {1e20, 1, "100000000000000000000.0"},
                        {46.0004, 9, "46.000400000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out = "x=";
    append_fixed(out, c.value, c.decimals);
    EXPECT_EQ(out, std::string("x=") + c.text);
  }
  if (locale) std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace tubewall
