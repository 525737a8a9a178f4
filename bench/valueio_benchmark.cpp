// vpr and ndig against one printf("%.17g") of the same values, in one run,
// so that each figure can be read as a ratio. Every print goes to a stream
// whose writes are discarded, so the figures are the formatting work alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "stream.hpp"
#include "valueio/valueio.hpp"

namespace {

std::FILE* discarding_stream() {
  cookie_io_functions_t io{};
  io.write = [](void*, const char*, std::size_t n) -> ssize_t { return static_cast<ssize_t>(n); };
  static std::FILE* stream = fopencookie(nullptr, "w", io);
  return stream;
}

const std::vector<double> kTypical = {0.249, 0.879, 0.0625, 1500.5};

// 64 magnitudes spread from 1e-6 to 1e6, with digits all the way down, so
// that most need nine or more decimals.
std::vector<double> mixed() {
  std::mt19937_64 random(64);
  std::uniform_real_distribution<double> exponent(-6, 6);
  std::vector<double> values;
  for (int i = 0; i < 64; ++i) values.push_back(std::pow(10.0, exponent(random)));
  return values;
}
const std::vector<double> kMixed = mixed();

void count_values(benchmark::State& state, std::size_t per_iteration) {
  state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(per_iteration));
}

void vpr_with(benchmark::State& state, const std::vector<double>& values, const char* conversion) {
  std::FILE* out = discarding_stream();
  for (auto _ : state)
    for (double v : values) valueio::detail::print_value(out, {}, &v, conversion);
  count_values(state, values.size());
}

void BM_vpr_lf(benchmark::State& state, const std::vector<double>* values) { vpr_with(state, *values, "lf"); }
void BM_vpr_le(benchmark::State& state, const std::vector<double>* values) { vpr_with(state, *values, "le"); }

void BM_ndig_lf(benchmark::State& state, const std::vector<double>* values) {
  for (auto _ : state)
    for (double v : *values) benchmark::DoNotOptimize(valueio::ndig(&v, "lf"));
  count_values(state, values->size());
}

void BM_printf_17g(benchmark::State& state, const std::vector<double>* values) {
  std::FILE* out = discarding_stream();
  for (auto _ : state)
    for (double v : *values) std::fprintf(out, "%.17g", v);
  count_values(state, values->size());
}

BENCHMARK_CAPTURE(BM_printf_17g, typical, &kTypical);
BENCHMARK_CAPTURE(BM_vpr_lf, typical, &kTypical);
BENCHMARK_CAPTURE(BM_vpr_le, typical, &kTypical);
BENCHMARK_CAPTURE(BM_ndig_lf, typical, &kTypical);
BENCHMARK_CAPTURE(BM_printf_17g, mixed, &kMixed);
BENCHMARK_CAPTURE(BM_vpr_lf, mixed, &kMixed);
BENCHMARK_CAPTURE(BM_vpr_le, mixed, &kMixed);
BENCHMARK_CAPTURE(BM_ndig_lf, mixed, &kMixed);

}  // namespace

BENCHMARK_MAIN();
