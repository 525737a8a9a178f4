// Prints COUNT values, one way, on stdout, for vpr_instructions.sh to count
// under callgrind: two counts of the same way differ by the values alone,
// so start-up and exit cancel out.
//   vpr_count WAY COUNT [typical|mixed] > file
//   vpr_count --list          the ways, one a line
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "prints.hpp"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& way : prints::kWays) std::printf("%s\n", way.name);
    return 0;
  }
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: vpr_count WAY COUNT [typical|mixed] > file, or vpr_count --list\n");
    return 2;
  }
  const prints::way* chosen = nullptr;
  for (const auto& way : prints::kWays)
    if (std::strcmp(way.name, argv[1]) == 0) chosen = &way;
  const bool typical = argc == 3 || std::strcmp(argv[3], "typical") == 0;
  if (chosen == nullptr || (!typical && std::strcmp(argv[3], "mixed") != 0)) {
    std::fprintf(stderr, "vpr_count: no way '%s' or no set '%s'; vpr_count --list lists the ways\n", argv[1],
                 argc == 4 ? argv[3] : "typical");
    return 2;
  }
  const std::vector<double> values = typical ? prints::kTypical : prints::mixed();
  const long count = std::strtol(argv[2], nullptr, 10);
  for (long i = 0; i < count; ++i) chosen->print(stdout, values[static_cast<std::size_t>(i) % values.size()]);
  return 0;
}
