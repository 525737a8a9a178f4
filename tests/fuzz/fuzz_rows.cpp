// The CSV batch mode on arbitrary bytes as its input file, under
// options drawn from the input: CSV or text, rows or a summary per tube,
// 0 to 9 decimals, wall limits or none, and the anvil and outside diameters
// given or left to the file's columns. Every input runs as CSV rows, whose
// output is read back with the reader that read the input: each input
// record must come back in the header's shape, its fields first as they
// were read, then a status that agrees with the lines on stderr and with
// the exit status. The mode asked for must then fail, complain and exit
// exactly as the rows did, and a summary must add up the rows of each tube.
//
// The options come from the input's last seven bytes, the last first: CSV
// (odd) or text, summary (odd) or not, decimals (mod 10), then the anvil,
// the outside diameter, the minimum and the maximum wall, each by its byte
// mod 9: none for 0, else an entry of the tables below. The rest is the file.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/csv.hpp"
#include "memory_streams.hpp"
#include "options.hpp"
#include "run.hpp"
#include "sources/record.hpp"

namespace {

using fuzzing::require;
using tubewall::csv::Field;
using tubewall::csv::Record;

// Where a line on stderr says that a record of standard input starts.
constexpr std::string_view kWhere = "tubewall: standard input:";
constexpr std::string_view kError = "error: ";

// Lengths for the options, usual and not: the command line takes each of
// them ("1e999" is an infinity), so the mode must cope with each.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kDiameters[] = {6.35, 25.4, 3.175, 60.3, 0, -2, 1e300, kInfinity};
constexpr double kWalls[] = {0.5, 1, 2.5, 0.1, 0, -1, 1e300, kInfinity};

std::optional<double> length_or_none(FuzzedDataProvider& provider, const double (&lengths)[8]) {
  const int pick = provider.ConsumeIntegralInRange(0, 8);
  if (pick == 0) return std::nullopt;
  return lengths[pick - 1];
}

// Every record of a text, as the reader gives them.
std::vector<Record> records_of(std::string_view text) {
  fuzzing::ByteRange range{reinterpret_cast<const unsigned char*>(text.data()), text.size()};
  std::FILE* in = fuzzing::open_reading(range);
  std::vector<Record> records;
  {
    tubewall::csv::Reader reader(in);
    for (Record record; reader.next(record);) records.push_back(record);
    require(!reader.failed(), "memory reads without failing");
  }
  std::fclose(in);
  return records;
}

struct Run {
  int status = 0;
  std::string out;
  std::string err;
};

Run run_rows(const tubewall::Options& options, std::string_view input) {
  Run run;
  fuzzing::ByteRange range{reinterpret_cast<const unsigned char*>(input.data()), input.size()};
  std::FILE* in = fuzzing::open_reading(range);
  std::FILE* out = fuzzing::open_writing(run.out);
  std::FILE* err = fuzzing::open_writing(run.err);
  run.status = tubewall::run_batch(options, in, out, err);
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  require(run.status == tubewall::kDone || run.status == tubewall::kFailed || run.status == tubewall::kOutside,
          "a batch run exits with 0, 1 or 3");
  return run;
}

// What the input's first record says of the rest.
struct Header {
  bool usable = false;    // there is one, well formed, with a reading column
  std::size_t count = 0;  // its fields
  std::size_t tube = 0;   // the first column named tube,
  bool has_tube = false;  // where there is one
};

Header header_of(const std::vector<Record>& input) {
  Header h;
  if (input.empty() || !input[0].error.empty()) return h;
  const auto& fields = input[0].fields;
  h.count = fields.size();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].text == "reading") h.usable = true;
    if (fields[i].text == "tube" && !h.has_tube) {
      h.has_tube = true;
      h.tube = i;
    }
  }
  return h;
}

// A missing or faulty header leaves nothing to compute, in any mode: one
// line on stderr says why, at the header's line.
void check_refused(const std::vector<Record>& input, const Run& run) {
  require(run.status == tubewall::kFailed, "a missing or faulty header fails the run");
  require(run.out.empty(), "a missing or faulty header writes no results");
  if (input.empty()) {
    require(run.err.starts_with("tubewall: standard input: no header row") && run.err.find('\n') + 1 == run.err.size(),
            "no records: one line says there is no header row");
    return;
  }
  const Record& header = input[0];
  // Without a reading column the line goes on to name the columns found.
  const std::string why = header.error.empty() ? "no column named reading among " : header.error + "\n";
  require(run.err.starts_with(std::string(kWhere) + std::to_string(header.line) + ": " + why) &&
              run.err.find('\n') + 1 == run.err.size(),
          "a faulty header: one line names its line and its fault");
}

// Whether a computed length is written at `decimals` decimals: that many
// digits after the point, and no point at all for none.
bool has_decimals(std::string_view number, int decimals) {
  const std::size_t point = number.find('.');
  if (decimals == 0) return point == std::string_view::npos && !number.empty();
  return point != std::string_view::npos && number.size() - point - 1 == static_cast<std::size_t>(decimals);
}

// What one data row gave, for the other modes to agree with.
struct Row {
  std::string status;
  std::string tube;  // its tube field, empty where it has none
};

bool is_error(std::string_view status) { return status.starts_with(kError); }

// The rows as CSV: the input's records come back one for one, in the
// header's shape, with their statuses, and stderr and the exit status say
// what the statuses say.
std::vector<Row> check_rows(const std::vector<Record>& input, const Header& header, const tubewall::Options& options,
                            const Run& run) {
  const std::vector<Record> output = records_of(run.out);
  require(output.size() == input.size(), "one output record for the header and for each input record");
  const std::size_t n = header.count;
  const std::vector<Field>& names = input[0].fields;
  // A computed column stands where the input has a column of its name, the
  // first such, or after the input's columns; min_wall and max_wall, the
  // limits, replace the input's own too.
  std::size_t columns = n;
  std::vector<bool> computed(n, false);
  const auto place = [&](std::string_view name, bool append) {
    for (std::size_t i = 0; i < n; ++i)
      if (names[i].text == name) {
        computed[i] = true;
        return i;
      }
    return append ? columns++ : n;
  };
  const std::size_t wall_at = place("wall", true);
  const std::size_t inside_at = place("inside_diameter", true);
  const std::size_t status_at = place("status", true);
  place("min_wall", false);
  place("max_wall", false);
  for (const Record& record : output) {
    require(record.error.empty(), "the output is well-formed CSV");
    require(record.fields.size() == columns, "each output record has the header's fields and the computed ones");
  }
  // The input's fields as they were read, empty ones after a short row's
  // last, and none past the header's count; a number of a column the
  // program knows may take the output's form.
  const auto numeric = [&](std::size_t i) {
    for (const char* known : {"reading", "angle", "anvil", "od", "max_variation", "u", "U"})
      if (names[i].text == known) return true;
    return false;
  };
  const auto check_fields = [&](const Record& in, const Record& out, bool data) {
    for (std::size_t i = 0; i < n; ++i) {
      if (data && (computed[i] || numeric(i))) continue;
      const bool present = i < in.fields.size();
      require(out.fields[i].text == (present ? in.fields[i].text : std::string()),
              "the input's fields come first, as they were read");
      require(!present || !in.fields[i].quoted || out.fields[i].quoted, "a field in quotes stays in quotes");
    }
  };
  check_fields(input[0], output[0], false);
  require(output[0].fields[wall_at].text == "wall" && output[0].fields[inside_at].text == "inside_diameter" &&
              output[0].fields[status_at].text == "status",
          "the header names wall, inside_diameter and status");

  std::vector<Row> rows;
  std::string expected_err;
  std::size_t error_rows = 0;
  bool outside = false;
  for (std::size_t k = 1; k < input.size(); ++k) {
    const Record& in = input[k];
    const Record& out = output[k];
    check_fields(in, out, true);
    const std::string& wall = out.fields[wall_at].text;
    const std::string& inside = out.fields[inside_at].text;
    const std::string& status = out.fields[status_at].text;
    if (is_error(status)) {
      ++error_rows;
      expected_err += std::string(kWhere) + std::to_string(in.line) + ": " + status.substr(kError.size()) + "\n";
      require(wall.empty() && inside.empty(), "an error row has no wall and no inside diameter");
    } else {
      require(status == "ok" || status == "below" || status == "above", "a computed row is ok, below or above");
      require(status != "below" || options.min_wall, "only a minimum wall puts a row below");
      require(status != "above" || options.max_wall, "only a maximum wall puts a row above");
      require(has_decimals(wall, options.decimals) && has_decimals(inside, options.decimals),
              "a computed row has its wall and inside diameter at the decimals asked");
      outside = outside || status != "ok";
    }
    if (!in.error.empty())
      require(status == std::string(kError) + in.error, "a malformed record is an error row with the reader's reason");
    else if (in.fields.size() != n)
      require(is_error(status), "a record with other than the header's fields is an error row");
    rows.push_back({status, header.has_tube ? out.fields[header.tube].text : std::string()});
  }
  require(static_cast<std::size_t>(std::count(run.err.begin(), run.err.end(), '\n')) == error_rows,
          "stderr has one line for each error row");
  require(run.err == expected_err, "stderr names each error row's line and fault, and nothing else");
  require(run.status == (error_rows > 0 ? tubewall::kFailed
                         : outside      ? tubewall::kOutside
                                        : tubewall::kDone),
          "the exit status is 1 for an error row, else 3 for a row outside its limits, else 0");
  return rows;
}

// The summaries as CSV: the column names, then one record for each run of
// consecutive rows with the same tube field, which adds up their statuses.
void check_summaries(const std::vector<Row>& rows, const Run& run) {
  constexpr const char* kColumns[] = {
      "tube",         "readings",      "walls_computed",      "mean_wall",       "smallest_wall",
      "largest_wall", "variation",     "variation_percent",   "inside_diameter", "min_wall",
      "max_wall",     "max_variation", "max_variation_given", "status"};
  constexpr std::size_t kCount = std::size(kColumns);
  const std::vector<Record> output = records_of(run.out);
  require(!output.empty(), "a summary has its column names");
  for (const Record& record : output) {
    require(record.error.empty(), "the summaries are well-formed CSV");
    require(record.fields.size() == kCount, "a summary record has the summary's fields");
  }
  for (std::size_t i = 0; i < kCount; ++i)
    require(output[0].fields[i].text == kColumns[i], "the summary's column names");

  std::size_t next = 1;
  for (std::size_t first = 0, end = 0; first < rows.size(); first = end) {
    long computed = 0;
    long faults = 0;
    bool below = false;
    bool above = false;
    for (end = first; end < rows.size() && rows[end].tube == rows[first].tube; ++end) {
      const std::string& status = rows[end].status;
      if (is_error(status)) {
        ++faults;
      } else {
        ++computed;
        below = below || status == "below";
        above = above || status == "above";
      }
    }
    require(next < output.size(), "a summary for each run of rows of one tube");
    const auto& fields = output[next++].fields;
    require(fields[0].text == rows[first].tube, "a summary names its tube");
    require(fields[1].text == std::to_string(faults + computed), "a summary counts every reading");
    require(fields[2].text == std::to_string(computed), "a summary counts the walls computed");
    // The variation as a percentage (field 7) has no value for a mean wall
    // of 0, which its text shows as 0 too; the inside diameter (field 8)
    // none for a tube of several ODs.
    const bool zero_mean = computed > 0 && std::strtod(fields[3].text.c_str(), nullptr) == 0;
    for (std::size_t i = 3; i < 9; ++i)
      require(fields[i].text.empty() == (computed == 0) || (i == 7 && zero_mean && fields[i].text.empty()) ||
                  (i == 8 && fields[i].text.empty()),
              "a summary has figures exactly when it has walls");
    // Every failure joined, the limits first, and the reason of an error.
    std::string expected = below && above ? "below and above" : below ? "below" : above ? "above" : "";
    if (faults > 0)
      expected += (expected.empty() ? "error: " : " and error: ") + std::to_string(faults) + " of " +
                  std::to_string(faults + computed) + (faults + computed == 1 ? " reading" : " readings") +
                  " could not be computed";
    if (expected.empty()) expected = "ok";
    require(fields[kCount - 1].text == expected, "a summary's status is its rows' statuses together");
  }
  require(next == output.size(), "no summary but the tubes'");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  tubewall::Options options;
  options.input = "-";
  // The rows as RFC 4180 has them, separated by ','; the separator told
  // from a header is the program tests' to check.
  options.separator = ',';
  options.csv = provider.ConsumeBool();
  options.summary = provider.ConsumeBool();
  options.decimals = provider.ConsumeIntegralInRange(0, 9);
  options.anvil = length_or_none(provider, kDiameters);
  options.outside = length_or_none(provider, kDiameters);
  options.min_wall = length_or_none(provider, kWalls);
  options.max_wall = length_or_none(provider, kWalls);
  // The command line refuses a minimum above the maximum.
  if (options.min_wall && options.max_wall && *options.min_wall > *options.max_wall)
    std::swap(options.min_wall, options.max_wall);
  const std::string input = provider.ConsumeRemainingBytesAsString();

  const std::vector<Record> records = records_of(input);
  // A session's record is read tube by tube, which the model here does
  // not follow; the program tests check it.
  if (!records.empty() && tubewall::is_record_header(records[0])) return 0;
  const Header header = header_of(records);

  tubewall::Options as_rows = options;
  as_rows.csv = true;
  as_rows.summary = false;
  const Run rows_run = run_rows(as_rows, input);
  std::vector<Row> rows;
  if (header.usable)
    rows = check_rows(records, header, as_rows, rows_run);
  else
    check_refused(records, rows_run);
  if (options.csv && !options.summary) return 0;

  // Text, or a summary: the same faults, the same lines on stderr, the same
  // exit status.
  const Run run = run_rows(options, input);
  if (!header.usable) {
    check_refused(records, run);
    return 0;
  }
  require(run.status == rows_run.status, "every mode exits as the rows do");
  require(run.err == rows_run.err, "every mode writes on stderr what the rows do");
  if (options.csv) check_summaries(rows, run);
  return 0;
}
