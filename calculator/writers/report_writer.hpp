// A report to read on screen and to hand in: one HTML5 file in XHTML
// syntax, well-formed XML in UTF-8, with its style sheet and its pictures
// (SVG) inline and nothing to fetch. The head gives the settings, each tube
// a section with a picture of its walls and a table of its readings, and an
// overview at the end a row a tube.
//
// It is written as the run goes: each tube's section when the tube closes,
// the overview's rows kept in a scratch file until the end. Memory holds
// the readings of one tube, never the day's.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "events/events.hpp"
#include "judging/tolerance.hpp"
#include "writers/stream_writer.hpp"
#include "writers/text_writer.hpp"

namespace tubewall {

// What the report says of the run that its events do not: the settings as
// the inspector gave them, and when the report was made.
struct ReportSettings {
  std::string made;                      // the date and time, as written: "2025-03-14 09:30"
  std::optional<double> anvil, outside;  // as given for every reading, or where a row gives none
  AnvilShape shape = AnvilShape::kFlat;  // of the anvil of every reading
  std::optional<double> wall;            // the nominal wall
  std::optional<Side> plus, minus;       // the tolerance as given
  std::string standard;                  // the standard's name, or empty
  std::optional<Side> max_variation;     // as given
  TextNumbers numbers;                   // decimals, decimal mark and units of every length
  bool budget = false;                   // --budget: the budget in the head, a bar a contribution
};

// The readings of one tube as the report keeps them until it closes.
struct ReportReading {
  Verdict verdict;
  std::optional<double> angle;  // degrees clockwise, as the input gave it
  std::string given;            // the reading as it stood, where it could not be read
  std::string note;
  long line = 0;    // where the input has lines
  long number = 0;  // at the bench: its number within its tube
  // A record's row: the mark of its gauge, where that was past its due
  // date then; empty for a reading of the run's own gauge.
  std::string overdue;
};

class ReportWriter final : public StreamWriter {
 public:
  // Sections for every tube up to this many; after them, only for those
  // outside their limits or with errors, so that a long day's report stays
  // a document to read. The overview lists every tube.
  static constexpr long kTubesDrawn = 200;

  ReportWriter(std::FILE* out, std::string what, ReportSettings settings);
  ~ReportWriter() override;
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  void start(const Start& e) override;
  void reading(const Reading& e) override;
  void withdrawal(const Withdrawal& e) override;
  void tube(const TubeClosed& e) override;
  // A lot's section, after the tubes' and before the overview.
  void lot(const LotClosed& e) override;
  // Writes the overview and the end of the document, and flushes. A run
  // that could not start has a head without its settings, and says why.
  void end(const End& e) override;
  // Also a failure: the overview's rows could not be kept or read back.
  std::string_view failure() const override;

 private:
  void head(const Start* e);
  std::pair<std::string, std::string> names(std::string_view id) const;
  void section(const TubeClosed& e, long number);
  std::string readings_table(const TubeClosed& e) const;
  void overview_row(const TubeClosed& e, long number, bool drawn);
  std::string status(Status status, const std::string& fault, std::string_view own_since) const;
  void append_overdue(std::string& cell, const std::string& own) const;
  void keep(const std::string& row);
  void copy_rows();

  std::string what_;
  ReportSettings s_;
  Origin origin_ = Origin::kCommandLine;
  bool by_rule_ = false;
  bool tube_column_ = false;
  bool started_ = false;
  std::string overdue_;                  // the mark on each result of a gauge used past its due date, or empty
  std::vector<ReportReading> readings_;  // the open tube's, cleared when it closes
  long tubes_ = 0;
  long lots_ = 0;
  long undrawn_ = 0;             // tubes within their limits past kTubesDrawn, without a section
  long tube_counts_[5] = {};     // tubes ok, below, above, of too great a variation, with errors
  long tubes_inconclusive_ = 0;  // tubes with a wall within U of a limit
  // The overview's rows so far: in a scratch file, or in `held_` where none
  // could be made.
  std::FILE* rows_ = nullptr;
  std::string held_;
  bool rows_failed_ = false;
};

}  // namespace tubewall
