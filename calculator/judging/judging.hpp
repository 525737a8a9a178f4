// Judging: the wall limits, what a reading gives against them, the figures
// of a tube and the counts of a day. Everything here computes; nothing
// writes, so that each output words the same verdicts its own way.
#pragma once

#include <limits>
#include <optional>
#include <string>

#include "geometry/wall.hpp"

namespace tubewall {

// The least and the greatest wall allowed; either may be absent.
struct Limits {
  std::optional<double> min;
  std::optional<double> max;
};

// How a wall, or the walls of a tube, stand against the limits, or that a
// reading could not be computed at all.
enum class Status { kOk, kBelow, kAbove, kBelowAndAbove, kError };

// The status as the outputs name it: "ok", "below", "above", "below and
// above" or "error".
const char* status_word(Status status) noexcept;

// Whether walls from `smallest` to `largest` keep the limits: kOk, kBelow,
// kAbove, or kBelowAndAbove when a tube's walls spread past either side. A
// wall exactly at a limit keeps it.
Status judge(const Limits& limits, double smallest, double largest) noexcept;

// The first rule of the geometry that the tube or a limit breaks, or an
// empty text; numbers in it are shown with `mark` as the decimal mark.
std::string rules_fault(const Tube& tube, const Limits& limits, char mark);

// The readings that the limit walls give: the window an inspector reads
// against. A side without a limit has neither wall nor reading.
struct Window {
  std::optional<double> min_wall, max_wall;
  std::optional<double> min_reading, max_reading;
};

// The window of a tube that keeps the rules (rules_fault is empty).
Window window_of(const Tube& tube, const Limits& limits) noexcept;

// What one reading gives: its wall and its status, or the reason it cannot
// be computed (status kError).
struct Verdict {
  double reading = 0;  // as read; 0 where it could not be read at all
  Wall wall{};
  Status status = Status::kOk;
  std::string fault;  // empty unless the status is kError

  bool computed() const noexcept { return status != Status::kError; }
};

// A verdict that a reading could not be computed, for `fault`.
Verdict fault_verdict(std::string fault, double reading = 0);

// Judges `reading` of `tube`: the rules of the geometry first, then the
// wall, then the limits. A reading at the anvil's sagitta is a wall of
// exactly 0. Numbers in a fault are shown with `mark` as the decimal mark.
Verdict judge_reading(const Tube& tube, double reading, const Limits& limits, char mark);

// The walls of one tube, gathered reading by reading.
class TubeFigures {
 public:
  // Adds a reading's verdict; `outside` is the outside diameter it was
  // computed with. A verdict that is not computed only counts as a fault.
  void add(const Verdict& verdict, double outside) noexcept;

  long readings() const noexcept { return readings_; }  // the walls computed
  long faults() const noexcept { return faults_; }      // the readings that were not
  bool any() const noexcept { return readings_ > 0; }   // the figures below need a wall

  double mean() const noexcept { return sum_ / static_cast<double>(readings_); }
  double smallest() const noexcept { return smallest_; }
  double largest() const noexcept { return largest_; }
  double variation() const noexcept { return largest_ - smallest_; }
  // The variation as a percentage of the mean; none for walls of 0, which
  // have no variation as a share of their mean.
  std::optional<double> variation_percent() const noexcept;
  // OD - 2 x mean: with one outside diameter for the tube, as usual, the
  // mean of the readings' diameters is that diameter.
  double inside_diameter() const noexcept { return sum_outside_ / static_cast<double>(readings_) - 2 * mean(); }

 private:
  long readings_ = 0;
  long faults_ = 0;
  double sum_ = 0;
  double sum_outside_ = 0;
  double smallest_ = std::numeric_limits<double>::infinity();
  double largest_ = -std::numeric_limits<double>::infinity();
};

// How a whole tube stands: kError, with the reason, when any of its
// readings could not be computed; else its walls against the limits.
struct TubeVerdict {
  Status status = Status::kOk;
  std::string fault;  // "2 of 4 readings could not be computed"
};

TubeVerdict judge_tube(const TubeFigures& figures, const Limits& limits);

// The counts of a day: readings by their status, and the tubes closed.
struct Tally {
  long ok = 0;
  long below = 0;
  long above = 0;
  long errors = 0;  // readings that could not be computed
  long tubes = 0;

  void add(const Verdict& verdict) noexcept;
  long outside() const noexcept { return below + above; }
};

}  // namespace tubewall
