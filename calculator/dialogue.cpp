// The dialogue, asked through valueio's prompter.
#include "dialogue.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "valueio/valueio.hpp"
#include "wall.hpp"

namespace tubewall {

namespace {

// Asks one length, unless the command line gave it. vin keeps the default
// when the answer cannot be read, as it does at the end of input; the
// stream's error flag tells the two apart. A closed standard input (EBADF)
// is no input at all, and is taken as its end. Returns false after a line
// on `err` when reading failed.
bool ask(std::FILE* in, std::FILE* out, std::FILE* err, const char* prompt, const std::string& units,
         std::optional<double> given, double& length, double fallback) noexcept {
  if (given) {
    length = *given;
    return true;
  }
  errno = 0;
  valueio::vin(in, out, prompt, &length, "lf", fallback, units.c_str());
  if (!std::ferror(in) || errno == EBADF) return true;
  const int error = errno;
  std::fflush(out);
  std::fprintf(err, "tubewall: cannot read standard input%s%s\n", error ? ": " : "", error ? std::strerror(error) : "");
  return false;
}

}  // namespace

int run_dialogue(std::FILE* in, std::FILE* out, std::FILE* err, const DialogueSettings& settings) noexcept {
  const std::string units(settings.units);
  const std::string after = units.empty() ? "" : " " + units;
  std::fputs("MEASURING TUBE WALL THICKNESS WITH OUTSIDE MICROMETER\n\n", out);
  double anvil = 0;
  double outside = 0;
  double reading = 0;
  if (!ask(in, out, err, "Micrometer anvil diameter", units, settings.anvil, anvil, 0.249) ||
      !ask(in, out, err, "Tube outside diameter", units, settings.outside, outside, 0.879) ||
      !ask(in, out, err, "Micrometer measurement", units, std::nullopt, reading, 0.0625))
    return 1;

  const std::optional<Wall> wall = wall_from_reading(anvil, outside, reading);
  if (!wall) {
    std::fflush(out);
    std::fputs("tubewall: the lengths are too large to compute\n", err);
    return 1;
  }
  const int decimals = settings.decimals;
  std::fprintf(out, "\nTube wall thickness = %.*f%s\n", decimals, wall->thickness, after.c_str());
  std::fprintf(out, "Tube inside diameter = %.*f%s\n", decimals, wall->inside_diameter, after.c_str());
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fputs("tubewall: cannot write the results to standard output\n", err);
    return 1;
  }
  return 0;
}

}  // namespace tubewall
