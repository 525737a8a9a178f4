// The uncertainty of a wall computed through the anvil correction, and the
// decision rules that judge a wall with it. Everything here computes and
// allocates nothing; the writers only show what it gives.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "geometry/wall.hpp"

namespace tubewall {

// What the laboratory knows of its measurement, in the run's length unit;
// an input left out contributes nothing. Every value is finite and at least
// 0, and the coverage factor at least 1 (the command line sees to it).
struct UncertaintyInputs {
  std::optional<double> resolution;       // the gauge's digit step: rectangular, u = R / sqrt(12)
  std::optional<double> mpe;              // its maximum permissible error: rectangular, u = E / sqrt(3)
  std::optional<double> repeatability;    // a standard deviation of the laboratory's study: u = S
  std::optional<double> anvil_tolerance;  // +- half-width on the anvil diameter: u = T / sqrt(3)
  std::optional<double> od_tolerance;     // +- half-width on the OD: u = T / sqrt(3)
  double coverage = 2;                    // k of U = k u_c

  // Whether some input gives an uncertainty at all.
  bool any() const noexcept { return resolution || mpe || repeatability || anvil_tolerance || od_tolerance; }
};

// The partial derivatives of t = R - sqrt((R - M)^2 + a^2), with R = OD/2
// and a = d/2, for S = sqrt((R - M)^2 + a^2): dt/dM = (R - M)/S,
// dt/dOD = (1 - (R - M)/S)/2, dt/dd = -a/(2S). At a reading near the
// sagitta R - M approaches S and dt/dM approaches 1 from below.
struct Sensitivities {
  double reading;
  double outside;
  double anvil;
};
Sensitivities sensitivities(const Tube& tube, double reading) noexcept;

// The inputs, in the order a budget lists them.
enum class Input : unsigned char { kResolution, kMpe, kRepeatability, kAnvil, kOutside };

// "resolution", "mpe", "repeatability", "anvil_tolerance", "od_tolerance":
// the input's name as the outputs give it, its option's without "--".
const char* input_name(Input input) noexcept;

// One line of a budget: the input as given, its standard uncertainty, the
// sensitivity of the wall to the quantity it is of, and |c u|.
struct Contribution {
  Input input;
  double value;
  double u;
  double sensitivity;
  double contribution;
};

// The uncertainty budget of one wall, after JCGM 100 (the GUM) 5.1.2 for
// uncorrelated inputs: u_c^2 = sum (c_i u_i)^2, and U = k u_c.
struct Budget {
  double reading = 0;  // the reading whose wall it is of
  std::array<Contribution, 5> lines{};
  std::size_t count = 0;  // the inputs given, in `lines` from the first
  double combined = 0;    // u_c
  double coverage = 2;    // k
  double expanded = 0;    // U

  std::span<const Contribution> contributions() const noexcept { return {lines.data(), count}; }
  // The share of the three inputs on the reading, |dt/dM| times their
  // root sum of squares; 0 where none is given.
  double reading_contribution() const noexcept;
};

// The budget of the wall that `reading` of `tube` gives; none when no input
// is given. The tube and the reading keep the rules of the geometry.
std::optional<Budget> budget_of(const UncertaintyInputs& inputs, const Tube& tube, double reading) noexcept;

// The probability that the true wall lies within the limits, for a normal
// distribution of mean `wall` and standard deviation `u` (JCGM 106 7.3):
// Phi((max - t)/u) - Phi((min - t)/u), a side without a limit dropping its
// term. With u of 0 it is 1 or 0 as the wall is within them or not.
double conformance_probability(double wall, double u, std::optional<double> min, std::optional<double> max) noexcept;

// How a wall is declared in or out of its limits.
enum class DecisionRule : unsigned char {
  kSimple,          // against the limits alone; U, where known, is only shown
  kConformance,     // ISO 14253-1 7.2 / ILAC G8 guarded acceptance, w = U: proven inside, or not accepted
  kNonConformance,  // ISO 14253-1 7.3: proven outside, or not rejected
};

// "simple", "conformance", "non-conformance"; and the rule of such a name.
const char* rule_name(DecisionRule rule) noexcept;
std::optional<DecisionRule> rule_named(std::string_view name) noexcept;

// Where a wall lies against the limits widened and narrowed by U
// (ISO 14253-1): outside min - U or max + U it is proven outside; inside
// [min + U, max - U] proven inside; between, nothing is proven, and `near`
// says which limit it is close to (the nearer, where the zone of
// conformance is empty and both are close).
enum class Zone : unsigned char { kInside, kNearMinimum, kNearMaximum, kBelow, kAbove };
Zone zone_of(double wall, double expanded, std::optional<double> min, std::optional<double> max) noexcept;

}  // namespace tubewall
