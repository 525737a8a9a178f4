// Digit grouping, as the layout lays separators down and as vpr applies it.
#include <gtest/gtest.h>

#include <cstdint>

#include "format.hpp"
#include "laid_out.hpp"
#include "printed.hpp"

namespace valueio::detail {
namespace {

using testing_laid_out::laid_out;
using testing_printed::check_prints;
using testing_printed::PrintCase;
using testing_variables::Variable;

// Separators stand only between integer digits, counted from the units
// digit, whatever surrounds them: a sign, padding, zeros that fill the
// field, the zeros of a number's magnitude, its fraction or an exponent.
TEST(GroupDigits, SeparatesOnlyTheIntegerDigits) {
  // One row holds a number and its two expected texts: grouped has commas between groups and a
  // point before the fraction, with_comma has the two marks swapped.
  struct GroupCase {
    const char* what;
    Number number;
    std::size_t width;
    const char* grouped;
    const char* with_comma;
  };
  // Sets the integer digits alone and leaves every other field at its default, so a row shows just
  // what it adds to them.
  const auto of = [](std::string_view integer) {
    Number n;
    n.integer = integer;
    return n;
  };
  // Takes the number by value and returns the changed copy, which lets a row alter fields inside
  // the initializer list.
  const auto with = [](Number n, auto change) {
    change(n);
    return n;
  };
  // Width is met before separators go in, so grouped text can be longer than the field. For width
  // 10, 1234 is filled to 0000001234, and its three separators make 13 characters; 1234567 gets
  // three blanks, then two separators, 12 in all. Zeros of the magnitude are integer digits too:
  // 15 with five of them is 1500000, grouped as 1,500,000.
  const GroupCase cases[] = {
      {"short", of("123"), 0, "123", "123"},
      {"four digits", of("1234"), 0, "1,234", "1.234"},
      {"eight digits", of("12345678"), 0, "12,345,678", "12.345.678"},
      {"a sign", with(of("1234"), [](Number& n) { n.sign = '-'; }), 0, "-1,234", "-1.234"},
      {"a fraction", with(of("1234"), [](Number& n) { n.point = true, n.fraction = "5678"; }), 0, "1,234.5678",
       "1.234,5678"},
      {"zeros of the magnitude", with(of("15"), [](Number& n) { n.integer_zeros = 5; }), 0, "1,500,000", "1.500.000"},
      {"blanks count before grouping", of("1234567"), 10, "   1,234,567", "   1.234.567"},
      {"zeros that fill the field", with(of("1234"), [](Number& n) { n.zero_fill = true; }), 10, "0,000,001,234",
       "0.000.001.234"},
      {"an engineering exponent", with(of("1000"), [](Number& n) { n.exponent = " E-9"; }), 0, "1,000 E-9",
       "1.000 E-9"},
      {"a short mantissa", with(of("50"), [](Number& n) { n.exponent = " E-12"; }), 0, "50 E-12", "50 E-12"},
      {"a small fraction", with(of("0"), [](Number& n) { n.point = true, n.fraction_zeros = 1, n.fraction = "625"; }),
       0, "0.0625", "0,0625"},
      {"a word", with(of("nan"), [](Number& n) { n.number = false; }), 0, "nan", "nan"},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.what);
    Directive d;
    d.width = static_cast<int>(c.width);
    Formatted f;
    f.number = c.number;
    // Both calls ask for grouping with the third argument; the fourth swaps the marks, so one
    // number is checked under both conventions.
    EXPECT_EQ(laid_out(f, d, true), c.grouped);
    EXPECT_EQ(laid_out(f, d, true, true), c.with_comma);
  }
}

// Goes through whole formats rather than a prepared Number, so text around the digits must
// survive: the 2 of "mm2" and the full stop of "in." stay as they are. With "%8d", 12345 is padded
// to eight characters first and the comma makes nine.
TEST(Grouping, AppliesToSixteenBitAndWiderDecimals) {
  const PrintCase cases[] = {
      {Variable::of(std::int16_t{-1234}), "d", "-1,234"},
      {Variable::of(std::int16_t{123}), "d", "123"},
      {Variable::of(std::int32_t{12345678}), "ld", "12,345,678"},
      {Variable::of(1234.5f), "f", "1,234.5"},
      {Variable::of(1234567.25), "lf", "1,234,567.25"},
      {Variable::of(-1234.5), "lf", "-1,234.5"},
      {Variable::of(std::int16_t{12345}), "d mm2", "12,345 mm2"},
      {Variable::of(std::int16_t{12345}), "d in.", "12,345 in."},
      {Variable::of(std::int16_t{12345}), "%8d", "   12,345"},  // the padding stays as printed
      {Variable::of(std::uint8_t{255}), "hu", "255"},
      {Variable::of('7'), "c", "7"},
  };
  check_prints(cases);
}

}  // namespace
}  // namespace valueio::detail
