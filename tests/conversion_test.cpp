#include "conversion.hpp"

#include <gtest/gtest.h>

#include <string>

#include "streams.hpp"

namespace valueio::detail {
namespace {

using testing_streams::Output;

TEST(Classify, TypeCodeOfEachConversionText) {
  struct Case {
    const char* text;
    int code;
  };
  // clang-format off
  const Case cases[] = {
      {"lf", 9}, {"le", 9}, {"Lg", 9},
      {"f", 8}, {"g", 8},
      {"d", 4}, {"i", 4},
      {"u", 5},
      {"hd", 2},
      {"hu", 3},
      {"ld", 6},
      {"lu", 7},
      {"c", 0},
      {"s", 1}, {"ls", 1},
      {"lf cm", 0},        // the c of the literal text counts
      {"lf\n", 9},         // a newline is no letter
      {"x", -1}, {"h", -3}, {"hl", -1}, {"", -1},
      {"l", 1}, {"L", 1},  // no letter, but l lifts -1 to 1
      {"hf", 6},           // h lowers a float too
      {"hlf", 8},          // l sees 6, not 8, and adds 2
      {"%10.3le mm", 9}, {"%%d", 4}, {"%n", -1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(classify(c.text), c.code);
  }
}

TEST(Classify, ReportsOnlyNegativeCodes) {
  struct Case {
    const char* text;
    const char* printed;
  };
  const Case cases[] = {{"x", "cf ERROR\n"}, {"h", "cf ERROR\n"}, {"lf", ""}, {"l", ""}, {"hf", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Output out;
    classify_or_report(c.text, out.get());
    EXPECT_EQ(out.text(), c.printed);
  }
}

TEST(Layout, CutsTheFirstDirectiveOutOfTheText) {
  using D = Directive;
  struct Case {
    const char* text;
    signed char code;
    const char* prefix;
    unsigned flags;
    int width;
    int precision;
    char letter;
    const char* suffix;
  };
  const Case cases[] = {
      {"d", kInt16, "", 0, 0, -1, 'd', ""},  // no '%': as if one stood before the text
      {"d mm", kInt16, "", 0, 0, -1, 'd', " mm"},
      {"hu", kUint8, "", 0, 0, -1, 'u', ""},
      {"%-+ #012.5lx", kInt32, "", D::kMinus | D::kPlus | D::kBlank | D::kAlt | D::kZero, 12, 5, 'x', ""},
      {"x=%5d;", kInt16, "x=", 0, 5, -1, 'd', ";"},
      {"%.2le mm", kDouble, "", 0, 0, 2, 'e', " mm"},
      {"%.le", kDouble, "", 0, 0, 0, 'e', ""},        // a bare point is precision 0
      {"%%%d%%", kInt16, "%%", 0, 0, -1, 'd', "%%"},  // %% pairs stay literal
      {"100%%", kInt16, "100%%", 0, 0, -1, 'd', ""},  // no directive: the value follows
      {"%999.999f", kFloat, "", 0, 99, 99, 'f', ""},  // fields are capped
      {"%'d", kInt16, "", 0, 0, -1, 'd', ""},         // the locale's grouping flag is dropped
      // Whatever a directive asks for, only the value is formatted, with a
      // letter that suits its type.
      {"%n", kInt16, "", 0, 0, -1, 'd', ""},
      {"%ls", kText, "", 0, 0, -1, 's', ""},
      {"%*d", kInt16, "", 0, 0, -1, 'd', ""},
      {"%.*f", kFloat, "", 0, 0, -1, 'f', ""},
      {"%*3$.*2$d", kInt16, "", 0, 0, -1, 'd', ""},
      {"%1$d", kInt16, "", 0, 0, -1, 'd', ""},
      {"%d %s %n", kText, "", 0, 0, -1, 's', " %s %n"},
      {"%s", kInt16, "", 0, 0, -1, 'd', ""},
      {"%hf", kInt32, "", 0, 0, -1, 'd', ""},      // hf names a 32-bit integer
      {"lf cm", kChar, "", 0, 0, -1, 'c', " cm"},  // lf cm names a character
      {"%d e", kFloat, "", 0, 0, -1, 'e', " e"},   // a float falls back on its text's letter
      {"l", kText, "", 0, 0, -1, 's', ""},
      {"%", kUint16, "", 0, 0, -1, 'u', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Layout layout = parse_layout(c.text, c.code);
    EXPECT_EQ(layout.prefix, c.prefix);
    EXPECT_EQ(layout.directive.flags, c.flags);
    EXPECT_EQ(layout.directive.width, c.width);
    EXPECT_EQ(layout.directive.precision, c.precision);
    EXPECT_EQ(layout.directive.letter, c.letter);
    EXPECT_EQ(layout.suffix, c.suffix);
  }
}

}  // namespace
}  // namespace valueio::detail
