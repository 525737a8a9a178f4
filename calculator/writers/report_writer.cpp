// The report as the run goes: the head at the start, a section as each
// tube closes, the overview at the end. Every text from the input, the
// command line or a table of rules goes through markup::append_escaped.
#include "writers/report_writer.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "formats/lengths.hpp"
#include "formats/markup.hpp"
#include "geometry/wall.hpp"
#include "judging/standards.hpp"
#include "platform/platform.hpp"
#include "writers/report_lot.hpp"
#include "writers/report_pictures.hpp"

#ifndef TUBEWALL_VERSION
#error "the build defines TUBEWALL_VERSION from the project's version"
#endif

namespace tubewall {

namespace {

// ---------------------------------------------------------------- the style

// One page setting for A4 and Letter alike: portrait, with margins that
// leave the narrower width (A4's 210 mm) and the shorter height (Letter's
// 279 mm) to every section, which the browser keeps on one page.
constexpr std::string_view kStyle = R"(
:root { color: #111; background: #fff; font: 10pt/1.35 "DejaVu Sans", "Liberation Sans", Arial, sans-serif; }
body { max-width: 186mm; margin: 1.5em auto; padding: 0 1em; }
h1 { font-size: 1.6em; margin: 0 0 0.4em; }
h2 { font-size: 1.25em; margin: 0 0 0.2em; }
p { margin: 0.3em 0; }
.head { display: flex; flex-wrap: wrap; gap: 0 2em; margin: 0 0 1em; }
dl.settings { flex: 1 1 80mm; min-width: 0; display: grid; grid-template-columns: max-content auto; gap: 0.1em 1.2em; margin: 0; align-content: start; }
dl.settings dt { font-weight: bold; }
dl.settings dd { margin: 0; overflow-wrap: anywhere; }
.signature { break-inside: avoid; page-break-inside: avoid; margin: 0 0 1em; }
.signature dl { display: flex; flex-wrap: wrap; gap: 1.1em 1.5em; margin: 0.4em 0 0; }
.signature dl > div { flex: 1 1 45mm; display: flex; gap: 0.6em; }
.signature dt { font-weight: bold; }
.signature dd { flex: 1; margin: 0; min-height: 1.4em; border-bottom: 1px solid #111; }
section { border-top: 1px solid #888; padding: 0.8em 0; }
section.tube { break-inside: avoid; page-break-inside: avoid; }
.about { color: #333; }
.pair { display: flex; flex-wrap: wrap; gap: 0.8em 1.2em; align-items: flex-start; }
.pair > div { flex: 1 1 85mm; min-width: 0; }
svg.section { width: 80mm; height: auto; flex: none; font-size: 10.5px; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; margin: 0 0 0.6em; }
th, td { padding: 0.1em 0.45em; text-align: right; border-bottom: 1px solid #ccc; vertical-align: top; }
thead th { border-bottom: 1.5px solid #555; white-space: nowrap; }
thead th.text { white-space: normal; }
tr { break-inside: avoid; page-break-inside: avoid; }
tr.reason td { padding-left: 2em; }
th.text, td.text { text-align: left; }
table.readings, table.figures { width: 100%; }
tr.flag td, tr.flag th { font-weight: bold; }
td.why { font-weight: normal !important; overflow-wrap: anywhere; min-width: min(7em, 15vw); }
td.id { overflow-wrap: anywhere; min-width: min(6em, 12vw); }
span.day { white-space: nowrap; }
table.figures th { text-align: left; font-weight: normal; white-space: nowrap; }
table.figures tr:last-child th { white-space: normal; overflow-wrap: anywhere; }
tr.flag td:first-child { border-left: 4px solid #000; }
svg.mark { width: 0.85em; height: 0.85em; vertical-align: -0.1em; margin-right: 0.25em; }
svg.bar { width: 52mm; max-width: 100%; height: 4.2mm; vertical-align: middle; }
svg.histogram, svg.chart { width: 88mm; height: auto; flex: none; font-size: 9px; }
a { color: inherit; }
@page { size: portrait; margin: 14mm 12mm; }
@media print {
  :root { font-size: 9pt; line-height: 1.25; }
  body { max-width: none; margin: 0; padding: 0; }
  svg.section { width: 60mm; }
  svg.bar { width: 40mm; }
  th, td { padding: 0.1em 0.3em; }
  section { padding: 0.6em 0; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

// ---------------------------------------------------------------- words

void text(std::string& out, std::string_view t) { markup::append_escaped(out, t); }

// <dt>name</dt><dd>value</dd>, the value escaped.
void item(std::string& out, std::string_view name, std::string_view value) {
  out += "<dt>";
  text(out, name);
  out += "</dt><dd>";
  text(out, value);
  out += "</dd>\n";
}

// "1.8000 to 2.2000 mm", "at least 1.8000 mm", "at most 2.2000 mm", or
// empty for no limits.
std::string limits_words(const Limits& l, const TextNumbers& n) {
  // Head uses this for the window of readings too, by putting the window's two ends into a Limits,
  // so the wording must suit readings as well as walls.
  if (l.min && l.max) return n.fixed(*l.min) + " to " + n.fixed(*l.max) + n.after();
  if (l.min) return "at least " + n.fixed(*l.min) + n.after();
  if (l.max) return "at most " + n.fixed(*l.max) + n.after();
  return {};
}

// The tolerance as given: "±10%" for one of both sides, "+22%/-0" otherwise.
std::string tolerance_words(const Side& plus, const Side& minus, char mark) {
  // Equal sides share one sign: 10% both ways gives "±10%". Otherwise each side is written with
  // its own sign, even where one of them is zero.
  if (plus == minus) return "\u00b1" + side_text(plus, mark);
  return "+" + side_text(plus, mark) + "/-" + side_text(minus, mark);
}

std::string source_words(const Start& e) {
  if (e.origin == Origin::kSession)
    return e.name.empty() ? "a session at the bench"
                          : "a session at the bench, kept in the record " + std::string(e.name);
  if (e.origin != Origin::kRows) return "the command line";
  // Several inputs, read as one day, each named in the order read.
  if (e.inputs.size() > 1) {
    std::string words = "the files ";
    for (std::size_t i = 0; i < e.inputs.size(); ++i) {
      if (i > 0) words += i + 1 == e.inputs.size() ? " and " : ", ";
      words += e.inputs[i] == "standard input" ? "standard input" : std::string(e.inputs[i]);
    }
    return words;
  }
  if (e.name == "standard input") return "standard input";
  return "the file " + std::string(e.name);
}

// The wall that a section's dashed ring stands for, and its name.
std::pair<double, std::string> ring_of(const ReportSettings& s, const Limits& l, const TubeFigures& f) {
  // The first source that exists wins: the wall given, then the limits, then the mean of the
  // walls. The rule's basis changes only the words here, not the number.
  if (s.wall) {
    const bool minimum = l.rule != nullptr && l.rule->basis == Basis::kMinimum;
    return {*s.wall, minimum ? "the minimum wall given" : "the nominal wall"};
  }
  // With limits of 1.8 and 2.2 the ring stands for 2.0, so both edges of the shaded band deviate
  // from it equally.
  if (l.min && l.max) return {(*l.min + *l.max) / 2, "the middle of the limits"};
  if (l.min) return {*l.min, "the minimum wall"};
  if (l.max) return {*l.max, "the maximum wall"};
  // The 0 is a filler for a tube without a computed wall. Section passes no OD to the picture in
  // that case, and the picture then draws neither ring nor band.
  return {f.any() ? f.mean() : 0, "the mean wall"};
}

// A status with its mark: "error: " and the reason where there is one.
std::string status_cell(Status status, const std::string& fault) {
  // The result mixes the icon's markup with words already escaped, so it has to go into a row
  // through Row::markup; Row::cell would escape the icon and show it as text.
  std::string cell = mark_icon(mark_of(status));
  text(cell, fault.empty() ? status_word(status) : status_text(status, fault));
  return cell;
}

// A table row, closed when it goes out of scope; `flag` marks a reading or a
// tube that is not ok.
class Row {
 public:
  // The opening goes into the string at once and the closing only at the end of the scope. Text
  // that belongs after the row must therefore wait until the Row is gone, which is why callers
  // give each Row a block of its own.
  explicit Row(std::string& out, bool flag = false) : out_(out) { out_ += flag ? "<tr class=\"flag\">" : "<tr>"; }
  ~Row() { out_ += "</tr>\n"; }
  // A copy would append a second closing when it was destroyed.
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

  // A cell of copied or computed text, escaped.
  Row& cell(std::string_view t, const char* kind = nullptr) {
    open(kind);
    text(out_, t);
    out_ += "</td>";
    return *this;
  }
  // A cell of markup made here.
  Row& markup(std::string_view m, const char* kind = nullptr) {
    // Nothing is escaped here: a caller that mixes in text from the input escapes that part first,
    // as overview_row does with the tube's ID.
    open(kind);
    out_ += m;
    out_ += "</td>";
    return *this;
  }

 private:
  // The class name goes in unescaped, so it must be a plain word such as the literals the callers
  // pass.
  void open(const char* kind) { out_ += kind ? std::string("<td class=\"") + kind + "\">" : std::string("<td>"); }
  // Held by reference: the string has to outlive the Row, whose destructor still writes to it.
  std::string& out_;
};

// The flag of each pair selects the class that aligns a column of words to the left; without it a
// heading is aligned right, like the numbers under it.
void header_cells(std::string& out, std::initializer_list<std::pair<std::string, bool>> titles) {
  out += "<thead><tr>";
  for (const auto& [title, is_text] : titles) {
    out += is_text ? "<th class=\"text\">" : "<th>";
    text(out, title);
    out += "</th>";
  }
  out += "</tr></thead>\n";
}

// The budget as a table, a row an input with a bar of its contribution,
// the bars in proportion to the largest, then u_c, k and U.
std::string budget_table(const Budget& b, const TextNumbers& n) {
  TextNumbers finer = n;
  finer.decimals = n.decimals + 1;
  double largest = 0;
  for (const Contribution& c : b.contributions()) largest = std::max(largest, c.contribution);
  std::string out = "<table class=\"budget\">\n<caption>";
  text(out, "Uncertainty budget of the wall at the reading " + n.fixed(b.reading) + n.after() +
                " (JCGM 100: u_c is the root sum of squares of the contributions)");
  out +=
      "</caption>\n<thead><tr><th class=\"text\">input</th><th>value</th><th>u</th><th>sensitivity</th>"
      "<th>contribution</th><th></th></tr></thead>\n<tbody>\n";
  for (const Contribution& c : b.contributions()) {
    Row row(out);
    row.cell(input_name(c.input), "text").cell(n.fixed(c.value)).cell(finer.fixed(c.u));
    TextNumbers ratio = n;
    ratio.decimals = 4;
    row.cell(ratio.fixed(c.sensitivity)).cell(finer.fixed(c.contribution));
    // Hidden from a screen reader, which reads the contribution beside it.
    std::string bar =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"bar\" viewBox=\"0 0 200 16\" aria-hidden=\"true\"><title>";
    text(bar, std::string(input_name(c.input)) + ": " + finer.fixed(c.contribution) + n.after());
    bar += "</title><desc>";
    text(bar, "A bar as long beside the others as its contribution beside the largest, " + finer.fixed(largest) +
                  n.after() + ".");
    bar += "</desc><rect x=\"0\" y=\"3\" height=\"10\" fill=\"#5b6f8f\" width=\"";
    append_fixed(bar, largest > 0 ? 200 * c.contribution / largest : 0, 2);
    bar += "\"/></svg>";
    row.markup(bar);
  }
  out += "</tbody>\n</table>\n<p>";
  TextNumbers k = n;
  k.decimals = 2;
  text(out, "u_c = " + finer.fixed(b.combined) + n.after() + ", k = " + k.fixed(b.coverage) +
                ", U = " + n.fixed(b.expanded) + n.after());
  return out + "</p>\n";
}

}  // namespace

// ---------------------------------------------------------------- the writer

ReportWriter::ReportWriter(std::FILE* out, std::string what, ReportSettings settings)
    : StreamWriter(out, what), what_(std::move(what)), s_(std::move(settings)), rows_(scratch_file()) {}

// The scratch file is null when the rows are held in memory instead, and fclose must not be given
// null.
ReportWriter::~ReportWriter() {
  if (rows_ != nullptr) std::fclose(rows_);
}

// The report's own stream comes first. A scratch file that failed is reported under the report's
// name, since the rows lost are the report's. The view points into what_, so it is valid no longer
// than the writer.
std::string_view ReportWriter::failure() const {
  const std::string_view f = StreamWriter::failure();
  return f.empty() && rows_failed_ ? std::string_view(what_) : f;
}

// Rows wait here because the overview stands at the end of the report while tubes close one by
// one. They go to the scratch file, or to held_ where there is none. A short write is only
// remembered; copy_rows and failure act on it later.
void ReportWriter::keep(const std::string& row) {
  if (rows_ == nullptr) {
    held_ += row;
  } else if (std::fwrite(row.data(), 1, row.size(), rows_) != row.size()) {
    rows_failed_ = true;
  }
}

void ReportWriter::head(const Start* e) {
  const TextNumbers& n = s_.numbers;
  const std::string source = e ? source_words(*e) : std::string("nothing that could be read");
  std::string h =
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\" xml:lang=\"en\">\n<head>\n"
      "<meta charset=\"utf-8\"/>\n<title>";
  text(h, "Tube walls: " + source);
  h += "</title>\n<style>";
  h += kStyle;
  // Two blocks side by side where the page allows: what was measured, by
  // whom and with what; then what it was measured against.
  h += "</style>\n</head>\n<body>\n<header>\n<h1>Tube walls</h1>\n<div class=\"head\">\n<dl class=\"settings\">\n";
  item(h, "Made", s_.made.empty() ? "at an unknown time" : s_.made + ", local time");
  item(h, "Program", "tubewall " TUBEWALL_VERSION);
  item(h, "Source", source);
  // Records name who measured what as their rows kept it; any other run,
  // as it was given.
  const Trace* traced = e == nullptr        ? nullptr
                        : e->recorded.any() ? &e->recorded
                        : e->trace.any()    ? &e->trace
                                            : nullptr;
  if (traced != nullptr) {
    // Which order, heat and lot, who measured, and with which gauge.
    const Trace& t = *traced;
    for (const auto& [name, value] : {std::pair{"Order", &t.order}, std::pair{"Heat", &t.heat},
                                      std::pair{"Lot", &t.lot}, std::pair{"Operator", &t.operator_name}})
      if (!value->empty()) item(h, name, *value);
    if (!t.gauge.empty())
      item(h, "Gauge",
           t.gauge + (t.calibrated.empty() ? "" : ", calibrated " + t.calibrated) +
               (t.overdue_since.empty() ? "" : ", " + t.overdue_mark()));
  }
  h += "</dl>\n<dl class=\"settings\">\n";
  if (s_.shape != AnvilShape::kFlat) item(h, "Anvil shape", shape_name(s_.shape));
  const std::string per_row = origin_ == Origin::kRows ? " (unless a row gives its own)" : "";
  const std::string rows_own = origin_ == Origin::kRows ? "each row's own" : "none given";
  item(h, "Anvil", s_.anvil ? n.fixed(*s_.anvil) + n.after() + per_row : rows_own);
  item(h, "OD", s_.outside ? n.fixed(*s_.outside) + n.after() + per_row : rows_own);
  item(h, "Nominal wall", s_.wall ? n.fixed(*s_.wall) + n.after() : "none given");
  if (s_.plus && s_.minus) item(h, "Tolerance", tolerance_words(*s_.plus, *s_.minus, n.mark));
  if (!s_.standard.empty()) item(h, "Standard", s_.standard);
  if (e && e->limits.rule != nullptr)
    item(h, "Rule applied", rule_words(*e->limits.rule, n.mark));
  else if (by_rule_)
    item(h, "Rule applied", "the rule for each tube's OD, named in its section");
  if (e && !by_rule_) {
    const std::string limits = limits_words(e->limits, n);
    // Rows without the run's limits may carry their own, as a record's do:
    // each tube's section gives those that judged it.
    item(h, "Limits",
         !limits.empty()            ? limits
         : origin_ == Origin::kRows ? "each row's own, where it gives them"
                                    : "none");
  }
  if (e && e->limits.max_variation)
    item(h, "Greatest variation", n.fixed(*e->limits.max_variation) + n.after());
  else if (s_.max_variation)
    item(h, "Greatest variation", side_text(*s_.max_variation, n.mark));
  // Without units the lengths are bare numbers, and the head says nothing of units.
  if (!n.units.empty()) item(h, "Units", n.units);
  item(h, "Decimals", std::to_string(n.decimals));
  // The window of readings: the command line's, or that of the anvil and
  // OD given where every row shares fixed limits.
  std::optional<Window> window = e ? e->window : std::nullopt;
  if (e && !window && !by_rule_ && s_.anvil && s_.outside && (e->limits.min || e->limits.max)) {
    const Tube tube{*s_.anvil, *s_.outside, s_.shape};
    if (tube_fault(tube).empty() && rules_fault(tube, e->limits, n.mark).empty()) window = window_of(tube, e->limits);
  }
  if (window && (window->min_reading || window->max_reading)) {
    Limits readings;
    readings.min = window->min_reading;
    readings.max = window->max_reading;
    item(h, "Window of readings", limits_words(readings, n));
  }
  if (e && e->limits.uncertainty.any()) {
    std::string rule = rule_name(e->limits.decision);
    if (e->limits.decision == DecisionRule::kSimple) rule += ": against the limits alone, U shown";
    if (e->limits.decision == DecisionRule::kConformance)
      rule += " (ISO 14253-1, ILAC G8 guarded acceptance): ok only inside the limits narrowed by U";
    if (e->limits.decision == DecisionRule::kNonConformance)
      rule += " (ISO 14253-1): below or above only outside the limits widened by U";
    item(h, "Decision rule", rule);
    // One U where the run has one budget; else each wall has its own, and
    // the head gives the coverage that all of them share.
    if (e->budget)
      item(h, "U", n.fixed(e->budget->expanded) + n.after() + ", k = " + shown(e->budget->coverage, n.mark));
    else
      item(h, "U", "each wall's own, in its tube's table, k = " + shown(e->limits.uncertainty.coverage, n.mark));
  }
  if (e && e->zone && e->limits.decision != DecisionRule::kSimple) {
    Limits proven;
    proven.min = e->zone->min_reading;
    proven.max = e->zone->max_reading;
    item(h, "Window proven",
         e->zone->empty ? "empty: U leaves no wall proven within the limits" : limits_words(proven, n));
  }
  h += "</dl>\n</div>\n";
  // A traced measurement is signed for on paper: the operator's name, if
  // given, and lines for the date and the signature.
  if (traced != nullptr) {
    // A line each, side by side where they fit.
    h += "<div class=\"signature\">\n<p>Inspected by</p>\n<dl>\n";
    for (const auto& [name, value] :
         {std::pair{"Name", traced->operator_name}, {"Date", std::string()}, {"Signature", std::string()}}) {
      h += "<div>";
      item(h, name, value);
      h += "</div>\n";
    }
    h += "</dl>\n</div>\n";
  }
  if (e && s_.budget && e->budget) h += budget_table(*e->budget, n);
  h += "</header>\n";
  put(h);
  started_ = true;
}

// A status cell, marked where the gauge was overdue as every output marks
// each of its results: a record's row or tube by its own gauge's state
// then, `own_since`, where that was past its due date.
std::string ReportWriter::status(Status status, const std::string& fault, std::string_view own_since) const {
  std::string cell = status_cell(status, fault);
  append_overdue(cell, overdue_mark(own_since));
  return cell;
}

// ", calibration overdue since 2026-12-01", its date kept whole on one line
// in a narrow column: the result's `own` mark, else the run's gauge's;
// nothing where the gauge was in calibration.
void ReportWriter::append_overdue(std::string& cell, const std::string& own) const {
  const std::string& mark = own.empty() ? overdue_ : own;
  if (mark.empty()) return;
  const std::size_t date = mark.rfind(' ') + 1;
  text(cell, ", " + mark.substr(0, date));
  cell += "<span class=\"day\">";
  text(cell, mark.substr(date));
  cell += "</span>";
}

void ReportWriter::start(const Start& e) {
  origin_ = e.origin;
  overdue_ = e.trace.overdue_mark();
  by_rule_ = e.by_rule;
  tube_column_ = e.tube_column;
  head(&e);
}

void ReportWriter::reading(const Reading& e) {
  ReportReading r;
  r.verdict = e.verdict;
  r.angle = e.angle;
  r.given = e.given;
  r.note = e.note;
  r.line = e.line;
  r.number = e.number;
  r.overdue = overdue_mark(e.overdue_since);
  readings_.push_back(std::move(r));
}

// A reading taken back at the bench is no reading of the tube.
void ReportWriter::withdrawal(const Withdrawal& e) {
  // Searched from the back, so the latest reading with that number is the one found. A number that
  // is not there leaves the list as it was.
  const auto taken =
      std::find_if(readings_.rbegin(), readings_.rend(), [&](const ReportReading& r) { return r.number == e.number; });
  // The base of a reverse iterator lies one place after the element it refers to, hence the step
  // before base(). With three readings and the last one taken, base() alone would be the end,
  // which erase does not accept; after the step it is index 2.
  if (taken != readings_.rend()) readings_.erase(std::next(taken).base());
}

void ReportWriter::tube(const TubeClosed& e) {
  const long number = ++tubes_;
  const Status status = e.verdict.status;
  if (status == Status::kOk) ++tube_counts_[0];
  if (has(status, Status::kInconclusive)) ++tubes_inconclusive_;
  for (const auto& [flag, index] :
       {std::pair{Status::kBelow, 1}, {Status::kAbove, 2}, {Status::kVariation, 3}, {Status::kError, 4}})
    if (has(status, flag)) ++tube_counts_[index];
  const bool drawn = number <= kTubesDrawn || status != Status::kOk;
  if (drawn)
    section(e, number);
  else
    ++undrawn_;
  overview_row(e, number, drawn);
  readings_.clear();
}

void ReportWriter::lot(const LotClosed& e) { put(lot_section(e, s_.numbers, ++lots_)); }

// The tube's name as its heading has it, and as a sentence names it.
std::pair<std::string, std::string> ReportWriter::names(std::string_view id) const {
  // An ID that is empty is worth mentioning only where the rows have a column for it. Without that
  // column the tube simply has no name.
  if (!id.empty()) return {"Tube " + std::string(id), "tube " + std::string(id)};
  if (origin_ == Origin::kRows && tube_column_) return {"Tube with an empty ID", "the tube with an empty ID"};
  return {"The tube", "the tube"};
}

// The readings, each as it was judged; the columns that some reading of
// the tube fills.
std::string ReportWriter::readings_table(const TubeClosed& e) const {
  const TextNumbers& n = s_.numbers;
  const TubeFigures& f = e.figures;
  std::string out;
  const bool lines = origin_ == Origin::kRows;
  const bool angles = std::any_of(readings_.begin(), readings_.end(), [](const auto& r) { return r.angle; });
  const bool notes = std::any_of(readings_.begin(), readings_.end(), [](const auto& r) { return !r.note.empty(); });
  const bool uncertain = f.largest_expanded().has_value();
  out += "<table class=\"readings\">\n<thead><tr><th>#</th>";
  if (lines) out += "<th>line</th>";
  if (angles) out += "<th>angle (\u00b0)</th>";
  for (const char* title : {"reading", "wall"}) {
    out += "<th>";
    text(out, n.title(title));
    out += "</th>";
  }
  if (uncertain) out += "<th>U</th>";
  out += "<th class=\"text\">status</th>";
  if (notes) out += "<th class=\"text\">note</th>";
  out += "</tr></thead>\n<tbody>\n";
  const int columns = 4 + lines + angles + notes + uncertain;
  for (std::size_t i = 0; i < readings_.size(); ++i) {
    const ReportReading& r = readings_[i];
    const Verdict& v = r.verdict;
    {
      Row row(out, v.status != Status::kOk);
      row.cell(std::to_string(i + 1));
      if (lines) row.cell(std::to_string(r.line));
      if (angles) row.cell(r.angle ? shown(*r.angle, n.mark) : std::string());
      // A reading that could not be read is shown as it stood.
      row.cell(!v.computed() && !r.given.empty() ? r.given : n.fixed(v.reading));
      row.cell(v.computed() ? n.fixed(v.wall.thickness) : std::string());
      if (uncertain) row.cell(v.assessment ? n.fixed(v.assessment->budget.expanded) : std::string());
      if (v.assessment) {
        // The verdict with the limit it is near, p_c in its tooltip.
        std::string p = "p_c ";
        append_fixed(p, v.assessment->probability, 4, n.mark);
        std::string cell = mark_icon(mark_of(v.status));
        text(cell, verdict_text(v));
        append_overdue(cell, r.overdue);
        out += "<td class=\"text\" title=\"";
        text(out, p);
        out += "\">" + cell + "</td>";
      } else {
        std::string cell = status_cell(v.status, {});
        append_overdue(cell, r.overdue);
        row.markup(cell, "text");
      }
      if (notes) row.cell(r.note, "text why");
    }
    // The reason is a sentence: it gets the row's whole width below it.
    if (!v.computed()) {
      out += "<tr class=\"reason\"><td class=\"text why\" colspan=\"" + std::to_string(columns) + "\">";
      text(out, v.fault);
      out += "</td></tr>\n";
    }
  }
  out += "</tbody>\n</table>\n";
  return out;
}

void ReportWriter::section(const TubeClosed& e, long number) {
  const TextNumbers& n = s_.numbers;
  const TubeFigures& f = e.figures;
  const auto [heading, name] = names(e.id);
  const std::optional<double> outside = f.outside();
  const auto [ring, ring_words] = ring_of(s_, e.limits, f);

  std::string out = "<section class=\"tube\" id=\"tube-" + std::to_string(number) + "\">\n<h2>";
  text(out, heading);
  out += "</h2>\n<p class=\"about\">";
  std::string about = "Tube " + std::to_string(number) + " of the run";
  if (outside) about += " \u00b7 OD " + n.fixed(*outside) + n.after();
  about += " \u00b7 " + std::to_string(readings_.size()) + (readings_.size() == 1 ? " reading" : " readings");
  if (const std::string l = limits_words(e.limits, n); !l.empty()) about += " \u00b7 limits " + l;
  if (e.limits.rule != nullptr) about += " \u00b7 rule " + rule_words(*e.limits.rule, n.mark);
  text(out, about);
  out += "</p>\n<div class=\"pair\">\n";
  const std::optional<double> guard =
      e.limits.decision != DecisionRule::kSimple ? f.largest_expanded() : std::optional<double>();
  out += section_picture(Section{name, &readings_, outside, ring, ring_words, e.limits, &n, guard});
  // A table of notes or of overdue marks takes the section's whole width
  // below the picture, where its words wrap in a few lines; any other beside it.
  const bool wide = !overdue_.empty() || std::any_of(readings_.begin(), readings_.end(), [](const auto& r) {
    return !r.note.empty() || !r.overdue.empty();
  });
  const std::string readings = readings_table(e);
  out += "\n<div>\n";
  if (!wide) out += readings;

  // The tube's figures; those it cannot have, without a wall, left out.
  out += "<table class=\"figures\">\n<tbody>\n";
  const auto figure = [&](const char* title, const std::string& value) {
    if (value.empty()) return;
    out += "<tr><th>";
    text(out, title);
    out += "</th><td>";
    text(out, value);
    out += "</td></tr>\n";
  };
  const auto length = [&](double v) { return f.any() ? n.fixed(v) + n.after() : std::string(); };
  figure("Readings", std::to_string(f.readings()));
  figure("Walls computed", std::to_string(f.walls()));
  figure("Mean wall", length(f.mean()));
  figure("Smallest wall", length(f.smallest()));
  figure("Largest wall", length(f.largest()));
  figure("Variation (largest - smallest)", length(f.variation()));
  const std::optional<double> percent = f.variation_percent();
  figure("Variation, % of the mean", f.any() && percent ? n.fixed(*percent) + " %" : std::string());
  if (const std::optional<double> inside = f.inside_diameter())
    figure("Inside diameter from the mean wall", length(*inside));
  figure("Maximum variation", variation_limit_text(n, e.limits));
  if (e.limits.uncertainty.any()) {
    figure("Decision rule", rule_name(e.limits.decision));
    if (f.largest_expanded()) figure("U, the largest of the walls", n.fixed(*f.largest_expanded()) + n.after());
  }
  out += e.verdict.status == Status::kOk ? "<tr>" : "<tr class=\"flag\">";
  out += "<th>";
  text(out, "Status of " + name);
  out += "</th><td class=\"text\">" + status(e.verdict.status, e.verdict.fault, e.overdue_since) + "</td></tr>\n";
  out += "</tbody>\n</table>\n</div>\n</div>\n";
  if (wide) out += readings;
  out += "</section>\n";
  put(out);
}

void ReportWriter::overview_row(const TubeClosed& e, long number, bool drawn) {
  const TextNumbers& n = s_.numbers;
  const TubeFigures& f = e.figures;
  const auto length = [&](double v) { return f.any() ? n.fixed(v) : std::string(); };
  std::string out;
  {
    Row row(out, e.verdict.status != Status::kOk);
    row.cell(std::to_string(number));
    std::string id;
    if (drawn) id = "<a href=\"#tube-" + std::to_string(number) + "\">";
    text(id, e.id.empty() ? names(e.id).second : e.id);
    if (drawn) id += "</a>";
    row.markup(id, "text id");
    row.cell(std::to_string(f.readings()));
    row.cell(length(f.smallest())).cell(length(f.mean())).cell(length(f.largest()));
    row.markup(walls_bar(f, e.limits, n));
    row.markup(status(e.verdict.status, e.verdict.fault, e.overdue_since), "text why");
  }
  keep(out);
}

void ReportWriter::end(const End& e) {
  if (!started_) head(nullptr);
  const TextNumbers& n = s_.numbers;
  std::string out = "<section class=\"overview\" id=\"overview\">\n<h2>Overview</h2>\n";
  if (tubes_ > 0) {
    out +=
        "<p>Each bar runs from a tube's smallest wall to its largest, and the tick stands at its mean, on the "
        "shaded band of its limits. A tube outside its limits or with errors is marked, and in bold.</p>\n"
        "<table class=\"tubes\">\n";
    header_cells(out, {{"#", false},
                       {"tube", true},
                       {"readings", false},
                       {n.title("smallest"), false},
                       {n.title("mean"), false},
                       {n.title("largest"), false},
                       {"walls against the limits", true},
                       {"status", true}});
    out += "<tbody>\n";
    put(out);
    out.clear();
    copy_rows();
    out += "</tbody>\n</table>\n";
  }
  if (undrawn_ > 0)
    out += "<p>From tube " + std::to_string(kTubesDrawn + 1) +
           " on, only the tubes outside their limits or with errors have a section: " + std::to_string(undrawn_) +
           (undrawn_ == 1 ? " tube within the limits is" : " tubes within the limits are") +
           " listed here alone.</p>\n";

  // The counts of each status, of the tubes and of their readings.
  const Tally& t = e.tally;
  out += "<table class=\"counts\">\n";
  header_cells(out, {{"", true},
                     {"ok", false},
                     {"below", false},
                     {"above", false},
                     {"variation", false},
                     {"error", false},
                     {"all", false}});
  out += "<tbody>\n";
  {
    Row row(out);
    row.cell("tubes", "text");
    for (const long c : tube_counts_) row.cell(std::to_string(c));
    row.cell(std::to_string(tubes_));
  }
  {
    Row row(out);
    row.cell("readings", "text");
    for (const long c : {t.ok, t.below, t.above}) row.cell(std::to_string(c));
    row.cell("");
    row.cell(std::to_string(t.errors));
    row.cell(std::to_string(t.readings()));
  }
  out += "</tbody>\n</table>\n";
  // Inconclusive walls are none of the columns above: they have a line of
  // their own, which says whether the rule accepts them.
  if (t.inconclusive > 0 || tubes_inconclusive_ > 0) {
    out += "<p class=\"inconclusive\">";
    text(out, "Inconclusive, within U of a limit: " + std::to_string(tubes_inconclusive_) +
                  (tubes_inconclusive_ == 1 ? " tube, " : " tubes, ") + std::to_string(t.inconclusive) +
                  (t.inconclusive == 1 ? " reading" : " readings") +
                  (t.unproven > 0 ? ", not accepted under the conformance rule" : ", not rejected under its rule"));
    out += "</p>\n";
  }
  if (!e.failure.empty()) {
    out += "<p class=\"failure\"><strong>";
    text(out, tubes_ > 0 ? "The run stopped: " + e.failure : "The run could not start: " + e.failure);
    out += "</strong></p>\n";
  }
  out += "</section>\n</body>\n</html>\n";
  put(out);
  StreamWriter::end(e);
}

// The overview's rows, from the scratch file or from memory, into the
// report in blocks.
void ReportWriter::copy_rows() {
  if (rows_ == nullptr) {
    put(held_);
    held_.clear();
    return;
  }
  // C requires a flush or a seek between writing to a stream and reading from it. If either fails,
  // no rows are copied.
  if (std::fflush(rows_) != 0 || std::fseek(rows_, 0, SEEK_SET) != 0) rows_failed_ = true;
  char block[16 * 1024];
  // The flag is tested first, so after a failed write in keep() nothing is read back and the table
  // stays without rows, while failure() reports it. Copying by blocks keeps the memory used
  // independent of the number of tubes.
  for (std::size_t got; !rows_failed_ && (got = std::fread(block, 1, sizeof block, rows_)) > 0;)
    put(std::string_view(block, got));
  // A read of nothing means either the end or an error; only ferror tells them apart.
  if (std::ferror(rows_)) rows_failed_ = true;
}

}  // namespace tubewall
