// The wall-thickness correction for an outside micrometer whose flat anvil
// rests inside the tube, and the dialogue that asks for its three lengths.
#pragma once

#include <cstdio>
#include <optional>

namespace tubewall {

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

// Runs the whole dialogue: title, three questions, two result lines.
// Returns the exit status: 0, or 1 after a line on `err` when an answer
// cannot be read (the end of input is no error: the defaults stand), the
// lengths are too large to compute, or the results cannot be written.
int run_dialogue(std::FILE* in, std::FILE* out, std::FILE* err) noexcept;

}  // namespace tubewall
