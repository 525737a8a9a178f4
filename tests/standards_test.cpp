// The tolerances of the standards: sides and conditions as the table
// writes them, the limits each built-in standard gives a tube on both sides
// of every condition and crossover, a user's own table, and the words that
// name a rule.
#include "judging/standards.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "judging/tolerance.hpp"

namespace tubewall {
namespace {

// Checks a side in three steps: text to Side, where a malformed text gives nullopt, then Side back
// to text, then the amount a side allows for a given wall.
TEST(Standards, SidesOfATolerance) {
  struct Case {
    const char* text;
    std::optional<Side> side;
  };
  // Spaces are free around the number, the percent sign and the word, and the order of the two
  // parts is not kept: "0.2 or 10%" gives the same Side as "10% or 0.2". A zero is a valid side,
  // while an empty text is none.
  const Case cases[] = {
      {"10%", Side{10, {}}},
      {"0.2", Side{{}, 0.2}},
      {"10% or 0.2", Side{10, 0.2}},
      {"10%or0.2", Side{10, 0.2}},
      {" 10 %  or  0.2 ", Side{10, 0.2}},
      {"0.2 or 10%", Side{10, 0.2}},
      {"0", Side{{}, 0}},
      {"", std::nullopt},
      {"or", std::nullopt},
      {"10% or", std::nullopt},
      {"10% or 5%", std::nullopt},  // two of a kind: the greater of what?
      {"0.2 or 0.3", std::nullopt},
      {"-10%", std::nullopt},
      {"10% and 0.2", std::nullopt},
      {"0,2", std::nullopt},
      {"inf", std::nullopt},
      {"1e999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_side(c.text), c.side);
  }
  // The second argument is the decimal mark. The same "0,2" is refused in the cases above, where
  // the mark is left at its default.
  EXPECT_EQ(parse_side("10% or 0,2", ','), (Side{10, 0.2}));
  EXPECT_EQ(side_text(Side{12.5, 0.4}), "12.5% or 0.4");
  EXPECT_EQ(side_text(Side{{}, 0.15}, ','), "0,15");

  // The greater amount reaches, whichever it is.
  const Side t3{10, 0.2};
  EXPECT_DOUBLE_EQ(t3.amount(1.5), 0.2);
  EXPECT_DOUBLE_EQ(t3.amount(3), 0.3);
  // Scaling divides the fixed length by the millimetres in a unit, so 0.5 mm becomes about 0.0197
  // in. The wall of 1 plays no part, as this side has no percentage.
  EXPECT_DOUBLE_EQ((Side{{}, 0.5}).scaled(25.4).amount(1), 0.5 / 25.4);
}

TEST(Standards, ConditionsOnALength) {
  struct Case {
    const char* text;
    double below, at, above;  // lengths around the bound
    bool holds_below, holds_at, holds_above;
    const char* words;
  };
  // An empty condition holds for every length tried. In the rows with two bounds the lengths span
  // the whole range: for ">4 <=25", 4 is the excluded lower bound, 4.01 lies inside and 25.01 is
  // past the upper one.
  const Case cases[] = {
      {"", 1, 2, 3, true, true, true, ""},
      {"<25.4", 25.3, 25.4, 25.5, true, false, false, "under 25.4 mm"},
      {"<=4", 3.9, 4, 4.01, true, true, false, "up to 4 mm"},
      {">=12.7", 12.69, 12.7, 12.8, false, true, true, "12.7 mm and over"},
      {">4 <=25", 4, 4.01, 25.01, false, true, false, "over 4 mm up to 25 mm"},
      {" >=2  <5.6 ", 1.99, 2, 5.6, false, true, false, "from 2 mm to under 5.6 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Condition> condition = parse_condition(c.text);
    // Must be an ASSERT, since the lines below dereference the optional.
    ASSERT_TRUE(condition.has_value());
    EXPECT_EQ(condition->holds(c.below), c.holds_below);
    EXPECT_EQ(condition->holds(c.at), c.holds_at);
    EXPECT_EQ(condition->holds(c.above), c.holds_above);
    EXPECT_EQ(condition_words(*condition), c.words);
  }
  // The lower bound comes first, one of each, each a number.
  for (const char* text : {"<5 >1", ">1 >2", "=2", "<", "<2x", "25.4", "< 2"}) {
    // Spaces may stand around a bound, as in the last case above, but not between its sign and its
    // number, so "< 2" is refused. A bare "25.4" has no sign to say which side it bounds.
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_condition(text).has_value());
  }
}

// The limits of a standard for a tube, at four decimals, or its fault.
std::string limits_of(const RuleTable& table, const char* name, double od, double wall, double mm_per_unit = 1) {
  // The diameter and the wall are in the caller's unit, and mm_per_unit relates them to the
  // table's millimetres: 1 for millimetres, 25.4 for inches.
  const WallLimits limits(table.standard(name), wall, mm_per_unit, std::nullopt);
  std::string fault;
  const std::optional<Limits> l = limits.of(od, '.', fault);
  // A fault comes back in place of the limits, so one expected string per case serves for both
  // outcomes.
  if (!l) return fault;
  const auto length = [](const std::optional<double>& v) {
    if (!v) return std::string("-");
    char text[32];
    // Six significant digits with trailing zeros dropped: 3.50875 shows whole, and rounding noise
    // in a sum such as 1.8 does not reach the comparison.
    std::snprintf(text, sizeof text, "%.6g", *v);
    return std::string(text);
  };
  std::string s = length(l->min) + " to " + length(l->max);
  // Added only where the rule limits the variation, so an expected text without it also checks
  // that no such limit is set.
  if (l->max_variation) s += ", variation " + length(l->max_variation);
  return s;
}

// Every condition from both sides, and "whichever is greater" on both
// sides of its crossover.
TEST(Standards, LimitsOfEachBuiltInStandard) {
  struct Case {
    const char* name;
    double od, wall;
    const char* limits;
  };
  // Pairs of rows straddle a bound. For API5L-SEAMLESS a wall of 4 gets -0.5 and +0.6, while 4.01
  // gets -12.5% and +15%: 4.01 x 0.875 = 3.50875 and 4.01 x 1.15 = 4.6115. For JIS-G3459-COLD the
  // variation appears from a wall of 5.6, as 20% of it: 1.12.
  const Case cases[] = {
      {"ISO1127-T3", 50, 1.5, "1.3 to 1.7"},  // 10% would be 0.15: the 0.2 is greater
      {"ISO1127-T3", 50, 2, "1.8 to 2.2"},    // the crossover: both are 0.2
      {"ISO1127-T3", 50, 3, "2.7 to 3.3"},    // 10% is greater
      {"ISO1127-T1", 50, 2, "1.4 to 2.6"},
      {"ISO1127-T2", 50, 4, "3.5 to 4.5"},
      {"ISO1127-T4", 50, 4, "3.7 to 4.3"},
      {"EN10305-1", 20, 0.5, "0.4 to 0.6"},
      {"ASTM-A213", 25.3, 2, "2 to 2.4"},
      {"ASTM-A213", 25.4, 2, "2 to 2.44"},
      {"astm-a213", 60, 2, "2 to 2.44"},  // names match without regard to case
      {"ASTM-A269", 12.69, 1, "0.85 to 1.15"},
      {"ASTM-A269", 12.7, 1, "0.9 to 1.1"},
      {"ASTM-A249", 30, 2, "1.8 to 2.2"},
      {"ASTM-A312", 100, 4, "3.5 to -"},
      {"API5L-SEAMLESS", 100, 4, "3.5 to 4.6"},
      {"API5L-SEAMLESS", 100, 4.01, "3.50875 to 4.6115"},
      {"API5L-SEAMLESS", 300, 25, "21.875 to 28.75"},
      {"API5L-SEAMLESS", 300, 25.01,
       "API5L-SEAMLESS has no rule for a wall of 25.01 mm: its rules are for wall up to 4 mm; wall over 4 mm up to "
       "25 mm"},
      {"JIS-G3459-COLD", 30, 1.99, "1.79 to 2.19"},
      {"JIS-G3459-COLD", 30, 2, "1.8 to 2.2"},
      {"JIS-G3459-COLD", 100, 5.59, "5.031 to 6.149"},
      {"JIS-G3459-COLD", 100, 5.6, "5.04 to 6.16, variation 1.12"},
      {"JIS-G3459-HOT", 100, 3.99, "3.49 to 4.49"},
      {"JIS-G3459-HOT", 100, 4, "3.5 to 4.5"},
      {"JIS-G3459-HOT", 100, 8, "7 to 9, variation 1.6"},
      {"DIN2391-1", 20, 1, "0.9 to 1.1"},
  };
  const RuleTable table = RuleTable::built_in();
  for (const Case& c : cases) {
    // The same standard recurs in many rows, so the trace needs the diameter and wall to tell them
    // apart.
    SCOPED_TRACE(testing::Message() << c.name << " OD " << c.od << " wall " << c.wall);
    EXPECT_EQ(limits_of(table, c.name, c.od, c.wall), c.limits);
  }
}

// With inches, the table's millimetres are converted: a 0.0787 in wall in
// class T3 is 2 mm, whose 10% is 0.00787 in, less than 0.2 mm = 0.007874 in.
TEST(Standards, InchesConvertTheTable) {
  const RuleTable table = RuleTable::built_in();
  EXPECT_EQ(limits_of(table, "ISO1127-T3", 2, 0.0787, 25.4), "0.070826 to 0.086574");
  // A213's crossover at 25.4 mm is an OD of 1 in.
  EXPECT_EQ(limits_of(table, "ASTM-A213", 0.99, 0.1, 25.4), "0.1 to 0.12");
  // 1 in converts to 25.4 mm, which meets the bound itself, so the upper side is 22%: 0.1 x 1.22 =
  // 0.122. The 0.99 in tube above stays under it and gets 20%.
  EXPECT_EQ(limits_of(table, "ASTM-A213", 1, 0.1, 25.4), "0.1 to 0.122");
}

TEST(Standards, TheRuleInWords) {
  const RuleTable table = RuleTable::built_in();
  struct Case {
    const char* name;
    // Counts from 0 within the rows of the named standard, not within the whole table.
    std::size_t row;
    const char* words;
  };
  const Case cases[] = {
      {"ASTM-A213", 1, "ASTM-A213, OD 25.4 mm and over: +22%/-0 of the minimum wall"},
      {"ISO1127-T3", 0, "ISO1127-T3: +/-10% or 0.2 of the nominal wall"},
      {"ASTM-A312", 0, "ASTM-A312: -12.5% of the nominal wall, no upper limit"},
      {"JIS-G3459-COLD", 2, "JIS-G3459-COLD, wall 5.6 mm and over: +/-10% of the nominal wall, variation up to 20%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rows = table.standard(c.name);
    // Guards the index below; a standard with too few rows would otherwise be read past its end.
    ASSERT_GT(rows.size(), c.row);
    EXPECT_EQ(rule_words(*rows[c.row]), c.words);
  }
  // T1 to T4 each differ from the name asked for by one character, so the count of 3 is what
  // leaves T4 out.
  EXPECT_EQ(table.closest("ISO1127-T5", 3), (std::vector<std::string>{"ISO1127-T1", "ISO1127-T2", "ISO1127-T3"}));
  EXPECT_EQ(table.closest("a213", 1), (std::vector<std::string>{"ASTM-A213"}));
}

const std::string kHeader = "name,od,wall,plus,minus,max_variation,basis,note\n";

TEST(Standards, AUsersTableAddsAndReplacesRules) {
  RuleTable table = RuleTable::built_in();
  // Taken before the add, as the check below compares the grown table with it.
  const std::size_t built_in = table.rules().size();
  // The lower-case name must still match the built-in ISO1127-T3 to replace it. The second note is
  // quoted because it holds a comma.
  const std::string mine = kHeader +
                           "iso1127-t3,,,1%,1%,,nominal,our own class\n"
                           "OUR-RULE,>10,,0.1,,5%,minimum,\"the shop's, for a customer\"\n";
  // An empty string means that the table was taken; otherwise the string is the fault.
  EXPECT_EQ(table.add(mine, "mine.csv"), "");
  // One row replaced by one, one added.
  EXPECT_EQ(table.rules().size(), built_in + 1);
  EXPECT_EQ(limits_of(table, "ISO1127-T3", 50, 2), "1.98 to 2.02");
  // The minus field is empty, so the lower limit is open and shows as "-". The variation is 5% of
  // the wall of 2, which is 0.1.
  EXPECT_EQ(limits_of(table, "our-rule", 20, 2), "- to 2.1, variation 0.1");
  // The bound is strict, so a diameter of exactly 10 is not covered.
  EXPECT_EQ(limits_of(table, "OUR-RULE", 10, 2),
            "OUR-RULE has no rule for an OD of 10 mm: its rules are for OD over 10 mm");
  const auto ours = table.standard("OUR-RULE");
  ASSERT_EQ(ours.size(), 1u);
  EXPECT_EQ(ours[0]->basis, Basis::kMinimum);
  EXPECT_EQ(ours[0]->note, "the shop's, for a customer");
  // As --standards lists it: the side it leaves open is said.
  EXPECT_EQ(tolerance_words(*ours[0]), "+0.1, no lower limit, variation up to 5%");

  // A rule on both lengths: a tube that it does not cover hears of both.
  RuleTable both = RuleTable::built_in();
  EXPECT_EQ(both.add(kHeader + "BOTH,>10,<=4,0.1,0.1,,nominal,\n", "both.csv"), "");
  EXPECT_EQ(limits_of(both, "BOTH", 5, 5),
            "BOTH has no rule for an OD of 5 mm and a wall of 5 mm: its rules are for OD over 10 mm, wall up to 4 mm");
}

TEST(Standards, AMalformedTableSaysWhereAndWhy) {
  struct Case {
    const char* what;
    std::string text;
    const char* fault;
  };
  // In the case named "a side" the first rule is good and the second is not, so it also shows that
  // a good row ahead of a fault is not kept.
  const Case cases[] = {
      {"an empty file", "",
       "mine.csv: no header row: the first row names the columns "
       "name,od,wall,plus,minus,max_variation,basis,note"},
      {"another header", "name,od,wall,plus,minus\n",
       "mine.csv:1: the header must name the columns name,od,wall,plus,minus,max_variation,basis,note"},
      {"a short row", kHeader + "X,,,1%,1%\n", "mine.csv:2: 5 fields where a rule has 8"},
      {"a long row", kHeader + "X,,,1%,1%,,nominal,,more\n", "mine.csv:2: 9 fields where a rule has 8"},
      {"a bound that is no finite length", kHeader + "X,<1e999,,1%,1%,,nominal,\n",
       "mine.csv:2: the od condition '<1e999' is not a condition: give one such as <25.4, >=12.7 or >4 <=25, or "
       "leave it empty"},
      {"no name", kHeader + ",,,1%,1%,,nominal,\n", "mine.csv:2: a rule needs a name"},
      {"a condition", kHeader + "X,<<2,,1%,1%,,nominal,\n",
       "mine.csv:2: the od condition '<<2' is not a condition: give one such as <25.4, >=12.7 or >4 <=25, or leave "
       "it empty"},
      {"a wall condition", kHeader + "X,,4,1%,1%,,nominal,\n",
       "mine.csv:2: the wall condition '4' is not a condition: give one such as <25.4, >=12.7 or >4 <=25, or leave "
       "it empty"},
      {"a side", kHeader + "X,,,1%,,,nominal,\nY,,,,-1%,,nominal,\n",
       "mine.csv:3: the minus '-1%' is not a side of a tolerance: give 10%, 0.2 or 10% or 0.2, or leave it empty"},
      {"a variation", kHeader + "X,,,1%,1%,much,nominal,\n",
       "mine.csv:2: the max_variation 'much' is not a side of a tolerance: give 10%, 0.2 or 10% or 0.2, or leave it "
       "empty"},
      {"a basis", kHeader + "X,,,1%,1%,,maximum,\n", "mine.csv:2: the basis 'maximum' is neither nominal nor minimum"},
      {"a broken record", kHeader + "X,,,1%,1%,,nominal,\"open\n", "mine.csv:2: an unterminated quote"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh table for each case keeps one case from affecting the count of the next.
    RuleTable table = RuleTable::built_in();
    const std::size_t before = table.rules().size();
    EXPECT_EQ(table.add(c.text, "mine.csv"), c.fault);
    EXPECT_EQ(table.rules().size(), before) << "a malformed table adds nothing";
  }
}

}  // namespace
}  // namespace tubewall
