// CSV for spreadsheets and scripts: a record a reading, the input's fields
// first where there is an input, or the window in one record, or, with
// --summary, a record a tube. Records end in csv::kLineEnd.
#pragma once

#include <cstdio>
#include <string>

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
class CsvWriter final : public StreamWriter {
 public:
  CsvWriter(std::FILE* out, std::string what, CsvForm form) : StreamWriter(out, std::move(what)), form_(form) {}

  void start(const Start& e) override;
  void reading(const Reading& e) override;

 private:
  CsvForm form_;
  Origin origin_ = Origin::kCommandLine;
  bool limits_ = false;      // each record ends with its limits
  std::size_t columns_ = 0;  // kRows: the header's fields, which every row is written with
  std::string record_;       // the record being assembled, its storage kept from row to row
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
};

}  // namespace tubewall
