// The propagation of the budget through the anvil correction, the
// probability of conformance and the zones of the decision rules.
#include "judging/uncertainty.hpp"

#include <cmath>

namespace tubewall {

Sensitivities sensitivities(const Tube& tube, double reading) noexcept {
  const double r = tube.outside / 2;
  const double a = tube.anvil / 2;
  const double gap = r - reading;
  // hypot keeps S exact where a is small beside R - M.
  const double s = std::hypot(gap, a);
  return Sensitivities{gap / s, (1 - gap / s) / 2, -a / (2 * s)};
}

const char* input_name(Input input) noexcept {
  switch (input) {
    case Input::kResolution: return "resolution";
    case Input::kMpe: return "mpe";
    case Input::kRepeatability: return "repeatability";
    case Input::kAnvil: return "anvil_tolerance";
    case Input::kOutside: return "od_tolerance";
  }
  return "";
}

double Budget::reading_contribution() const noexcept {
  double sum = 0;
  double c = 0;
  for (const Contribution& line : contributions()) {
    if (line.input == Input::kAnvil || line.input == Input::kOutside) continue;
    sum += line.u * line.u;
    c = line.sensitivity;
  }
  return std::fabs(c) * std::sqrt(sum);
}

std::optional<Budget> budget_of(const UncertaintyInputs& inputs, const Tube& tube, double reading) noexcept {
  if (!inputs.any()) return std::nullopt;
  const Sensitivities c = sensitivities(tube, reading);
  // The standard uncertainties of JCGM 100 4.3.7 for a rectangular
  // distribution of half-width h, u = h / sqrt(3); a digit step R is one of
  // half-width R/2, so u = R / sqrt(12) (4.3.7 note, F.2.2.1).
  const double root3 = std::sqrt(3.0);
  const double root12 = std::sqrt(12.0);
  Budget b;
  b.reading = reading;
  b.coverage = inputs.coverage;
  const auto add = [&](Input input, const std::optional<double>& value, double divisor, double sensitivity) {
    if (!value) return;
    const double u = *value / divisor;
    b.lines[b.count++] = Contribution{input, *value, u, sensitivity, std::fabs(sensitivity * u)};
  };
  add(Input::kResolution, inputs.resolution, root12, c.reading);
  add(Input::kMpe, inputs.mpe, root3, c.reading);
  add(Input::kRepeatability, inputs.repeatability, 1, c.reading);
  add(Input::kAnvil, inputs.anvil_tolerance, root3, c.anvil);
  add(Input::kOutside, inputs.od_tolerance, root3, c.outside);
  double sum = 0;
  for (const Contribution& line : b.contributions()) sum += line.contribution * line.contribution;
  b.combined = std::sqrt(sum);
  b.expanded = b.coverage * b.combined;
  return b;
}

namespace {

// The standard normal distribution function, through erfc so that its far
// tails keep their digits.
double phi(double z) noexcept { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

}  // namespace

double conformance_probability(double wall, double u, std::optional<double> min, std::optional<double> max) noexcept {
  if (!(u > 0)) return (!min || wall >= *min) && (!max || wall <= *max) ? 1 : 0;
  const double upper = max ? phi((*max - wall) / u) : 1;
  const double lower = min ? phi((*min - wall) / u) : 0;
  return upper - lower;
}

const char* rule_name(DecisionRule rule) noexcept {
  switch (rule) {
    case DecisionRule::kSimple: return "simple";
    case DecisionRule::kConformance: return "conformance";
    case DecisionRule::kNonConformance: return "non-conformance";
  }
  return "simple";
}

std::optional<DecisionRule> rule_named(std::string_view name) noexcept {
  for (const DecisionRule rule : {DecisionRule::kSimple, DecisionRule::kConformance, DecisionRule::kNonConformance})
    if (name == rule_name(rule)) return rule;
  return std::nullopt;
}

Zone zone_of(double wall, double expanded, std::optional<double> min, std::optional<double> max) noexcept {
  // The acceptance zone is closed, [min + U, max - U], and so is the zone
  // of no proof beyond each limit, [min - U, min): a wall exactly U from a
  // limit is proven on its side of it.
  if (min && wall < *min - expanded) return Zone::kBelow;
  if (max && wall > *max + expanded) return Zone::kAbove;
  const bool near_min = min && wall < *min + expanded;
  const bool near_max = max && wall > *max - expanded;
  if (near_min && near_max) return wall - *min <= *max - wall ? Zone::kNearMinimum : Zone::kNearMaximum;
  if (near_min) return Zone::kNearMinimum;
  if (near_max) return Zone::kNearMaximum;
  return Zone::kInside;
}

}  // namespace tubewall
