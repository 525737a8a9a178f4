// A run: the source that the options ask for, the writers they ask for,
// and the exit status that the events and the writers give. Each source
// computes one reading at a time and each writer writes it at once, so that
// memory does not grow with the number of rows; no fault stops the rows
// after it.
#include "run.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "events/events.hpp"
#include "formats/lengths.hpp"
#include "platform/platform.hpp"
#include "sources/command_line.hpp"
#include "sources/rows.hpp"
#include "writers/csv_writer.hpp"
#include "writers/fault_writer.hpp"
#include "writers/report_writer.hpp"
#include "writers/rule_list.hpp"
#include "writers/text_writer.hpp"

namespace tubewall {

namespace {

// What the end of a run says of its exit status.
class Outcome final : public Writer {
 public:
  void end(const End& e) override {
    failed_ = !e.failure.empty() || e.tally.errors > 0;
    outside_ = e.tally.outside();
  }
  bool failed() const noexcept { return failed_; }
  bool outside() const noexcept { return outside_; }

 private:
  bool failed_ = false;
  bool outside_ = false;
};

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
  s.wall = o.wall;
  s.plus = o.plus;
  s.minus = o.minus;
  s.standard = o.standard.value_or("");
  s.max_variation = o.max_variation;
  s.numbers = TextNumbers{o.decimals, o.decimal, o.units};
  return s;
}

std::string report_what(const Options& o) { return "the report to " + quoted(*o.report); }

// The outputs that the options ask for, on `out`, and the report on
// `report` where there is one. Adding an output is adding its writer here.
std::vector<std::unique_ptr<Writer>> outputs(const Options& o, std::FILE* out, std::FILE* report) {
  std::string what = "the results to standard output";
  std::vector<std::unique_ptr<Writer>> writers;
  if (o.csv && o.summary) {
    writers.push_back(std::make_unique<CsvSummaryWriter>(out, std::move(what), o.decimals));
  } else if (o.csv) {
    writers.push_back(std::make_unique<CsvWriter>(out, std::move(what), o.decimals));
  } else {
    TextNumbers numbers{o.decimals, o.decimal, o.units};
    if (o.summary)
      writers.push_back(std::make_unique<TextSummaryWriter>(out, std::move(what), std::move(numbers)));
    else
      writers.push_back(std::make_unique<TextWriter>(out, std::move(what), std::move(numbers)));
  }
  if (report != nullptr) writers.push_back(std::make_unique<ReportWriter>(report, report_what(o), report_settings(o)));
  return writers;
}

}  // namespace

int run_batch(const Options& o, std::FILE* in, std::FILE* out, std::FILE* err) {
  // A report that cannot be opened is a fault, and the other outputs go on.
  bool unwritten = false;
  std::FILE* report = nullptr;
  if (o.report && (report = std::fopen(o.report->c_str(), "wb")) == nullptr) {
    std::fprintf(err, "tubewall: cannot open %s for the report: %s\n", quoted(*o.report).c_str(), std::strerror(errno));
    unwritten = true;
  }
  const std::vector<std::unique_ptr<Writer>> writes = outputs(o, out, report);
  FaultWriter faults(err);
  Outcome outcome;
  // The outputs end first, so that what they hold is out before a line on
  // stderr says why the run stopped.
  Writers writers;
  for (const auto& w : writes) writers.add(*w);
  writers.add(faults);
  writers.add(outcome);

  const WallLimits limits = o.wall_limits();
  // A fault's numbers take the decimal mark of text; CSV keeps '.', as
  // RFC 4180 files do, in its rows and in the lines on stderr alike.
  const char mark = o.csv ? '.' : o.decimal;
  if (o.input)
    read_rows(RowSettings{*o.input, o.anvil, o.outside, limits, mark}, in, writers);
  else
    read_command_line(CommandLineReadings{Tube{*o.anvil, *o.outside}, limits, o.readings, mark}, writers);

  for (const auto& w : writes) {
    if (w->failure().empty()) continue;
    std::fprintf(err, "tubewall: cannot write %.*s\n", static_cast<int>(w->failure().size()), w->failure().data());
    unwritten = true;
  }
  // The report was flushed at its end; closing it may still fail.
  if (report != nullptr && std::fclose(report) != 0 && writes.back()->failure().empty()) {
    std::fprintf(err, "tubewall: cannot write %s\n", report_what(o).c_str());
    unwritten = true;
  }
  if (outcome.failed() || unwritten) return kFailed;
  return outcome.outside() ? kOutside : kDone;
}

int list_standards(const Options& o, std::FILE* out, std::FILE* err) {
  if (write_rules(o.rules, o.csv, out)) return kDone;
  std::fputs("tubewall: cannot write the rules to standard output\n", err);
  return kFailed;
}

}  // namespace tubewall
