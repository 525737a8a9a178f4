// The values and the ways of printing one value that the benchmarks and
// vpr_count share, so that the times and the instruction counts are of the
// very same code.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#ifdef TUBEWALL_BENCH_FMT
#include <fmt/core.h>
#endif

#include "valueio/valueio.hpp"

namespace prints {

// The dialogue's defaults and a value with grouped digits.
inline const std::vector<double> kTypical = {0.249, 0.879, 0.0625, 1500.5};

// 64 magnitudes spread from 1e-6 to 1e6, with digits all the way down, so
// that most need nine or more decimals.
inline std::vector<double> mixed() {
  std::mt19937_64 random(64);
  std::uniform_real_distribution<double> exponent(-6, 6);
  std::vector<double> values;
  for (int i = 0; i < 64; ++i) values.push_back(std::pow(10.0, exponent(random)));
  return values;
}

// Each prints one value and nothing else: no name, no separator, no newline.
inline void printf_17g(std::FILE* out, double v) { std::fprintf(out, "%.17g", v); }

// The C-style form parses its conversion text on every call.
inline void vpr_lf(std::FILE* out, double v) { valueio::vpr(out, nullptr, &v, "lf"); }
inline void vpr_le(std::FILE* out, double v) { valueio::vpr(out, nullptr, &v, "le"); }

// The typed form with a literal text, which is known at compile time.
inline void vpr_lf_typed(std::FILE* out, double v) { valueio::vpr(out, nullptr, v, "lf"); }
inline void vpr_le_typed(std::FILE* out, double v) { valueio::vpr(out, nullptr, v, "le"); }

// The typed form without a text: the variable's own, "lf".
inline void vpr_own(std::FILE* out, double v) { valueio::vpr(out, nullptr, v); }

// The fastest standard way: the shortest digits that read back, then one
// write, as vpr assembles its text and writes it once.
inline void to_chars(std::FILE* out, double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  std::fwrite(text, 1, static_cast<std::size_t>(end - text), out);
}
inline void to_chars_scientific(std::FILE* out, double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific).ptr;
  std::fwrite(text, 1, static_cast<std::size_t>(end - text), out);
}

#ifdef TUBEWALL_BENCH_FMT
// {} is the shortest form that reads back; {:e} has six decimals, as %e.
inline void fmt_print(std::FILE* out, double v) { fmt::print(out, "{}", v); }
inline void fmt_print_e(std::FILE* out, double v) { fmt::print(out, "{:e}", v); }
#endif

struct way {
  const char* name;
  void (*print)(std::FILE*, double);
};

// The yardsticks first, then vpr; the plain forms lf and {} each before
// the exponent forms le and {:e} that they are read against.
// clang-format off
inline constexpr way kWays[] = {
    {"printf_17g", printf_17g},
    {"to_chars", to_chars},
    {"to_chars_scientific", to_chars_scientific},
#ifdef TUBEWALL_BENCH_FMT
    {"fmt_print", fmt_print},
    {"fmt_print_e", fmt_print_e},
#endif
    {"vpr_lf", vpr_lf},
    {"vpr_lf_typed", vpr_lf_typed},
    {"vpr_own", vpr_own},
    {"vpr_le", vpr_le},
    {"vpr_le_typed", vpr_le_typed},
};
// clang-format on

}  // namespace prints
