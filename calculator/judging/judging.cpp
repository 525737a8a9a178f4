// The limits, the verdicts on readings and tubes, and the day's counts.
#include "judging/judging.hpp"

#include <cmath>
#include <utility>

namespace tubewall {

std::string status_word(Status status) {
  if (has(status, Status::kError)) return "error";
  if (status == Status::kOk) return "ok";
  std::string word;
  for (const auto& [flag, name] : {std::pair{Status::kBelow, "below"}, std::pair{Status::kAbove, "above"},
                                   std::pair{Status::kVariation, "variation"}}) {
    if (!has(status, flag)) continue;
    if (!word.empty()) word += " and ";
    word += name;
  }
  return word;
}

Status judge(const Limits& limits, double smallest, double largest) noexcept {
  Status status = Status::kOk;
  if (limits.min && smallest < *limits.min) status = status | Status::kBelow;
  if (limits.max && largest > *limits.max) status = status | Status::kAbove;
  return status;
}

std::string rules_fault(const Tube& tube, const Limits& limits, char mark) {
  if (std::string fault = tube_fault(tube, mark); !fault.empty()) return fault;
  if (limits.min)
    if (std::string fault = limit_fault(tube, *limits.min, "minimum wall", mark); !fault.empty()) return fault;
  if (limits.max)
    if (std::string fault = limit_fault(tube, *limits.max, "maximum wall", mark); !fault.empty()) return fault;
  return {};
}

Window window_of(const Tube& tube, const Limits& limits) noexcept {
  Window w;
  w.min_wall = limits.min;
  w.max_wall = limits.max;
  if (limits.min) w.min_reading = reading_from_wall(tube, *limits.min);
  if (limits.max) w.max_reading = reading_from_wall(tube, *limits.max);
  return w;
}

Verdict fault_verdict(std::string fault) {
  Verdict v = fault_verdict(std::move(fault), 0);
  v.read = false;
  return v;
}

Verdict fault_verdict(std::string fault, double reading) {
  Verdict v;
  v.reading = reading;
  v.status = Status::kError;
  v.fault = std::move(fault);
  return v;
}

Verdict judge_reading(const Tube& tube, double reading, const Limits& limits, char mark) {
  // The reason is formed only for a reading that breaks a rule.
  const bool keeps = keeps_rules(tube) && (!limits.min || limit_keeps_rules(tube, *limits.min)) &&
                     (!limits.max || limit_keeps_rules(tube, *limits.max)) && reading_keeps_rules(tube, reading);
  if (!keeps) {
    std::string fault = rules_fault(tube, limits, mark);
    if (fault.empty()) fault = reading_fault(tube, reading, mark);
    if (fault.empty()) fault = "the lengths break a rule of the geometry";  // the predicates and the reasons agree
    return fault_verdict(std::move(fault), reading);
  }
  const std::optional<Wall> wall = wall_from_reading(tube.anvil, tube.outside, reading);
  if (!wall) return fault_verdict("the lengths are too large to compute", reading);
  Verdict v;
  v.reading = reading;
  v.wall = *wall;
  // A reading at the sagitta is a wall of 0, which rounding may leave a hair
  // below, or at -0: either would print as negative and fail a limit of 0.
  if (!(v.wall.thickness > 0)) v.wall = Wall{0, tube.outside};
  v.status = judge(limits, v.wall.thickness, v.wall.thickness);
  return v;
}

void TubeFigures::add(const Verdict& verdict, double outside) noexcept {
  if (!verdict.computed()) {
    ++faults_;
    return;
  }
  ++readings_;
  failed_ = failed_ | verdict.status;
  sum_ += verdict.wall.thickness;
  sum_outside_ += outside;
  smallest_ = std::fmin(smallest_, verdict.wall.thickness);
  largest_ = std::fmax(largest_, verdict.wall.thickness);
}

std::optional<double> TubeFigures::variation_percent() const noexcept {
  if (!any() || !(mean() > 0)) return std::nullopt;
  return variation() / mean() * 100;
}

TubeVerdict judge_tube(const TubeFigures& figures, const Limits& limits) {
  if (figures.faults() > 0)
    return {Status::kError, std::to_string(figures.faults()) + " of " +
                                std::to_string(figures.faults() + figures.readings()) +
                                " readings could not be computed"};
  Status status = figures.failed();
  if (limits.max_variation && figures.any() && figures.variation() > *limits.max_variation)
    status = status | Status::kVariation;
  return {status, {}};
}

void Tally::add(const Verdict& verdict) noexcept {
  // One wall is never on both sides of limits that keep min <= max; a
  // reading judged so would still count once, as outside them.
  if (has(verdict.status, Status::kError))
    ++errors;
  else if (has(verdict.status, Status::kBelow))
    ++below;
  else if (has(verdict.status, Status::kAbove))
    ++above;
  else
    ++ok;
}

void Tally::take_back(const Verdict& verdict) noexcept {
  long& count = has(verdict.status, Status::kError)   ? errors
                : has(verdict.status, Status::kBelow) ? below
                : has(verdict.status, Status::kAbove) ? above
                                                      : ok;
  --count;
  ++withdrawn;
}

void Tally::add(const TubeVerdict& verdict) noexcept {
  ++tubes;
  if (verdict.status != Status::kOk && !has(verdict.status, Status::kError)) ++tubes_failed;
}

void Tally::take_back(const TubeVerdict& verdict) noexcept {
  --tubes;
  if (verdict.status != Status::kOk && !has(verdict.status, Status::kError)) --tubes_failed;
}

}  // namespace tubewall
