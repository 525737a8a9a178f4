// vpr by type code, on hostile conversion texts, and at the longest texts.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "format.hpp"
#include "printed.hpp"
#include "printf_digits.hpp"

namespace {

using testing_printed::check_prints;
using testing_printed::PrintCase;
using testing_printed::printed;
using testing_streams::OutputFile;
using testing_variables::Variable;

TEST(Vpr, PrintsEachTypeCode) {
  const PrintCase cases[] = {
      {Variable::of(0.249), "lf", "0.249"},  // at its round-trip precision
      {Variable::of(0.0425), "lf\n", "Wall = 0.0425\n", "Wall"},
      {Variable::of(2.0), "%.3lf", "2.000"},  // a '%' leaves the precision to the caller
      {Variable::of(0.5), "\nlf", "0.5\n"},   // the newline moves to the end
      {Variable::of(1.5), "Lg", "1.5"},
      {Variable::of(0x1.1aee31bb27cd9p-12), "lg", "0.000269823"},  // 0.00026982349...: printf's digits at 6
      {Variable::of(0.1f), "f", "x = 0.1", "x"},
      {Variable::of(1.0f / 3), "f", "0.33333334"},
      {Variable::of('Y'), "c", "Y"},
      {Variable::text("abc"), "s", "abc"},
      {Variable::text("abc"), "%-6s|", "abc   |"},
      {Variable::text(std::string(64, 'z')), "s", std::string(39, 'z')},  // unterminated: 39 at most
      {Variable::of(std::int8_t{-5}), "hd", "-5"},
      {Variable::of(std::uint8_t{200}), "hu", "200"},
      {Variable::of(std::int16_t{-123}), "d", "-123"},
      {Variable::of(std::uint16_t{65535}), "u", "65,535"},
      {Variable::of(std::int16_t{1500}), "d", "Count = 1,500", "Count"},
      {Variable::of(std::int32_t{INT32_MIN}), "ld", "-2,147,483,648"},
      {Variable::of(std::uint32_t{3000000000u}), "lu", "3,000,000,000"},
      {Variable::of(std::int16_t{0x1234}), "%#x d", "0x1234 d"},  // hexadecimal is not grouped
      {Variable::of(std::int16_t{-1}), "%x d", "ffffffff d"},     // as printf sees the promoted int
      {Variable::of(std::uint16_t{42}), "%05u mm", "00,042 mm"},  // padding zeros are digits too
  };
  check_prints(cases);
}

TEST(Vpr, ReportsAnInvalidConversionText) {
  EXPECT_EQ(printed("Wall", Variable::of(1.0), "x"), "cf ERROR\nvpr ERROR\n");
  EXPECT_EQ(printed("Wall", Variable::of(1.0), ""), "cf ERROR\nvpr ERROR\n");
  OutputFile out;
  valueio::vpr(out.get(), "Wall", nullptr, "lf");
  EXPECT_EQ(out.text(), "vpr ERROR\n");
}

// Whatever a conversion text asks of the formatter, exactly one value is
// formatted, with a letter that suits its type, and nothing is written
// anywhere else.
TEST(Vpr, HostileConversionTextsFormatOneValue) {
  const PrintCase cases[] = {
      {Variable::of(std::int16_t{42}), "%n d", "42 d"},
      {Variable::of(std::int16_t{42}), "%d %n %x%%", "42 %n %x%"},
      {Variable::of(std::int16_t{42}), "%*d", "42"},
      {Variable::of(std::int16_t{42}), "%1$d", "42"},
      {Variable::of(std::int16_t{42}), "%d%d%d%d", "42%d%d%d"},
      {Variable::of(std::int16_t{5}), "%999d", std::string(98, ' ') + "5"},  // width is capped at 99
      {Variable::of(std::int16_t{5}), "100%% d", "100% d5"},                 // no directive: the value follows
      {Variable::text("abc"), "%ls", "abc"},
      {Variable::text("abc"), "%s%s%s", "abc%s%s"},
      {Variable::of(std::int32_t{42}), "hf", "42"},  // hf names a 32-bit integer
      {Variable::of('Y'), "lf cm", "Y cm"},          // lf cm names a character
      {Variable::of(0.5), "%lu e", "500 E-3"},       // a double's letter comes from its text
      {Variable::of(2.0), "%.2lf%%", "2.00%"},
  };
  check_prints(cases);
}

// Inserts the separators that grouping puts into a plain run of digits.
std::string grouped(std::string digits) {
  for (std::size_t p = digits.size(); p > 3; p -= 3) digits.insert(p - 3, 1, ',');
  return digits;
}

TEST(Vpr, NothingIsCut) {
  char plain[512];
  std::snprintf(plain, sizeof plain, "%.0f", DBL_MAX);
  EXPECT_EQ(printed("", Variable::of(DBL_MAX), "lf"), grouped(plain));
  EXPECT_EQ(printed("", Variable::of(-DBL_MAX), "lf"), "-" + grouped(plain));
  std::snprintf(plain, sizeof plain, "%.0f", 1e300);
  EXPECT_EQ(printed("", Variable::of(1e300), "lf"), grouped(plain));
  // The longest text a directive can ask for.
  std::snprintf(plain, sizeof plain, "%.99f", -DBL_MAX);
  const std::string digits(plain + 1, std::strchr(plain, '.'));
  EXPECT_EQ(printed("", Variable::of(-DBL_MAX), "%.99lf"), "-" + grouped(digits) + std::strchr(plain, '.'));
}

// ---------------------------------------------------------------- the digits

// Doubles of every kind: random bit patterns and random magnitudes over
// the whole range, short decimals, powers of ten and their neighbours,
// values whose rounding carries into the next power of ten, and the edges.
std::vector<double> digit_sweep() {
  std::vector<double> values = {0.0,
                                -0.0,
                                DBL_MAX,
                                -DBL_MAX,
                                DBL_MIN,
                                DBL_TRUE_MIN,
                                FLT_MAX,
                                FLT_MIN,
                                0x1p53,
                                0x1p53 - 1,
                                0.5,
                                9.9999999995,
                                0.99999999995,
                                999.9999999999,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  for (int e = -320; e <= 308; ++e) {
    const double p = std::pow(10.0, e);
    if (p == 0 || !std::isfinite(p)) continue;
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e308), -p * 4.5, p * 0.9999999999});
  }
  for (int k = 1; k <= 3000; ++k) values.push_back(k / 1000.0);
  std::mt19937_64 random(32323);
  std::uniform_real_distribution<double> exponent(-12, 15);
  std::uniform_real_distribution<double> any_exponent(-323, 308);
  for (int i = 0; i < 8000; ++i) {
    values.push_back(std::pow(10.0, exponent(random)));
    values.push_back(-std::pow(10.0, any_exponent(random)));
    const std::uint64_t bits = random();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    values.push_back(any);
  }
  return values;
}

// A float or double shown at its own precision shows exactly printf's
// digits at that precision, and an engineering mantissa printf's digits
// of the mantissa at its own: a text that reads back within the tolerance
// is not enough, the digits must be the right ones.
TEST(Vpr, OwnPrecisionShowsPrintfsDigits) {
  using testing_printf_digits::expected_own_text;
  using testing_printf_digits::shown_own_text;
  for (double v : digit_sweep())
    for (bool as_float : {false, true})
      for (char letter : {'f', 'e', 'g'}) {
        const double value = as_float ? static_cast<double>(static_cast<float>(v)) : v;
        // A NaN has no digits, and C libraries differ on whether they show
        // its sign (msvcrt does not): the words are tested on their own.
        if (std::isnan(value)) continue;
        SCOPED_TRACE(letter);
        SCOPED_TRACE(as_float ? "float" : "double");
        SCOPED_TRACE(value);
        ASSERT_EQ(shown_own_text(value, as_float, letter), expected_own_text(value, as_float, letter));
      }
}

// Regression: an empty name, prompt, units label or literal part arrives
// as a string_view that holds no pointer, and was handed to memcpy and
// fwrite, which may not take one (UndefinedBehaviorSanitizer's finding).
TEST(Regression, EmptyTextsAreNeverCopiedFromANullPointer) {
  OutputFile out;
  double v = 1.5;
  valueio::vpr(out.get(), nullptr, &v, "lf");
  testing_streams::InputFile in;
  valueio::vin(in.get(), out.get(), nullptr, &v, "lf", 2.5, nullptr);
  EXPECT_EQ(out.text(), "1.5 [2.5] ? ");
}

}  // namespace
