// The parser of conversion texts: type codes, the directive, and the facts
// that the printer and the prompter take from the description.
#include "valueio/detail/conversion.hpp"

#include <gtest/gtest.h>

#include <string>

#include "known_texts.hpp"
#include "printer.hpp"

namespace valueio::detail {
namespace {

// The parser runs at compile time as it runs at run time.
static_assert(classify("lf") == kDouble && classify("d items") == kText && classify("h") == -3);
static_assert(describe("%.2le mm").directive.precision == 2 && describe("%.2le mm").literal_after == " mm");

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
    char buffer[32];
    PrintBuffer out(buffer, sizeof buffer);
    report_invalid(out, describe(c.text));
    out.finish();
    EXPECT_STREQ(buffer, c.printed);
  }
}

TEST(Describe, CutsTheFirstDirectiveOutOfTheText) {
  using D = Directive;
  struct Case {
    const char* text;
    signed char code;
    const char* literal_before;
    unsigned flags;
    int width;
    int precision;
    char letter;
    const char* literal_after;
  };
  const Case cases[] = {
      {"d", kInt16, "", 0, 0, -1, 'd', ""},  // no '%': as if one stood before the text
      {"d mm", kInt16, "", 0, 0, -1, 'd', " mm"},
      {"hu", kUint8, "", 0, 0, -1, 'u', ""},
      {"%-+ #012.5lx d", kInt32, "", D::kMinus | D::kPlus | D::kBlank | D::kAlt | D::kZero, 12, 5, 'x', " d"},
      {"x=%5d;", kInt16, "x=", 0, 5, -1, 'd', ";"},
      {"%.2le mm", kDouble, "", 0, 0, 2, 'e', " mm"},
      {"%.le", kDouble, "", 0, 0, 0, 'e', ""},            // a bare point is precision 0
      {"%%%d%%", kInt16, "%%", 0, 0, -1, 'd', "%%"},      // %% pairs stay literal
      {"100%% d", kInt16, "100%% d", 0, 0, -1, 'd', ""},  // no directive: the value follows
      {"%999.999f", kFloat, "", 0, 99, 99, 'f', ""},      // fields are capped
      {"%'d", kInt16, "", 0, 0, -1, 'd', ""},             // the locale's grouping flag is dropped
      // Whatever a directive asks for, only the value is formatted, with a
      // letter that suits its type.
      {"%n d", kInt16, "", 0, 0, -1, 'd', " d"},
      {"%ls", kText, "", 0, 0, -1, 's', ""},
      {"%*d", kInt16, "", 0, 0, -1, 'd', ""},
      {"%.*f", kFloat, "", 0, 0, -1, 'f', ""},
      {"%*3$.*2$d", kInt16, "", 0, 0, -1, 'd', ""},
      {"%1$d", kInt16, "", 0, 0, -1, 'd', ""},
      {"%d %s %n", kText, "", 0, 0, -1, 's', " %s %n"},
      {"%p d", kInt16, "", 0, 0, -1, 'd', " d"},
      {"%hf", kInt32, "", 0, 0, -1, 'd', ""},      // hf names a 32-bit integer
      {"lf cm", kChar, "", 0, 0, -1, 'c', " cm"},  // lf cm names a character
      {"%d e", kFloat, "", 0, 0, -1, 'e', " e"},   // a float falls back on its text's letter
      {"l", kText, "", 0, 0, -1, 's', ""},
      {"u %", kUint16, "u ", 0, 0, -1, 'u', ""},  // a '%' with nothing after it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Conversion d = describe(c.text);
    EXPECT_EQ(d.code, c.code);
    EXPECT_EQ(d.literal_before, c.literal_before);
    EXPECT_EQ(d.directive.flags, c.flags);
    EXPECT_EQ(d.directive.width, c.width);
    EXPECT_EQ(d.directive.precision, c.precision);
    EXPECT_EQ(d.directive.letter, c.letter);
    EXPECT_EQ(d.literal_after, c.literal_after);
  }
}

// What the later steps ask of a text, answered once: whether the value
// shows at its round-trip precision, whether the engineering form is sure
// to apply, whether digits are grouped, and whether a newline ends the print.
TEST(Describe, AnswersWhatTheLaterStepsAsk) {
  using E = EngineeringForm;
  struct Case {
    const char* text;
    bool round_trip;
    EngineeringForm engineering_form;
    const char* after_letter;
    bool grouped;
    bool adds_newline;
    bool engineering_adds_newline;
  };
  const Case cases[] = {
      {"lf", true, E::kNever, "", true, false, false},
      {"le", true, E::kAlways, "", true, false, false},
      {"lg", true, E::kIfExponentPrinted, "", true, false, false},
      {"lf degree", true, E::kAlways, " degree", true, false, false},   // the e after the letter
      {"Lg\n", true, E::kIfExponentPrinted, "\n", true, false, false},  // the newline is already there
      {"\nlf", true, E::kNever, "", true, true, true},                  // a leading newline moves to the end
      {"%.3lf", false, E::kNever, "", true, false, false},
      {"%10.1lE", false, E::kAlways, "", true, false, false},
      {"%lu e", false, E::kAlways, "", true, false, false},      // the letter gives way to e; the text after it follows
      {"e=%lf", false, E::kAlways, "=%lf", true, false, false},  // an e before the directive
      {"%lf\n", false, E::kNever, "\n", true, false, false},
      {"\n%lg", false, E::kIfExponentPrinted, "", true, false,
       true},  // the newline is before the directive, not after the letter
      {"d mm\n", false, E::kNever, "", true, false, false},
      {"\nd", false, E::kNever, "", true, true, false},     // the newline stands for the letter, and gives way to d
      {"%x d", false, E::kNever, "", false, false, false},  // hexadecimal digits are not grouped
      {"hu", false, E::kNever, "", false, false, false},
      {"s\n", false, E::kNever, "", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Conversion d = describe(c.text);
    EXPECT_EQ(d.round_trip, c.round_trip);
    EXPECT_EQ(d.engineering_form, c.engineering_form);
    EXPECT_EQ(d.after_letter, c.after_letter);
    EXPECT_EQ(d.grouped, c.grouped);
    EXPECT_EQ(d.adds_newline, c.adds_newline);
    if (d.code == kFloat || d.code == kDouble) {
      EXPECT_EQ(d.engineering_adds_newline, c.engineering_adds_newline);
    }
  }
}

// A C-style call with a text known beforehand uses the compiler's
// description of it: each must be the one describe() makes when the call
// runs, field by field, and only those exact texts may be known.
TEST(KnownTexts, AreDescribedAsWhenTheCallRuns) {
  const char* const known[] = {"c", "s", "hd", "hu", "d",  "u",  "ld", "lu", "f",  "F",
                               "e", "E", "g",  "G",  "lf", "lF", "le", "lE", "lg", "lG"};
  for (const char* text : known) {
    SCOPED_TRACE(text);
    const Conversion* k = known_description(text);
    ASSERT_NE(k, nullptr);
    const Conversion d = describe(text);
    EXPECT_EQ(k->code, d.code);
    EXPECT_EQ(k->literal_before, d.literal_before);
    EXPECT_EQ(k->directive.flags, d.directive.flags);
    EXPECT_EQ(k->directive.width, d.directive.width);
    EXPECT_EQ(k->directive.precision, d.directive.precision);
    EXPECT_EQ(k->directive.letter, d.directive.letter);
    EXPECT_EQ(k->literal_after, d.literal_after);
    EXPECT_EQ(k->after_letter, d.after_letter);
    EXPECT_EQ(k->float_letter, d.float_letter);
    EXPECT_EQ(k->round_trip, d.round_trip);
    EXPECT_EQ(k->engineering_form, d.engineering_form);
    EXPECT_EQ(k->grouped, d.grouped);
    EXPECT_EQ(k->adds_newline, d.adds_newline);
    EXPECT_EQ(k->engineering_adds_newline, d.engineering_adds_newline);
  }
  // Longer texts, texts that only start like a known one, and texts of no
  // variable are described when the call runs.
  for (const char* text : {"", "lf\n", "lf ", "lfx", "l", "h", "x", "hf", "Lf", "ll", "hh", "le mm", "%lf", "i"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(known_description(text), nullptr);
  }
  EXPECT_EQ(known_description(nullptr), nullptr);
}

}  // namespace
}  // namespace valueio::detail
