// tubewall: the true wall thickness of a tube measured with an outside
// micrometer whose flat anvil rests inside it.
#include <cstdio>
#include <cstring>

#include "wall.hpp"

#ifndef TUBEWALL_VERSION
#error "the build defines TUBEWALL_VERSION from the project's version"
#endif

namespace {

// Exit statuses: 0 done, 1 the work failed, 2 the command line was wrong,
// as GNU tools have it.
constexpr int kUsageError = 2;

// Text asked for on stdout must reach it: a full disk or a closed pipe is
// a failure, not a quiet success.
int finish_stdout(const char* what) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "tubewall: cannot write the %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The first argument decides, as there are no operands to collect.
  if (argc > 1) {
    const char* arg = argv[1];
    if (std::strcmp(arg, "--help") == 0) {
      std::fputs(
          "Usage: tubewall [--help] [--version]\n"
          "Asks three lengths and prints a tube's true wall thickness, corrected for the micrometer's flat anvil, "
          "and its inside diameter.\n",
          stdout);
      return finish_stdout("help");
    }
    if (std::strcmp(arg, "--version") == 0) {
      std::fputs("tubewall " TUBEWALL_VERSION "\n", stdout);
      return finish_stdout("version");
    }
    std::fprintf(stderr, "tubewall: unrecognized argument '%s'\nTry 'tubewall --help'.\n", arg);
    return kUsageError;
  }
  return tubewall::run_dialogue(stdin, stdout, stderr);
}
