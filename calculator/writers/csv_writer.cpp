// CSV records, each assembled and handed to the stream in one write: a
// million rows are a million writes, not ten million.
#include "writers/csv_writer.hpp"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "formats/csv.hpp"
#include "formats/lengths.hpp"
#include "formats/record_format.hpp"
#include "judging/standards.hpp"

namespace tubewall {

namespace {

// Appends the fields to the record, each quoted as the separator needs and
// the first after a separator where the record holds fields already.
void append_fields(std::string& record, char separator, std::initializer_list<std::string_view> fields,
                   bool after = false) {
  for (std::string_view f : fields) {
    if (after) record += separator;
    csv::append_field(record, f, false, separator);
    after = true;
  }
}

// The record of `fields`, and of the trace's values after them where given.
std::string record_of(char separator, std::initializer_list<std::string_view> fields,
                      const std::array<std::string, std::size(kTraceColumns)>* trace = nullptr) {
  std::string record;
  append_fields(record, separator, fields);
  if (trace != nullptr)
    for (const std::string& value : *trace) append_fields(record, separator, {value}, true);
  record += csv::kLineEnd;
  return record;
}

void append_number(std::string& record, const CsvForm& form, double value) {
  append_fixed(record, value, form.decimals, form.mark);
}

std::string number(const CsvForm& form, const std::optional<double>& value) {
  std::string s;
  if (value) append_number(s, form, *value);
  return s;
}

}  // namespace

namespace {

using Slot = CsvWriter::Slot;

// The computed columns, in the order that those the input lacks follow it.
// The names held in place, not pointed to: constant data, which the
// dynamic loader need not relocate when the program starts.
struct Computed {
  char name[16];
  Slot slot;
};
constexpr Computed kComputed[] = {{"wall", Slot::kWall},
                                  {"inside_diameter", Slot::kInside},
                                  {"status", Slot::kStatus},
                                  {"min_wall", Slot::kMin},
                                  {"max_wall", Slot::kMax}};

// The columns of a wall's uncertainty, last in a record, so that a script
// that reads the columns before them by place reads them as before.
constexpr Computed kUncertainty[] = {
    {"u", Slot::kU}, {"U", Slot::kExpanded}, {"decision", Slot::kDecision}, {"p_c", Slot::kP}};

}  // namespace

void CsvWriter::start(const Start& e) {
  origin_ = e.origin;
  const bool limits = e.by_rule;
  const char sep = form_.separator;
  record_.clear();
  slots_.clear();
  switch (origin_) {
    case Origin::kWindow: {
      const Window& w = *e.window;
      if (!e.zone) {
        put(record_of(sep, {"min_wall", "max_wall", "min_reading", "max_reading"}));
        put(record_of(sep, {number(form_, w.min_wall), number(form_, w.max_wall), number(form_, w.min_reading),
                            number(form_, w.max_reading)}));
        return;
      }
      // The zone of conformance follows, empty fields where U empties it.
      const ConformanceWindow& z = *e.zone;
      put(record_of(sep, {"min_wall", "max_wall", "min_reading", "max_reading", "decision", "min_wall_proven",
                          "max_wall_proven", "min_reading_proven", "max_reading_proven"}));
      put(record_of(
          sep, {number(form_, w.min_wall), number(form_, w.max_wall), number(form_, w.min_reading),
                number(form_, w.max_reading), rule_name(e.limits.decision),
                number(form_, z.empty ? std::nullopt : z.min_wall), number(form_, z.empty ? std::nullopt : z.max_wall),
                number(form_, z.min_reading), number(form_, z.max_reading)}));
      return;
    }
    case Origin::kCommandLine:
    case Origin::kSession:
      append_fields(record_, sep, {"reading", "wall", "inside_diameter", "status"});
      if (limits) append_fields(record_, sep, {"min_wall", "max_wall"}, true);
      break;
    case Origin::kRows: {
      // The input's own titles, quoted as they stood, then the computed
      // columns it lacks. The first column of a computed name holds it.
      input_mark_ = e.input_mark;
      bool placed[std::size(kComputed)] = {};
      // A record's columns of the uncertainty hold this run's, where it has
      // one, as its other computed columns do.
      bool placed_uncertainty[std::size(kUncertainty)] = {};
      for (const csv::Field& f : e.header->fields) {
        if (!slots_.empty()) record_ += sep;
        csv::append_field(record_, f.text, f.quoted, sep);
        Slot slot = is_number_column(f.text) ? Slot::kNumber : Slot::kCopy;
        for (std::size_t c = 0; c < std::size(kComputed); ++c)
          if (!placed[c] && f.text == kComputed[c].name) {
            placed[c] = true;
            slot = kComputed[c].slot;
          }
        for (std::size_t c = 0; c < std::size(kUncertainty) && e.limits.uncertainty.any(); ++c)
          if (!placed_uncertainty[c] && f.text == kUncertainty[c].name) {
            placed_uncertainty[c] = true;
            slot = kUncertainty[c].slot;
          }
        slots_.push_back(slot);
      }
      // The limits follow only where a standard gives each tube its own.
      for (std::size_t c = 0; c < std::size(kComputed); ++c) {
        const bool limit = kComputed[c].slot == Slot::kMin || kComputed[c].slot == Slot::kMax;
        if (placed[c] || (limit && !limits)) continue;
        append_fields(record_, sep, {kComputed[c].name}, true);
        slots_.push_back(kComputed[c].slot);
      }
      if (e.limits.uncertainty.any())
        for (std::size_t c = 0; c < std::size(kUncertainty); ++c) {
          if (placed_uncertainty[c]) continue;
          append_fields(record_, sep, {kUncertainty[c].name}, true);
          slots_.push_back(kUncertainty[c].slot);
        }
      break;
    }
  }
  uncertain_ = e.limits.uncertainty.any();
  if (uncertain_ && origin_ != Origin::kRows)
    for (const Computed& c : kUncertainty) append_fields(record_, sep, {c.name}, true);
  limits_ = limits;
  // Who measured what with which gauge follows, where the run was told;
  // a column the input's rows have of their own keeps theirs.
  trace_ = trace_values(e.trace);
  traced_.clear();
  if (e.trace.any())
    for (std::size_t t = 0; t < std::size(kTraceColumns); ++t) {
      const std::string_view name = kTraceColumns[t];
      if (origin_ == Origin::kRows && std::any_of(e.header->fields.begin(), e.header->fields.end(),
                                                  [&](const csv::Field& f) { return f.text == name; }))
        continue;
      append_fields(record_, sep, {name}, true);
      traced_.push_back(t);
    }
  record_ += csv::kLineEnd;
  put(record_);
}

void CsvWriter::append(Slot slot, const Reading& e, std::size_t column) {
  const Verdict& v = e.verdict;
  const char sep = form_.separator;
  switch (slot) {
    case Slot::kCopy:
    case Slot::kNumber: {
      const std::vector<csv::Field>& fields = e.row->fields;
      if (column >= fields.size()) return;  // a short row keeps its columns in place
      const csv::Field& f = fields[column];
      if (slot == Slot::kNumber)
        if (const std::optional<std::string> number = remarked(f.text, input_mark_, form_.mark))
          return csv::append_field(record_, *number, false, sep);
      return csv::append_field(record_, f.text, f.quoted, sep);
    }
    case Slot::kWall:
      if (v.computed()) append_number(record_, form_, v.wall.thickness);
      return;
    case Slot::kInside:
      if (v.computed()) append_number(record_, form_, v.wall.inside_diameter);
      return;
    case Slot::kStatus:
      csv::append_field(record_, v.computed() ? status_word(v.status) : status_text(v.status, v.fault), false, sep);
      return;
    case Slot::kMin:
      if (e.limits.min) append_number(record_, form_, *e.limits.min);
      return;
    case Slot::kMax:
      if (e.limits.max) append_number(record_, form_, *e.limits.max);
      return;
    case Slot::kU:
      if (v.assessment) append_fixed(record_, v.assessment->budget.combined, form_.decimals + 1, form_.mark);
      return;
    case Slot::kExpanded:
      if (v.assessment) append_number(record_, form_, v.assessment->budget.expanded);
      return;
    case Slot::kDecision: record_ += rule_name(e.limits.decision); return;
    case Slot::kP:
      if (v.assessment) append_fixed(record_, v.assessment->probability, 4, form_.mark);
      return;
  }
}

void CsvWriter::reading(const Reading& e) {
  const Verdict& v = e.verdict;
  const char sep = form_.separator;
  record_.clear();
  if (origin_ == Origin::kRows) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (i > 0) record_ += sep;
      append(slots_[i], e, i);
    }
    for (const std::size_t t : traced_) append_fields(record_, sep, {trace_[t]}, true);
    record_ += csv::kLineEnd;
    return put(record_);
  }
  append_number(record_, form_, v.reading);
  for (const Slot slot : {Slot::kWall, Slot::kInside, Slot::kStatus}) {
    record_ += sep;
    append(slot, e, 0);
  }
  if (limits_)
    for (const Slot slot : {Slot::kMin, Slot::kMax}) {
      record_ += sep;
      append(slot, e, 0);
    }
  if (uncertain_)
    for (const Computed& c : kUncertainty) {
      record_ += sep;
      append(c.slot, e, 0);
    }
  for (const std::size_t t : traced_) append_fields(record_, sep, {trace_[t]}, true);
  record_ += csv::kLineEnd;
  put(record_);
}

void CsvSummaryWriter::start(const Start& e) {
  uncertain_ = e.limits.uncertainty.any();
  std::string record;
  append_fields(record, form_.separator,
                {"tube", "readings", "walls_computed", "mean_wall", "smallest_wall", "largest_wall", "variation",
                 "variation_percent", "inside_diameter", "min_wall", "max_wall", "max_variation", "max_variation_given",
                 "status"});
  // The tube's largest U and the rule, as in the records of readings; then
  // who measured what with which gauge, where the run says.
  if (uncertain_) append_fields(record, form_.separator, {"U", "decision"}, true);
  trace_.reset();
  calibration_ = false;
  if (e.trace.any()) {
    trace_ = trace_values(e.trace);
    for (const char* name : kTraceColumns) append_fields(record, form_.separator, {name}, true);
  } else if (e.overdue_rows) {
    calibration_ = true;
    append_fields(record, form_.separator, {kTraceColumns[kCalibrationColumn]}, true);
  }
  put(record += csv::kLineEnd);
}

void CsvSummaryWriter::tube(const TubeClosed& e) {
  const TubeFigures& f = e.figures;
  const Limits& l = e.limits;
  const auto length = [&](double v) { return f.any() ? number(form_, v) : std::string(); };
  std::string record;
  append_fields(
      record, form_.separator,
      {e.id, std::to_string(f.readings()), std::to_string(f.walls()), length(f.mean()), length(f.smallest()),
       length(f.largest()), length(f.variation()), number(form_, f.variation_percent()),
       number(form_, f.inside_diameter()), number(form_, l.min), number(form_, l.max), number(form_, l.max_variation),
       variation_words(l, form_.mark), status_text(e.verdict.status, e.verdict.fault)});
  if (uncertain_)
    append_fields(record, form_.separator, {number(form_, f.largest_expanded()), rule_name(l.decision)}, true);
  // A tube of a record's rows is marked by their gauges' states then, and
  // names who measured what as its first row does.
  const std::string own = calibration_text(e.overdue_since);
  if (trace_)
    for (std::size_t t = 0; t < trace_->size(); ++t) {
      const std::string& value = t == kCalibrationColumn ? (own.empty() ? (*trace_)[t] : own)
                                 : e.recorded_trace      ? (*e.recorded_trace)[t]
                                                         : (*trace_)[t];
      append_fields(record, form_.separator, {value}, true);
    }
  if (calibration_) append_fields(record, form_.separator, {own}, true);
  put(record += csv::kLineEnd);
}

}  // namespace tubewall
