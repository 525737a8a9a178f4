// The formatter against the C library's own printf, over every flag, a
// spread of widths and precisions, and values at the edges of each type.
#include "format.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "laid_out.hpp"

namespace valueio::detail {
namespace {

using testing_laid_out::laid_out;

constexpr const char* kFlagSets[] = {"", "-", "+", " ", "#", "0", "-0", "+0", " #", "+ ", "#0", "-+#0 "};
constexpr int kWidths[] = {0, 1, 5, 12, 40};
constexpr int kPrecisions[] = {-1, 0, 1, 3, 9, 17, 40};

Directive directive_for(std::string_view flags, int width, int precision, char letter) {
  Directive d;
  for (char f : flags) {
    if (f == '-') d.flags |= Directive::kMinus;
    if (f == '+') d.flags |= Directive::kPlus;
    if (f == ' ') d.flags |= Directive::kBlank;
    if (f == '#') d.flags |= Directive::kAlt;
    if (f == '0') d.flags |= Directive::kZero;
  }
  d.width = width;
  d.precision = precision;
  d.letter = letter;
  return d;
}

// The format string that printf would get for the same directive.
std::string printf_format(std::string_view flags, int width, int precision, std::string_view letter) {
  std::string f(1, '%');
  f.append(flags);
  if (width > 0) f.append(std::to_string(width));
  if (precision >= 0) f.append(1, '.').append(std::to_string(precision));
  return f.append(letter);
}

template <class... Args>
std::string c_printf(const std::string& format, Args... args) {
  char buf[1024];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int n = std::snprintf(buf, sizeof buf, format.c_str(), args...);
#pragma GCC diagnostic pop
  return std::string(buf, static_cast<std::size_t>(n));
}

TEST(FormatFloating, MatchesPrintf) {
  // clang-format off
  const double values[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.0625, 0.249, 12.5, 1500.5, 123456.789, 1e-5, 9.9999e-5,
                           0.000123456, 99999.95, 999999.5, 1e15, 1e16, 123456789012345678.0, 1e300, -1e300,
                           DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 1.0 / 3, 2.5, 3.5, 0.15,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  // clang-format on
  for (char letter : std::string_view("eEfFgG"))
    for (const char* flags : kFlagSets)
      for (int width : kWidths)
        for (int precision : kPrecisions)
          for (double v : values) {
            const std::string format = printf_format(flags, width, precision, std::string(1, letter));
            SCOPED_TRACE(format);
            SCOPED_TRACE(v);
            Formatted out;
            const Directive d = directive_for(flags, width, precision, letter);
            format_floating(out, v, d);
            // glibc drops the zeros of "%#g" when rounding carries into the
            // next power of ten; that row has a test of its own below.
            if (v == 999999.5 && (letter == 'g' || letter == 'G') &&
                std::string_view(flags).find('#') != std::string_view::npos)
              continue;
            ASSERT_EQ(laid_out(out, d), c_printf(format, v));
          }
}

// "%#g" keeps P significant digits whichever form it picks.
TEST(FormatFloating, AlternateGeneralKeepsItsZerosWhenRoundingCarries) {
  Formatted out;
  EXPECT_TRUE(format_floating(out, 999999.5, directive_for("#", 0, -1, 'g')));
  EXPECT_EQ(laid_out(out), "1.00000e+06");
}

TEST(FormatFloating, LargestDoubleAtLargestPrecisionFits) {
  Formatted out;
  format_floating(out, -DBL_MAX, directive_for("", 0, Directive::kMaxField, 'f'));
  EXPECT_EQ(laid_out(out), c_printf("%.99f", -DBL_MAX));
}

// Fixed notation at the precisions that values are shown with is worked out
// from an exact product rather than by the general formatter; its rounding
// must still be printf's, ties to even included. Halves and quarters at
// every scale are exact ties at some precision; random values are not.
TEST(FormatFloating, FixedNotationRoundsAsPrintfOverASweep) {
  std::vector<double> values;
  for (int p = 0; p <= 16; ++p)
    for (int k = 0; k < 200; ++k) {
      values.push_back((k + 0.5) / std::pow(10.0, p));
      values.push_back(std::ldexp(2 * k + 1, -p - 1));
    }
  std::mt19937_64 random(52);
  std::uniform_real_distribution<double> exponent(-12, 17);
  for (int i = 0; i < 5000; ++i) values.push_back(std::pow(10.0, exponent(random)));
  values.insert(values.end(), {0x1p52 / 1e9, std::nextafter(0x1p52, 0.0), 0x1p52, 4503599627370495.5, 0.0, -0.0});
  for (double v : values)
    for (double signed_v : {v, -v})
      for (int precision = 0; precision <= 17; ++precision) {
        SCOPED_TRACE(precision);
        SCOPED_TRACE(signed_v);
        Formatted out;
        format_floating(out, signed_v, directive_for("", 0, precision, 'f'));
        ASSERT_EQ(laid_out(out), c_printf(printf_format("", 0, precision, "f"), signed_v));
      }
}

TEST(FormatInteger, MatchesPrintf) {
  const long long values[] = {
      0, 1, -1, 7, 42, -42, 255, 1500, -1234, 32767, -32768, 65535, 2147483647, -2147483647LL - 1, 4294967295LL};
  for (char letter : std::string_view("diouxX"))
    for (const char* flags : kFlagSets)
      for (int width : kWidths)
        for (int precision : kPrecisions)
          for (long long v : values) {
            const bool is_signed = letter == 'd' || letter == 'i';
            const char letters[] = {'l', 'l', letter, '\0'};
            const std::string format = printf_format(flags, width, precision, is_signed ? letters : letters + 2);
            SCOPED_TRACE(format);
            SCOPED_TRACE(v);
            Formatted out;
            const unsigned promoted = static_cast<unsigned>(v);
            const Directive d = directive_for(flags, width, precision, letter);
            format_integer(out, v, promoted, d);
            // The reference is written as C defines it, where some C
            // libraries depart from it (mingw-w64's and Microsoft's): "%#.0o"
            // of 0 prints "0", as at precision 1, and the blank and '+'
            // flags apply to signed conversions only.
            std::string reference_flags = flags;
            if (!is_signed) std::erase_if(reference_flags, [](char f) { return f == ' ' || f == '+'; });
            const bool octal_zero = letter == 'o' && v == 0 && precision == 0 && std::strchr(flags, '#');
            const std::string reference =
                printf_format(reference_flags, width, octal_zero ? 1 : precision, is_signed ? letters : letters + 2);
            ASSERT_EQ(laid_out(out, d), is_signed ? c_printf(reference, v) : c_printf(reference, promoted));
          }
}

// printf leaves '0' with c and s undefined; the other flags are compared.
TEST(FormatCharacterAndText, MatchPrintf) {
  for (const char* flags : {"", "-", "+", " ", "#"})
    for (int width : kWidths) {
      const std::string c_format = printf_format(flags, width, -1, "c");
      SCOPED_TRACE(c_format);
      Formatted c;
      const Directive cd = directive_for(flags, width, -1, 'c');
      format_integer(c, 'Y', 'Y', cd);
      EXPECT_EQ(laid_out(c, cd), c_printf(c_format, 'Y'));
      for (int precision : kPrecisions) {
        const std::string s_format = printf_format(flags, width, precision, "s");
        SCOPED_TRACE(s_format);
        Formatted s;
        const Directive sd = directive_for(flags, width, precision, 's');
        format_text(s, "inner blanks", sd);
        EXPECT_EQ(laid_out(s, sd), c_printf(s_format, "inner blanks"));
      }
    }
}

}  // namespace
}  // namespace valueio::detail
