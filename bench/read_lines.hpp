// The lines that the read benchmarks and snvin_count share, and the ways
// of reading one, so that the times and the instruction counts are of the
// very same code on the very same lines.
#pragma once

#include <charconv>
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

// Each reads one line of `length` bytes into `v` and answers the bytes it
// took, so that a benchmark can see that every line read whole.
inline std::size_t snvin_c(const char* line, std::size_t length, double& v) {
  return valueio::snvin(line, length, &v, "lf");
}
inline std::size_t snvin_typed(const char* line, std::size_t length, double& v) {
  return valueio::snvin(line, length, v, "lf");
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

inline constexpr way kWays[] = {{"from_chars", from_chars}, {"snvin", snvin_c}, {"snvin_typed", snvin_typed}};

}  // namespace read_lines
