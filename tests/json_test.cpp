// JSON texts: strings escaped and made valid UTF-8, and numbers.
#include "formats/json.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tubewall::json {
namespace {

TEST(Json, StringsAreEscapedAndValidUtf8) {
  // The text is a std::string because one row contains a zero byte, which the constructor with an
  // explicit length of 3 keeps. The expected json includes the enclosing quotes.
  struct Case {
    const char* what;
    std::string text;
    std::string json;
  };
  // The UTF-8 bytes of U+FFFD, the replacement character.
  const std::string fffd = "\xEF\xBF\xBD";
  // The number of replacements matters. E2 82 is a valid start that breaks off, so it becomes one;
  // in E0 80 AF the 80 may not follow E0, so each of the three bytes gets its own. Some literals
  // are split because a hex escape would otherwise take the next letter as another digit.
  const Case cases[] = {
      {"plain", "A7", "\"A7\""},
      {"empty", "", "\"\""},
      {"a quote and a backslash", "say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
      {"named controls", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {"other controls", std::string("\x01\x1F\x00", 3), "\"\\u0001\\u001f\\u0000\""},
      {"DEL and '/' stay", "\x7F/", "\"\x7F/\""},
      {"UTF-8 of every length", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\xA7", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\xA7\""},
      {"the greatest code point", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},
      {"a stray continuation byte",
       "a\x80"
       "b",
       "\"a" + fffd + "b\""},
      {"a lead byte no sequence has", "\xC0\xAF\xFF", "\"" + fffd + fffd + fffd + "\""},
      {"a sequence cut short is one replacement",
       "\xE2\x82"
       "A",
       "\"" + fffd + "A\""},
      {"a sequence cut short by the end", "A\xF0\x9F\x94", "\"A" + fffd + "\""},
      {"an overlong form", "\xE0\x80\xAF", "\"" + fffd + fffd + fffd + "\""},
      {"a surrogate", "\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\""},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from text that is not empty shows that the function appends and does not overwrite.
    std::string out = "x:";  // what is there stays
    append_string(out, c.text);
    EXPECT_EQ(out, "x:" + c.json);
  }
}

TEST(Json, NumbersAtTheirDecimals) {
  struct Case {
    std::optional<double> value;
    int decimals;
    const char* json;
  };
  // The value 2.5 is an exact tie and goes to the even neighbour, 2. Infinity and NaN have no form
  // in JSON, so they become null just as a missing value does.
  const Case cases[] = {
      {1.8, 4, "1.8000"},
      {46.00039, 4, "46.0004"},
      {2.5, 0, "2"},
      {1e21, 2, "1000000000000000000000.00"},  // never an exponent
      {std::nullopt, 4, "null"},
      {std::numeric_limits<double>::infinity(), 4, "null"},
      {std::numeric_limits<double>::quiet_NaN(), 4, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string out;
    append_number(out, c.value, c.decimals);
    EXPECT_EQ(out, c.json);
  }
}

}  // namespace
}  // namespace tubewall::json
