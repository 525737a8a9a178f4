// vpr, ndig and snvin against the fastest standard and library ways of the
// same work, in one run, so that each figure can be read as a ratio.
//
// Prints: vpr with "lf" and "le", in the C-style form and the typed form,
// against printf("%.17g"), std::to_chars and, when {fmt} is found,
// fmt::print, each printing one value at a time. Each runs on two streams:
//   - file: a real, fully buffered FILE on a file. That is stdout when it
//     is redirected to one (run the benchmarks with "> file"), otherwise a
//     temporary file. This is what users' programs print to.
//   - discard: a stream whose writes are thrown away, so that the figure
//     is the formatting work alone.
// Reads: snvin over a million lines held in memory against std::from_chars
// on the same lines, and both fed by fgets from the same lines in a file.
// The report goes to stderr, so that stdout can be the file.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "prints.hpp"
#include "read_lines.hpp"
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

// ---------------------------------------------------------------- reading lines

constexpr std::size_t kLines = 1'000'000;

// The same lines twice: in memory, as a caller that holds them has them,
// and in a real file, as a program that reads them with fgets has them.
struct Lines {
  std::string text;                 // every line, each ending in '\n'
  std::vector<std::size_t> starts;  // where each line starts, and one past the last
  std::FILE* file = nullptr;        // the same text, in a temporary file
};

Lines make_lines(std::string (*make)(std::mt19937_64&)) {
  std::mt19937_64 random(read_lines::kSeed);
  Lines lines;
  for (std::size_t i = 0; i < kLines; ++i) {
    lines.starts.push_back(lines.text.size());
    lines.text += make(random);
    lines.text += '\n';
  }
  lines.starts.push_back(lines.text.size());
  lines.file = std::tmpfile();
  if (lines.file == nullptr || std::fwrite(lines.text.data(), 1, lines.text.size(), lines.file) != lines.text.size() ||
      std::fflush(lines.file) != 0) {
    std::perror("valueio_benchmarks: the file of lines");
    std::exit(1);
  }
  return lines;
}

// Made when first used, so that a run that reads no lines writes none.
const Lines& readings() {
  static const Lines lines = make_lines(read_lines::reading);
  return lines;
}
const Lines& long_decimals() {
  static const Lines lines = make_lines(read_lines::long_decimal);
  return lines;
}
const Lines& shortest_doubles() {
  static const Lines lines = make_lines(read_lines::shortest);
  return lines;
}

using read_lines::Parse;

void count_lines(benchmark::State& state, std::size_t whole) {
  if (whole != kLines) state.SkipWithError("a line did not read whole");
  state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(kLines));
}

// In memory: each line as a caller holds it, without its newline.
template <Parse parse>
void BM_read_memory(benchmark::State& state, const Lines& (*make)()) {
  const Lines& lines = make();
  std::size_t whole = kLines;
  for (auto _ : state) {
    double sum = 0;
    whole = 0;
    for (std::size_t i = 0; i < kLines; ++i) {
      const std::size_t length = lines.starts[i + 1] - lines.starts[i] - 1;
      double v = 0;
      whole += parse(lines.text.data() + lines.starts[i], length, v) == length;
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  count_lines(state, whole);
}

// From the file: fgets, then the parser on the line, newline and all. Both
// parsers take a length, so both pay for the strlen.
template <Parse parse>
void BM_read_file(benchmark::State& state, const Lines& (*make)()) {
  const Lines& lines = make();
  char line[64];
  std::size_t whole = kLines;
  for (auto _ : state) {
    std::rewind(lines.file);
    double sum = 0;
    whole = 0;
    while (std::fgets(line, sizeof line, lines.file) != nullptr) {
      const std::size_t length = std::strlen(line);
      double v = 0;
      whole += parse(line, length, v) == length - 1;
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  count_lines(state, whole);
}

// from_chars first, as printf is for the prints.
void register_reads() {
  const struct {
    const char* name;
    const Lines& (*lines)();
  } sets[] = {{"readings", readings}, {"long", long_decimals}, {"shortest", shortest_doubles}};
  const struct {
    const char* name;
    void (*run)(benchmark::State&, const Lines& (*)());
  } reads[] = {{"BM_from_chars", BM_read_memory<read_lines::from_chars>},
               {"BM_fgets_from_chars", BM_read_file<read_lines::from_chars>},
               {"BM_snvin", BM_read_memory<read_lines::snvin_c>},
               {"BM_snvin_typed", BM_read_memory<read_lines::snvin_typed>},
               {"BM_snvin_own", BM_read_memory<read_lines::snvin_own>},
               {"BM_fgets_snvin", BM_read_file<read_lines::snvin_c>}};
  for (const auto& set : sets)
    for (const auto& read : reads) {
      const bool from_file = std::strncmp(read.name, "BM_fgets", 8) == 0;
      const std::string name = std::string(read.name) + "/" + set.name + (from_file ? " / file" : " / memory");
      benchmark::RegisterBenchmark(name.c_str(), read.run, set.lines)->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
  register_prints(std::make_index_sequence<std::size(prints::kWays)>());
  register_reads();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::ConsoleReporter report;
  report.SetOutputStream(&std::cerr);
  report.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&report);
  benchmark::Shutdown();
  return 0;
}
