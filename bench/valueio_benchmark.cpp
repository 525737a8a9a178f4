// vpr and ndig against printf("%.17g") of the same values, in one run, so
// that each figure can be read as a ratio. Each print benchmark runs on two
// streams:
//   - file: a real, fully buffered FILE on a file. That is stdout when it
//     is redirected to one (run the benchmarks with "> file"), otherwise a
//     temporary file. This is what users' programs print to.
//   - discard: a stream whose writes are thrown away, so that the figure
//     is the formatting work alone.
// The report goes to stderr, so that stdout can be the file.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "valueio/valueio.hpp"

namespace {

std::FILE* discarding_stream() {
  cookie_io_functions_t io{};
  io.write = [](void*, const char*, std::size_t n) -> ssize_t { return static_cast<ssize_t>(n); };
  static std::FILE* stream = fopencookie(nullptr, "w", io);
  return stream;
}

std::FILE* file_stream() {
  static std::FILE* stream = [] {
    struct stat st {};
    if (fstat(fileno(stdout), &st) == 0 && S_ISREG(st.st_mode)) return stdout;
    return std::tmpfile();
  }();
  return stream;
}

// Starts a file over now and then, so that a long run does not fill the
// disk; every benchmark pays the same for it, per value.
void keep_small(std::FILE* out, benchmark::IterationCount& done) {
  if (++done % 4096 == 0 && out != discarding_stream()) std::rewind(out);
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

struct Run {
  const std::vector<double>* values;
  std::FILE* (*stream)();
};

void count_values(benchmark::State& state, std::size_t per_iteration) {
  state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(per_iteration));
}

void vpr_with(benchmark::State& state, const Run& run, const char* conversion) {
  std::FILE* out = run.stream();
  benchmark::IterationCount done = 0;
  for (auto _ : state) {
    for (double v : *run.values) valueio::vpr(out, nullptr, &v, conversion);
    keep_small(out, done);
  }
  count_values(state, run.values->size());
}

void BM_vpr_lf(benchmark::State& state, Run run) { vpr_with(state, run, "lf"); }
void BM_vpr_le(benchmark::State& state, Run run) { vpr_with(state, run, "le"); }

void BM_printf_17g(benchmark::State& state, Run run) {
  std::FILE* out = run.stream();
  benchmark::IterationCount done = 0;
  for (auto _ : state) {
    for (double v : *run.values) std::fprintf(out, "%.17g", v);
    keep_small(out, done);
  }
  count_values(state, run.values->size());
}

void BM_ndig_lf(benchmark::State& state, const std::vector<double>* values) {
  for (auto _ : state)
    for (double v : *values) benchmark::DoNotOptimize(valueio::ndig(&v, "lf"));
  count_values(state, values->size());
}

// Each print benchmark on each value set and each stream, printf first, so
// that every figure has its yardstick beside it.
void register_prints() {
  const struct {
    const char* name;
    const std::vector<double>* values;
  } sets[] = {{"typical", &kTypical}, {"mixed", &kMixed}};
  const struct {
    const char* name;
    std::FILE* (*open)();
  } streams[] = {{"file", file_stream}, {"discard", discarding_stream}};
  const struct {
    const char* name;
    void (*run)(benchmark::State&, Run);
  } prints[] = {{"BM_printf_17g", BM_printf_17g}, {"BM_vpr_lf", BM_vpr_lf}, {"BM_vpr_le", BM_vpr_le}};
  for (const auto& stream : streams)
    for (const auto& set : sets)
      for (const auto& print : prints) {
        const std::string name = std::string(print.name) + "/" + set.name + " / " + stream.name;
        benchmark::RegisterBenchmark(name.c_str(), print.run, Run{set.values, stream.open});
      }
}

BENCHMARK_CAPTURE(BM_ndig_lf, typical, &kTypical);
BENCHMARK_CAPTURE(BM_ndig_lf, mixed, &kMixed);

}  // namespace

int main(int argc, char** argv) {
  register_prints();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::ConsoleReporter report;
  report.SetOutputStream(&std::cerr);
  report.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&report);
  benchmark::Shutdown();
  return 0;
}
