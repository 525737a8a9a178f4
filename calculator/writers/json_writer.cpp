// JSON Lines, a line assembled and handed to the stream in one write.
#include "writers/json_writer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "formats/json.hpp"
#include "formats/lengths.hpp"
#include "judging/standards.hpp"
#include "writers/lot_writers.hpp"

namespace tubewall {

namespace {

// Appends `"key":`, after a comma where the object holds members already.
void key(std::string& line, std::string_view name) {
  // The first key after an opening brace takes no comma; a later one does, also after a nested "}"
  // or "]". The line must already hold a character, since back() on an empty string is undefined.
  if (line.back() != '{') line += ',';
  json::append_string(line, name);
  line += ':';
}

void number(std::string& line, std::string_view name, std::optional<double> value, int decimals) {
  key(line, name);
  json::append_number(line, value, decimals);
}

void string(std::string& line, std::string_view name, std::string_view value) {
  key(line, name);
  json::append_string(line, value);
}

// "status":"...", and "error":"..." with an error's reason.
void status(std::string& line, Status s, const std::string& fault) {
  string(line, "status", status_word(s));
  if (has(s, Status::kError)) string(line, "error", fault);
}

void rule(std::string& line, const Limits& limits) {
  if (limits.rule != nullptr) string(line, "rule", rule_words(*limits.rule));
}

// {"budget":{"reading":..,"inputs":[{"input":"mpe","value":..,"u":..,
// "sensitivity":..,"contribution":..}],"u_c":..,"k":..,"U":..}}, a line.
std::string budget_line(const Budget& b, int decimals) {
  std::string line = "{";
  key(line, "budget");
  line += '{';
  number(line, "reading", b.reading, decimals);
  key(line, "inputs");
  line += '[';
  for (const Contribution& c : b.contributions()) {
    // key() places commas only between the members of an object, so the objects of this array get
    // theirs here, before all but the first.
    if (line.back() != '[') line += ',';
    line += '{';
    string(line, "input", input_name(c.input));
    number(line, "value", c.value, decimals);
    // The uncertainties behind the result carry one decimal more than the lengths: with decimals
    // 4, u, the contributions and u_c are given 5 places and U 4.
    number(line, "u", c.u, decimals + 1);
    number(line, "sensitivity", c.sensitivity, 4);
    number(line, "contribution", c.contribution, decimals + 1);
    line += '}';
  }
  line += ']';
  number(line, "u_c", b.combined, decimals + 1);
  number(line, "k", b.coverage, 2);
  number(line, "U", b.expanded, decimals);
  line += "}}\n";
  return line;
}

// Who measured what with which gauge, each key only where it was given;
// the calibration that of a result's own gauge where `own_since`, the due
// date that a record's row was taken past, says it lapsed, and the rest a
// record's tube's own where `recorded` holds them and the run has a trace,
// as the CSV summary has its columns.
void traced(std::string& line, const Trace& trace, std::string_view own_since = {},
            const std::array<std::string, kCalibrationColumn>* recorded = nullptr) {
  auto values = trace_values(trace);
  if (!own_since.empty()) values[kCalibrationColumn] = calibration_text(own_since);
  // These values replace the run's own, even with an empty one, which then drops its key below.
  // The array ends before kCalibrationColumn, so the calibration chosen above stays.
  if (recorded != nullptr && trace.any())
    for (std::size_t t = 0; t < recorded->size(); ++t) values[t] = (*recorded)[t];
  for (std::size_t t = 0; t < values.size(); ++t)
    if (!values[t].empty()) string(line, kTraceColumns[t], values[t]);
}

}  // namespace

// Stores what reading() needs, so it must come first. For a run of rows it sorts the header into
// columns with keys of their own and those for "fields". Then the budget line goes out, if asked
// for and present, and for a window its one line, which is built whole here.
void JsonWriter::start(const Start& e) {
  origin_ = e.origin;
  trace_ = e.trace;
  tube_column_ = e.tube_column;
  limits_ = e.by_rule;
  input_mark_ = e.input_mark;
  files_ = !e.inputs.empty();
  fields_.clear();
  if (origin_ == Origin::kRows) {
    // Every column but those that have keys of their own.
    bool tube = false, reading = false;
    const std::vector<csv::Field>& header = e.header->fields;
    for (std::size_t i = 0; i < header.size(); ++i) {
      const std::string& name = header[i].text;
      bool& own = name == "tube" ? tube : reading;
      // Only the first column of each name is taken as the tube or the reading: with the header
      // tube,reading,reading the second "reading" goes on to "fields". For other names `own`
      // refers to the reading flag, but the name test keeps it from being set.
      if ((name == "tube" || name == "reading") && !own) {
        own = true;
        continue;
      }
      // Limits that come as columns of the input count as well as those by rule: either column
      // turns on both limit keys for every line.
      if (name == "min_wall" || name == "max_wall") limits_ = true;
      if (name == "wall" || name == "inside_diameter" || name == "status" || name == "min_wall" || name == "max_wall")
        continue;
      // A record's columns of the uncertainty are this run's keys, where it
      // has one.
      if (e.limits.uncertainty.any() && (name == "u" || name == "U" || name == "decision")) continue;
      const bool seen = std::any_of(fields_.begin(), fields_.end(), [&](const Field& f) { return f.name == name; });
      const bool number = name == "angle" || name == "anvil" || name == "od" || name == "max_variation";
      if (!seen) fields_.push_back(Field{i, name, number});
    }
  }
  uncertain_ = e.limits.uncertainty.any();
  if (budget_ && e.budget) put(budget_line(*e.budget, decimals_));
  if (origin_ != Origin::kWindow) return;
  const Window& w = *e.window;
  line_.clear();
  line_ += '{';
  number(line_, "min_wall", w.min_wall, decimals_);
  number(line_, "max_wall", w.max_wall, decimals_);
  number(line_, "min_reading", w.min_reading, decimals_);
  number(line_, "max_reading", w.max_reading, decimals_);
  if (e.limits.max_variation) number(line_, "max_variation", e.limits.max_variation, decimals_);
  if (e.limits.variation_side) string(line_, "max_variation_given", variation_words(e.limits));
  rule(line_, e.limits);
  if (e.zone) {
    string(line_, "decision", rule_name(e.limits.decision));
    const bool empty = e.zone->empty;
    // An empty zone proves no wall, so both wall bounds become null instead of figures that look
    // usable; the reading bounds are passed on as the zone holds them.
    number(line_, "min_wall_proven", empty ? std::nullopt : e.zone->min_wall, decimals_);
    number(line_, "max_wall_proven", empty ? std::nullopt : e.zone->max_wall, decimals_);
    number(line_, "min_reading_proven", e.zone->min_reading, decimals_);
    number(line_, "max_reading_proven", e.zone->max_reading, decimals_);
  }
  line_ += "}\n";
  put(line_);
}

void JsonWriter::reading(const Reading& e) {
  const Verdict& v = e.verdict;
  // The budget goes out as a line of its own, ahead of the reading's. The assessment is read here
  // without a test, so budget_due() must hold only for a reading that has one.
  if (budget_ && origin_ == Origin::kRows && budget_due(e, budget_of_))
    put(budget_line(v.assessment->budget, decimals_));
  const auto computed = [&](double value) { return v.computed() ? std::optional(value) : std::nullopt; };
  line_.clear();
  line_ += '{';
  if (origin_ == Origin::kRows) {
    if (tube_column_) string(line_, "tube", e.tube);
    if (files_) string(line_, "file", e.source);
    key(line_, "line");
    line_ += std::to_string(e.line);
  }
  // Tested apart from the wall: a reading that was read but whose wall could not be computed shows
  // its number beside a null wall.
  number(line_, "reading", v.read ? std::optional(v.reading) : std::nullopt, decimals_);
  number(line_, "wall", computed(v.wall.thickness), decimals_);
  number(line_, "inside_diameter", computed(v.wall.inside_diameter), decimals_);
  status(line_, v.status, v.fault);
  if (limits_) {
    number(line_, "min_wall", e.limits.min, decimals_);
    number(line_, "max_wall", e.limits.max, decimals_);
  }
  if (uncertain_) {
    // Without an assessment u, U and p_c are null, but their keys stay and the decision is still
    // named, so a script finds them on a failed line too.
    const Assessment* a = v.assessment ? &*v.assessment : nullptr;
    number(line_, "u", a ? std::optional(a->budget.combined) : std::nullopt, decimals_ + 1);
    number(line_, "U", a ? std::optional(a->budget.expanded) : std::nullopt, decimals_);
    string(line_, "decision", rule_name(e.limits.decision));
    number(line_, "p_c", a ? std::optional(a->probability) : std::nullopt, 4);
    if (a && has(v.status, Status::kInconclusive))
      string(line_, "near", a->zone == Zone::kNearMinimum ? "minimum" : "maximum");
  }
  if (origin_ == Origin::kRows) {
    key(line_, "fields");
    line_ += '{';
    const std::vector<csv::Field>& row = e.row->fields;
    for (const Field& f : fields_) {
      // A row can be shorter than the header: one of 3 fields has no column 3, counted from 0, and
      // that key is left out instead of reading past the end.
      if (f.column >= row.size()) continue;
      const std::string& text = row[f.column].text;
      const std::optional<double> value = f.number ? parse_length(text, input_mark_) : std::nullopt;
      // Text that gives no number stays the string it was, and so does an infinite or NaN value,
      // which JSON has no number for.
      if (value && std::isfinite(*value)) {
        key(line_, f.name);
        append_exact(line_, *value);
      } else {
        string(line_, f.name, text);
      }
    }
    line_ += '}';
  }
  traced(line_, trace_, e.overdue_since);
  line_ += "}\n";
  put(line_);
}

void JsonSummaryWriter::tube(const TubeClosed& e) {
  const TubeFigures& f = e.figures;
  // These figures are plain doubles with no mark of their own for "none", so f.any() decides
  // between the number and null.
  const auto figure = [&](double value) { return f.any() ? std::optional(value) : std::nullopt; };
  std::string line = "{";
  key(line, "tube");
  // An unnamed tube is null, while a named one with an empty field stays "", so the two can be
  // told apart.
  if (named_)
    json::append_string(line, e.id);
  else
    line += "null";
  key(line, "readings");
  line += std::to_string(f.readings());
  key(line, "walls_computed");
  line += std::to_string(f.walls());
  number(line, "mean_wall", figure(f.mean()), decimals_);
  number(line, "smallest_wall", figure(f.smallest()), decimals_);
  number(line, "largest_wall", figure(f.largest()), decimals_);
  number(line, "variation", figure(f.variation()), decimals_);
  number(line, "variation_percent", f.variation_percent(), decimals_);
  number(line, "inside_diameter", f.inside_diameter(), decimals_);
  number(line, "min_wall", e.limits.min, decimals_);
  number(line, "max_wall", e.limits.max, decimals_);
  number(line, "max_variation", e.limits.max_variation, decimals_);
  if (e.limits.variation_side) string(line, "max_variation_given", variation_words(e.limits));
  status(line, e.verdict.status, e.verdict.fault);
  rule(line, e.limits);
  if (e.limits.uncertainty.any()) {
    number(line, "U", f.largest_expanded(), decimals_);
    string(line, "decision", rule_name(e.limits.decision));
  }
  // A tube of a record's rows is marked by their gauges' states then.
  traced(line, trace_, e.overdue_since, e.recorded_trace);
  line += "}\n";
  put(line);
}

void JsonSummaryWriter::lot(const LotClosed& e) { put(lot_json(e, decimals_)); }

}  // namespace tubewall
