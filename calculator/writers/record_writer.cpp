// Rows of the record, each kept before it is shown.
#include "writers/record_writer.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>

#include "formats/csv.hpp"
#include "formats/lengths.hpp"
#include "formats/record_format.hpp"
#include "platform/platform.hpp"

namespace tubewall {

namespace {

// The comma comes first and is written even without a value, so an absent number leaves an empty
// field and later columns stay in place.
void number(std::string& row, const std::optional<double>& value) {
  row += ',';
  if (value) append_exact(row, *value);
}

// time,tube,reading_number,angle: the start of each row.
std::string row_of(std::string_view tube, long reading_number, const std::optional<double>& angle) {
  // The clock is read as the row is built; the event's own fields supply only the tube, number and
  // angle.
  std::string row = local_iso8601(std::time(nullptr));
  row += ',';
  csv::append_field(row, tube);
  row += ',' + std::to_string(reading_number);
  number(row, angle);
  return row;
}

}  // namespace

void RecordWriter::start(const Start& e) {
  // Kept because readings do not carry the trace, yet each row wide enough for it repeats it.
  trace_ = e.trace;
  if (fresh_) {
    std::string header;
    for (std::size_t i = 0; i < columns_; ++i)
      (header += i ? "," : "") +=
          kRecordColumns[i == source_column(columns_) ? std::size_t{record_column::kSource} : i];
    keep(std::move(header));
  }
  // A further start then writes no second header.
  fresh_ = false;
}

void RecordWriter::reading(const Reading& e) {
  const Verdict& v = e.verdict;
  std::string row = row_of(e.tube, e.number, e.angle);
  // The reading as it was typed, so that its last zeros still tell the
  // gauge's resolution; its value where the source gives no text.
  row += ',';
  if (!e.given.empty())
    row += e.given;
  else
    append_exact(row, v.reading);
  number(row, e.lengths.anvil);
  number(row, e.lengths.outside);
  // A reading with no computed wall leaves wall and inside diameter empty, and its fault goes in
  // the status field.
  number(row, v.computed() ? std::optional(v.wall.thickness) : std::nullopt);
  number(row, v.computed() ? std::optional(v.wall.inside_diameter) : std::nullopt);
  number(row, e.limits.min);
  number(row, e.limits.max);
  row += ',';
  csv::append_field(row, v.computed() ? status_word(v.status) : "error: " + v.fault);
  // Each group from here on is written only if the file's width reaches it, so a resumed record
  // keeps its own column count.
  if (columns_ > record_column::kMaxVariation) number(row, e.limits.max_variation);
  if (columns_ > record_column::kShape) {
    (row += ',') += shape_name(e.lengths.shape);
    for (const std::string* text : {&trace_.gauge, &trace_.operator_name, &trace_.order, &trace_.heat, &trace_.lot})
      csv::append_field(row += ',', *text);
    csv::append_field(row += ',', calibration_text(trace_.overdue_since));
  }
  if (columns_ > record_column::kDecision) {
    // Without an assessment both uncertainty fields stay empty, but the decision rule is still
    // named.
    const Assessment* a = v.assessment ? &*v.assessment : nullptr;
    number(row, a ? std::optional(a->budget.combined) : std::nullopt);
    number(row, a ? std::optional(a->budget.expanded) : std::nullopt);
    (row += ',') += rule_name(e.limits.decision);
  }
  if (source_column(columns_) != 0) row += e.from_gauge ? ",gauge" : ",typed";
  keep(std::move(row));
}

void RecordWriter::withdrawal(const Withdrawal& e) {
  std::string row = row_of(e.tube, e.number, e.angle);
  // Eight commas leave seven fields empty, from the reading to the maximum limit, and put the word
  // in the status column. The commas below must match the groups that reading() writes.
  row += ",,,,,,,,withdrawn";
  if (columns_ > record_column::kMaxVariation) row += ',';
  if (columns_ > record_column::kShape) row += ",,,,,,,";
  if (columns_ > record_column::kDecision) row += ",,,";
  if (source_column(columns_) != 0) row += ',';
  keep(std::move(row));
}

void RecordWriter::keep(std::string row) {
  // After the first failure nothing more is written, and its message stays.
  if (!failure_.empty()) return;
  // A torn row keeps its place, and this one starts on a line of its own.
  std::string line(torn_ ? csv::kLineEnd : std::string_view());
  line += row;
  line += csv::kLineEnd;
  // Cleared so that an older error is not given as the reason; if it stays 0, the message names
  // none.
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || !sync_(file_)) {
    const int error = errno;
    failure_ = "the record " + quoted(name_) + (error ? std::string(": ") + std::strerror(error) : std::string());
    return;
  }
  torn_ = false;
}

}  // namespace tubewall
