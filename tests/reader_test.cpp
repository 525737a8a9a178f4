// The answer reader: lines of any length and the numbers at their start.
#include "reader.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "streams.hpp"

namespace valueio::detail {
namespace {

using testing_streams::InputFile;

constexpr double kInf = std::numeric_limits<double>::infinity();

std::string repeat(std::size_t n, char ch) { return std::string(n, ch); }

// The nearest double of a decimal text, as <charconv> reads it.
double nearest(std::string_view text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// The exact decimal of 1 + 2^-53, halfway between 1 and the next double.
const std::string kHalfwayAboveOne = "1.00000000000000011102230246251565404236316680908203125";

TEST(ParseDouble, ReadsADecimalAtTheStartOfTheText) {
  struct Case {
    std::string text;
    double value;
  };
  const Case cases[] = {
      {"0.25", 0.25},
      {" \t0.25", 0.25},
      {repeat(45, ' ') + "0.25", 0.25},
      {" 1.5e1", 15},
      {"2,5", 2},
      {".5", 0.5},
      {"5.", 5},
      {"-.5e+1", -5},
      {"+2.5E-1", 0.25},
      {"0.5x", 0.5},
      {"1e", 1},
      {"1e+", 1},
      {"1e+x", 1},
      {"0x1p3", 0},
      {"007", 7},
      {"0.000123456", 0.000123456},
      {repeat(45, '9'), nearest(repeat(45, '9'))},  // a 45-digit integer part is that number
      {"1" + repeat(400, '0'), kInf},
      {"-1e999", -kInf},
      {"1e100000000000000000000", kInf},
      {"1e-400", 0},
      {"0." + repeat(1000, '0') + "1", 0},
      {"1e-99999999999999999999", 0},
      {"4.9406564584124654e-324", DBL_TRUE_MIN},
      {"1e-310", 1e-310},
      {"1.7976931348623157e308", DBL_MAX},
      // Past the digits that are kept, only whether a non-zero digit
      // follows decides a halfway case.
      {kHalfwayAboveOne, 1.0},
      {kHalfwayAboveOne + repeat(2000, '0'), 1.0},
      {kHalfwayAboveOne + repeat(2000, '0') + "1", std::nextafter(1.0, 2.0)},
      {"0." + repeat(2000, '3'), 1.0 / 3},
      {repeat(2000, '1') + "e-1990", nearest("1111111111.1111111111111111111")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const std::optional<double> v = parse_double(c.text);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, c.value);
  }
  EXPECT_TRUE(std::signbit(*parse_double("-0")));
  EXPECT_TRUE(std::signbit(*parse_double("-0e999")));
}

TEST(ParseDouble, GivesNoValueWithoutADigit) {
  for (const char* text : {"", " ", "abc", "inf", "-inf", "nan", "infinity", ".", "-.", "+", "-e5", ".e1", "x1"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_double(text).has_value());
  }
}

TEST(ParseFloat, RoundsTheDecimalOnceToFloat) {
  // Just below the float halfway point 1 + 3 * 2^-24: the nearest float is
  // 1 + 2^-23, but the nearest double is the halfway point itself, which
  // would round on to the even 1 + 2^-22.
  EXPECT_EQ(*parse_float("1.0000001788139343261718749"), 1.0f + 0x1p-23f);
  EXPECT_EQ(*parse_float("0.1"), 0.1f);
  EXPECT_EQ(*parse_float("1e39"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(*parse_float("1e-50"), 0.0f);
  EXPECT_FALSE(parse_float("nan").has_value());
}

// Integers come out modulo 2^32 whatever their length: the variable's own
// width is cut from these bits.
TEST(ReadInteger, WrapsAnyNumberOfDigits) {
  struct Case {
    std::string text;
    std::uint32_t bits;
  };
  const Case cases[] = {
      {"42", 42},
      {"  -7", 0u - 7u},
      {"+5", 5},
      {"70000", 70000},
      {"12abc", 12},
      {"0x10", 0},
      {"007", 7},
      {"4294967296", 0},
      {"4294967297", 1},
      {"-4294967297", 0xFFFFFFFFu},
      {"99999999999999999999", 1661992959},  // its remainder modulo 2^32
      {"1" + repeat(45, '0'), 0},            // 10^45 = 2^45 * 5^45, so its low 32 bits are zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    InputFile in(c.text);
    Line line(in.get());
    EXPECT_EQ(read_integer(line), c.bits);
  }
  for (const char* text : {"", "-", "+-1", "abc", " . 5"}) {
    SCOPED_TRACE(text);
    InputFile in(text);
    Line line(in.get());
    EXPECT_FALSE(read_integer(line).has_value());
  }
}

// Reads every line of `content` as a text answer of up to 39 bytes.
std::vector<std::string> text_answers(const std::string& content, int lines) {
  InputFile in(content);
  std::vector<std::string> answers;
  for (int i = 0; i < lines; ++i) {
    Line line(in.get());
    char buf[39];
    answers.emplace_back(buf, read_text(line, buf, sizeof buf));
  }
  return answers;
}

TEST(Line, EndsAtTheNewlineWhateverTheLineHolds) {
  using Answers = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string content;
    Answers answers;
  };
  const Case cases[] = {
      {"plain", "a\nb\n", {"a", "b", ""}},
      {"last line without newline", "a\nb", {"a", "b", ""}},
      {"crlf", "a\r\nb\r\n", {"a", "b", ""}},
      {"lone carriage return", "a\rb\n\r\n", {"a\rb", "", ""}},
      {"carriage return at the end of input", "a\r", {"a", "", ""}},
      {"nul byte", std::string("x\0y\nz\n", 6), {"x", "z", ""}},
      {"overlong line", repeat(10000, 'q') + "\nnext\n", {repeat(39, 'q'), "next", ""}},
      {"empty input", "", {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_answers(c.content, 3), c.answers);
  }
}

TEST(Line, ANumberLeavesTheRestOfItsLineUnread) {
  InputFile in(repeat(45, ' ') + "0.25" + repeat(5000, 'x') + "\n1.5\n");
  {
    Line line(in.get());
    EXPECT_EQ(read_double(line), 0.25);
  }
  Line next(in.get());
  EXPECT_EQ(read_double(next), 1.5);
}

}  // namespace
}  // namespace valueio::detail
