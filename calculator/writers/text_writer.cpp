// Aligned text: columns of numbers, blocks of figures.
#include "writers/text_writer.hpp"

#include <algorithm>
#include <string_view>

#include "formats/lengths.hpp"
#include "judging/standards.hpp"
#include "writers/lot_writers.hpp"

namespace tubewall {

// Rounding follows the `decimals` of this object, so a caller who needs another precision copies
// the object and changes the copy, as budget_block() does for u, k and the sensitivities.
std::string TextNumbers::fixed(double value) const {
  std::string s;
  append_fixed(s, value, decimals, mark);
  return s;
}

// With units "mm", "wall" becomes "wall (mm)"; with no units the name stands alone, without empty
// brackets.
std::string TextNumbers::title(const char* name) const {
  return units.empty() ? std::string(name) : std::string(name) + " (" + units + ")";
}

namespace {

// One line of aligned text: numbers right-aligned in columns at least as
// wide as their titles, the status last and left-aligned.
class TextRow {
 public:
  // Widths count bytes. A text longer than its column is written whole and pushes the rest of its
  // row to the right; an empty text still fills its column with blanks, so the cells after it stay
  // under their titles.
  void cell(std::string_view text, std::size_t width) {
    if (!line_.empty()) line_ += "  ";
    if (text.size() < width) line_.append(width - text.size(), ' ');
    line_ += text;
  }
  // Takes no width, so the line ends without padding however long the status is.
  void last(std::string_view text) {
    line_ += "  ";
    line_ += text;
  }
  // Ends the line and returns the row's own string, not a copy: call it once, and use the result
  // while the row exists.
  std::string& done() {
    line_ += '\n';
    return line_;
  }

 private:
  std::string line_;
};

// The heading and the rows must both take their width from here, with the same title, or the
// columns part: "wall (mm)" has 9 characters and gets 10, "reading (mm)" has 12 and gets 12.
std::size_t width_of(const std::string& title) { return title.size() < 10 ? 10 : title.size(); }

// "name = value units", a line a figure that the tube has: one it cannot
// have (no wall computed, or a mean of 0 for the percentage) is left out.
void figure(std::string& block, const char* name, const std::string& value, const std::string& after) {
  if (value.empty()) return;
  block += name;
  block += " = ";
  block += value;
  block += after;
  block += '\n';
}

}  // namespace

// Empty without a limit, which figure() then turns into no line at all.
std::string variation_limit_text(const TextNumbers& n, const Limits& limits) {
  if (!limits.max_variation) return {};
  std::string text = n.fixed(*limits.max_variation) + n.after();
  // A limit given as a share of a wall says so; one given as a length is
  // the length shown.
  if (limits.variation_side && limits.variation_side->percent) text += " (" + variation_words(limits, n.mark) + ")";
  return text;
}

void variation_limit(std::string& block, const TextNumbers& n, const Limits& limits) {
  figure(block, "Maximum variation", variation_limit_text(n, limits), "");
}

std::string budget_block(const TextNumbers& n, const Budget& b) {
  // u and the contributions take a digit more than the walls, as the
  // budget's own figures; the sensitivities are ratios, shown to 4.
  TextNumbers finer = n;
  // Where walls have 2 decimals, u, the contributions and u_c have 3; U stays at 2, as it is
  // compared with walls.
  finer.decimals = n.decimals + 1;
  std::string block = "Uncertainty budget of the wall at the reading " + n.fixed(b.reading) + n.after() + ":\n";
  TextRow head;
  // The widths 15 and 12 are repeated in the rows below and must change together; "contribution"
  // just fills its 12.
  head.cell("input", 15);
  for (const char* title : {"value", "u", "sensitivity", "contribution"}) head.cell(title, 12);
  block += head.done();
  for (const Contribution& c : b.contributions()) {
    TextRow row;
    row.cell(input_name(c.input), 15);
    row.cell(n.fixed(c.value), 12);
    row.cell(finer.fixed(c.u), 12);
    TextNumbers ratio = n;
    ratio.decimals = 4;
    row.cell(ratio.fixed(c.sensitivity), 12);
    row.cell(finer.fixed(c.contribution), 12);
    block += row.done();
  }
  TextNumbers k = n;
  k.decimals = 2;
  block += "u_c = " + finer.fixed(b.combined) + n.after() + ", k = " + k.fixed(b.coverage) +
           ", U = " + n.fixed(b.expanded) + n.after() + "\n";
  return block;
}

// Writes nothing when the limits carry no uncertainty. Without `expanded` the rule is named and U
// left off.
void decision_line(std::string& block, const TextNumbers& n, const Limits& limits, std::optional<double> expanded) {
  if (!limits.uncertainty.any()) return;
  std::string value = rule_name(limits.decision);
  if (expanded) value += ", U = " + n.fixed(*expanded) + n.after();
  figure(block, "Decision rule", value, "");
}

std::string tube_figures(const TextNumbers& n, const TubeClosed& e, bool named, const std::string& overdue) {
  const TubeFigures& f = e.figures;
  // An empty string makes figure() drop the line, so a tube without walls keeps its counts, "Walls
  // computed = 0" among them, but shows no mean or extremes.
  const auto length = [&](double v) { return f.any() ? n.fixed(v) : std::string(); };
  const std::optional<double> percent = f.variation_percent();
  std::string block;
  // A tube is named even by an empty field, as the rows of one may be.
  if (named) (block += "Tube = ").append(e.id) += '\n';
  figure(block, "Readings", std::to_string(f.readings()), "");
  figure(block, "Walls computed", std::to_string(f.walls()), "");
  figure(block, "Mean wall", length(f.mean()), n.after());
  figure(block, "Smallest wall", length(f.smallest()), n.after());
  figure(block, "Largest wall", length(f.largest()), n.after());
  figure(block, "Variation (largest - smallest)", length(f.variation()), n.after());
  figure(block, "Variation as a percentage of the mean", percent ? n.fixed(*percent) : std::string(), " %");
  variation_limit(block, n, e.limits);
  const std::optional<double> inside = f.inside_diameter();
  figure(block, "Inside diameter from the mean wall (OD - 2 x mean)", inside ? n.fixed(*inside) : std::string(),
         n.after());
  if (e.limits.rule != nullptr) figure(block, "Rule", rule_words(*e.limits.rule, n.mark), "");
  decision_line(block, n, e.limits, f.largest_expanded());
  figure(block, "Status", status_text(e.verdict.status, e.verdict.fault) + (overdue.empty() ? "" : ", " + overdue), "");
  return block;
}

// Must run before any reading: it sets the origin, titles, widths and flags that reading() and
// tube() use. For a window it writes the limits and returns before the table heading is made.
void TextWriter::start(const Start& e) {
  origin_ = e.origin;
  overdue_ = e.trace.overdue_mark();
  tube_column_ = e.tube_column;
  if (origin_ == Origin::kWindow) {
    std::string lines;
    if (e.limits.rule != nullptr) figure(lines, "Rule", rule_words(*e.limits.rule, n_.mark), "");
    // A limit on one side only gives one line, as the absent one is skipped. The window itself
    // must be present for this origin.
    const auto line = [&](const char* name, const std::optional<double>& value) {
      if (value) figure(lines, name, n_.fixed(*value), n_.after());
    };
    line("Minimum wall", e.window->min_wall);
    line("Maximum wall", e.window->max_wall);
    line("Minimum reading", e.window->min_reading);
    line("Maximum reading", e.window->max_reading);
    variation_limit(lines, n_, e.limits);
    if (e.zone) {
      decision_line(lines, n_, e.limits, std::nullopt);
      // With walls allowed from 5.00 to 5.20 and U = 0.15, min + U is 5.15 and max - U is 5.05:
      // the bounds have crossed, so no proven range is printed.
      if (e.zone->empty) {
        figure(lines, "Conformance zone", "empty: U leaves no wall proven within the limits", "");
      } else {
        line("Minimum wall proven (min + U)", e.zone->min_wall);
        line("Maximum wall proven (max - U)", e.zone->max_wall);
        line("Minimum reading proven", e.zone->min_reading);
        line("Maximum reading proven", e.zone->max_reading);
      }
    }
    if (budget_ && e.budget) lines += budget_block(n_, *e.budget);
    return put(lines);
  }
  uncertain_ = e.limits.uncertainty.any();
  if (uncertain_) {
    std::string lines;
    decision_line(lines, n_, e.limits, e.budget ? std::optional(e.budget->expanded) : std::nullopt);
    if (budget_ && e.budget) lines += budget_block(n_, *e.budget);
    put(lines + "\n");
  }
  titles_[0] = n_.title("reading");
  titles_[1] = n_.title("wall");
  titles_[2] = n_.title("inside diameter");
  // Several inputs: a line is of its file, which is named first.
  file_width_ = 0;
  // At least 4, the length of the title "file"; with no inputs it stays 0, which leaves the column
  // out here and in reading().
  for (const std::string_view name : e.inputs) file_width_ = std::max({file_width_, name.size(), std::size_t{4}});
  TextRow row;
  if (origin_ == Origin::kRows) {
    if (file_width_ > 0) row.cell("file", file_width_);
    row.cell("line", 6);
    if (tube_column_) row.cell("tube", 10);
  }
  // These columns and their conditions must match those in reading(), cell for cell.
  for (const std::string& t : titles_) row.cell(t, width_of(t));
  if (uncertain_) row.cell("U", 10);
  if (uncertain_ && budget_) row.cell("p_c", 10);
  row.last("status");
  put(row.done());
}

void TextWriter::reading(const Reading& e) {
  const Verdict& v = e.verdict;
  // budget_due() comes last because it also records the budget as shown. It is true only with an
  // assessment, so the one used here exists. Rows with lengths A, A, B, A get a budget before the
  // first, third and fourth.
  if (budget_ && origin_ == Origin::kRows && budget_due(e, budget_of_)) put(budget_block(n_, v.assessment->budget));
  TextRow row;
  if (origin_ == Origin::kRows) {
    if (file_width_ > 0) row.cell(e.source, file_width_);
    row.cell(std::to_string(e.line), 6);
    if (tube_column_) row.cell(e.tube, 10);
  }
  // A reading that could not be read is shown as it stood.
  const bool as_given = e.row != nullptr && !v.computed();
  row.cell(as_given ? std::string(e.given) : n_.fixed(v.reading), width_of(titles_[0]));
  row.cell(v.computed() ? n_.fixed(v.wall.thickness) : "", width_of(titles_[1]));
  row.cell(v.computed() ? n_.fixed(v.wall.inside_diameter) : "", width_of(titles_[2]));
  if (uncertain_) row.cell(v.assessment ? n_.fixed(v.assessment->budget.expanded) : "", 10);
  if (uncertain_ && budget_) {
    TextNumbers p = n_;
    p.decimals = 4;
    row.cell(v.assessment ? p.fixed(v.assessment->probability) : "", 10);
  }
  // A row's own overdue date takes precedence over the run's mark.
  const std::string overdue = e.overdue_since.empty() ? overdue_ : overdue_mark(e.overdue_since);
  row.last(overdue.empty() ? verdict_text(v) : verdict_text(v) + ", " + overdue);
  put(row.done());
}

// Figures follow only readings given on the command line, and at least two of them: for one, they
// would repeat its row.
void TextWriter::tube(const TubeClosed& e) {
  if (origin_ != Origin::kCommandLine || e.figures.readings() < 2) return;
  put("\n");
  put(tube_figures(n_, e, false, overdue_));
}

// `first_` is shared with lot(), so one blank line parts any two blocks, whichever kind they are,
// and none precedes the first.
void TextSummaryWriter::tube(const TubeClosed& e) {
  if (!first_) put("\n");
  first_ = false;
  put(tube_figures(n_, e, named_, e.overdue_since.empty() ? overdue_ : overdue_mark(e.overdue_since)));
}

void TextSummaryWriter::lot(const LotClosed& e) {
  if (!first_) put("\n");
  first_ = false;
  put(lot_text(n_, e));
}

}  // namespace tubewall
