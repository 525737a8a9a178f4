// The limits, the verdicts on readings and tubes, and the day's counts.
#include "judging/judging.hpp"

#include <cmath>
#include <utility>

namespace tubewall {

std::string status_word(Status status) {
  // kOk has no bit set, so has() could never find it in the loop; it needs its own answer.
  if (status == Status::kOk) return "ok";
  std::string word;
  // The order of this list is the order of the words: kAbove with kVariation, 2 | 4 = 6, gives
  // "above and variation".
  for (const auto& [flag, name] : {std::pair{Status::kBelow, "below"}, std::pair{Status::kAbove, "above"},
                                   std::pair{Status::kInconclusive, "inconclusive"},
                                   std::pair{Status::kVariation, "variation"}, std::pair{Status::kError, "error"}}) {
    if (!has(status, flag)) continue;
    if (!word.empty()) word += " and ";
    word += name;
  }
  return word;
}

bool rejected(Status status, DecisionRule rule) noexcept {
  // kError is not among these flags, so a status that holds it alone is not rejected; Tally counts
  // such readings under errors instead.
  if (has(status, Status::kBelow) || has(status, Status::kAbove) || has(status, Status::kVariation)) return true;
  return has(status, Status::kInconclusive) && rule == DecisionRule::kConformance;
}

const char* near_words(const Assessment& assessment) noexcept {
  if (assessment.rule == DecisionRule::kSimple) return "";
  if (assessment.zone == Zone::kNearMinimum) return "(near the minimum)";
  if (assessment.zone == Zone::kNearMaximum) return "(near the maximum)";
  return "";
}

Status judge(const Limits& limits, double smallest, double largest) noexcept {
  Status status = Status::kOk;
  // Strict comparisons let a wall at a limit pass. With limits of 2 and 3, walls from 1.9 to 3.1
  // set both flags.
  if (limits.min && smallest < *limits.min) status = status | Status::kBelow;
  if (limits.max && largest > *limits.max) status = status | Status::kAbove;
  return status;
}

std::string rules_fault(const Tube& tube, const Limits& limits, NumberForm mark) {
  // The tube is checked before the limits, which are then checked against it; the first fault
  // found is the one returned.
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

std::optional<ConformanceWindow> conformance_window(const Tube& tube, const Limits& limits) noexcept {
  if (!limits.uncertainty.any() || (!limits.min && !limits.max)) return std::nullopt;
  // A wall is judged with the U of its own reading, so the zone's edge is
  // the wall w with w - U(w) = min (w + U(w) = max): a fixed point that a
  // few steps reach, since U changes by a small part of a change of wall.
  const double top = greatest_wall(tube);
  // A step of edge() may leave the range of walls that the tube can have, so the wall is held
  // within 0 and `top` before its reading is taken. The dereference counts on the
  // uncertainty.any() check above.
  const auto expanded_at = [&](double wall) {
    const double inside = std::fmin(std::fmax(wall, 0.0), top);
    return budget_of(limits.uncertainty, tube, reading_from_wall(tube, inside))->expanded;
  };
  // `side` is +1 to move up from the minimum and -1 to move down from the maximum. If U were 0.1 +
  // 0.01 w, a minimum of 2 would give 2.12, then 2.1212, settling near 2.12121.
  const auto edge = [&](double limit, double side, std::optional<double>& expanded) {
    double wall = limit;
    // The number of steps is fixed, with no test of convergence. The wall returned is the limit
    // moved by exactly the U left in `expanded`.
    for (int step = 0; step < 6; ++step) {
      expanded = expanded_at(wall);
      wall = limit + side * *expanded;
    }
    return wall;
  };
  ConformanceWindow w;
  if (limits.min) w.min_wall = edge(*limits.min, 1, w.min_expanded);
  if (limits.max) w.max_wall = edge(*limits.max, -1, w.max_expanded);
  // No wall is proven inside when the edges cross, or when one lies beyond the walls possible.
  // With limits of 2 and 2.3 and a U of 0.2, the edges are 2.2 and 2.1, so they cross.
  w.empty = (w.min_wall && w.max_wall && *w.min_wall > *w.max_wall) || (w.max_wall && *w.max_wall < 0) ||
            (w.min_wall && *w.min_wall > top);
  // The edges and their U are still returned, but no readings are formed from them.
  if (w.empty) return w;
  if (w.min_wall) w.min_reading = reading_from_wall(tube, *w.min_wall);
  // An upper edge past the greatest wall keeps its wall but gets no reading, as no reading of this
  // tube reaches it. A lower edge there was caught as empty above.
  if (w.max_wall && *w.max_wall <= top) w.max_reading = reading_from_wall(tube, *w.max_wall);
  return w;
}

Verdict fault_verdict(std::string fault) {
  // The 0 only fills the field; `read` tells it from a true reading of 0.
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
    // rules_fault() does not look at the reading, so the reading's own rule is asked for only when
    // the tube and limits have no fault.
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
  // One wall is both the smallest and the largest here, so the check made for a tube's spread
  // serves a single reading.
  v.status = judge(limits, v.wall.thickness, v.wall.thickness);
  if (const std::optional<Budget> budget = budget_of(limits.uncertainty, tube, reading)) {
    Assessment& a = v.assessment.emplace();
    a.budget = *budget;
    a.rule = limits.decision;
    // The probability takes the combined uncertainty and the zone the expanded one; exchanging
    // them would change verdicts.
    a.probability = conformance_probability(v.wall.thickness, budget->combined, limits.min, limits.max);
    a.zone = zone_of(v.wall.thickness, budget->expanded, limits.min, limits.max);
    // Under a rule that uses U, the zone is the verdict (ISO 14253-1 7.2,
    // 7.3); the simple rule only shows U beside the verdict of the limits.
    if (a.rule != DecisionRule::kSimple) {
      // The zone replaces the status from judge() instead of adding to it, so a wall slightly
      // below the minimum but in the zone near it becomes inconclusive, not below and
      // inconclusive.
      switch (a.zone) {
        case Zone::kInside: v.status = Status::kOk; break;
        case Zone::kBelow: v.status = Status::kBelow; break;
        case Zone::kAbove: v.status = Status::kAbove; break;
        case Zone::kNearMinimum:
        case Zone::kNearMaximum: v.status = Status::kInconclusive; break;
      }
    }
  }
  return v;
}

void TubeFigures::add(const Verdict& verdict, double outside) noexcept {
  // A fault leaves before the sums, so its wall of 0 cannot lower the mean or the smallest wall.
  if (!verdict.computed()) {
    ++faults_;
    return;
  }
  ++walls_;
  failed_ = failed_ | verdict.status;
  sum_ += verdict.wall.thickness;
  if (!outside_) outside_ = outside;
  // Once a different OD is seen this stays false, even if later walls return to the first OD.
  one_outside_ = one_outside_ && outside == *outside_;
  // The extremes start at infinities, so the first wall sets both.
  smallest_ = std::fmin(smallest_, verdict.wall.thickness);
  largest_ = std::fmax(largest_, verdict.wall.thickness);
  if (verdict.assessment)
    largest_expanded_ = std::fmax(largest_expanded_.value_or(0), verdict.assessment->budget.expanded);
}

std::optional<double> TubeFigures::variation_percent() const noexcept {
  // any() is tested first because mean() divides by the number of walls.
  if (!any() || !(mean() > 0)) return std::nullopt;
  // Walls of 1.9, 2.0 and 2.1 vary by 0.2 about a mean of 2.0, which is 10 %.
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
  // Wall limits are not judged again here: each reading's failures were gathered by
  // TubeFigures::add(). Of `limits`, only the variation and the decision rule are used.
  verdict.status = figures.failed();
  verdict.rule = limits.decision;
  // The variation is judged on the walls computed, even where other readings failed; one exactly
  // at the limit passes.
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
  else if (has(verdict.status, Status::kInconclusive))
    counts_inconclusive(verdict, 1);
  else
    ++ok;
}

void Tally::counts_inconclusive(const Verdict& verdict, long by) noexcept {
  inconclusive += by;
  // `unproven` is a part of `inconclusive`, not a count beside it, so readings() leaves it out
  // while outside() uses it.
  if (verdict.assessment && rejected(Status::kInconclusive, verdict.assessment->rule)) unproven += by;
}

void Tally::take_back(const Verdict& verdict) noexcept {
  ++withdrawn;
  // judge_reading() never joins inconclusive with below or above, so testing it first here still
  // reaches the count that add() raised.
  if (has(verdict.status, Status::kInconclusive) && !has(verdict.status, Status::kError))
    return counts_inconclusive(verdict, -1);
  // The order of these tests mirrors add(), and the verdict must be the one that was added, or
  // another count would drop.
  long& count = has(verdict.status, Status::kError)   ? errors
                : has(verdict.status, Status::kBelow) ? below
                : has(verdict.status, Status::kAbove) ? above
                                                      : ok;
  --count;
}

void Tally::add(const TubeVerdict& verdict) noexcept {
  ++tubes;
  // A tube whose only flag is kError adds to `tubes` but not to `tubes_failed`.
  if (rejected(verdict.status, verdict.rule)) ++tubes_failed;
}

void Tally::take_back(const TubeVerdict& verdict) noexcept {
  // Only the tube's own counts go back; its readings stay counted until each is taken back by
  // itself.
  --tubes;
  if (rejected(verdict.status, verdict.rule)) --tubes_failed;
}

}  // namespace tubewall
