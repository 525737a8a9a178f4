// Rows of a CSV file, read one at a time, so that memory follows the
// longest row, never the number of rows.
#include "sources/rows.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "formats/csv.hpp"
#include "formats/lengths.hpp"
#include "judging/gauges.hpp"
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

// One input of the day: open, its separator told, its header read, and,
// where it is a record, read whole.
struct DayInput {
  std::string name;  // in messages: "standard input" or its path
  std::FILE* file = nullptr;
  bool owned = false;  // opened here, and closed here
  std::unique_ptr<csv::Reader> reader;
  csv::Record header;
  Marks marks;
  std::optional<RecordContents> record;
  int error = 0;  // errno as the record's reading left it

  DayInput() = default;
  DayInput(const DayInput&) = delete;
  DayInput& operator=(const DayInput&) = delete;
  ~DayInput() {
    if (owned) std::fclose(file);
  }
};

// Opens the input of `path`, `in` for "-", up to its first row; the
// failure, or empty.
std::string open_input(const RowSettings& s, const std::string& path, std::FILE* in, DayInput& input) {
  if (path == "-") {
    read_bytes_as_they_are(in);
    input.name = "standard input";
    input.file = in;
  } else {
    input.name = path;
    input.file = std::fopen(path.c_str(), "rb");
    if (input.file == nullptr) return "cannot open '" + path + "': " + std::strerror(errno);
    input.owned = true;
  }
  input.reader = std::make_unique<csv::Reader>(input.file);
  csv::Reader& reader = *input.reader;
  if (s.separator) {
    reader.set_separator(*s.separator);
  } else {
    std::string fault;
    const std::optional<char> told = separator_of(reader.first_line(), input.name + ":1: ", fault);
    if (!fault.empty()) return fault;
    reader.set_separator(told.value_or(','));
  }
  input.marks = reader.separator() == ',' ? Marks{'.', false} : Marks{s.decimal, true};
  csv::Record& header = input.header;
  if (!reader.next(header)) {
    if (reader.failed()) return cannot_read(input.name, errno);
    return input.name + ": no header row: the first row names the columns, one of them reading";
  }
  const std::string where = input.name + ":" + std::to_string(header.line) + ": ";
  if (!header.error.empty()) return where + header.error;
  if (is_record_header(header)) {
    input.record = read_record(reader, header.fields.size());
    input.error = errno;
    return {};
  }
  if (Columns(header).reading < 0) return where + "no column named reading among " + named(header);
  if (s.since || s.until)
    return where + "--since and --until take the readings of a session's record by their time, and this is no record";
  return {};
}

// Whether the inputs read as one day: records all, of whatever release, or
// files of the same columns as the first; the failure, or empty.
std::string same_columns(const DayInput& first, const DayInput& later) {
  if (first.record && later.record) return {};
  std::vector<std::string_view> a, b;
  for (const csv::Field& f : first.header.fields) a.push_back(f.text);
  for (const csv::Field& f : later.header.fields) b.push_back(f.text);
  if (a == b && !later.record) return {};
  return later.name + ":" + std::to_string(later.header.line) + ": its columns are not those of " + quoted(first.name) +
         ": the inputs of one day are records, or have the same columns";
}

// Whether a row of a record is one that the day keeps: of the gauge asked
// for, and taken from --since to --until, by the local date of its time.
bool kept_row(const RowSettings& s, const csv::Record& row, std::size_t columns) {
  if (s.gauge) {
    if (columns <= record_column::kGauge || row.fields.size() <= record_column::kGauge) return false;
    if (row.fields[record_column::kGauge].text != *s.gauge) return false;
  }
  if (!s.since && !s.until) return true;
  const std::string_view time =
      row.fields.size() > record_column::kTime ? std::string_view(row.fields[record_column::kTime].text) : "";
  const std::optional<Day> day = parse_day(time.substr(0, 10));
  if (!day) return false;
  return (!s.since || *day >= *s.since) && (!s.until || *day <= *s.until);
}

// A reading of a record's row, judged by the limits of the command line
// where it gives any, or else by its own.
void record_reading(const RowSettings& s, const DayInput& input, const RecordedTube& tube, const csv::Record& row,
                    Emitter& emit) {
  Reading r;
  r.row = &row;
  r.line = row.line;
  r.source = input.name;
  r.tube = tube.id;
  r.given = row.fields.size() > record_column::kReading ? std::string_view(row.fields[record_column::kReading].text)
                                                        : std::string_view();
  r.overdue_since = overdue_since(row, input.record->columns);
  if (input.record->columns > record_column::kLot && row.fields.size() > record_column::kLot) {
    r.recorded_trace.emplace();
    for (std::size_t t = 0; t < r.recorded_trace->size(); ++t)
      (*r.recorded_trace)[t] = row.fields[record_column::kGauge + t].text;
  }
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
      return emit.reading(r);
    }
  }
  r.verdict = judge_recorded(row, input.record->columns, given, NumberForm{s.mark, s.decimals}, s.limits.fixed(),
                             r.lengths, r.limits);
  emit.reading(r);
}

// The readings of the records, tube after tube, each tube's readings still
// standing from every record in the order the records were given, wherever
// in them they stand.
std::string read_records(const RowSettings& s, const std::vector<std::unique_ptr<DayInput>>& inputs, Emitter& emit) {
  std::vector<std::string_view> ids;
  for (const auto& input : inputs)
    for (const RecordedTube& t : input->record->tubes)
      if (std::find(ids.begin(), ids.end(), t.id) == ids.end()) ids.push_back(t.id);
  for (const std::string_view id : ids)
    for (const auto& input : inputs) {
      const RecordedTube* tube = input->record->find(id);
      if (tube == nullptr) continue;
      for (const std::size_t i : tube->readings) {
        const csv::Record& row = input->record->rows[i];
        if (kept_row(s, row, input->record->columns)) record_reading(s, *input, *tube, row, emit);
      }
    }
  for (const auto& input : inputs)
    if (input->reader->failed()) return cannot_read(input->name, input->error);
  return {};
}

// The rows of a file that is no record, one at a time; the failure, or
// empty.
std::string read_file_rows(const RowSettings& s, DayInput& input, Emitter& emit) {
  const Columns columns(input.header);
  csv::Record record;
  Reading r;
  r.row = &record;
  r.source = input.name;
  Limits limits;
  if (!s.limits.by_rule()) limits = s.limits.fixed();
  while (input.reader->next(record)) {
    r.lengths = Tube{};
    r.limits = limits;
    r.verdict = judge_record(record, columns, s, input.marks, r.lengths, r.limits);
    r.tube = field(record, columns.tube);
    r.line = record.line;
    r.given = field(record, columns.reading);
    r.angle = angle_of(record, columns.angle);
    r.note = field(record, columns.note);
    emit.reading(r);
  }
  // errno is taken before the last tube is written, which may change it.
  if (input.reader->failed()) return cannot_read(input.name, errno);
  return {};
}

// Who measured what with which gauge, as the rows of records kept it:
// each field's values, each once, in the order first read.
class RecordedTrace {
 public:
  void add(const csv::Record& row) {
    for (std::size_t f = 0; f < kFields.size(); ++f) {
      const record_column::Column c = kFields[f];
      const std::string_view value = c < row.fields.size() ? std::string_view(row.fields[c].text) : "";
      if (!value.empty() && std::find(values_[f].begin(), values_[f].end(), value) == values_[f].end())
        values_[f].emplace_back(value);
    }
  }
  // The trace of them, each field's values joined by ", ".
  Trace joined() const {
    Trace t;
    std::string* const fields[] = {&t.gauge, &t.operator_name, &t.order, &t.heat, &t.lot};
    for (std::size_t f = 0; f < kFields.size(); ++f)
      for (const std::string& value : values_[f]) *fields[f] += (fields[f]->empty() ? "" : ", ") + value;
    return t;
  }

 private:
  static constexpr std::array kFields = {record_column::kGauge, record_column::kOperator, record_column::kOrder,
                                         record_column::kHeat, record_column::kLot};
  std::array<std::vector<std::string>, kFields.size()> values_;
};

}  // namespace

void read_rows(const RowSettings& s, std::FILE* in, Writer& to) {
  Emitter emit(to);
  std::vector<std::unique_ptr<DayInput>> inputs;
  std::vector<std::string> paths = {s.path};
  paths.insert(paths.end(), s.more_paths.begin(), s.more_paths.end());
  for (const std::string& path : paths) {
    auto input = std::make_unique<DayInput>();
    std::string fault = open_input(s, path, in, *input);
    if (fault.empty() && !inputs.empty()) fault = same_columns(*inputs.front(), *input);
    if (!fault.empty()) return emit.end(std::move(fault));
    inputs.push_back(std::move(input));
  }
  const DayInput& first = *inputs.front();
  Start start;
  start.origin = Origin::kRows;
  start.trace = s.trace;
  start.name = first.name;
  // By rule, the fixed limits are none, but for the uncertainty's inputs.
  start.limits = s.limits.fixed();
  start.by_rule = s.limits.by_rule();
  start.header = &first.header;
  start.input_mark = first.marks.decimal;
  start.tube_column = Columns(first.header).tube >= 0;
  if (inputs.size() > 1)
    for (const auto& input : inputs) start.inputs.push_back(input->name);
  if (first.record) {
    // The widest record's columns: the rows of a narrower one stand short.
    for (const auto& input : inputs)
      if (input->header.fields.size() > start.header->fields.size()) start.header = &input->header;
    start.tube_column = true;
    start.input_mark = '.';
    // Each row keeps its gauge's state when it was taken; today's is not theirs.
    start.trace.overdue_since.clear();
    RecordedTrace recorded;
    for (const auto& input : inputs) {
      for (const long line : input->record->torn) start.notices.push_back(torn_notice(input->name, line));
      for (const RecordedTube& tube : input->record->tubes)
        for (const std::size_t i : tube.readings) {
          const csv::Record& row = input->record->rows[i];
          if (!kept_row(s, row, input->record->columns)) continue;
          if (!overdue_since(row, input->record->columns).empty()) start.overdue_rows = true;
          recorded.add(row);
        }
    }
    start.recorded = recorded.joined();
    // What the run gives stands in the place of what the rows kept: the
    // gauge asked for, with its calibration in the register.
    for (const auto& [own, kept] :
         {std::pair{&start.trace.gauge, &start.recorded.gauge},
          std::pair{&start.trace.operator_name, &start.recorded.operator_name},
          std::pair{&start.trace.order, &start.recorded.order}, std::pair{&start.trace.heat, &start.recorded.heat},
          std::pair{&start.trace.lot, &start.recorded.lot},
          std::pair{&start.trace.calibrated, &start.recorded.calibrated}})
      if (!own->empty()) *kept = *own;
  }
  emit.start(start);
  if (first.record) return emit.end(read_records(s, inputs, emit));
  for (const auto& input : inputs)
    if (std::string failure = read_file_rows(s, *input, emit); !failure.empty()) return emit.end(std::move(failure));
  emit.end();
}

}  // namespace tubewall
