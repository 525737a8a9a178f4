// Judging: the wall limits, what a reading gives against them, the figures
// of a tube and the counts of a day. Everything here computes; nothing
// writes, so that each output words the same verdicts its own way.
#pragma once

#include <limits>
#include <optional>
#include <string>

#include "geometry/wall.hpp"
#include "judging/tolerance.hpp"
#include "judging/uncertainty.hpp"

namespace tubewall {

struct Rule;

// The least and the greatest wall allowed, and the greatest variation
// (largest - smallest wall) of one tube; any may be absent.
struct Limits {
  std::optional<double> min;
  std::optional<double> max;
  std::optional<double> max_variation;
  std::optional<Side> variation_side;  // what `max_variation` was given as: "10%" of the wall, or a length
  const Rule* rule = nullptr;          // the standard's rule that gave them, if one did
  // What the wall's uncertainty is made of, and the rule that judges a wall
  // with it; without inputs, a wall is judged against the limits alone.
  UncertaintyInputs uncertainty;
  DecisionRule decision = DecisionRule::kSimple;
};

// How a wall, or the walls of a tube, stand against the limits: ok, or the
// limits it fails, or that a reading could not be computed at all. A
// status is a set of these flags; kOk is none of them. kInconclusive is a
// wall within its U of a limit under a decision rule that uses U, which
// proves neither side.
enum class Status : unsigned char { kOk = 0, kBelow = 1, kAbove = 2, kVariation = 4, kError = 8, kInconclusive = 16 };

constexpr Status operator|(Status a, Status b) noexcept {
  return static_cast<Status>(static_cast<unsigned char>(a) | static_cast<unsigned char>(b));
}
// Whether `status` holds the flag `flag`.
constexpr bool has(Status status, Status flag) noexcept {
  return (static_cast<unsigned char>(status) & static_cast<unsigned char>(flag)) != 0;
}

// The status as the outputs name it: "ok", or every failure it holds
// joined by " and ", the limits first: "below", "above and variation",
// "below and error", "inconclusive and variation", "error".
std::string status_word(Status status);

// Whether `status` fails under `rule`: a limit or the variation broken, or
// an inconclusive wall where conformance is to be proven.
bool rejected(Status status, DecisionRule rule) noexcept;

// Whether walls from `smallest` to `largest` keep the wall limits: kOk,
// kBelow, kAbove, or both when a tube's walls spread past either side. A
// wall exactly at a limit keeps it.
Status judge(const Limits& limits, double smallest, double largest) noexcept;

// The first rule of the geometry that the tube or a limit breaks, or an
// empty text; numbers in it are shown in `form`.
std::string rules_fault(const Tube& tube, const Limits& limits, NumberForm form);

// The readings that the limit walls give: the window an inspector reads
// against. A side without a limit has neither wall nor reading.
struct Window {
  std::optional<double> min_wall, max_wall;
  std::optional<double> min_reading, max_reading;
};

// The window of a tube that keeps the rules (rules_fault is empty).
Window window_of(const Tube& tube, const Limits& limits) noexcept;

// Where the limits have an uncertainty, the zone of conformance of the
// same tube: the walls
// min + U and max - U, each U that of the wall at that limit, and their
// readings; `conformance_empty` when U leaves no wall proven inside.
struct ConformanceWindow {
  std::optional<double> min_wall, max_wall;
  std::optional<double> min_reading, max_reading;
  std::optional<double> min_expanded, max_expanded;  // U at each limit
  bool empty = false;
};
std::optional<ConformanceWindow> conformance_window(const Tube& tube, const Limits& limits) noexcept;

// What the uncertainty of one wall gives: its budget, the probability that
// it is within its limits, and its zone; the verdict's status follows the
// zone under a rule that uses U.
struct Assessment {
  Budget budget;
  double probability = 1;  // of conformance, p_c
  Zone zone = Zone::kInside;
  DecisionRule rule = DecisionRule::kSimple;
};

// "inconclusive (near the minimum)" for an inconclusive verdict, the words
// after the status; empty for any other.
const char* near_words(const Assessment& assessment) noexcept;

// What one reading gives: its wall and its status, or the reason it cannot
// be computed (status kError).
struct Verdict {
  double reading = 0;  // as read
  bool read = true;    // false where the reading could not be read at all
  Wall wall{};
  Status status = Status::kOk;
  std::string fault;  // empty unless the status is kError
  // Where the limits' inputs of uncertainty give one; a wall not computed
  // has none.
  std::optional<Assessment> assessment;

  bool computed() const noexcept { return status != Status::kError; }
};

// A verdict that a reading could not be computed, for `fault`: one that
// could not even be read, or `reading`.
Verdict fault_verdict(std::string fault);
Verdict fault_verdict(std::string fault, double reading);

// Judges `reading` of `tube`: the rules of the geometry first, then the
// wall, then the limits. A reading at the anvil's sagitta is a wall of
// exactly 0. Numbers in a fault are shown in `form`.
Verdict judge_reading(const Tube& tube, double reading, const Limits& limits, NumberForm form);

// The walls of one tube, gathered reading by reading.
class TubeFigures {
 public:
  // Adds a reading's verdict; `outside` is the outside diameter it was
  // computed with. A verdict that is not computed only counts as a fault.
  void add(const Verdict& verdict, double outside) noexcept;

  // The limits that its readings failed, each against its own.
  Status failed() const noexcept { return failed_; }

  long readings() const noexcept { return walls_ + faults_; }  // every reading, the faults among them
  long walls() const noexcept { return walls_; }               // the walls computed
  long faults() const noexcept { return faults_; }             // the readings that were not
  bool any() const noexcept { return walls_ > 0; }             // the figures below need a wall

  double mean() const noexcept { return sum_ / static_cast<double>(walls_); }
  double smallest() const noexcept { return smallest_; }
  double largest() const noexcept { return largest_; }
  double variation() const noexcept { return largest_ - smallest_; }
  // The variation as a percentage of the mean; none for walls of 0, which
  // have no variation as a share of their mean.
  std::optional<double> variation_percent() const noexcept;
  // The tube's OD - 2 x its mean wall; none where its walls were computed
  // with more than one OD, which leaves the tube no one inside diameter.
  std::optional<double> inside_diameter() const noexcept;
  // The OD its walls were computed with; none where they were computed with
  // more than one.
  std::optional<double> outside() const noexcept;
  // The largest U of its walls, the one a summary gives; none without an
  // uncertainty.
  std::optional<double> largest_expanded() const noexcept { return largest_expanded_; }

 private:
  long walls_ = 0;
  long faults_ = 0;
  double sum_ = 0;
  std::optional<double> outside_;  // the OD of its first wall
  bool one_outside_ = true;        // every wall's OD is that one
  double smallest_ = std::numeric_limits<double>::infinity();
  double largest_ = -std::numeric_limits<double>::infinity();
  Status failed_ = Status::kOk;
  std::optional<double> largest_expanded_;
};

// How a whole tube stands: the limits its readings failed, kVariation when
// its walls vary by more than `limits` allow, and kError, with the reason,
// when any of its readings could not be computed. An unreadable reading
// hides no failure of the others.
struct TubeVerdict {
  Status status = Status::kOk;
  std::string fault;  // "2 of 4 readings could not be computed"
  DecisionRule rule = DecisionRule::kSimple;
};

TubeVerdict judge_tube(const TubeFigures& figures, const Limits& limits);

// The counts of a day: readings by their status, and the tubes closed.
struct Tally {
  long ok = 0;
  long below = 0;
  long above = 0;
  long errors = 0;  // readings that could not be computed
  // Walls within U of a limit under a rule that uses U, and those of them
  // that the rule does not accept (conformance).
  long inconclusive = 0;
  long unproven = 0;
  long tubes = 0;
  long tubes_failed = 0;  // tubes that fail a limit, a wall's or their variation, errors or not
  long withdrawn = 0;     // readings taken back, which count nowhere else

  void add(const Verdict& verdict) noexcept;
  // A reading taken back, which `add` had counted.
  void take_back(const Verdict& verdict) noexcept;
  void add(const TubeVerdict& verdict) noexcept;
  // A tube opened again after it closed, which `add` had counted.
  void take_back(const TubeVerdict& verdict) noexcept;
  // The readings standing, whatever their status.
  long readings() const noexcept { return ok + below + above + inconclusive + errors; }
  // Whether some wall or tube is outside its limits.
  bool outside() const noexcept { return below + above + unproven + tubes_failed > 0; }

 private:
  void counts_inconclusive(const Verdict& verdict, long by) noexcept;
};

}  // namespace tubewall
