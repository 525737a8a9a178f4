// The limits, the verdicts on readings and tubes, and the day's counts.
#include "judging/judging.hpp"

#include <cmath>
#include <utility>

namespace tubewall {

std::string status_word(Status status) {
  if (status == Status::kOk) return "ok";
  std::string word;
  for (const auto& [flag, name] : {std::pair{Status::kBelow, "below"}, std::pair{Status::kAbove, "above"},
                                   std::pair{Status::kVariation, "variation"}, std::pair{Status::kError, "error"}}) {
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

std::string rules_fault(const Tube& tube, const Limits& limits, NumberForm mark) {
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

Verdict judge_reading(const Tube& tube, double reading, const Limits& limits, NumberForm mark) {
  // The reason is formed only for a reading that breaks a rule.
  const bool keeps = keeps_rules(tube) && (!limits.min || limit_keeps_rules(tube, *limits.min)) &&
                     (!limits.max || limit_keeps_rules(tube, *limits.max)) && reading_keeps_rules(tube, reading);
  if (!keeps) {
    std::string fault = rules_fault(tube, limits, mark);
    if (fault.empty()) fault = reading_fault(tube, reading, mark);
    if (fault.empty()) fault = "the lengths break a rule of the geometry";  // the predicates and the reasons agree
    return fault_verdict(std::move(fault), reading);
  }
  const std::optional<Wall> wall = wall_of(tube, reading);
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
  ++walls_;
  failed_ = failed_ | verdict.status;
  sum_ += verdict.wall.thickness;
  if (!outside_) outside_ = outside;
  one_outside_ = one_outside_ && outside == *outside_;
  smallest_ = std::fmin(smallest_, verdict.wall.thickness);
  largest_ = std::fmax(largest_, verdict.wall.thickness);
}

std::optional<double> TubeFigures::variation_percent() const noexcept {
  if (!any() || !(mean() > 0)) return std::nullopt;
  return variation() / mean() * 100;
}

std::optional<double> TubeFigures::inside_diameter() const noexcept {
  if (!any() || !one_outside_) return std::nullopt;
  return *outside_ - 2 * mean();
}

std::optional<double> TubeFigures::outside() const noexcept {
  if (!any() || !one_outside_) return std::nullopt;
  return outside_;
}

TubeVerdict judge_tube(const TubeFigures& figures, const Limits& limits) {
  TubeVerdict verdict;
  verdict.status = figures.failed();
  if (limits.max_variation && figures.any() && figures.variation() > *limits.max_variation)
    verdict.status = verdict.status | Status::kVariation;
  if (figures.faults() > 0) {
    verdict.status = verdict.status | Status::kError;
    verdict.fault = std::to_string(figures.faults()) + " of " + std::to_string(figures.readings()) +
                    (figures.readings() == 1 ? " reading" : " readings") + " could not be computed";
  }
  return verdict;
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
  if (has(verdict.status, Status::kBelow) || has(verdict.status, Status::kAbove) ||
      has(verdict.status, Status::kVariation))
    ++tubes_failed;
}

}  // namespace tubewall
