// Reading a record back.
#include "sources/record.hpp"

#include <algorithm>
#include <iterator>

#include "formats/lengths.hpp"

namespace tubewall {

namespace {

std::string_view column(const csv::Record& row, record_column::Column c) {
  // A torn row may have fewer fields than the record has columns; one past its end reads as empty.
  return c < row.fields.size() ? std::string_view(row.fields[c].text) : std::string_view();
}

// A number of a record, written with '.'; none where the field is empty or
// no number.
std::optional<double> number(const csv::Record& row, record_column::Column c) {
  const std::string_view text = column(row, c);
  return text.empty() ? std::nullopt : parse_length(text);
}

}  // namespace

long reading_number(const csv::Record& row) {
  const std::optional<double> n = number(row, record_column::kNumber);
  // The range is checked before the cast, so the number fits a long; a missing or unusable one
  // gives 0, which no real reading has.
  return n && *n >= 1 && *n < 1e9 ? static_cast<long>(*n) : 0;
}

std::string_view overdue_since(const csv::Record& row, std::size_t columns) {
  if (columns <= record_column::kCalibration || row.fields.size() <= record_column::kCalibration) return {};
  const std::string_view text = row.fields[record_column::kCalibration].text;
  return text.starts_with(kOverdueSince) ? text.substr(kOverdueSince.size()) : std::string_view();
}

bool is_record_header(const csv::Record& header) {
  const std::size_t n = header.fields.size();
  const std::size_t source = source_column(n);
  if (source == 0 && n != kUnsourcedRecordColumns && n != kTracedRecordColumns && n != kVariationRecordColumns &&
      n != kFirstRecordColumns)
    return false;
  // The columns before the source column are the first of kRecordColumns.
  const std::size_t leading = source != 0 ? source : n;
  for (std::size_t i = 0; i < leading; ++i)
    if (header.fields[i].text != kRecordColumns[i]) return false;
  return source == 0 || header.fields[source].text == kRecordColumns[record_column::kSource];
}

std::string torn_notice(std::string_view name, long line) {
  return std::string(name) + ":" + std::to_string(line) +
         ": the row was cut short, as by a crash, before it was shown: it is left out";
}

const RecordedTube* RecordContents::find(std::string_view id) const {
  for (const RecordedTube& t : tubes)
    if (t.id == id) return &t;
  return nullptr;
}

RecordContents read_record(csv::Reader& reader, std::size_t columns) {
  RecordContents record;
  record.columns = columns;
  for (csv::Record row; reader.next(row);) {
    // A crash leaves at most the row it was writing cut short; the next
    // session starts its first row on a line of its own, so a torn row
    // may stand anywhere, with or without a line end.
    if (!row.line_end || row.fields.size() < columns) {
      record.torn.push_back(row.line);
      continue;
    }
    record.rows.push_back(std::move(row));
  }
  for (std::size_t i = 0; i < record.rows.size(); ++i) {
    const csv::Record& row = record.rows[i];
    const std::string id(column(row, record_column::kTube));
    auto tube = std::find_if(record.tubes.begin(), record.tubes.end(), [&](const auto& t) { return t.id == id; });
    if (tube == record.tubes.end()) tube = record.tubes.insert(record.tubes.end(), RecordedTube{id, {}, 1});
    // A malformed row names no tube to go on after.
    if (row.error.empty() && row.fields.size() == columns) record.last_tube = id;
    const long n = reading_number(row);
    if (column(row, record_column::kStatus) == kWithdrawn && row.error.empty()) {
      // The latest reading of its number still standing goes.
      auto& readings = tube->readings;
      const auto it = std::find_if(readings.rbegin(), readings.rend(),
                                   [&](std::size_t r) { return reading_number(record.rows[r]) == n; });
      if (it != readings.rend()) readings.erase(std::next(it).base());
    } else {
      tube->readings.push_back(i);
    }
  }
  // A tube goes on from the number after its last reading standing: a
  // reading taken back gives its number to the next.
  for (RecordedTube& t : record.tubes) {
    long last = 0;
    for (std::size_t r : t.readings) last = std::max(last, reading_number(record.rows[r]));
    t.next_number = last + 1;
    record.readings += static_cast<long>(t.readings.size());
  }
  return record;
}

Verdict judge_recorded(const csv::Record& row, std::size_t columns, const std::optional<Limits>& limits,
                       NumberForm mark, const Limits& judged_with, Tube& lengths, Limits& used) {
  if (!row.error.empty()) return fault_verdict(row.error);
  if (row.fields.size() != columns)
    return fault_verdict(std::to_string(row.fields.size()) + " fields where the record has " + std::to_string(columns));
  const std::optional<double> reading = number(row, record_column::kReading);
  const std::optional<double> anvil = number(row, record_column::kAnvil);
  const std::optional<double> od = number(row, record_column::kOutside);
  if (!reading || !anvil || !od) return fault_verdict("the row has no reading, anvil and od to compute");
  if (limits) {
    used = *limits;
  } else {
    used = Limits{};
    used.min = number(row, record_column::kMinWall);
    used.max = number(row, record_column::kMaxWall);
    if (columns > record_column::kMaxVariation) {
      used.max_variation = number(row, record_column::kMaxVariation);
      if (used.max_variation) used.variation_side = Side{std::nullopt, used.max_variation};
    }
    used.uncertainty = judged_with.uncertainty;
    used.decision = judged_with.decision;
  }
  // A record without the column was written of flat anvils.
  std::optional<AnvilShape> shape = AnvilShape::kFlat;
  if (columns > record_column::kShape) shape = parse_anvil_shape(column(row, record_column::kShape));
  if (!shape)
    return fault_verdict("the row's anvil_shape " + quoted(column(row, record_column::kShape)) +
                         " is none of flat, point and ball");
  lengths = Tube{*anvil, *od, *shape};
  return judge_reading(lengths, *reading, used, mark);
}

}  // namespace tubewall
