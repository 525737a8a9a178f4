// Aligned text for a person to read: a row a reading under titled columns,
// or the window's figures, or, with --summary, a block of named figures a
// tube.
#pragma once

#include <cstdio>
#include <string>

#include "events/events.hpp"
#include "writers/stream_writer.hpp"

namespace tubewall {

// How text shows a length: at `decimals` decimals with `mark` as the
// decimal mark, and `units` ("mm", or none) after it.
struct TextNumbers {
  int decimals = 4;
  char mark = '.';
  std::string units;

  std::string fixed(double value) const;
  // A column's title with the units: "wall (mm)".
  std::string title(const char* name) const;
  // " mm" after a value, or nothing.
  std::string after() const { return units.empty() ? std::string() : " " + units; }
};

// "Maximum variation = 0.2000 mm (10% of the nominal wall)", a line added
// to `block` where `limits` judge the variation.
void variation_limit(std::string& block, const TextNumbers& numbers, const Limits& limits);
// The variation limit as every text shows it, "0.1000 mm (5% of the
// nominal wall)": what it was given as where that was a share of a wall;
// empty where `limits` judge no variation.
std::string variation_limit_text(const TextNumbers& numbers, const Limits& limits);

// The budget of a wall as a block of lines: a line an input with its value,
// u, sensitivity and contribution, then u_c, k and U.
std::string budget_block(const TextNumbers& numbers, const Budget& budget);

// "Decision rule = conformance, U = 0.0023 mm", a line added to `block`
// where the limits have an uncertainty; `expanded` is the U shown, none
// to leave it out.
void decision_line(std::string& block, const TextNumbers& numbers, const Limits& limits,
                   std::optional<double> expanded);

// The figures of a tube as text, a line each ("Mean wall = 2.0394 mm"),
// with "Tube = ID" first when `named`.
// A gauge used past its due date marks the status with `overdue`.
std::string tube_figures(const TextNumbers& numbers, const TubeClosed& tube, bool named,
                         const std::string& overdue = {});

// A row a reading. Readings on the command line are followed by the
// figures of their tube, when there are two or more.
class TextWriter final : public StreamWriter {
 public:
  // `budget`: the budget shown, and p_c beside each verdict.
  TextWriter(std::FILE* out, std::string what, TextNumbers numbers, bool budget = false)
      : StreamWriter(out, std::move(what)), n_(std::move(numbers)), budget_(budget) {}

  void start(const Start& e) override;
  void reading(const Reading& e) override;
  void tube(const TubeClosed& e) override;

 private:
  TextNumbers n_;
  bool budget_ = false;
  bool uncertain_ = false;         // the walls have a U, in a column of its own
  std::optional<Tube> budget_of_;  // kRows: the anvil and OD of the budget shown last
  Origin origin_ = Origin::kCommandLine;
  bool tube_column_ = false;
  std::size_t file_width_ = 0;  // kRows of several inputs: the widest input's name; 0: one input
  std::string titles_[3];       // reading, wall, inside diameter
  std::string overdue_;         // the mark on each result of a gauge past its due date
};

// A block of named figures a tube, a blank line between two.
class TextSummaryWriter final : public StreamWriter {
 public:
  TextSummaryWriter(std::FILE* out, std::string what, TextNumbers numbers)
      : StreamWriter(out, std::move(what)), n_(std::move(numbers)) {}

  void start(const Start& e) override {
    named_ = e.tube_column;
    overdue_ = e.trace.overdue_mark();
  }
  void tube(const TubeClosed& e) override;
  // A lot's figures, after the tubes' blocks.
  void lot(const LotClosed& e) override;

 private:
  TextNumbers n_;
  bool named_ = false;  // each block names its tube
  std::string overdue_;
  bool first_ = true;
};

}  // namespace tubewall
