// Text escaped for markup: the characters of markup as references, UTF-8
// kept where it is well-formed, and every byte or character that would
// make a document malformed replaced.
#include "formats/markup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tubewall::markup {
namespace {

constexpr std::string_view kFFFD = "\xEF\xBF\xBD";

// `text` with each '#' standing for U+FFFD, which the tables below would
// otherwise spell in bytes.
std::string replaced(std::string_view text) {
  std::string s;
  for (const char c : text) c == '#' ? s.append(kFFFD) : s.append(1, c);
  return s;
}

TEST(Markup, EscapesTheCharactersOfMarkup) {
  struct Case {
    std::string_view text;
    std::string escaped;
  };
  const Case cases[] = {
      {"", ""},
      {"plain 2.22 mm", "plain 2.22 mm"},
      {"<b>&amp;</b>", "&lt;b&gt;&amp;amp;&lt;/b&gt;"},
      {"say \"x\" or 'y'", "say &quot;x&quot; or &#39;y&#39;"},
      {"]]>", "]]&gt;"},
      {"tab\tand\nlines", "tab\tand\nlines"},
      {"CR\r\n", "CR&#13;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(escaped(c.text), c.escaped);
  }
}

// Each row a fault that an XML parser refuses, next to its well-formed
// neighbour that must pass as it is.
TEST(Markup, KeepsWellFormedUtf8AndReplacesTheRest) {
  struct Case {
    const char* what;
    std::string_view text;
    std::string_view escaped;  // '#' for U+FFFD
  };
  const Case cases[] = {
      {"two bytes", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"three bytes", "\xE2\x8C\x80 25", "\xE2\x8C\x80 25"},
      {"four bytes", "\xF0\x9F\x94\xA7", "\xF0\x9F\x94\xA7"},
      {"the last code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"a stray continuation byte", "a\x80z", "a#z"},
      {"a lead byte at the end", "a\xC3", "a#"},
      {"a lead byte before ASCII", "\xC3<", "#&lt;"},
      {"a sequence cut short", "\xE2\x8C!", "##!"},
      {"an overlong '/'", "\xC0\xAF", "##"},
      {"an overlong three-byte form", "\xE0\x80\xAF", "###"},
      {"a surrogate", "\xED\xA0\x80", "###"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "####"},
      {"a byte no UTF-8 has", "\xFF\xFE", "##"},
      {"a C0 control", std::string_view("a\0b\x01\x1B", 5), "a#b##"},
      {"DEL", "\x7F", "#"},
      {"a C1 control, whole", "\xC2\x85", "#"},
      {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", "##"},
      {"U+FFFD itself", kFFFD, "#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(escaped(c.text), replaced(c.escaped));
  }
}

// Whatever the bytes, what comes out holds no '<' or '&' but those of
// references, and no byte below 0x20 but tab, LF and the CR of "&#13;".
TEST(Markup, NoByteSequenceEscapesIntoMarkup) {
  std::string all;
  for (int a = 0; a < 256; ++a)
    for (const int b : {0x00, 0x3C, 0x80, 0xA0, 0xBF, 0xC0}) (all += static_cast<char>(a)) += static_cast<char>(b);
  const std::string out = escaped(all);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto ch = static_cast<unsigned char>(out[i]);
    ASSERT_NE(ch, '<') << "at " << i;
    ASSERT_TRUE(ch >= 0x20 || ch == '\t' || ch == '\n') << "byte " << int{ch} << " at " << i;
    if (ch == '&') {
      const std::size_t semicolon = out.find(';', i);
      ASSERT_NE(semicolon, std::string::npos);
      const std::string ref = out.substr(i, semicolon + 1 - i);
      ASSERT_TRUE(ref == "&amp;" || ref == "&lt;" || ref == "&gt;" || ref == "&quot;" || ref == "&#39;" ||
                  ref == "&#13;")
          << ref;
    }
  }
}

}  // namespace
}  // namespace tubewall::markup
