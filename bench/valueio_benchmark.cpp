// vpr and ndig against the fastest standard and library ways of the same
// work, in one run, so that each figure can be read as a ratio.
//
// Prints: vpr with "lf" and "le", in the C-style form and the typed form,
// against printf("%.17g"), std::to_chars and, when {fmt} is found,
// fmt::print, each printing one value at a time. Each runs on two streams:
//   - file: a real, fully buffered FILE on a file. That is stdout when it
//     is redirected to one (run the benchmarks with "> file"), otherwise a
//     temporary file. This is what users' programs print to.
//   - discard: a stream whose writes are thrown away, so that the figure
//     is the formatting work alone.
// The report goes to stderr, so that stdout can be the file.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "prints.hpp"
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

const std::vector<double> kMixed = prints::mixed();

struct Run {
  const std::vector<double>* values;
  std::FILE* (*stream)();
};

void count_values(benchmark::State& state, std::size_t per_iteration) {
  state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(per_iteration));
}

// One benchmark per way of printing: the way is a constant here, so that
// its call is inlined as a program's own call would be, and no way pays
// for an indirect call.
template <std::size_t Way>
void BM_print(benchmark::State& state, Run run) {
  constexpr auto print = prints::kWays[Way].print;
  std::FILE* out = run.stream();
  benchmark::IterationCount done = 0;
  for (auto _ : state) {
    for (double v : *run.values) print(out, v);
    keep_small(out, done);
  }
  count_values(state, run.values->size());
}

void BM_ndig_lf(benchmark::State& state, const std::vector<double>* values) {
  for (auto _ : state)
    for (double v : *values) benchmark::DoNotOptimize(valueio::ndig(&v, "lf"));
  count_values(state, values->size());
}

// Each way of printing on each value set and each stream, printf first, so
// that every figure has its yardsticks beside it.
template <std::size_t... Way>
void register_prints(std::index_sequence<Way...>) {
  const struct {
    const char* name;
    const std::vector<double>* values;
  } sets[] = {{"typical", &prints::kTypical}, {"mixed", &kMixed}};
  const struct {
    const char* name;
    std::FILE* (*open)();
  } streams[] = {{"file", file_stream}, {"discard", discarding_stream}};
  const struct {
    const char* name;
    void (*run)(benchmark::State&, Run);
  } ways[] = {{prints::kWays[Way].name, BM_print<Way>}...};
  for (const auto& stream : streams)
    for (const auto& set : sets)
      for (const auto& way : ways) {
        const std::string name = std::string("BM_") + way.name + "/" + set.name + " / " + stream.name;
        benchmark::RegisterBenchmark(name.c_str(), way.run, Run{set.values, stream.open});
      }
}

BENCHMARK_CAPTURE(BM_ndig_lf, typical, &prints::kTypical);
BENCHMARK_CAPTURE(BM_ndig_lf, mixed, &kMixed);

}  // namespace

int main(int argc, char** argv) {
  register_prints(std::make_index_sequence<std::size(prints::kWays)>());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::ConsoleReporter report;
  report.SetOutputStream(&std::cerr);
  report.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&report);
  benchmark::Shutdown();
  return 0;
}
