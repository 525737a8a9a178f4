// The limits, the verdicts on readings and tubes, and the day's counts.
#include "judging/judging.hpp"

#include <cmath>

namespace tubewall {

const char* status_word(Status status) noexcept {
  switch (status) {
    case Status::kOk: return "ok";
    case Status::kBelow: return "below";
    case Status::kAbove: return "above";
    case Status::kBelowAndAbove: return "below and above";
    case Status::kError: return "error";
  }
  return "error";
}

Status judge(const Limits& limits, double smallest, double largest) noexcept {
  const bool below = limits.min && smallest < *limits.min;
  const bool above = limits.max && largest > *limits.max;
  if (below && above) return Status::kBelowAndAbove;
  if (below) return Status::kBelow;
  if (above) return Status::kAbove;
  return Status::kOk;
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

Verdict fault_verdict(std::string fault, double reading) {
  Verdict v;
  v.reading = reading;
  v.status = Status::kError;
  v.fault = std::move(fault);
  return v;
}

Verdict judge_reading(const Tube& tube, double reading, const Limits& limits, char mark) {
  std::string fault = rules_fault(tube, limits, mark);
  if (fault.empty()) fault = reading_fault(tube, reading, mark);
  if (!fault.empty()) return fault_verdict(std::move(fault), reading);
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
  return {judge(limits, figures.smallest(), figures.largest()), {}};
}

void Tally::add(const Verdict& verdict) noexcept {
  switch (verdict.status) {
    case Status::kOk: ++ok; break;
    case Status::kBelow: ++below; break;
    case Status::kAbove: ++above; break;
    // One wall is never on both sides of limits that keep min <= max; a
    // reading judged so would still be outside them.
    case Status::kBelowAndAbove: ++below; break;
    case Status::kError: ++errors; break;
  }
}

}  // namespace tubewall
