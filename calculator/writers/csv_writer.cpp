// CSV records, each assembled and handed to the stream in one write: a
// million rows are a million writes, not ten million.
#include "writers/csv_writer.hpp"

#include <initializer_list>
#include <string_view>

#include "formats/csv.hpp"
#include "formats/lengths.hpp"

namespace tubewall {

namespace {

void end_record(std::string& record) { record += csv::kLineEnd; }

// Appends the fields, separated, to the record.
void append_fields(std::string& record, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (std::string_view f : fields) {
    if (!first) record += ',';
    csv::append_field(record, f);
    first = false;
  }
}

std::string record_of(std::initializer_list<std::string_view> fields) {
  std::string record;
  append_fields(record, fields);
  end_record(record);
  return record;
}

std::string fixed(double value, int decimals) {
  std::string s;
  append_fixed(s, value, decimals);
  return s;
}

std::string fixed(const std::optional<double>& value, int decimals) {
  return value ? fixed(*value, decimals) : std::string();
}

// ",min_wall,max_wall" of a reading's limits, at the end of its record.
void append_limits(std::string& record, const Limits& limits, int decimals) {
  record += ',';
  if (limits.min) append_fixed(record, *limits.min, decimals);
  record += ',';
  if (limits.max) append_fixed(record, *limits.max, decimals);
}

}  // namespace

void CsvWriter::start(const Start& e) {
  origin_ = e.origin;
  limits_ = e.by_rule;
  const std::string_view limit_titles = limits_ ? ",min_wall,max_wall" : "";
  switch (origin_) {
    case Origin::kWindow: {
      const Window& w = *e.window;
      put(record_of({"min_wall", "max_wall", "min_reading", "max_reading"}));
      put(record_of({fixed(w.min_wall, decimals_), fixed(w.max_wall, decimals_), fixed(w.min_reading, decimals_),
                     fixed(w.max_reading, decimals_)}));
      return;
    }
    case Origin::kCommandLine:
      record_ = "reading,wall,inside_diameter,status";
      record_ += limit_titles;
      end_record(record_);
      return put(record_);
    case Origin::kRows: {
      // The input's own titles, quoted as they stood, then the results'.
      columns_ = e.header->fields.size();
      record_.clear();
      for (const csv::Field& f : e.header->fields) {
        csv::append_field(record_, f.text, f.quoted);
        record_ += ',';
      }
      record_ += "wall,inside_diameter,status";
      record_ += limit_titles;
      end_record(record_);
      return put(record_);
    }
  }
}

void CsvWriter::reading(const Reading& e) {
  const Verdict& v = e.verdict;
  record_.clear();
  if (origin_ != Origin::kRows) {
    const std::string wall = v.computed() ? fixed(v.wall.thickness, decimals_) : "";
    const std::string inside = v.computed() ? fixed(v.wall.inside_diameter, decimals_) : "";
    append_fields(record_, {fixed(v.reading, decimals_), wall, inside, status_text(v.status, v.fault)});
    if (limits_) append_limits(record_, e.limits, decimals_);
    end_record(record_);
    return put(record_);
  }
  // The input's fields as they stood, as many as the header has, so that
  // no column shifts; then the computed ones.
  const std::vector<csv::Field>& fields = e.row->fields;
  for (std::size_t i = 0; i < columns_; ++i) {
    if (i < fields.size()) csv::append_field(record_, fields[i].text, fields[i].quoted);
    record_ += ',';
  }
  if (v.computed()) {
    append_fixed(record_, v.wall.thickness, decimals_);
    record_ += ',';
    append_fixed(record_, v.wall.inside_diameter, decimals_);
    record_ += ',';
    record_ += status_word(v.status);
  } else {
    record_ += ",,";
    csv::append_field(record_, status_text(v.status, v.fault));
  }
  if (limits_) append_limits(record_, e.limits, decimals_);
  end_record(record_);
  put(record_);
}

void CsvSummaryWriter::start(const Start&) {
  put(record_of({"tube", "readings", "mean_wall", "min_wall", "max_wall", "variation", "variation_percent",
                 "inside_diameter", "status"}));
}

void CsvSummaryWriter::tube(const TubeClosed& e) {
  const TubeFigures& f = e.figures;
  const auto length = [&](double v) { return f.any() ? fixed(v, decimals_) : std::string(); };
  put(record_of({e.id, std::to_string(f.readings()), length(f.mean()), length(f.smallest()), length(f.largest()),
                 length(f.variation()), fixed(f.variation_percent(), decimals_), length(f.inside_diameter()),
                 status_text(e.verdict.status, e.verdict.fault)}));
}

}  // namespace tubewall
