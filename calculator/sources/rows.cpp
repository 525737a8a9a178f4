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
#include "sources/record.hpp"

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

// A length from its column, read with `decimal`, or from the option when
// the column is absent or the field empty; a fault names what is missing
// or unreadable. The other decimal mark is hinted at only where the file
// may have it: a file separated by ',' has no decimal commas.
std::optional<double> length_of(const csv::Record& r, long column, const std::optional<double>& option,
                                const char* name, const char* remedy, char decimal, bool hint, std::string& fault) {
  const std::string_view text = field(r, column);
  if (text.empty()) {
    if (!option) fault = std::string("no ") + name + ": " + remedy;
    return option;
  }
  const std::optional<double> value = parse_length(text, decimal);
  if (!value)
    fault = std::string("the ") + name + " " + quoted(text) + " is not a length: give " +
            length_forms(hint ? text : std::string_view(), decimal);
  return value;
}

// Where around the tube a row's reading was taken: its angle field as a
// number of degrees, or none. The angle only places the reading in a
// picture, so a field that is not a number leaves the reading unplaced
// rather than failing a row that judges well.
std::optional<double> angle_of(const csv::Record& r, long column) {
  // Most files have no angle column: nothing to read, and nothing to pay.
  const std::string_view text = field(r, column);
  if (text.empty()) return std::nullopt;
  const std::optional<double> degrees = parse_length(text);
  if (!degrees || !std::isfinite(*degrees)) return std::nullopt;
  return degrees;
}

// How the numbers of a file are read: with a decimal mark, and whether a
// refused one is told of the other.
struct Marks {
  char decimal = '.';
  bool hint = false;
};

// The verdict on one data record, and the lengths and limits it was
// judged with.
Verdict judge_record(const csv::Record& r, const Columns& c, const RowSettings& s, const Marks& marks, Tube& lengths,
                     Limits& limits) {
  const char decimal = marks.decimal;
  const bool hint = marks.hint;
  if (!r.error.empty()) return fault_verdict(r.error);
  if (r.fields.size() != c.count)
    return fault_verdict(std::to_string(r.fields.size()) + " fields where the header has " + std::to_string(c.count));
  if (field(r, c.reading).empty()) return fault_verdict("the reading is empty");
  std::string fault;
  const auto reading = length_of(r, c.reading, std::nullopt, "reading", "", decimal, hint, fault);
  if (!fault.empty()) return fault_verdict(std::move(fault));
  const auto anvil =
      length_of(r, c.anvil, s.anvil, "anvil diameter", "give --anvil or an anvil column", decimal, hint, fault);
  if (!fault.empty()) return fault_verdict(std::move(fault), *reading);
  const auto od =
      length_of(r, c.outside, s.outside, "outside diameter", "give --od or an od column", decimal, hint, fault);
  if (!fault.empty()) return fault_verdict(std::move(fault), *reading);
  const Tube tube{*anvil, *od, s.shape};
  lengths = tube;
  if (s.limits.by_rule()) {
    // The tube first: a standard's rule for an impossible OD would mislead.
    if (std::string bad = tube_fault(tube, NumberForm{s.mark, s.decimals}); !bad.empty())
      return fault_verdict(std::move(bad), *reading);
    const std::optional<Limits> own = s.limits.of(*od, s.mark, fault);
    if (!own) return fault_verdict(std::move(fault), *reading);
    limits = *own;
  }
  return judge_reading(tube, *reading, limits, NumberForm{s.mark, s.decimals});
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

// The separator under which the first line names a reading column; none,
// with `fault` set, when more than one of them does. None without a fault
// when none does: the header, read by ',', says what it lacks.
std::optional<char> separator_of(std::string_view line, const std::string& where, std::string& fault) {
  std::string ambiguous;
  const std::optional<char> found = csv::separator_naming(line, "reading", ambiguous);
  if (!ambiguous.empty())
    fault = where + "the header has a reading column when split by " + ambiguous + ": give --separator";
  return found;
}

// The rows of a session's record: each tube's readings still standing,
// tube after tube, wherever in the record they stand; each judged by the
// limits of the command line where it gives any, or else by its own.
void read_record_rows(const RowSettings& s, csv::Reader& reader, const csv::Record& header, const std::string& name,
                      Emitter& emit) {
  const RecordContents record = read_record(reader, header.fields.size());
  const int error = errno;
  Start start;
  start.origin = Origin::kRows;
  start.trace = s.trace;
  start.name = name;
  start.header = &header;
  for (const long line : record.torn) start.notices.push_back(torn_notice(name, line));
  start.tube_column = true;
  start.by_rule = s.limits.by_rule();
  if (!s.limits.by_rule()) start.limits = s.limits.fixed();
  emit.start(start);
  Reading r;
  for (const RecordedTube& tube : record.tubes) {
    for (const std::size_t i : tube.readings) {
      const csv::Record& row = record.rows[i];
      r.row = &row;
      r.line = row.line;
      r.tube = tube.id;
      r.given = row.fields.size() > record_column::kReading ? std::string_view(row.fields[record_column::kReading].text)
                                                            : std::string_view();
      std::optional<Limits> given;
      if (s.limits.limit_walls()) {
        std::string fault;
        const std::optional<double> od = row.fields.size() > record_column::kOutside
                                             ? parse_length(row.fields[record_column::kOutside].text)
                                             : std::nullopt;
        given = s.limits.by_rule() && od ? s.limits.of(*od, s.mark, fault) : std::optional(s.limits.fixed());
        if (!given && fault.empty()) fault = "the row has no od for the rule of its standard";
        if (!fault.empty()) {
          r.verdict = fault_verdict(std::move(fault));
          r.limits = Limits{};
          emit.reading(r);
          continue;
        }
      }
      r.verdict = judge_recorded(row, record.columns, given, NumberForm{s.mark, s.decimals}, r.lengths, r.limits);
      emit.reading(r);
    }
  }
  if (reader.failed()) return emit.end(cannot_read(name, error));
  emit.end();
}

void read_from(const RowSettings& s, std::FILE* in, const std::string& name, Emitter& emit) {
  csv::Reader reader(in);
  if (s.separator) {
    reader.set_separator(*s.separator);
  } else {
    std::string fault;
    const std::optional<char> told = separator_of(reader.first_line(), name + ":1: ", fault);
    if (!fault.empty()) return emit.end(std::move(fault));
    reader.set_separator(told.value_or(','));
  }
  const Marks marks = reader.separator() == ',' ? Marks{'.', false} : Marks{s.decimal, true};
  csv::Record header;
  if (!reader.next(header)) {
    if (reader.failed()) return emit.end(cannot_read(name, errno));
    return emit.end(name + ": no header row: the first row names the columns, one of them reading");
  }
  const std::string where = name + ":" + std::to_string(header.line) + ": ";
  if (!header.error.empty()) return emit.end(where + header.error);
  if (is_record_header(header)) return read_record_rows(s, reader, header, name, emit);
  const Columns columns(header);
  if (columns.reading < 0) return emit.end(where + "no column named reading among " + named(header));

  Start start;
  start.origin = Origin::kRows;
  start.trace = s.trace;
  start.name = name;
  if (!s.limits.by_rule()) start.limits = s.limits.fixed();
  start.by_rule = s.limits.by_rule();
  start.header = &header;
  start.input_mark = marks.decimal;
  start.tube_column = columns.tube >= 0;
  emit.start(start);

  csv::Record record;
  Reading r;
  r.row = &record;
  while (reader.next(record)) {
    r.lengths = Tube{};
    r.limits = start.limits;
    r.verdict = judge_record(record, columns, s, marks, r.lengths, r.limits);
    r.tube = field(record, columns.tube);
    r.line = record.line;
    r.given = field(record, columns.reading);
    r.angle = angle_of(record, columns.angle);
    r.note = field(record, columns.note);
    emit.reading(r);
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
