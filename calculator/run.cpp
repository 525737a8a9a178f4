// A run: the source that the options ask for, the writers they ask for,
// and the exit status that the events and the writers give. Each source
// computes one reading at a time and each writer writes it at once, so that
// memory does not grow with the number of rows; no fault stops the rows
// after it.
#include "run.hpp"

#include <memory>
#include <string>
#include <vector>

#include "events/events.hpp"
#include "platform/platform.hpp"
#include "sources/command_line.hpp"
#include "sources/rows.hpp"
#include "writers/csv_writer.hpp"
#include "writers/fault_writer.hpp"
#include "writers/json_writer.hpp"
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

// How CSV is written: separated by ',' unless the options say otherwise,
// and by ';' with a decimal comma, as spreadsheets in decimal-comma
// countries read it; numbers take the comma only where ',' separates
// nothing.
CsvForm csv_form(const Options& o) {
  const char separator = o.separator.value_or(o.decimal == ',' ? ';' : ',');
  return CsvForm{o.decimals, separator, separator == ',' ? '.' : o.decimal};
}

// The outputs that the options ask for, on `out`. Adding an output is
// adding its writer here.
std::vector<std::unique_ptr<Writer>> outputs(const Options& o, std::FILE* out) {
  std::string what = "the results to standard output";
  std::vector<std::unique_ptr<Writer>> writers;
  if (o.json) {
    // JSON Lines end their lines in "\n", on Windows too.
    write_bytes_as_they_are(out);
    if (o.summary)
      writers.push_back(std::make_unique<JsonSummaryWriter>(out, std::move(what), o.decimals));
    else
      writers.push_back(std::make_unique<JsonWriter>(out, std::move(what), o.decimals));
  } else if (o.csv && o.summary) {
    writers.push_back(std::make_unique<CsvSummaryWriter>(out, std::move(what), csv_form(o)));
  } else if (o.csv) {
    writers.push_back(std::make_unique<CsvWriter>(out, std::move(what), csv_form(o)));
  } else {
    TextNumbers numbers{o.decimals, o.decimal, o.units};
    if (o.summary)
      writers.push_back(std::make_unique<TextSummaryWriter>(out, std::move(what), std::move(numbers)));
    else
      writers.push_back(std::make_unique<TextWriter>(out, std::move(what), std::move(numbers)));
  }
  return writers;
}

}  // namespace

int run_batch(const Options& o, std::FILE* in, std::FILE* out, std::FILE* err) {
  const std::vector<std::unique_ptr<Writer>> writes = outputs(o, out);
  FaultWriter faults(err);
  Outcome outcome;
  // The outputs end first, so that what they hold is out before a line on
  // stderr says why the run stopped.
  Writers writers;
  for (const auto& w : writes) writers.add(*w);
  writers.add(faults);
  writers.add(outcome);

  const WallLimits limits = o.wall_limits();
  // A fault's numbers take the decimal mark of the output, in its rows and
  // in the lines on stderr alike.
  const char mark = o.json ? '.' : o.csv ? csv_form(o).mark : o.decimal;
  if (o.input)
    read_rows(RowSettings{*o.input, o.anvil, o.outside, limits, mark, o.separator, o.decimal}, in, writers);
  else
    read_command_line(CommandLineReadings{Tube{*o.anvil, *o.outside}, limits, o.readings, mark}, writers);

  bool unwritten = false;
  for (const auto& w : writes) {
    if (w->failure().empty()) continue;
    std::fprintf(err, "tubewall: cannot write %.*s\n", static_cast<int>(w->failure().size()), w->failure().data());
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
