// CSV for spreadsheets and scripts: a record a reading, the input's fields
// first where there is an input, or the window in one record, or, with
// --summary, a record a tube. Records end in csv::kLineEnd.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "events/events.hpp"
#include "writers/stream_writer.hpp"

namespace tubewall {

// How CSV is written: its separator, and the decimal mark and decimals of
// its numbers. Spreadsheets in decimal-comma countries separate fields by
// ';' and write "2,2200"; a file separated by ',' always takes '.'.
struct CsvForm {
  int decimals = 4;
  char separator = ',';
  char mark = '.';
};

// A record a reading; where each tube's limits come from a standard, each
// record ends with the limits it was judged against, min_wall and max_wall.
// The input's columns come first, each where it stood: one that the
// writer computes (wall, inside_diameter, status, and the limits) holds
// the computed value, so that no name stands twice; a number of a column
// the program knows is in the file's form; any other is copied as it
// stood. The computed columns that the input lacks follow.
class CsvWriter final : public StreamWriter {
 public:
  CsvWriter(std::FILE* out, std::string what, CsvForm form) : StreamWriter(out, std::move(what)), form_(form) {}

  void start(const Start& e) override;
  void reading(const Reading& e) override;

  // What the writer puts in a column.
  enum class Slot : unsigned char { kCopy, kNumber, kWall, kInside, kStatus, kMin, kMax, kU, kExpanded, kDecision, kP };

 private:
  void append(Slot slot, const Reading& e, std::size_t column);

  CsvForm form_;
  Origin origin_ = Origin::kCommandLine;
  char input_mark_ = '.';
  std::vector<Slot> slots_;  // kRows: a slot each column of the input, then each computed column it lacks
  bool limits_ = false;      // the command line and the session: each record ends with its limits
  bool uncertain_ = false;   // each record ends with u, U, decision and p_c
  // The trace's values, and those of them that follow the columns: each
  // one the input's rows do not give themselves.
  std::array<std::string, std::size(kTraceColumns)> trace_;
  std::vector<std::size_t> traced_;
  std::string record_;  // the record being assembled, its storage kept from row to row
};

// A record a tube: tube, readings, mean_wall, min_wall, max_wall,
// variation, variation_percent, inside_diameter, status.
class CsvSummaryWriter final : public StreamWriter {
 public:
  CsvSummaryWriter(std::FILE* out, std::string what, CsvForm form) : StreamWriter(out, std::move(what)), form_(form) {}

  void start(const Start& e) override;
  void tube(const TubeClosed& e) override;

 private:
  CsvForm form_;
  bool uncertain_ = false;                                                  // each record ends with U and decision
  std::optional<std::array<std::string, std::size(kTraceColumns)>> trace_;  // the run's, where it has one
  // Without a trace of the run's, a calibration column still, where some
  // row of a record was taken with a gauge past its due date.
  bool calibration_ = false;
};

}  // namespace tubewall
