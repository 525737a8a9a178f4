// CSV records, each assembled and handed to the stream in one write: a
// million rows are a million writes, not ten million.
#include "writers/csv_writer.hpp"

#include <initializer_list>
#include <string_view>

#include "formats/csv.hpp"
#include "formats/lengths.hpp"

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

std::string record_of(char separator, std::initializer_list<std::string_view> fields) {
  std::string record;
  append_fields(record, separator, fields);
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

void CsvWriter::start(const Start& e) {
  origin_ = e.origin;
  limits_ = e.by_rule;
  const char sep = form_.separator;
  switch (origin_) {
    case Origin::kWindow: {
      const Window& w = *e.window;
      put(record_of(sep, {"min_wall", "max_wall", "min_reading", "max_reading"}));
      put(record_of(sep, {number(form_, w.min_wall), number(form_, w.max_wall), number(form_, w.min_reading),
                          number(form_, w.max_reading)}));
      return;
    }
    case Origin::kCommandLine:
    case Origin::kSession:
      record_.clear();
      append_fields(record_, sep, {"reading", "wall", "inside_diameter", "status"});
      break;
    case Origin::kRows:
      // The input's own titles, quoted as they stood, then the results'.
      columns_ = e.header->fields.size();
      record_.clear();
      for (const csv::Field& f : e.header->fields) {
        csv::append_field(record_, f.text, f.quoted, sep);
        record_ += sep;
      }
      append_fields(record_, sep, {"wall", "inside_diameter", "status"});
      break;
  }
  if (limits_) append_fields(record_, sep, {"min_wall", "max_wall"}, true);
  record_ += csv::kLineEnd;
  put(record_);
}

void CsvWriter::reading(const Reading& e) {
  const Verdict& v = e.verdict;
  const char sep = form_.separator;
  record_.clear();
  if (origin_ == Origin::kRows) {
    // The input's fields as they stood, as many as the header has, so that
    // no column shifts, quoted as the separator needs; then the computed
    // ones.
    const std::vector<csv::Field>& fields = e.row->fields;
    for (std::size_t i = 0; i < columns_; ++i) {
      if (i < fields.size()) csv::append_field(record_, fields[i].text, fields[i].quoted, sep);
      record_ += sep;
    }
  } else {
    append_number(record_, form_, v.reading);
    record_ += sep;
  }
  if (v.computed()) {
    append_number(record_, form_, v.wall.thickness);
    record_ += sep;
    append_number(record_, form_, v.wall.inside_diameter);
    record_ += sep;
    record_ += status_word(v.status);
  } else {
    record_ += sep;
    record_ += sep;
    csv::append_field(record_, status_text(v.status, v.fault), false, sep);
  }
  if (limits_) append_fields(record_, sep, {number(form_, e.limits.min), number(form_, e.limits.max)}, true);
  record_ += csv::kLineEnd;
  put(record_);
}

void CsvSummaryWriter::start(const Start&) {
  put(record_of(form_.separator, {"tube", "readings", "mean_wall", "min_wall", "max_wall", "variation",
                                  "variation_percent", "inside_diameter", "status"}));
}

void CsvSummaryWriter::tube(const TubeClosed& e) {
  const TubeFigures& f = e.figures;
  const auto length = [&](double v) { return f.any() ? number(form_, v) : std::string(); };
  put(record_of(form_.separator, {e.id, std::to_string(f.readings()), length(f.mean()), length(f.smallest()),
                                  length(f.largest()), length(f.variation()), number(form_, f.variation_percent()),
                                  length(f.inside_diameter()), status_text(e.verdict.status, e.verdict.fault)}));
}

}  // namespace tubewall
