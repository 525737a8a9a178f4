// Digit grouping, alone and as vpr applies it.
#include "grouping.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "printed.hpp"

namespace valueio::detail {
namespace {

using testing_printed::check_prints;
using testing_printed::PrintCase;
using testing_variables::Variable;

TEST(GroupDigits, SeparatesOnlyTheIntegerDigitsOfTheLeadingNumber) {
  struct GroupCase {
    const char* text;
    const char* grouped;
  };
  const GroupCase cases[] = {
      {"-1234", "-1,234"},
      {"123", "123"},
      {"1234", "1,234"},
      {"12345678", "12,345,678"},
      {"1234.5", "1,234.5"},
      {"-1234.5678", "-1,234.5678"},
      {"   1234567", "   1,234,567"},
      {"1000 E-9", "1,000 E-9"},
      {"50 E-12", "50 E-12"},
      {"12345 mm2", "12,345 mm2"},
      {"12345 in.", "12,345 in."},
      {"+0.12345", "+0.12345"},
      {"", ""},
      {"abc", "abc"},
      {"nan", "nan"},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.text);
    Field text;
    text.append(c.text);
    group_digits(text);
    EXPECT_EQ(text.view(), c.grouped);
  }
}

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
