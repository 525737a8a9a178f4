// What vpr shows, vin reads back: grouped digits and the engineering form
// are answers like any other number, and every other text keeps its reading.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "printed.hpp"
#include "streams.hpp"
#include "valueio/valueio.hpp"

namespace {

using testing_printed::printed;
using testing_streams::InputFile;
using testing_streams::OutputFile;
using testing_variables::Variable;

// The variable that `answer` leaves, under `conversion`, from a default of 7.
Variable answered(const char* conversion, const std::string& answer) {
  InputFile in(answer + "\n");
  OutputFile out;
  Variable v;
  valueio::vin(in.get(), out.get(), "P", v.bytes, conversion, 7, "");
  return v;
}

TEST(ReadBack, AnswersInTheLibrarysOwnFormsAndBeside) {
  struct Case {
    const char* answer;
    double as_double;
    std::int32_t as_int32;
  };
  const Case cases[] = {
      // Grouped digits.
      {"1,500", 1500, 1500},
      {"-1,234,567", -1234567, -1234567},
      {"1,234.5", 1234.5, 1234},
      {"+2,500", 2500, 2500},
      {"  12,345 mm2", 12345, 12345},
      {"999,999,999", 999999999, 999999999},
      // Engineering form: doubles only; an integer stops at the blank.
      {"2.5 E6", 2.5e6, 2},
      {"123.456 E-6", 123.456e-6, 123},
      {"1,000 E-9", 1e-6, 1000},
      {"2.5 E6 mm", 2.5e6, 2},
      {"5 E+3", 5e3, 5},
      {"-5.5 E3", -5.5e3, -5},
      // Everything else reads as it always has.
      {"1,5", 1, 1},
      {"0,25", 0, 0},   // a decimal comma stays a comma that ends the number
      {"0,250", 0, 0},  // and so does one before three decimals: no group starts with 0
      {"12,3456", 12, 12},
      {"1,50", 1, 1},
      {"1,500,00", 1500, 1500},
      {"1500,000", 1500, 1500},  // more than three digits before the first ','
      {"1,500.25,000", 1500.25, 1500},
      {"2.5 Eh", 2.5, 2},
      {"2.5  E6", 2.5, 2},  // one blank only
      {"2.5 e6", 2.5, 2},   // and a capital E
      {"2.5e3 E3", 2.5e3, 2},
      {",500", 7, 7},
      {",500.5", 7, 7},  // no digit before the ',': no number at all
      {"1,5.5", 1, 1},   // the ',' ends the number, whatever follows it
      {"1,5 E3", 1, 1},  // and leaves no number for an exponent to scale
      {"1,500 E3", 1.5e6, 1500},
      {"inf", 7, 7},
      {"0x1p3", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(answered("lf", c.answer).as<double>(), c.as_double);
    EXPECT_EQ(answered("ld", c.answer).as<std::int32_t>(), c.as_int32);
  }
  EXPECT_EQ(answered("f", "1,000 E-9").as<float>(), 1e-6f);  // rounded once, to float
  EXPECT_EQ(answered("d", "1,000,000").as<std::int16_t>(), static_cast<std::int16_t>(1000000 & 0xFFFF));
}

// ---------------------------------------------------------------- the property

// The number a shown text denotes, found without the library's reader: the
// separators dropped and " E" made an exponent, then the C library's
// correctly rounded reader.
std::string denoted(std::string shown) {
  std::erase(shown, ',');
  if (const std::size_t at = shown.find(" E"); at != std::string::npos) shown.replace(at, 2, "e");
  return shown;
}

struct TypeSweep {
  const char* own;
  std::vector<const char*> texts;
  std::vector<Variable> values;
};

template <class T>
std::vector<Variable> around_limits() {
  std::vector<Variable> values;
  const long long lo = std::numeric_limits<T>::min();
  const long long hi = std::numeric_limits<T>::max();
  for (long long v : {lo, lo + 1, -1000LL, -999LL, -1LL, 0LL, 1LL, 999LL, 1000LL, 1001LL, 12345LL, hi - 1, hi})
    if (v >= lo && v <= hi) values.push_back(Variable::of(static_cast<T>(v)));
  return values;
}

template <class T>
std::vector<Variable> magnitudes() {
  std::vector<Variable> values;
  for (int e = -24; e <= 24; ++e) {
    const T p = static_cast<T>(std::pow(10.0, e));
    for (T v : {p, std::nextafter(p, T(0)), std::nextafter(p, T(1e30)), static_cast<T>(p * 4.5),
                static_cast<T>(-p * 1.25), static_cast<T>(p * 0.9999995), static_cast<T>(p * 999.9995)})
      values.push_back(Variable::of(v));
  }
  values.push_back(Variable::of(T(0)));
  return values;
}

TEST(ReadBack, WhatVprShowsVinStoresOverASweep) {
  const TypeSweep sweeps[] = {
      {"hd", {"hd mm2", "%+hd"}, around_limits<std::int8_t>()},
      {"hu", {"hu mm2", "%+hu"}, around_limits<std::uint8_t>()},
      {"d", {"d mm2", "%+d"}, around_limits<std::int16_t>()},
      {"u", {"u mm2", "%+u"}, around_limits<std::uint16_t>()},
      {"ld", {"ld mm2", "%+ld"}, around_limits<std::int32_t>()},
      {"lu", {"lu mm2", "%+lu"}, around_limits<std::uint32_t>()},
      {"f", {"%.3f", "%12.4f", "%.2e", "f mm", "f degree"}, magnitudes<float>()},
      {"lf", {"%.3lf", "%12.4lf", "%.2le", "lf mm", "lf degree"}, magnitudes<double>()},
  };
  for (const TypeSweep& sweep : sweeps) {
    std::vector<const char*> texts = sweep.texts;
    texts.push_back(sweep.own);
    for (const char* text : texts)
      for (const Variable& value : sweep.values) {
        const std::string shown = printed(value, text);
        SCOPED_TRACE(shown);
        SCOPED_TRACE(text);
        const Variable back = answered(text, shown);
        const std::string number = denoted(shown);
        const int code = valueio::detail::classify(text);
        if (code == valueio::detail::kFloat) {
          EXPECT_EQ(back.as<float>(), std::strtof(number.c_str(), nullptr));
        } else if (code == valueio::detail::kDouble) {
          EXPECT_EQ(back.as<double>(), std::strtod(number.c_str(), nullptr));
        } else {
          // An integer shows exactly, so it must come back whole.
          EXPECT_EQ(std::memcmp(back.bytes, value.bytes, sizeof back.bytes), 0);
        }

        // With a decimal comma the marks swap, and the same number comes
        // back through snvin with the same options.
        valueio::options comma;
        comma.decimal = ',';
        char with_comma[600];
        valueio::snvpr(with_comma, sizeof with_comma, "", value.bytes, text, comma);
        SCOPED_TRACE(with_comma);
        Variable back_comma;
        EXPECT_GT(valueio::snvin(with_comma, std::strlen(with_comma), back_comma.bytes, text, comma), 0u);
        EXPECT_EQ(std::memcmp(back_comma.bytes, back.bytes, sizeof back.bytes), 0);
      }
  }
}

}  // namespace
