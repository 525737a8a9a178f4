// The lines that the read benchmarks and snvin_count share, and the ways
// of reading one, so that the times and the instruction counts are of the
// very same code on the very same lines.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <system_error>

#include "valueio/valueio.hpp"

namespace read_lines {

// Every set of lines starts from this seed.
inline constexpr unsigned kSeed = 17;

inline char digit(std::mt19937_64& random, int low) {
  return static_cast<char>('0' + std::uniform_int_distribution<int>(low, 9)(random));
}

// A reading as a dialogue or a CSV file has one: up to four integer digits
// and one to four decimals ("0.249", "12.5", "1500.5").
inline std::string reading(std::mt19937_64& random) {
  const int integers = std::uniform_int_distribution<int>(0, 4)(random);
  const int decimals = std::uniform_int_distribution<int>(1, 4)(random);
  std::string line = integers == 0 ? "0" : std::string(1, digit(random, 1));
  for (int i = 1; i < integers; ++i) line += digit(random, 0);
  line += '.';
  for (int i = 0; i < decimals; ++i) line += digit(random, 0);
  return line;
}

// 1 to 17 significant digits with the point among them, or before them
// after up to three zeros ("0.000123", "12345.678901234567"): the long
// ones need every digit to round correctly.
inline std::string long_decimal(std::mt19937_64& random) {
  const int digits = std::uniform_int_distribution<int>(1, 17)(random);
  const int integers = std::uniform_int_distribution<int>(0, digits - 1)(random);
  std::string line;
  if (integers == 0) line = "0." + std::string(std::uniform_int_distribution<std::size_t>(0, 3)(random), '0');
  for (int i = 0; i < digits; ++i) {
    line += digit(random, i == 0 ? 1 : 0);
    if (i + 1 == integers) line += '.';
  }
  return line;
}

// A double in its shortest form that reads back, written without an
// exponent, as a record or another program writes a computed value
// ("1.9998038051846194"): magnitudes from 1e-3 to 1e4, and only those
// whose shortest form has 16 or 17 significant digits, as most have.
inline std::string shortest(std::mt19937_64& random) {
  std::uniform_real_distribution<double> exponent(-3, 4);
  for (;;) {
    char text[64];
    const double v = std::pow(10.0, exponent(random));
    char* end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed).ptr;
    int significant = 0;
    bool leading = true;
    for (const char* at = text; at < end; ++at) {
      if (*at == '.' || (leading && *at == '0')) continue;
      leading = false;
      ++significant;
    }
    if (significant >= 16) return std::string(text, end);
  }
}

// Each reads one line of `length` bytes into `v` and answers the bytes it
// took, so that a benchmark can see that every line read whole.
inline std::size_t snvin_c(const char* line, std::size_t length, double& v) {
  return valueio::snvin(line, length, &v, "lf");
}
inline std::size_t snvin_typed(const char* line, std::size_t length, double& v) {
  return valueio::snvin(line, length, v, "lf");
}
// The typed form without a text: the variable's own, "lf".
inline std::size_t snvin_own(const char* line, std::size_t length, double& v) {
  return valueio::snvin(line, length, v);
}
inline std::size_t from_chars(const char* line, std::size_t length, double& v) {
  const auto [end, error] = std::from_chars(line, line + length, v);
  return error == std::errc() ? static_cast<std::size_t>(end - line) : 0;
}

using Parse = std::size_t (*)(const char*, std::size_t, double&);

struct way {
  const char* name;
  Parse parse;
};

inline constexpr way kWays[] = {
    {"from_chars", from_chars}, {"snvin", snvin_c}, {"snvin_typed", snvin_typed}, {"snvin_own", snvin_own}};

}  // namespace read_lines
