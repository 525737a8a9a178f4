// JSON Lines for scripts: one JSON object a line, UTF-8, each line ended by
// "\n". The window, or a line a reading (with --input, the other columns
// under "fields" by their header names), or, with --summary, a line a tube.
// Numbers are JSON numbers at the decimals asked, whatever the decimal mark
// of the rest; a figure that cannot be computed is null, and a line that
// could not be computed has "status":"error" and its "error".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "events/events.hpp"
#include "writers/stream_writer.hpp"

namespace tubewall {

// The window, or a line a reading.
class JsonWriter final : public StreamWriter {
 public:
  // `budget`: a line of the budget first, where the run has one.
  JsonWriter(std::FILE* out, std::string what, int decimals, bool budget = false)
      : StreamWriter(out, std::move(what)), decimals_(decimals), budget_(budget) {}

  void start(const Start& e) override;
  void reading(const Reading& e) override;

 private:
  int decimals_;
  bool budget_ = false;
  bool uncertain_ = false;         // each line has u, U, decision and p_c
  std::optional<Tube> budget_of_;  // kRows: the anvil and OD of the budget shown last
  Origin origin_ = Origin::kCommandLine;
  bool tube_column_ = false;
  bool limits_ = false;  // each line has min_wall and max_wall, the limits it was judged against
  char input_mark_ = '.';
  // kRows: the header's columns that go under "fields", by their place,
  // with their names as JSON strings; each name once, its first column.
  // Those the writer computes have keys of their own and are left out; a
  // number of a column the program knows is a JSON number.
  struct Field {
    std::size_t column;
    std::string name;
    bool number;
  };
  std::vector<Field> fields_;
  std::string line_;    // the line being assembled, its storage kept from line to line
  Trace trace_;         // the run's, given on each line
  bool files_ = false;  // kRows of several inputs: each line names the file of its row
};

// A line a tube: the columns of the CSV summary as keys.
class JsonSummaryWriter final : public StreamWriter {
 public:
  JsonSummaryWriter(std::FILE* out, std::string what, int decimals)
      : StreamWriter(out, std::move(what)), decimals_(decimals) {}

  void start(const Start& e) override {
    named_ = e.tube_column;
    trace_ = e.trace;
  }
  void tube(const TubeClosed& e) override;
  // A line {"lot":{...}} a lot, after the tubes' lines.
  void lot(const LotClosed& e) override;

 private:
  int decimals_;
  bool named_ = false;  // the tubes have names, from a tube column
  Trace trace_;
};

}  // namespace tubewall
