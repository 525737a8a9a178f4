// A run: the source that the options ask for, the writers they ask for,
// and the exit status that the events and the writers give. Each source
// computes one reading at a time and each writer writes it at once, so that
// memory does not grow with the number of rows; no fault stops the rows
// after it.
#include "run.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "events/events.hpp"
#include "formats/csv.hpp"
#include "formats/lengths.hpp"
#include "platform/gauge_port.hpp"
#include "platform/platform.hpp"
#include "sources/command_line.hpp"
#include "sources/lots.hpp"
#include "sources/record.hpp"
#include "sources/rows.hpp"
#include "sources/session.hpp"
#include "writers/bench_writer.hpp"
#include "writers/csv_writer.hpp"
#include "writers/fault_writer.hpp"
#include "writers/gauge_list.hpp"
#include "writers/json_writer.hpp"
#include "writers/lot_writers.hpp"
#include "writers/record_writer.hpp"
#include "writers/report_writer.hpp"
#include "writers/rule_list.hpp"
#include "writers/text_writer.hpp"

namespace tubewall {

namespace {

// What the end of a run says of its exit status.
class Outcome final : public Writer {
 public:
  void end(const End& e) override {
    refused_ = e.refused;
    failed_ = !e.failure.empty() || e.tally.errors > 0;
    outside_ = e.tally.outside();
  }
  bool refused() const noexcept { return refused_; }
  bool failed() const noexcept { return failed_; }
  bool outside() const noexcept { return outside_; }

 private:
  bool refused_ = false;
  bool failed_ = false;
  bool outside_ = false;
};

// How CSV is written: separated by ',' unless the options say otherwise,
// and by ';' with a decimal comma, as spreadsheets in decimal-comma
// countries read it; numbers take the comma only where ',' separates
// nothing.
CsvForm csv_form(const Options& o) {
  const char separator = o.separator.value_or(o.decimal == ',' ? ';' : ',');
  return CsvForm{o.decimals, separator, separator == ',' ? '.' : o.decimal};
}

// The local date and time, to the minute: "2025-03-14 09:30"; empty when
// the system cannot tell it.
std::string local_now() {
  std::tm t{};
  char text[32];
  if (!local_time(std::time(nullptr), t) || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &t) == 0) return {};
  return text;
}

// What the report says of the settings, as they were given, and when it
// was made.
ReportSettings report_settings(const Options& o) {
  ReportSettings s;
  s.made = local_now();
  s.anvil = o.anvil;
  s.outside = o.outside;
  s.shape = o.shape();
  s.wall = o.wall;
  s.plus = o.plus;
  s.minus = o.minus;
  s.standard = o.standard.value_or("");
  s.max_variation = o.max_variation;
  s.numbers = TextNumbers{o.decimals, o.decimal, o.units};
  s.budget = o.budget;
  return s;
}

std::string report_what(const Options& o) { return "the report to " + quoted(*o.report); }

// The report's file, where the options ask for one. One that cannot be
// opened is a fault, and the other outputs go on without it.
class ReportFile {
 public:
  ReportFile(const Options& o, std::FILE* err) {
    if (!o.report) return;
    what_ = report_what(o);
    file_ = std::fopen(o.report->c_str(), "wb");
    if (file_ != nullptr) return;
    std::fprintf(err, "tubewall: cannot open %s for the report: %s\n", quoted(*o.report).c_str(), std::strerror(errno));
    unopened_ = true;
  }
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  std::FILE* get() const noexcept { return file_; }

  // Closes the file, which its writer flushed at its end. True when the
  // report is not whole for a reason that no writer has said: it could not
  // be opened, or, after a line on `err`, closed.
  bool close(const Writer* writer, std::FILE* err) {
    if (file_ == nullptr) return unopened_;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (closed || (writer != nullptr && !writer->failure().empty())) return false;
    std::fprintf(err, "tubewall: cannot write %s\n", what_.c_str());
    return true;
  }

 private:
  std::string what_;
  std::FILE* file_ = nullptr;
  bool unopened_ = false;
};

// Says on `err` what each writer could not write; true when one could not.
bool said_unwritten(std::initializer_list<const Writer*> writers, std::FILE* err) {
  bool any = false;
  for (const Writer* w : writers) {
    if (w == nullptr || w->failure().empty()) continue;
    std::fprintf(err, "tubewall: cannot write %.*s\n", static_cast<int>(w->failure().size()), w->failure().data());
    any = true;
  }
  return any;
}

// The outputs that the options ask for, on `out`, and the report on
// `report` where there is one. Adding an output is adding its writer here.
std::vector<std::unique_ptr<Writer>> outputs(const Options& o, std::FILE* out, std::FILE* report) {
  std::string what = "the results to standard output";
  std::vector<std::unique_ptr<Writer>> writers;
  // The lots' figures follow the tubes' summaries; their CSV is a table of
  // its own.
  const bool summary = o.summary || o.capability;
  if (o.csv && o.capability) {
    writers.push_back(std::make_unique<CsvLotWriter>(out, std::move(what), csv_form(o)));
  } else if (o.json) {
    // JSON Lines end their lines in "\n", on Windows too.
    write_bytes_as_they_are(out);
    if (summary)
      writers.push_back(std::make_unique<JsonSummaryWriter>(out, std::move(what), o.decimals));
    else
      writers.push_back(std::make_unique<JsonWriter>(out, std::move(what), o.decimals, o.budget));
  } else if (o.csv && o.summary) {
    writers.push_back(std::make_unique<CsvSummaryWriter>(out, std::move(what), csv_form(o)));
  } else if (o.csv) {
    writers.push_back(std::make_unique<CsvWriter>(out, std::move(what), csv_form(o)));
  } else {
    TextNumbers numbers{o.decimals, o.decimal, o.units};
    if (summary)
      writers.push_back(std::make_unique<TextSummaryWriter>(out, std::move(what), std::move(numbers)));
    else
      writers.push_back(std::make_unique<TextWriter>(out, std::move(what), std::move(numbers), o.budget));
  }
  if (report != nullptr) writers.push_back(std::make_unique<ReportWriter>(report, report_what(o), report_settings(o)));
  return writers;
}

}  // namespace

namespace {

RowSettings row_settings(const Options& o, const WallLimits& limits, char mark) {
  RowSettings s;
  s.path = *o.input;
  s.anvil = o.anvil;
  s.outside = o.outside;
  s.limits = limits;
  s.mark = mark;
  s.decimals = o.decimals;
  s.separator = o.separator;
  s.decimal = o.decimal;
  s.shape = o.shape();
  s.trace = o.trace();
  s.more_paths = o.more_inputs;
  if (o.gauge) s.gauge = o.gauge->id;
  s.since = o.since;
  s.until = o.until;
  return s;
}

}  // namespace

int run_batch(const Options& o, std::FILE* in, std::FILE* out, std::FILE* err) {
  ReportFile report(o, err);
  const std::vector<std::unique_ptr<Writer>> writes = outputs(o, out, report.get());
  FaultWriter faults(err);
  Outcome outcome;
  // The outputs end first, so that what they hold is out before a line on
  // stderr says why the run stopped.
  Writers writers;
  for (const auto& w : writes) writers.add(*w);
  writers.add(faults);
  writers.add(outcome);

  const WallLimits limits = o.wall_limits();
  // A fault's numbers take the decimal mark and the decimals of the output,
  // in its rows and in the lines on stderr alike.
  const char mark = o.json ? '.' : o.csv ? csv_form(o).mark : o.decimal;
  LotStage lots(writers);
  Writer& to = o.capability ? static_cast<Writer&>(lots) : writers;
  if (o.input)
    read_rows(row_settings(o, limits, mark), in, to);
  else
    read_command_line(
        CommandLineReadings{Tube{*o.anvil, *o.outside, o.shape()}, limits, o.readings, mark, o.decimals, o.trace()},
        to);

  bool unwritten = false;
  for (const auto& w : writes) unwritten = said_unwritten({w.get()}, err) || unwritten;
  // The report's writer is the last of the outputs, where there is one.
  unwritten = report.close(report.get() != nullptr ? writes.back().get() : nullptr, err) || unwritten;
  if (outcome.failed() || unwritten) return kFailed;
  return outcome.outside() ? kOutside : kDone;
}

namespace {

// A session's record, open for appending and locked for the session, and
// what it holds already.
struct OpenRecord {
  std::FILE* file = nullptr;
  bool fresh = true;  // empty: it gets its header
  bool torn = false;  // its last row has no line end
  RecordContents contents;
};

// Opens the record of `path`, a new file or one that a session wrote,
// which is then read for the session to go on from. Returns the failure,
// with the file unchanged, when it is none of these or in use.
std::string open_record(const std::string& path, OpenRecord& record) {
  // "a+": every write goes at the end, whatever was read before it.
  record.file = std::fopen(path.c_str(), "a+b");
  if (record.file == nullptr) return "cannot open the record " + quoted(path) + ": " + std::strerror(errno);
  if (!is_regular_file(record.file)) return "the record " + quoted(path) + " is no file: a record is a file of its own";
  if (!lock_exclusively(record.file)) return "the record " + quoted(path) + " is in use by another session";
  std::rewind(record.file);
  csv::Reader reader(record.file);
  csv::Record header;
  if (!reader.next(header)) {
    if (reader.failed()) return "cannot read the record " + quoted(path) + ": " + std::strerror(errno);
    std::fseek(record.file, 0, SEEK_END);
    if (std::ftell(record.file) > 0) return quoted(path) + " is no record of a session: it has no header";
    return {};
  }
  if (!is_record_header(header)) return quoted(path) + " is no record of a session: its header is not that of one";
  record.fresh = false;
  record.contents = read_record(reader, header.fields.size());
  if (reader.failed()) return "cannot read the record " + quoted(path) + ": " + std::strerror(errno);
  std::fseek(record.file, -1, SEEK_END);
  record.torn = std::fgetc(record.file) != '\n';
  return {};
}

// A writer of nothing, the journal of a session without a record.
class NoJournal final : public Writer {};

}  // namespace

int run_session(const Options& o, std::FILE* in, std::FILE* out, std::FILE* err) {
  // The gauge's port first: a command line that names no device is wrong
  // before any record is made.
  GaugeSettings gauge;
  GaugePort port;
  if (o.gauge_port) {
    gauge.path = *o.gauge_port;
    gauge.line = PortSettings{o.gauge_line.baud, o.gauge_line.data_bits, o.gauge_line.parity, o.gauge_line.stop_bits};
    gauge.format = o.gauge_format;
    gauge.timeout_ms = static_cast<int>(o.gauge_timeout * 1000 + 0.5);
    gauge.confirm = o.gauge_confirm;
    gauge.run_unit = unit_named(o.units);
    gauge.decimal = o.decimal;
    std::string why;
    switch (port.open(gauge.path, gauge.line, why)) {
      case GaugePort::Opened::kOpen: break;
      case GaugePort::Opened::kNoDevice:
        std::fprintf(err, "tubewall: --gauge-port: %s: %s: give the gauge's serial port, such as /dev/ttyUSB0\n",
                     quoted(gauge.path).c_str(), why.c_str());
        return kUsage;
      case GaugePort::Opened::kCannotOpen:
        std::fprintf(err, "tubewall: cannot open the gauge's port %s: %s\n", quoted(gauge.path).c_str(), why.c_str());
        return kFailed;
    }
    // Each line read as it is asked for, so that a wait on the port and the
    // keyboard together misses none held in a buffer.
    read_unbuffered(in);
  }
  OpenRecord record;
  if (o.record) {
    const std::string failure = open_record(*o.record, record);
    if (!failure.empty()) {
      if (record.file != nullptr) std::fclose(record.file);
      std::fprintf(err, "tubewall: %s\n", failure.c_str());
      return kFailed;
    }
  }
  // A record of an earlier release has no column for the anvil's shape nor
  // for who measured with which gauge: rows kept there would read back as
  // of a flat anvil and of no one.
  const bool earlier = record.file != nullptr && !record.fresh && record.contents.columns <= record_column::kShape;
  if (earlier && (o.shape() != AnvilShape::kFlat || o.trace().any())) {
    std::fclose(record.file);
    std::fprintf(err,
                 "tubewall: the record %s is of an earlier release, without the columns of the anvil's shape, the "
                 "gauge, the operator, the order, the heat and the lot: give a new record for them\n",
                 quoted(*o.record).c_str());
    return kUsage;
  }
  NoJournal none;
  std::optional<RecordWriter> kept;
  if (record.file != nullptr)
    kept.emplace(record.file, *o.record, record.fresh, record.torn,
                 record.fresh ? (o.uncertainty.any() ? std::size(kRecordColumns) : kTracedRecordColumns + 1)
                              : record.contents.columns);
  Writer& journal = kept ? static_cast<Writer&>(*kept) : none;

  BenchWriter bench(out, "the session to standard output", TextNumbers{o.decimals, o.decimal, o.units}, o.budget);
  ReportFile report_file(o, err);
  std::optional<ReportWriter> report;
  if (report_file.get() != nullptr) report.emplace(report_file.get(), report_what(o), report_settings(o));
  FaultWriter faults(err);
  Outcome outcome;
  Writers writers;
  writers.add(bench);
  if (report) writers.add(*report);
  writers.add(faults);
  writers.add(outcome);

  SessionSettings settings;
  settings.anvil = o.anvil;
  settings.outside = o.outside;
  settings.limits = o.wall_limits();
  settings.readings_per_tube = o.readings_per_tube;
  settings.units = o.units;
  settings.decimal = o.decimal;
  settings.decimals = o.decimals;
  settings.record = o.record.value_or("");
  settings.resumed = record.file != nullptr ? &record.contents : nullptr;
  settings.edit = o.edit.value_or(true);
  settings.shape = o.shape();
  settings.trace = o.trace();
  // Who measured what is asked where a gauge of the register is used, the
  // traced measurement; a session without one goes on as it always has.
  settings.ask_trace = o.gauge && !earlier;
  if (o.gauge_port) {
    settings.gauge = &gauge;
    settings.port = &port;
  }
  LotStage lots(writers);
  Writer& to = o.capability ? static_cast<Writer&>(lots) : writers;
  const bool interrupted = run_session(settings, in, out, journal, to);

  // The record's rows were each handed to the disk; closing it may still
  // fail, which is said unless its writer said why already.
  bool unwritten = false;
  if (record.file != nullptr && std::fclose(record.file) != 0 && journal.failure().empty()) {
    std::fprintf(err, "tubewall: cannot write the record %s\n", quoted(*o.record).c_str());
    unwritten = true;
  }
  const Writer* report_writer = report ? &*report : nullptr;
  unwritten = said_unwritten({&bench, report_writer}, err) || unwritten;
  unwritten = report_file.close(report_writer, err) || unwritten;
  if (unwritten) return kFailed;
  if (outcome.refused()) return kUsage;
  if (outcome.failed()) return kFailed;
  if (interrupted) return kInterrupted;
  return outcome.outside() ? kOutside : kDone;
}

int list_standards(const Options& o, std::FILE* out, std::FILE* err) {
  if (write_rules(o.rules, o.csv, out)) return kDone;
  std::fputs("tubewall: cannot write the rules to standard output\n", err);
  return kFailed;
}

int list_gauges(const Options& o, std::FILE* out, std::FILE* err) {
  if (write_gauges(o.gauges, o.today.value_or(0), o.csv, out)) return kDone;
  std::fputs("tubewall: cannot write the gauges to standard output\n", err);
  return kFailed;
}

}  // namespace tubewall
