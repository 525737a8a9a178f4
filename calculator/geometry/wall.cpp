// The correction formula, its inverse, and the rules of the geometry.
#include "geometry/wall.hpp"

#include <cmath>

#include "formats/lengths.hpp"

namespace tubewall {

// Converts between a micrometer reading and a tube's wall in both directions, by a formula chosen
// from the anvil's shape, and tests values against the geometry. The extreme readings and the
// greatest wall follow from the same geometry and are the bounds of the predicates, which the
// fault functions ask first, so that a text is built only for a value that breaks a rule. The
// conversions refuse at most a result outside the double range, and the bounds presume a sound
// tube, so a tube needs checking before its readings and limits.
std::optional<AnvilShape> parse_anvil_shape(std::string_view text) noexcept {
  if (text == "flat") return AnvilShape::kFlat;
  if (text == "point") return AnvilShape::kPoint;
  if (text == "ball") return AnvilShape::kBall;
  return std::nullopt;
}

const char* shape_name(AnvilShape shape) noexcept {
  switch (shape) {
    case AnvilShape::kFlat: return "flat";
    case AnvilShape::kPoint: return "point";
    case AnvilShape::kBall: return "ball";
  }
  // Reached only by a value that is none of the enumerators; without it such a value would run off
  // the end of the function, which is undefined.
  return "flat";
}

std::optional<Wall> wall_from_reading(double anvil_diameter, double outside_diameter, double reading) noexcept {
  const double a = anvil_diameter * 0.5;
  const double r = outside_diameter * 0.5;
  const double m = reading;

  // t^2 + p t + q = 0, from (R - t)^2 = (R - M)^2 + a^2.
  const double p = -outside_diameter;
  // R^2 cancels when the squares are multiplied out, which leaves q = 2RM - M^2 - a^2. For d = 6,
  // OD = 20 and M = 6 it is -9 + 120 - 36 = 75.
  const double q = (-a * a + 2 * r * m) - m * m;
  double discriminant = p * p - 4 * q;
  // This has to come before the clamp, which would turn a discriminant of minus infinity into 0
  // and so into a finite wall.
  if (!std::isfinite(q) || !std::isfinite(discriminant)) return std::nullopt;
  // The discriminant is 4((R - M)^2 + a^2), never negative in exact
  // arithmetic; below zero it is rounding residue, as when a point contact
  // (d = 0) reads exactly the radius.
  if (discriminant < 0) discriminant = 0;
  // The smaller root, (-p - sqrt) / 2; the other lies past the tube's axis. With p = -20 and q =
  // 75 the root is 10, so t = 5 and the bore is 10.
  const double t = (p + std::sqrt(discriminant)) * -0.5;
  const double inside = outside_diameter - 2 * t;
  if (!std::isfinite(t) || !std::isfinite(inside)) return std::nullopt;
  return Wall{t, inside};
}

std::optional<Wall> wall_of(const Tube& tube, double reading) noexcept {
  double t = reading;
  switch (tube.shape) {
    case AnvilShape::kFlat: return wall_from_reading(tube.anvil, tube.outside, reading);
    case AnvilShape::kPoint: break;
    // A reading of 8 over a ball of 6 is a wall of 2; one below the ball's diameter gives a
    // negative wall, which is returned all the same.
    case AnvilShape::kBall: t = reading - tube.anvil; break;
  }
  const double inside = tube.outside - 2 * t;
  if (!std::isfinite(t) || !std::isfinite(inside)) return std::nullopt;
  return Wall{t, inside};
}

double reading_from_wall(const Tube& tube, double thickness) noexcept {
  if (tube.shape == AnvilShape::kPoint) return thickness;
  if (tube.shape == AnvilShape::kBall) return thickness + tube.anvil;
  const double a = tube.anvil * 0.5;
  const double r = tube.outside * 0.5;
  const double bore = r - thickness;
  // Rounding may leave a hair below zero at the greatest wall, where the
  // root is exactly 0.
  const double root = std::sqrt(std::fmax(bore * bore - a * a, 0.0));
  // The numerator is R^2 - root^2 multiplied out. For d = 6, OD = 20 and t = 5 the root is 4, and
  // (5 * 15 + 9) / 14 = 6, the reading that gives a wall of 5.
  return (thickness * (2 * r - thickness) + a * a) / (r + root);
}

double least_reading(const Tube& tube) noexcept { return reading_from_wall(tube, 0); }
// A ball's greatest reading lies above the outer radius: OD 20 and a ball of 6 give 7 + 6 = 13.
// The other shapes take the radius directly, free of the formula's rounding.
double greatest_reading(const Tube& tube) noexcept {
  return tube.shape == AnvilShape::kBall ? reading_from_wall(tube, greatest_wall(tube)) : tube.outside * 0.5;
}
double greatest_wall(const Tube& tube) noexcept {
  return tube.shape == AnvilShape::kPoint ? tube.outside * 0.5 : (tube.outside - tube.anvil) * 0.5;
}

namespace {

// What a reading below the least one is below: the reading of a wall of 0.
std::string below_what(const Tube& tube, char mark) {
  switch (tube.shape) {
    case AnvilShape::kFlat: break;
    case AnvilShape::kPoint: return "0";
    case AnvilShape::kBall: return "the ball's diameter " + shown(tube.anvil, mark);
  }
  return "the anvil's sagitta";
}

// The flag tells shown_bound() which end it has, true for the low one, since inwards is up for one
// and down for the other.
std::string range(double low, double high, NumberForm form) {
  return "from " + shown_bound(low, true, form) + " to " + shown_bound(high, false, form);
}

}  // namespace

// An anvil as wide as the tube is refused, one of 0 is not. The anvil is tested for a point too,
// though no point formula uses it.
bool keeps_rules(const Tube& tube) noexcept {
  return std::isfinite(tube.outside) && std::isfinite(tube.anvil) && tube.outside > 0 && tube.anvil >= 0 &&
         tube.anvil < tube.outside;
}

// Both ends are valid: a flat anvil of 12 in a tube of 20 takes readings from 2, a wall of 0, to
// 10.
bool reading_keeps_rules(const Tube& tube, double reading) noexcept {
  return std::isfinite(reading) && reading >= least_reading(tube) && reading <= greatest_reading(tube);
}

bool limit_keeps_rules(const Tube& tube, double wall) noexcept {
  return std::isfinite(wall) && wall >= 0 && wall <= greatest_wall(tube);
}

std::string tube_fault(const Tube& tube, NumberForm form) {
  const char d = form.mark;
  if (keeps_rules(tube)) return {};
  if (!std::isfinite(tube.outside)) return "the outside diameter " + shown(tube.outside, d) + " is not a finite length";
  const std::string anvil = tube.shape == AnvilShape::kBall ? "the ball's diameter " : "the anvil diameter ";
  if (!std::isfinite(tube.anvil)) return anvil + shown(tube.anvil, d) + " is not a finite length";
  if (!(tube.outside > 0)) return "the outside diameter " + shown(tube.outside, d) + " must be above 0";
  if (tube.anvil < 0 || tube.anvil >= tube.outside)
    return anvil + shown(tube.anvil, d) + " must be from 0 to below the outside diameter " + shown(tube.outside, d);
  return {};
}

std::string reading_fault(const Tube& tube, double reading, NumberForm form) {
  const char d = form.mark;
  if (reading_keeps_rules(tube, reading)) return {};
  const double least = least_reading(tube);
  const double greatest = greatest_reading(tube);
  // Tested before the bounds, or an infinite reading would be reported as merely too small or too
  // great, and a NaN, which fails both comparisons, would get no reason.
  if (!std::isfinite(reading)) return "the reading " + shown(reading, d) + " is not a finite length";
  if (reading < least)
    return "the reading " + shown(reading, d) + " is below " + below_what(tube, d) +
           ", where the wall would be negative: a reading must be " + range(least, greatest, form);
  if (reading > greatest)
    return "the reading " + shown(reading, d) +
           (tube.shape == AnvilShape::kBall ? " is above the reading where the bore is as narrow as the ball"
                                            : " is above the outer radius") +
           ": a reading must be " + range(least, greatest, form);
  return {};
}

// `which` is the limit's name as it is to read after "the".
std::string limit_fault(const Tube& tube, double wall, const char* which, NumberForm form) {
  const char d = form.mark;
  if (limit_keeps_rules(tube, wall)) return {};
  const double greatest = greatest_wall(tube);
  if (!std::isfinite(wall)) return std::string("the ") + which + " " + shown(wall, d) + " is not a finite length";
  if (wall < 0 || wall > greatest)
    return std::string("the ") + which + " " + shown(wall, d) + " must be " + range(0, greatest, form) +
           (tube.shape == AnvilShape::kPoint  ? ", where the bore closes"
            : tube.shape == AnvilShape::kBall ? ", where the bore is as wide as the ball"
                                              : ", where the bore is as wide as the anvil");
  return {};
}

}  // namespace tubewall
