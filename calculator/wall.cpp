// The correction formula and the dialogue that asks for its lengths.
#include "wall.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "valueio/valueio.hpp"

namespace tubewall {

std::optional<Wall> wall_from_reading(double anvil_diameter, double outside_diameter, double reading) noexcept {
  const double a = anvil_diameter * 0.5;
  const double r = outside_diameter * 0.5;
  const double m = reading;

  // t^2 + p t + q = 0, from (R - t)^2 = (R - M)^2 + a^2.
  const double p = -outside_diameter;
  const double q = (-a * a + 2 * r * m) - m * m;
  double discriminant = p * p - 4 * q;
  if (!std::isfinite(q) || !std::isfinite(discriminant)) return std::nullopt;
  // The discriminant is 4((R - M)^2 + a^2), never negative in exact
  // arithmetic; below zero it is rounding residue, as when a point contact
  // (d = 0) reads exactly the radius.
  if (discriminant < 0) discriminant = 0;
  const double t = (p + std::sqrt(discriminant)) * -0.5;
  const double inside = outside_diameter - 2 * t;
  if (!std::isfinite(t) || !std::isfinite(inside)) return std::nullopt;
  return Wall{t, inside};
}

namespace {

// Asks one length. vin keeps the default when the answer cannot be read,
// as it does at the end of input; the stream's error flag tells the two
// apart. A closed standard input (EBADF) is no input at all, and is taken
// as its end. Returns false after a line on `err` when reading failed.
bool ask(std::FILE* in, std::FILE* out, std::FILE* err, const char* prompt, double& length, double fallback) noexcept {
  errno = 0;
  valueio::vin(in, out, prompt, &length, "lf", fallback, "");
  if (!std::ferror(in) || errno == EBADF) return true;
  const int error = errno;
  std::fflush(out);
  std::fprintf(err, "tubewall: cannot read standard input%s%s\n", error ? ": " : "", error ? std::strerror(error) : "");
  return false;
}

}  // namespace

int run_dialogue(std::FILE* in, std::FILE* out, std::FILE* err) noexcept {
  std::fputs("MEASURING TUBE WALL THICKNESS WITH OUTSIDE MICROMETER\n\n", out);
  double anvil = 0;
  double outside = 0;
  double reading = 0;
  if (!ask(in, out, err, "Micrometer anvil diameter", anvil, 0.249) ||
      !ask(in, out, err, "Tube outside diameter", outside, 0.879) ||
      !ask(in, out, err, "Micrometer measurement", reading, 0.0625))
    return 1;

  const std::optional<Wall> wall = wall_from_reading(anvil, outside, reading);
  if (!wall) {
    std::fflush(out);
    std::fputs("tubewall: the lengths are too large to compute\n", err);
    return 1;
  }
  std::fprintf(out, "\nTube wall thickness = %.4f\n", wall->thickness);
  std::fprintf(out, "Tube inside diameter = %.4f\n", wall->inside_diameter);
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fputs("tubewall: cannot write the results to standard output\n", err);
    return 1;
  }
  return 0;
}

}  // namespace tubewall
