// The stream of results between the sources and the writers. A source
// reports, in order: one Start, then each reading as it is judged (and, at
// the bench, each reading taken back) and each tube as it closes, then,
// where the lots' figures are asked for, each lot, then one End. A run
// that cannot start at all reports an End alone, with its failure. A
// source knows nothing of how an event is written; a writer knows nothing
// of where it came from but what the Start says.
#pragma once

#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/csv.hpp"
#include "formats/record_format.hpp"
#include "judging/capability.hpp"
#include "judging/judging.hpp"

namespace tubewall {

// Where a run's readings come from, which shapes how they are laid out.
enum class Origin {
  kWindow,       // the command line's limits alone: no readings, only the window
  kCommandLine,  // readings on the command line, all of one tube
  kRows,         // the rows of a CSV file, a tube a run of rows with the same tube field
  kSession,      // readings typed at the bench, judged as they come, a tube at a time
};

// What a session's record holds: its tubes with a reading standing, and
// those readings.
struct RecordCounts {
  long tubes = 0;
  long readings = 0;
};

// Who measured what with which gauge, as the run was given them; each
// empty where not given.
struct Trace {
  std::string gauge;          // the gauge's ID
  std::string calibrated;     // the gauge's last calibration, as 2026-05-02
  std::string overdue_since;  // the gauge's due date, where it was used past it
  std::string operator_name, order, heat, lot;

  bool any() const noexcept {
    return !gauge.empty() || !operator_name.empty() || !order.empty() || !heat.empty() || !lot.empty();
  }
  // The mark on each result of a gauge used past its due date, or empty.
  std::string overdue_mark() const;
};

// "calibration overdue since 2026-12-01", the mark of a result taken with a
// gauge past its due date `since`; empty where `since` is.
inline std::string overdue_mark(std::string_view since) {
  return since.empty() ? std::string() : "calibration overdue since " + std::string(since);
}
inline std::string Trace::overdue_mark() const { return tubewall::overdue_mark(overdue_since); }

// The calibration column's text of a result taken with a gauge past its
// due date `since`, kOverdueSince and the date; empty where `since` is.
inline std::string calibration_text(std::string_view since) {
  return since.empty() ? std::string() : std::string(kOverdueSince) + std::string(since);
}

// The names under which the outputs give a trace, and its values in that
// order: the calibration is "overdue since 2026-12-01" or empty.
// Each name held in place, not pointed to: constant data, which the
// dynamic loader need not relocate when the program starts.
inline constexpr char kTraceColumns[][16] = {"gauge", "operator", "order", "heat", "lot", "calibration"};
inline constexpr std::size_t kCalibrationColumn = std::size(kTraceColumns) - 1;
inline std::array<std::string, std::size(kTraceColumns)> trace_values(const Trace& t) {
  return {t.gauge, t.operator_name, t.order, t.heat, t.lot, calibration_text(t.overdue_since)};
}

// The settings of a run, before its first reading.
struct Start {
  Origin origin = Origin::kCommandLine;
  std::string_view name;         // kRows: the input in messages, "standard input" or its path
  Limits limits;                 // the limits of every reading, unless `by_rule`
  bool by_rule = false;          // each tube's limits come from the rule of a standard for it
  std::optional<Window> window;  // where the command line settles the tube
  // Where the limits have an uncertainty and the run one tube: the budget
  // of its first reading (of the minimum wall, for the window alone), and
  // the zone of conformance.
  std::optional<Budget> budget;
  std::optional<ConformanceWindow> zone;
  const csv::Record* header = nullptr;  // kRows: the input's header row, as it was read
  char input_mark = '.';                // kRows: the decimal mark of the input's numbers
  bool tube_column = false;             // kRows and kSession: the tubes have names
  std::optional<Tube> tube;             // the anvil and the OD, where the run has one of each
  int readings_per_tube = 0;            // kSession: a tube closes after as many, or 0
  // kSession, going on with a record: what it held, and its last tube.
  std::optional<RecordCounts> resumed;
  std::string_view last_tube;
  // What the run tells of its input before its first reading, a sentence
  // each, such as a row of a record that a crash cut short and that is left
  // out; no fault of the run's.
  std::vector<std::string> notices;
  Trace trace;  // the run's own; a record's rows carry each their own too
  // kRows: every input, in the order read, where there are more than one:
  // a row's line is then found only with the input it is of.
  std::vector<std::string_view> inputs;
  // kRows of records: some row of the day was taken with a gauge past its
  // due date, which its reading's overdue_since tells.
  bool overdue_rows = false;
  // kRows of records: who measured what with which gauge, as the kept rows
  // say it: each field the one value they share, or their values in the
  // order first read, joined by ", "; but a field that the run gives is
  // the run's. The head of a report of records names these.
  Trace recorded;
};

// One reading, judged.
struct Reading {
  Verdict verdict;
  Limits limits;                     // what it was judged against; none where a rule could not give them
  std::string_view tube;             // the tube field of its row; empty on the command line
  long line = 0;                     // kRows: the physical line where its row starts
  std::string_view given;            // kRows: the reading field as it stood; kSession: as typed, with '.'
  const csv::Record* row = nullptr;  // kRows: the whole row, as it was read
  long number = 0;                   // kSession: its number within its tube, from 1
  // Where around the tube it was taken, in degrees clockwise from a mark of
  // the inspector's own; none where the input does not say.
  std::optional<double> angle;
  std::string_view note;    // the inspector's note on it, as given; empty for none
  Tube lengths{};           // the anvil and the OD it was computed with
  std::string_view source;  // kRows: the input its row is of, "standard input" or its path
  // A row of a record: the due date of the gauge it was taken with, where
  // that had passed then, as the row keeps it. Empty for a reading of the
  // run's own gauge, whose state is the Start's trace.
  std::string_view overdue_since;
  bool from_gauge = false;  // kSession: the gauge's data line gave it, not the keyboard
  // A row of a record: who measured it with which gauge, and which order,
  // heat and lot, as the row keeps them (the first of kTraceColumns, in
  // their order); none for a reading of this run, whose are the Start's.
  std::optional<std::array<std::string_view, kCalibrationColumn>> recorded_trace;
};

// A reading taken back (kSession): the one of this number in this tube.
struct Withdrawal {
  std::string_view tube;
  long number = 0;
  std::optional<double> angle;
};

// A tube, closed after its last reading.
struct TubeClosed {
  std::string_view id;  // the tube field of its rows; empty without one
  const TubeFigures& figures;
  TubeVerdict verdict;
  Limits limits;  // those of its first reading
  // The earliest overdue_since of its readings: a tube with one reading of a
  // gauge past its due date is a result to assess again. Empty where none
  // of them says so.
  std::string_view overdue_since{};
  // The recorded_trace of its first reading, as a record's tube is judged
  // by its first reading's limits; null for a tube of this run.
  const std::array<std::string, kCalibrationColumn>* recorded_trace = nullptr;
};

// A lot, closed after the run's last tube where its figures are asked
// for: its walls and tubes, and the figures computed from them.
struct LotClosed {
  const LotSample& sample;
  const LotFigures& figures;
};

// The end of a run.
struct End {
  Tally tally;
  std::string failure;  // empty, or why the run could not start or go on, as one sentence
  // The failure is a refusal of what the run was given, as a wrong command
  // line is: settings that cannot judge, a tube that cannot be resumed.
  bool refused = false;
  std::optional<RecordCounts> record;  // kSession with a record: what it holds now
};

// What takes the events of a run: an output, or several.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual void start(const Start&) {}
  virtual void reading(const Reading&) {}
  virtual void withdrawal(const Withdrawal&) {}
  virtual void tube(const TubeClosed&) {}
  virtual void lot(const LotClosed&) {}
  // Flushes what the writer holds.
  virtual void end(const End&) {}
  // After end: empty, or the name of what could not be written in full,
  // such as "the results to standard output".
  virtual std::string_view failure() const { return {}; }
};

// Several writers, each given every event, in the order they were added.
class Writers final : public Writer {
 public:
  void add(Writer& writer) { writers_.push_back(&writer); }

  void start(const Start& e) override {
    for (Writer* w : writers_) w->start(e);
  }
  void reading(const Reading& e) override {
    for (Writer* w : writers_) w->reading(e);
  }
  void withdrawal(const Withdrawal& e) override {
    for (Writer* w : writers_) w->withdrawal(e);
  }
  void tube(const TubeClosed& e) override {
    for (Writer* w : writers_) w->tube(e);
  }
  void lot(const LotClosed& e) override {
    for (Writer* w : writers_) w->lot(e);
  }
  void end(const End& e) override {
    for (Writer* w : writers_) w->end(e);
  }

 private:
  std::vector<Writer*> writers_;
};

}  // namespace tubewall
