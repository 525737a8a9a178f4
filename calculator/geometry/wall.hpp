// The wall-thickness correction for an outside micrometer whose flat anvil
// rests inside the tube, its inverse, and the rules of the geometry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/lengths.hpp"

namespace tubewall {

// How the anvil inside the tube meets the bore: a flat face that bridges
// its curve, a spherical tip that touches it at one point, or a loose ball
// between a flat anvil and the bore.
enum class AnvilShape { kFlat, kPoint, kBall };

// "flat", "point" or "ball"; none for any other text.
std::optional<AnvilShape> parse_anvil_shape(std::string_view text) noexcept;
// The shape's name, as parse_anvil_shape() reads it.
const char* shape_name(AnvilShape shape) noexcept;

struct Wall {
  double thickness;
  double inside_diameter;
};

// The true wall thickness from the anvil diameter d, the tube's outside
// diameter OD and the micrometer reading M. The anvil face bridges the
// curved inner wall, so with R = OD/2 and a = d/2 the wall t satisfies
// (R - t)^2 = (R - M)^2 + a^2; t is the smaller root. Lengths go through
// unchecked, zero and negative ones included; nothing is returned when the
// arithmetic leaves the double range.
std::optional<Wall> wall_from_reading(double anvil_diameter, double outside_diameter, double reading) noexcept;

// A tube and the anvil that measures it.
struct Tube {
  double anvil;    // the anvil diameter d: the flat face's, or the ball's
  double outside;  // the outside diameter OD
  AnvilShape shape = AnvilShape::kFlat;
};

// The wall and the bore of `tube` from the reading M, by its anvil's shape:
// a flat anvil as wall_from_reading() has it; a point anvil touches the
// bore where the wall is, so the wall is M; a ball adds its diameter d to
// the wall below it, so the wall is M - d. Nothing when the arithmetic
// leaves the double range.
std::optional<Wall> wall_of(const Tube& tube, double reading) noexcept;

// The reading that a wall of `thickness` gives, the inverse of wall_of():
// for a flat anvil M = R - sqrt((R - t)^2 - a^2), for a thickness from 0 to
// R - a (the rules below), computed as (t (2R - t) + a^2) / (R + sqrt((R -
// t)^2 - a^2)), the same value without the cancellation of R against a
// root close to it, so that a thin wall's reading keeps its digits; t for
// a point; t + d for a ball.
double reading_from_wall(const Tube& tube, double thickness) noexcept;

// The least and the greatest reading a tube can give: where the wall is 0
// (a flat anvil's sagitta R - sqrt(R^2 - a^2), 0 for a point, the ball's
// diameter), and where it is the greatest wall (the outer radius R for a
// flat anvil resting on a solid rod and for a point).
double least_reading(const Tube& tube) noexcept;
double greatest_reading(const Tube& tube) noexcept;
// The greatest wall at which the bore OD - 2t is still as wide as the anvil
// or the ball; a point fits any bore, to a solid rod.
double greatest_wall(const Tube& tube) noexcept;

// The rules of the geometry. Each returns an empty text when the values
// keep them, or else the reason, which names the values and the range that
// would be valid.
//   - every length is finite;
//   - the outside diameter is above 0;
//   - the anvil is from 0 to below the outside diameter;
//   - a reading is from the anvil's sagitta to the outer radius;
//   - a wall limit is from 0 to the wall at which the bore is as narrow as
//     the anvil.
// Numbers in the reasons are shown in `form`: the lengths given as they
// are, the bounds computed at its decimals, inwards. The
// predicates say the same without forming a reason, for the rows that keep
// the rules, which are nearly all of them.
bool keeps_rules(const Tube& tube) noexcept;
bool reading_keeps_rules(const Tube& tube, double reading) noexcept;
bool limit_keeps_rules(const Tube& tube, double wall) noexcept;
std::string tube_fault(const Tube& tube, NumberForm form = {});
std::string reading_fault(const Tube& tube, double reading, NumberForm form = {});
std::string limit_fault(const Tube& tube, double wall, const char* which, NumberForm form = {});

}  // namespace tubewall
