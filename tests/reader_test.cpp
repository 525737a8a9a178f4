// The answer reader: lines of any length and the numbers at their start.
#include "reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "streams.hpp"
#include "valueio/valueio.hpp"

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

// ---------------------------------------------------------------- against the C reader
//
// The reader rounds a decimal once, as the C library's strtod and strtof
// do, whichever way it takes: plain decimals straight from the text, the
// digits it keeps itself (a decimal comma), a stream's line in pieces.

// The exact decimal of (2m + 1) * 2^(e - 1), the midpoint between m * 2^e
// and the next value up: its digits, and the power of ten they stand at.
struct Exact {
  std::string digits;
  int power;
};
Exact exact_midpoint(std::uint64_t m, int e) {
  constexpr std::uint64_t kLimb = 1000000000;  // nine decimal digits
  std::vector<std::uint64_t> limbs;            // the least significant first
  for (std::uint64_t x = 2 * m + 1; x != 0; x /= kLimb) limbs.push_back(x % kLimb);
  const auto times = [&](std::uint64_t k) {
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs) {
      const std::uint64_t v = limb * k + carry;
      limb = v % kLimb;
      carry = v / kLimb;
    }
    if (carry != 0) limbs.push_back(carry);
  };
  // 2^-k is 5^k / 10^k.
  const int power = e - 1;
  for (int i = 0; i < std::abs(power); ++i) times(power < 0 ? 5 : 2);
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(limbs[i]);
    digits += std::string(9 - limb.size(), '0') + limb;
  }
  return {digits, power < 0 ? power : 0};
}

// A decimal text and the double and float nearest to it.
struct Sample {
  std::string text;
  double as_double;
  float as_float;
};

// What the C library reads: the oracle wherever the answer is not known
// beforehand. mingw-w64's strtod and strtof are not always right for a
// long text near the subnormals, so halfway cases carry their own answer.
Sample as_c_reads(std::string text) {
  const double d = std::strtod(text.c_str(), nullptr);
  const float f = std::strtof(text.c_str(), nullptr);
  return {std::move(text), d, f};
}

// The same text with the answer for T known, and the C library's for the other type.
template <class T>
Sample with_answer(std::string text, T answer) {
  Sample sample = as_c_reads(std::move(text));
  if constexpr (std::is_same_v<T, float>)
    sample.as_float = answer;
  else
    sample.as_double = answer;
  return sample;
}

// Texts halfway between two neighbouring values of T, which round to the
// even one, and just beside halfway: a non-zero digit far past it rounds
// up, halfway cut to 20 digits rounds down.
template <class T>
void add_midpoints(std::vector<Sample>& samples, std::mt19937_64& random, int count) {
  constexpr int kDigits = std::numeric_limits<T>::digits;
  constexpr int kLeast = std::numeric_limits<T>::min_exponent - kDigits;  // the least subnormal's exponent
  std::uniform_real_distribution<double> fraction(0.5, 1.0);
  std::uniform_int_distribution<int> binary_exponent(kLeast + 1, std::numeric_limits<T>::max_exponent);
  for (int i = 0; i < count; ++i) {
    T value = static_cast<T>(std::ldexp(fraction(random), binary_exponent(random)));
    if (i == 0) value = std::numeric_limits<T>::denorm_min();
    if (i == 1) value = std::numeric_limits<T>::max();  // halfway to 2^max_exponent rounds to infinity
    if (i == 2) value = 0;                              // half the least subnormal rounds to zero
    if (!std::isfinite(value)) continue;
    int exponent = 0;
    std::frexp(value, &exponent);
    const int e = value == 0 ? kLeast : std::max(exponent - kDigits, kLeast);
    const auto m = static_cast<std::uint64_t>(std::ldexp(value, -e));
    const Exact mid = exact_midpoint(m, e);
    const auto size = static_cast<int>(mid.digits.size());
    const T up = std::nextafter(value, std::numeric_limits<T>::infinity());
    samples.push_back(with_answer(mid.digits + "e" + std::to_string(mid.power), m % 2 == 0 ? value : up));
    samples.push_back(with_answer(mid.digits + repeat(900, '0') + "1e" + std::to_string(mid.power - 901), up));
    if (size > 20)
      samples.push_back(with_answer(mid.digits.substr(0, 20) + "e" + std::to_string(mid.power + size - 20), value));
  }
}

// Halfway points written as plain decimals of up to 19 significant
// digits, with a few binary places ("4503599627370496.5"), which the reader
// takes from the digits' whole number without from_chars: each rounds to
// the even neighbour, and a last digit one up or one down rounds away from
// halfway, as the C library reads it.
template <class T>
void add_plain_midpoints(std::vector<Sample>& samples, std::mt19937_64& random, int count) {
  constexpr int kDigits = std::numeric_limits<T>::digits;
  for (int i = 0; i < count; ++i) {
    const int places = static_cast<int>(random() % 4);  // binary places of the value
    const std::uint64_t m =
        (std::uint64_t{1} << (kDigits - 1)) | (random() & ((std::uint64_t{1} << (kDigits - 1)) - 1));
    const Exact mid = exact_midpoint(m, -places);
    const auto point = static_cast<std::size_t>(static_cast<int>(mid.digits.size()) + mid.power);
    const std::string text = mid.digits.substr(0, point) + "." + mid.digits.substr(point);
    const T value = std::ldexp(static_cast<T>(m), -places);
    const T up = std::nextafter(value, std::numeric_limits<T>::infinity());
    samples.push_back(with_answer(text, m % 2 == 0 ? value : up));
    std::string above = text, below = text;
    above.back() = static_cast<char>(above.back() + 1);  // a halfway point ends in 5
    below.back() = static_cast<char>(below.back() - 1);
    samples.push_back(as_c_reads(above));
    samples.push_back(as_c_reads(below));
  }
}

// Decimals of many kinds: short, long, near the subnormals and near
// overflow for either type, with hundreds of digits, and around halfway.
std::vector<Sample> decimal_corpus() {
  std::mt19937_64 random(20240611);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
  const auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + below(10));
    return s;
  };
  // A decimal of `n` digits whose first stands at about 10^magnitude.
  const auto decimal = [&](int n, int magnitude) {
    std::string d = digits(n);
    d[0] = static_cast<char>('1' + below(9));
    const int point = below(n + 1);
    std::string text = below(4) == 0 ? "-" : "";
    text += d.substr(0, static_cast<std::size_t>(point)) + "." + d.substr(static_cast<std::size_t>(point));
    if (below(5) == 0) text = "0.000" + d;  // leading zeros after the point
    const int exponent = magnitude - point + 1 + (text.starts_with("0.000") ? 4 + point : 0);
    return text + (below(2) ? "e" : "E") + (exponent >= 0 && below(2) ? "+" : "") + std::to_string(exponent);
  };
  std::vector<Sample> samples;
  for (int i = 0; i < 600; ++i) samples.push_back(as_c_reads(decimal(1 + below(8), below(50) - 25)));
  for (int i = 0; i < 600; ++i) samples.push_back(as_c_reads(decimal(15 + below(26), below(640) - 330)));
  for (int magnitude : {-308, -310, -320, -323, -324, -325, -38, -40, -44, -45, -46, 38, 307, 308, 309})
    for (int i = 0; i < 40; ++i) samples.push_back(as_c_reads(decimal(1 + below(25), magnitude)));
  for (int i = 0; i < 40; ++i) samples.push_back(as_c_reads(decimal(790 + below(400), below(80) - 40)));
  for (int i = 0; i < 40; ++i) samples.push_back(as_c_reads(digits(1 + below(30))));  // integers, leading zeros too
  // Plain decimals, as most answers are: no exponent, from one digit to
  // more than a whole number of 64 bits holds, leading zeros too.
  for (int i = 0; i < 3000; ++i) {
    const std::string d = digits(1 + below(24));
    const auto point = static_cast<std::size_t>(below(static_cast<int>(d.size()) + 1));
    samples.push_back(
        as_c_reads((below(4) == 0 ? "-" : "") + d.substr(0, point) + (below(8) ? "." : "") + d.substr(point)));
  }
  // Plain decimals of 16 to 19 significant digits, as a double in its
  // shortest form is written, with up to three zeros after the point.
  for (int i = 0; i < 20000; ++i) {
    std::string d = digits(16 + below(4));
    d[0] = static_cast<char>('1' + below(9));
    const auto point = static_cast<std::size_t>(below(static_cast<int>(d.size())));
    samples.push_back(as_c_reads(point == 0 ? "0." + std::string(static_cast<std::size_t>(below(4)), '0') + d
                                            : d.substr(0, point) + "." + d.substr(point)));
  }
  for (const char* fixed :
       {"17976931348623157e292", "17976931348623158e292", "1797693134862315807e290", "34028235e31",
        "340282356779733661637539395458142568448", "2e-324", "3e-324", "7e-46", "1e-45", "1e0000000000000000000000005",
        "0e999999999999999999999",
        // Where a whole number of digits, or its power of ten, stops being
        // exact in a double or a float.
        "9007199254740992", "9007199254740993", "900719925474099.3", "9.007199254740993", "16777216", "16777217",
        "1677721.7", "0.16777217", "9999999999999999999", "18446744073709551615", "18446744073709551616",
        "0.0000000000000000000001", "0.0000000001", "0.00000000001", "1.0000000000000000000000", "5.", ".5", "-0.0",
        // Past a float's exact powers of ten (10^10): digits that a float
        // holds, over a power that it does not.
        "0.00005563110", "-.00000061399", "0.000000000678851",
        // Plain decimals of 19 significant digits, the most that 64 bits
        // hold, and zeros that lead them.
        "1844674407.370955161", "0.0000009999999999999999999", "0.00000000000000000000000000", "9.999999999999999999",
        "0.00000000000000000000012",  // one decimal past a double's exact powers of ten
        // Rounding up to the next power of two, which carries into its exponent.
        "0.99999999999999999", "9007199254740991.9", "0.999999999", "16777215.9"})
    samples.push_back(as_c_reads(fixed));
  add_midpoints<double>(samples, random, 60);
  add_midpoints<float>(samples, random, 60);
  add_plain_midpoints<double>(samples, random, 200);
  add_plain_midpoints<float>(samples, random, 200);
  return samples;
}

template <class T>
bool same_bits(T a, T b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

template <class T>
std::string shown(T value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
  return text;
}

TEST(AgainstTheCReader, EveryPathRoundsAsStrtodAndStrtof) {
  const std::vector<Sample> samples = decimal_corpus();
  std::string lines;
  for (const Sample& sample : samples) lines += sample.text + "\n";
  InputFile as_lines(lines);
  for (const Sample& sample : samples) {
    const std::string& text = sample.text;
    SCOPED_TRACE(text.substr(0, 80));
    const double d = sample.as_double;
    const float f = sample.as_float;
    const double parsed = parse_double(text).value_or(-1);
    EXPECT_TRUE(same_bits(parsed, d)) << shown(parsed) << " not " << shown(d);
    const float parsed_float = parse_float(text).value_or(-1);
    EXPECT_TRUE(same_bits(parsed_float, f)) << shown(parsed_float) << " not " << shown(f);

    // With a decimal comma the reader keeps the digits itself.
    std::string with_comma = text;
    std::replace(with_comma.begin(), with_comma.end(), '.', ',');
    TextLine comma_line(with_comma);
    const double kept = read_double(comma_line, marks_for(',')).value_or(-1);
    EXPECT_TRUE(same_bits(kept, d)) << shown(kept) << " not " << shown(d);
    TextLine comma_float_line(with_comma);
    const float kept_float = read_float(comma_float_line, marks_for(',')).value_or(-1);
    EXPECT_TRUE(same_bits(kept_float, f)) << shown(kept_float) << " not " << shown(f);

    Line line(as_lines.get());
    const double read = read_double(line).value_or(-1);
    EXPECT_TRUE(same_bits(read, d)) << shown(read) << " not " << shown(d);

    // snvin reads a plain decimal straight from the text's bytes.
    double snvin_double = -1;
    float snvin_float = -1;
    EXPECT_EQ(valueio::snvin(text.data(), text.size(), snvin_double), text.size());
    EXPECT_EQ(valueio::snvin(text.data(), text.size(), snvin_float), text.size());
    EXPECT_TRUE(same_bits(snvin_double, d)) << shown(snvin_double) << " not " << shown(d);
    EXPECT_TRUE(same_bits(snvin_float, f)) << shown(snvin_float) << " not " << shown(f);
  }
}

// A caller's errno is its own, whatever the reader met on the way.
TEST(AgainstTheCReader, KeepsTheCallersErrno) {
  for (const char* text : {"1e999", "1e-999", "4e-320", "0.25", "1,5e-999"}) {
    SCOPED_TRACE(text);
    errno = EDOM;
    parse_double(text);
    parse_float(text);
    TextLine comma_line(text);
    read_double(comma_line, marks_for(','));
    EXPECT_EQ(errno, EDOM);
  }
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

// A line is read in pieces of 128 bytes; a carriage return that ends one
// piece ends the line only if the newline or the end of input follows it.
// Whatever the line, the stream is left as getc would leave it.
TEST(Line, LeavesTheStreamWhereGetcWould) {
  struct Case {
    std::string content;
    bool no_line;
    bool held_point;  // after the whole line
    bool end_of_file;
    std::string rest;
  };
  std::vector<Case> cases = {
      {"", true, false, true, ""},           // no line at all
      {"\n", false, false, false, ""},       // an empty line
      {"a.b", false, true, true, ""},        // the last line, without a newline
      {"a\nb.", false, false, false, "b."},  // the newline ends the line
      {"a\r", false, false, true, ""},       // the end of input after a carriage return
      {"a\r\n.", false, false, false, "."},  // CR LF
  };
  constexpr std::size_t kAroundPieces[] = {126, 127, 128, 129, 254, 255, 256};
  for (std::size_t n : kAroundPieces) {
    cases.push_back({repeat(n, 'x') + "\r\n.", false, false, false, "."});
    cases.push_back({repeat(n, 'x') + "\r.\nnext", false, true, false, "next"});
    cases.push_back({repeat(n, 'x') + "\r\r\n.", false, false, false, "."});
    cases.push_back({repeat(n, 'x') + "\r", false, false, true, ""});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.substr(c.content.size() > 8 ? c.content.size() - 8 : 0) + " of " +
                 std::to_string(c.content.size()));
    InputFile in(c.content);
    {
      Line line(in.get());
      EXPECT_EQ(line.no_line(), c.no_line);
      line.skip_rest();
      EXPECT_EQ(line.held('.'), c.held_point);
    }
    EXPECT_EQ(std::feof(in.get()) != 0, c.end_of_file);
    EXPECT_FALSE(std::ferror(in.get()));
    EXPECT_EQ(in.rest(), c.rest);
  }
}

TEST(Line, ReadsANumberThatRunsAcrossPieces) {
  struct Case {
    std::string line;
    double value;
  };
  const Case cases[] = {
      {repeat(120, ' ') + "0.1234567890123456789", nearest("0.1234567890123456789")},
      {repeat(124, ' ') + "1,234,567.5", 1234567.5},
      {repeat(126, ' ') + "2.5 E-3", 2.5e-3},
      {repeat(127, ' ') + "-7", -7},
      {"0." + repeat(300, '0') + "1e300", 1e-1},
      {kHalfwayAboveOne + repeat(900, '0') + "1", std::nextafter(1.0, 2.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 60));
    InputFile in(c.line + "\n7\n");
    {
      Line line(in.get());
      EXPECT_EQ(read_double(line), c.value);
      EXPECT_FALSE(line.looked_past());
    }
    Line next(in.get());
    EXPECT_EQ(read_double(next), 7.0);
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
