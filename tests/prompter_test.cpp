// vin by type code: the default it shows and what each answer stores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "streams.hpp"
#include "valueio/valueio.hpp"
#include "variables.hpp"

namespace {

using testing_streams::InputFile;
using testing_streams::OutputFile;
using testing_variables::Variable;

struct Case {
  const char* conversion;
  double fallback;
  const char* units;
  std::string answer;
  std::string prompt_line;  // what is printed after "P ["
  Variable stored;          // every byte past the variable's own stays zero
};

TEST(Vin, ShowsTheDefaultAndStoresTheAnswerForEachTypeCode) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"lf", 0.0625, "", "\n", "0.0625] ? ", Variable::of(0.0625)},
      {"lf", 0.249, "", "", "0.249] ? ", Variable::of(0.249)},  // input already ended
      {"lf", 2.5, "mm", "3\n", "2.5 mm] ? ", Variable::of(3.0)},
      {"lf", 1.0, "", "abc\n", "1] ? ", Variable::of(1.0)},
      {"lf", 1.0, "", " 1.5e1\n", "1] ? ", Variable::of(15.0)},
      {"lf", 1.0, "", "2,5\n", "1] ? ", Variable::of(2.0)},
      {"lf", 1.0, "", ".5\n", "1] ? ", Variable::of(0.5)},
      {"lf", 1.0, "", "inf\n", "1] ? ", Variable::of(1.0)},
      {"lf", 1.0, "", "0x1p3\n", "1] ? ", Variable::of(0.0)},
      {"lf", 1.0, "", "1e999\n", "1] ? ", Variable::of(std::numeric_limits<double>::infinity())},
      {"lf", 1.0, "", std::string(45, ' ') + "0.25\n", "1] ? ", Variable::of(0.25)},
      {"lf\n", 1.5, "", "2\n", "1.5\n] ? ", Variable::of(2.0)},  // still read as lf
      {"%.3lf", 2.0, "", "\n", "2.000] ? ", Variable::of(2.0)},
      {"f", 0.1, "", "\n", "0.1] ? ", Variable::of(0.1f)},
      {"f", 1.0, "", "1.0000001788139343261718749\n", "1] ? ", Variable::of(1.0f + 0x1p-23f)},
      {"f", 1e300, "", "x\n", "inf] ? ", Variable::of(std::numeric_limits<float>::infinity())},
      {"e", 2.5e6, "", "\n", "2.5 E6] ? ", Variable::of(2.5e6f)},
      {"d", 1500, "", "\n", "1,500] ? ", Variable::of(std::int16_t{1500})},
      {"d", 1500, "", "42\n", "1,500] ? ", Variable::of(std::int16_t{42})},
      {"d", 1500, "", "-7\n", "1,500] ? ", Variable::of(std::int16_t{-7})},
      {"d", 1500, "", "70000\n", "1,500] ? ", Variable::of(std::int16_t{4464})},
      {"d", -2.9, "", "x\n", "-2] ? ", Variable::of(std::int16_t{-2})},  // truncated toward zero
      {"i", 0, "", "010\n", "0] ? ", Variable::of(std::int16_t{10})},    // decimal, whatever the letter
      {"u", 0, "", "-7\n", "0] ? ", Variable::of(std::uint16_t{65529})},
      {"hu", 300, "", "\n", "44] ? ", Variable::of(std::uint8_t{44})},
      {"hu", 300, "", "300\n", "44] ? ", Variable::of(std::uint8_t{44})},
      {"hu", -1, "", "\n", "255] ? ", Variable::of(std::uint8_t{255})},
      {"hd", 0, "", "-129\n", "0] ? ", Variable::of(std::int8_t{127})},
      {"ld", 0, "", "99999999999\n", "0] ? ", Variable::of(std::int32_t{1215752191})},
      {"lu", 3000000000.0, "", "\n", "3,000,000,000] ? ", Variable::of(std::uint32_t{3000000000u})},
      {"lu", 1e20, "", "\n", "1,661,992,960] ? ", Variable::of(std::uint32_t{1661992960u})},  // 10^20 mod 2^32
      {"lu", -1e20, "", "\n", "2,632,974,336] ? ", Variable::of(std::uint32_t{2632974336u})},
      {"lu", kNaN, "", "\n", "0] ? ", Variable::of(std::uint32_t{0})},
      {"c", 89, "", "\n", "Y] ? ", Variable::of('Y')},
      {"c", 89, "", " x\n", "Y] ? ", Variable::of(' ')},  // blanks count
      {"c", 89, "", "\r\n", "Y] ? ", Variable::of('Y')},  // a line of CRLF is empty
      {"c", 89, "", "xyz", "Y] ? ", Variable::of('x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.substr(0, 50));
    SCOPED_TRACE(c.conversion);
    InputFile in(c.answer);
    OutputFile out;
    Variable v;
    valueio::vin(in.get(), out.get(), "P", v.bytes, c.conversion, c.fallback, c.units);
    EXPECT_EQ(out.text(), "P [" + c.prompt_line);
    EXPECT_EQ(std::memcmp(v.bytes, c.stored.bytes, sizeof v.bytes), 0);
    EXPECT_EQ(in.rest(), "");

    // snvin reads the same line as vin does: what it takes it stores as vin
    // stores it, and where vin fell back on the default it takes nothing.
    Variable w;
    const std::size_t taken = valueio::snvin(c.answer.data(), c.answer.size(), w.bytes, c.conversion);
    EXPECT_EQ(std::memcmp(w.bytes, (taken ? c.stored : Variable()).bytes, sizeof w.bytes), 0) << taken;
  }
}

// Where snvin stops: just past the last character that belongs to the
// value, so that a caller can tell a whole value from one with text after
// it. A reader that looks ahead and gives up takes none of what it saw.
TEST(Snvin, TakesTheValueAndNothingAfterIt) {
  struct TakenCase {
    const char* conversion;
    std::string text;
    std::size_t taken;
    Variable stored;  // untouched (all zero) when nothing is taken
  };
  const std::int16_t wrapped = static_cast<std::int16_t>(1500000 & 0xFFFF);
  const TakenCase cases[] = {
      {"lf", "2.5", 3, Variable::of(2.5)},
      {"lf", "  2.5  ", 5, Variable::of(2.5)},  // leading blanks are taken, trailing ones not
      {"lf", "1,500 mm", 5, Variable::of(1500.0)},
      {"lf", "1,500.25", 8, Variable::of(1500.25)},
      {"lf", "2.5 E-3", 7, Variable::of(2.5e-3)},
      {"lf", "2.5 E", 3, Variable::of(2.5)},  // an exponent needs digits
      {"lf", "2.5 Eh", 3, Variable::of(2.5)},
      {"lf", "2.5e+", 3, Variable::of(2.5)},
      {"lf", "5.", 2, Variable::of(5.0)},
      {"lf", "0,25", 1, Variable::of(0.0)},  // the ',' ends the number
      {"lf", "1,5", 1, Variable::of(1.0)},
      {"lf", "1,5.5", 1, Variable::of(1.0)},
      {"lf", "1,5 E3", 1, Variable::of(1.0)},
      {"lf", "0.5x", 3, Variable::of(0.5)},
      {"lf", "12\n34", 2, Variable::of(12.0)},  // a newline ends the text, as it ends a line
      {"lf", "", 0, Variable()},
      {"lf", ",500", 0, Variable()},
      {"lf", ".", 0, Variable()},
      {"lf", "inf", 0, Variable()},
      {"lf", "-", 0, Variable()},
      {"d", "1,500,000", 9, Variable::of(wrapped)},
      {"d", "-7 items", 2, Variable::of(std::int16_t{-7})},
      {"d", "1,50", 1, Variable::of(std::int16_t{1})},
      {"c", " x", 1, Variable::of(' ')},
      {"c", "", 0, Variable()},
      {"s", "two words\r\n", 9, Variable::text("two words")},
      {"s", std::string(50, 'w'), 39, Variable::text(std::string(39, 'w'))},
      {"s", "", 0, Variable()},
      {"x", "2.5", 0, Variable()},  // no variable: nothing read, nothing printed
  };
  for (const TakenCase& c : cases) {
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(c.conversion);
    Variable v;
    EXPECT_EQ(valueio::snvin(c.text.data(), c.text.size(), v.bytes, c.conversion), c.taken);
    EXPECT_EQ(std::memcmp(v.bytes, c.stored.bytes, sizeof v.bytes), 0);
  }
  // The length bounds the text: nothing past it is read.
  Variable v;
  EXPECT_EQ(valueio::snvin("2.55", 3, v.bytes, "lf"), 3u);
  EXPECT_EQ(v.as<double>(), 2.5);
  EXPECT_EQ(valueio::snvin(nullptr, 0, v.bytes, "lf"), 0u);
  EXPECT_EQ(valueio::snvin("2", 1, nullptr, "lf"), 0u);
}

TEST(Vin, TextVariableShowsItsTextAndKeepsItOnAnEmptyAnswer) {
  struct TextCase {
    std::string answer;
    std::string printed;
    std::string text;
  };
  const TextCase cases[] = {
      {"\n", "Name [abc] ? ", "abc"},
      {"", "Name [abc] ? ", "abc"},
      {"  two words \n", "Name [abc] ? ", "  two words "},
      {std::string(100, 'w') + "\n", "Name [abc] ? ", std::string(39, 'w')},
      {std::string("\0zz\n", 4), "Name [abc] ? ", "abc"},  // nothing before the NUL
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.answer.substr(0, 50));
    InputFile in(c.answer);
    OutputFile out;
    Variable v = Variable::text("abc");
    valueio::vin(in.get(), out.get(), "Name", v.bytes, "s", 1.0, "units");
    EXPECT_EQ(out.text(), c.printed);
    EXPECT_EQ(v.as_text(), c.text);
  }
}

TEST(Vin, InvalidConversionTextReadsNothing) {
  InputFile in("42\n");
  OutputFile out;
  Variable v = Variable::of(std::int16_t{7});
  valueio::vin(in.get(), out.get(), "Count", v.bytes, "x", 1.0, "");
  EXPECT_EQ(out.text(), "Count [cf ERROR\nVIN ERROR\n");
  EXPECT_EQ(v.as<std::int16_t>(), 7);
  EXPECT_EQ(in.rest(), "42\n");

  OutputFile null_out;
  valueio::vin(in.get(), null_out.get(), "Count", nullptr, "d", 1.0, "");
  EXPECT_EQ(null_out.text(), "Count [VIN ERROR\n");
}

// Each answer is one line: an overlong line, a NUL or a carriage return in
// one answer never moves the next answer.
TEST(Vin, AnswersNeverShiftIntoTheNextPrompt) {
  const std::string inputs[] = {
      std::string(5000, '1') + "\n7\n",
      std::string(39, ' ') + "12345678901234567890\n7\n",
      std::string("1\0"
                  "99\n7\n",
                  6),
      "1\r99\n7\n",
      "1\r\n7\r\n",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.substr(0, 50));
    InputFile in(input);
    OutputFile out;
    Variable first;
    Variable second;
    valueio::vin(in.get(), out.get(), "A", first.bytes, "ld", 0, "");
    valueio::vin(in.get(), out.get(), "B", second.bytes, "ld", 0, "");
    EXPECT_EQ(second.as<std::int32_t>(), 7);
  }
}

}  // namespace
