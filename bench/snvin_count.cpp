// Reads COUNT lines of a set in memory, one way, for snvin_instructions.sh
// to count under callgrind: the lines are made for both counts alike, so
// two counts of the same way differ by the reads alone.
//   snvin_count WAY COUNT [readings|long|shortest]
//   snvin_count --list          the ways, one a line
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "read_lines.hpp"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& way : read_lines::kWays) std::printf("%s\n", way.name);
    return 0;
  }
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: snvin_count WAY COUNT [readings|long|shortest], or snvin_count --list\n");
    return 2;
  }
  const read_lines::way* chosen = nullptr;
  for (const auto& way : read_lines::kWays)
    if (std::strcmp(way.name, argv[1]) == 0) chosen = &way;
  const struct {
    const char* name;
    std::string (*make)(std::mt19937_64&);
  } sets[] = {
      {"readings", read_lines::reading}, {"long", read_lines::long_decimal}, {"shortest", read_lines::shortest}};
  const char* set_name = argc == 4 ? argv[3] : "readings";
  std::string (*make)(std::mt19937_64&) = nullptr;
  for (const auto& set : sets)
    if (std::strcmp(set.name, set_name) == 0) make = set.make;
  if (chosen == nullptr || make == nullptr) {
    std::fprintf(stderr, "snvin_count: no way '%s' or no set '%s'; snvin_count --list lists the ways\n", argv[1],
                 set_name);
    return 2;
  }
  // A fixed number of lines, made whatever the count, read round and round.
  constexpr std::size_t kLines = 1000;
  std::mt19937_64 random(read_lines::kSeed);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < kLines; ++i) lines.push_back(make(random));
  const long count = std::strtol(argv[2], nullptr, 10);
  double sum = 0;
  std::size_t whole = 0;
  for (long i = 0; i < count; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i) % kLines];
    double v = 0;
    whole += chosen->parse(line.data(), line.size(), v) == line.size();
    sum += v;
  }
  std::printf("%zu of %ld lines read whole, sum %.17g\n", whole, count, sum);
  return whole == static_cast<std::size_t>(count) ? 0 : 1;
}
