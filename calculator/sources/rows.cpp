// Rows of a CSV file, read one at a time, so that memory follows the
// longest row, never the number of rows.
#include "sources/rows.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>

#include "formats/csv.hpp"
#include "formats/lengths.hpp"
#include "platform/platform.hpp"
#include "sources/emitter.hpp"

namespace tubewall {

namespace {

// Where the recognised columns stand in the header; -1 where absent.
struct Columns {
  long reading = -1, anvil = -1, outside = -1, tube = -1, angle = -1, note = -1;
  std::size_t count = 0;

  explicit Columns(const csv::Record& header) : count(header.fields.size()) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::string& name = header.fields[i].text;
      long* column = name == "reading" ? &reading
                     : name == "anvil" ? &anvil
                     : name == "od"    ? &outside
                     : name == "tube"  ? &tube
                     : name == "angle" ? &angle
                     : name == "note"  ? &note
                                       : nullptr;
      if (column != nullptr && *column < 0) *column = static_cast<long>(i);  // the first of a name counts
    }
  }
};

std::string_view field(const csv::Record& r, long column) {
  if (column < 0 || static_cast<std::size_t>(column) >= r.fields.size()) return {};
  return r.fields[static_cast<std::size_t>(column)].text;
}

// A length from its column, or from the option when the column is absent
// or the field empty; a fault names what is missing or unreadable.
std::optional<double> length_of(const csv::Record& r, long column, const std::optional<double>& option,
                                const char* name, const char* remedy, std::string& fault) {
  const std::string_view text = field(r, column);
  if (text.empty()) {
    if (!option) fault = std::string("no ") + name + ": " + remedy;
    return option;
  }
  const std::optional<double> value = parse_length(text);
  if (!value)
    fault = std::string("the ") + name + " " + quoted(text) + " is not a length: give " + length_forms({}, '.');
  return value;
}

// Where around the tube a row's reading was taken: its angle field as a
// number of degrees, or none. The angle only places the reading in a
// picture, so a field that is not a number leaves the reading unplaced
// rather than failing a row that judges well.
std::optional<double> angle_of(const csv::Record& r, long column) {
  const std::optional<double> degrees = parse_length(field(r, column));
  if (!degrees || !std::isfinite(*degrees)) return std::nullopt;
  return degrees;
}

// The verdict on one data record, and the outside diameter and limits it
// was judged with.
Verdict judge_record(const csv::Record& r, const Columns& c, const RowSettings& s, double& outside, Limits& limits) {
  if (!r.error.empty()) return fault_verdict(r.error);
  if (r.fields.size() != c.count)
    return fault_verdict(std::to_string(r.fields.size()) + " fields where the header has " + std::to_string(c.count));
  if (field(r, c.reading).empty()) return fault_verdict("the reading is empty");
  std::string fault;
  const auto reading = length_of(r, c.reading, std::nullopt, "reading", "", fault);
  if (!fault.empty()) return fault_verdict(std::move(fault));
  const auto anvil = length_of(r, c.anvil, s.anvil, "anvil diameter", "give --anvil or an anvil column", fault);
  if (!fault.empty()) return fault_verdict(std::move(fault));
  const auto od = length_of(r, c.outside, s.outside, "outside diameter", "give --od or an od column", fault);
  if (!fault.empty()) return fault_verdict(std::move(fault));
  outside = *od;
  const Tube tube{*anvil, *od};
  // The tube first: a standard's rule for an impossible OD would mislead.
  if (std::string bad = tube_fault(tube, s.mark); !bad.empty()) return fault_verdict(std::move(bad), *reading);
  const std::optional<Limits> own = s.limits.of(*od, s.mark, fault);
  if (!own) return fault_verdict(std::move(fault), *reading);
  limits = *own;
  return judge_reading(tube, *reading, limits, s.mark);
}

// The columns that a header names, for a message: "'tube;reading'" says at
// once that the file is not separated by commas.
std::string named(const csv::Record& header) {
  std::string names;
  for (std::size_t i = 0; i < header.fields.size() && i < 8; ++i)
    names += (i ? ", " : "") + quoted(header.fields[i].text);
  if (header.fields.size() > 8) names += ", ...";
  return names;
}

// What a failed read says; `error` is errno as the read left it.
std::string cannot_read(const std::string& name, int error) {
  return "cannot read " + name + (error ? std::string(": ") + std::strerror(error) : std::string());
}

void read_from(const RowSettings& s, std::FILE* in, const std::string& name, Emitter& emit) {
  csv::Reader reader(in);
  csv::Record header;
  if (!reader.next(header)) {
    if (reader.failed()) return emit.end(cannot_read(name, errno));
    return emit.end(name + ": no header row: the first row names the columns, one of them reading");
  }
  const std::string where = name + ":" + std::to_string(header.line) + ": ";
  if (!header.error.empty()) return emit.end(where + header.error);
  const Columns columns(header);
  if (columns.reading < 0) return emit.end(where + "no column named reading among " + named(header));

  Start start;
  start.origin = Origin::kRows;
  start.name = name;
  if (!s.limits.by_rule()) start.limits = s.limits.fixed();
  start.by_rule = s.limits.by_rule();
  start.header = &header;
  start.tube_column = columns.tube >= 0;
  emit.start(start);

  csv::Record record;
  Reading r;
  r.row = &record;
  while (reader.next(record)) {
    double outside = 0;
    r.limits = start.limits;
    r.verdict = judge_record(record, columns, s, outside, r.limits);
    r.tube = field(record, columns.tube);
    r.line = record.line;
    r.given = field(record, columns.reading);
    r.angle = angle_of(record, columns.angle);
    r.note = field(record, columns.note);
    emit.reading(r, outside);
  }
  // errno is taken before the last tube is written, which may change it.
  if (reader.failed()) return emit.end(cannot_read(name, errno));
  emit.end();
}

}  // namespace

void read_rows(const RowSettings& s, std::FILE* in, Writer& to) {
  Emitter emit(to);
  if (s.path == "-") {
    read_bytes_as_they_are(in);
    return read_from(s, in, "standard input", emit);
  }
  std::FILE* file = std::fopen(s.path.c_str(), "rb");
  if (file == nullptr) return emit.end("cannot open '" + s.path + "': " + std::strerror(errno));
  read_from(s, file, s.path, emit);
  std::fclose(file);
}

}  // namespace tubewall
