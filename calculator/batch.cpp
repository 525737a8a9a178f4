// The batch modes, which ask nothing. Each computes one row at a time and writes it at
// once, so that memory does not grow with the number of rows, and no fault
// stops the rows after it: a row that cannot be computed is written with
// its reason, the reason also goes to stderr, and the run goes on.
#include "batch.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "csv.hpp"
#include "lengths.hpp"
#include "platform.hpp"
#include "wall.hpp"

namespace tubewall {

namespace {

// ---------------------------------------------------------------- judging

struct Limits {
  std::optional<double> min;
  std::optional<double> max;
};

// Whether walls from `smallest` to `largest` keep the limits: "ok",
// "below", "above", or both when a tube's walls spread past either side.
const char* judge(const Limits& limits, double smallest, double largest) noexcept {
  const bool below = limits.min && smallest < *limits.min;
  const bool above = limits.max && largest > *limits.max;
  if (below && above) return "below and above";
  if (below) return "below";
  if (above) return "above";
  return "ok";
}

std::string limits_fault(const Tube& tube, const Limits& limits, char mark) {
  if (limits.min)
    if (std::string fault = limit_fault(tube, *limits.min, "minimum wall", mark); !fault.empty()) return fault;
  if (limits.max)
    if (std::string fault = limit_fault(tube, *limits.max, "maximum wall", mark); !fault.empty()) return fault;
  return {};
}

// What one reading gives: its wall, or the reason it cannot be computed.
struct Result {
  std::string fault;
  double reading = 0;
  Wall wall{};
  const char* status = "ok";

  bool computed() const noexcept { return fault.empty(); }
};

// `mark` is the decimal mark of the numbers in a fault.
Result evaluate(const Tube& tube, double reading, const Limits& limits, char mark) {
  Result r;
  r.reading = reading;
  r.fault = tube_fault(tube, mark);
  if (r.fault.empty()) r.fault = limits_fault(tube, limits, mark);
  if (r.fault.empty()) r.fault = reading_fault(tube, reading, mark);
  if (!r.fault.empty()) return r;
  const std::optional<Wall> wall = wall_from_reading(tube.anvil, tube.outside, reading);
  if (!wall) {
    r.fault = "the lengths are too large to compute";
    return r;
  }
  r.wall = *wall;
  // A reading at the sagitta is a wall of 0, which rounding may leave a hair
  // below, or at -0: either would print as negative and fail a limit of 0.
  if (!(r.wall.thickness > 0)) r.wall = Wall{0, tube.outside};
  r.status = judge(limits, r.wall.thickness, r.wall.thickness);
  return r;
}

// The exit status of a run, from what its rows gave.
class Outcome {
 public:
  void note_fault() noexcept { failed_ = true; }
  void note(const char* status) noexcept {
    if (std::strcmp(status, "ok") != 0) outside_ = true;
  }
  int status() const noexcept { return failed_ ? kFailed : outside_ ? kOutside : kDone; }

 private:
  bool failed_ = false;
  bool outside_ = false;
};

// The walls of one tube, gathered as its rows go by.
struct Summary {
  std::string tube;
  long readings = 0;  // the walls computed
  long faults = 0;    // the rows that could not be
  double sum = 0;
  double sum_outside = 0;
  double smallest = std::numeric_limits<double>::infinity();
  double largest = -std::numeric_limits<double>::infinity();

  void add(const Result& r, double outside) {
    if (!r.computed()) {
      ++faults;
      return;
    }
    ++readings;
    sum += r.wall.thickness;
    sum_outside += outside;
    smallest = std::fmin(smallest, r.wall.thickness);
    largest = std::fmax(largest, r.wall.thickness);
  }
  double mean() const noexcept { return sum / static_cast<double>(readings); }
  double variation() const noexcept { return largest - smallest; }
  double variation_percent() const noexcept { return variation() / mean() * 100; }
  // OD - 2 x mean: with one outside diameter for the tube, as usual, the
  // mean of the rows' diameters is that diameter.
  double inside_diameter() const noexcept { return sum_outside / static_cast<double>(readings) - 2 * mean(); }
};

// ---------------------------------------------------------------- writing

struct Format {
  bool csv;
  int decimals;
  char mark;          // the decimal mark of the numbers written
  std::string units;  // "" or " mm": after a value in text

  std::string fixed(double value) const {
    std::string s;
    append_fixed(s, value, decimals, mark);
    return s;
  }
  // A column's title in text, with the units: "wall (mm)".
  std::string title(const char* name) const {
    return units.empty() ? std::string(name) : std::string(name) + " (" + units.substr(1) + ")";
  }
};

// One line of aligned text: numbers right-aligned in columns at least as
// wide as their titles, the status last and left-aligned.
class TextRow {
 public:
  void cell(std::string_view text, std::size_t width) {
    if (!line_.empty()) line_ += "  ";
    if (text.size() < width) line_.append(width - text.size(), ' ');
    line_ += text;
  }
  void last(std::string_view text) {
    line_ += "  ";
    line_ += text;
  }
  void write(std::FILE* out) {
    line_ += '\n';
    std::fwrite(line_.data(), 1, line_.size(), out);
    line_.clear();
  }

 private:
  std::string line_;
};

std::size_t width_of(const std::string& title) { return title.size() < 10 ? 10 : title.size(); }

// One CSV record, assembled and handed to the stream in one write.
void write_csv_row(std::FILE* out, std::initializer_list<std::string_view> fields) {
  std::string record;
  bool first = true;
  for (std::string_view f : fields) {
    if (!first) record += ',';
    csv::append_field(record, f);
    first = false;
  }
  record += csv::kLineEnd;
  std::fwrite(record.data(), 1, record.size(), out);
}

std::string status_of(const Result& r) { return r.computed() ? r.status : "error: " + r.fault; }

// The summary of one tube: a block of named figures in text, a row in CSV.
void write_summary(std::FILE* out, const Format& f, const Summary& s, const Limits& limits, bool with_tube) {
  const bool any = s.readings > 0;
  std::string status = any ? judge(limits, s.smallest, s.largest) : "";
  if (s.faults > 0)
    status = "error: " + std::to_string(s.faults) + " of " + std::to_string(s.faults + s.readings) +
             " readings could not be computed";
  const auto figure = [&](double v) { return any ? f.fixed(v) : std::string(); };
  // Walls of 0 have no variation as a share of their mean.
  const std::string percent = any && s.mean() > 0 ? f.fixed(s.variation_percent()) : std::string();
  if (f.csv) {
    write_csv_row(out, {s.tube, std::to_string(s.readings), figure(s.mean()), figure(s.smallest), figure(s.largest),
                        figure(s.variation()), percent, figure(s.inside_diameter()), status});
    return;
  }
  // A figure that a tube cannot have (no wall computed, or a mean of 0 for
  // the percentage) is left out of the text, as its field is left empty.
  const auto line = [&](const char* name, const std::string& value, const std::string& unit) {
    if (!value.empty()) std::fprintf(out, "%s = %s%s\n", name, value.c_str(), unit.c_str());
  };
  if (with_tube) std::fprintf(out, "Tube = %s\n", s.tube.c_str());
  line("Readings", std::to_string(s.readings), "");
  line("Mean wall", figure(s.mean()), f.units);
  line("Smallest wall", figure(s.smallest), f.units);
  line("Largest wall", figure(s.largest), f.units);
  line("Variation (largest - smallest)", figure(s.variation()), f.units);
  line("Variation as a percentage of the mean", percent, " %");
  line("Inside diameter from the mean wall (OD - 2 x mean)", figure(s.inside_diameter()), f.units);
  line("Status", status, "");
}

void write_summary_header(std::FILE* out) {
  write_csv_row(out, {"tube", "readings", "mean_wall", "min_wall", "max_wall", "variation", "variation_percent",
                      "inside_diameter", "status"});
}

int finish(std::FILE* out, std::FILE* err, const Outcome& outcome) {
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fputs("tubewall: cannot write the results to standard output\n", err);
    return kFailed;
  }
  return outcome.status();
}

// A tube or limits given on the command line that break the rules leave
// nothing to compute: true after the one line that says why.
bool breaks_the_rules(const Tube& tube, const Limits& limits, const Format& f, std::FILE* err) {
  std::string fault = tube_fault(tube, f.mark);
  if (fault.empty()) fault = limits_fault(tube, limits, f.mark);
  if (fault.empty()) return false;
  std::fprintf(err, "tubewall: %s\n", fault.c_str());
  return true;
}

// ---------------------------------------------------------------- the window

int run_window(const Options& o, const Tube& tube, const Limits& limits, const Format& f, std::FILE* out,
               std::FILE* err) {
  if (breaks_the_rules(tube, limits, f, err)) return kFailed;
  const auto reading = [&](const std::optional<double>& wall) {
    return wall ? f.fixed(reading_from_wall(tube, *wall)) : std::string();
  };
  const auto wall = [&](const std::optional<double>& w) { return w ? f.fixed(*w) : std::string(); };
  if (f.csv) {
    write_csv_row(out, {"min_wall", "max_wall", "min_reading", "max_reading"});
    write_csv_row(out, {wall(o.min_wall), wall(o.max_wall), reading(o.min_wall), reading(o.max_wall)});
  } else {
    const auto line = [&](const char* name, const std::string& value) {
      if (!value.empty()) std::fprintf(out, "%s = %s%s\n", name, value.c_str(), f.units.c_str());
    };
    line("Minimum wall", wall(o.min_wall));
    line("Maximum wall", wall(o.max_wall));
    line("Minimum reading", reading(o.min_wall));
    line("Maximum reading", reading(o.max_wall));
  }
  return finish(out, err, Outcome());
}

// ---------------------------------------------------------------- readings on the command line

int run_readings(const Options& o, const Tube& tube, const Limits& limits, const Format& f, std::FILE* out,
                 std::FILE* err) {
  if (breaks_the_rules(tube, limits, f, err)) return kFailed;
  const std::string titles[] = {f.title("reading"), f.title("wall"), f.title("inside diameter")};
  if (!o.summary) {
    if (f.csv) {
      write_csv_row(out, {"reading", "wall", "inside_diameter", "status"});
    } else {
      TextRow header;
      for (const std::string& t : titles) header.cell(t, width_of(t));
      header.last("status");
      header.write(out);
    }
  }
  Outcome outcome;
  Summary summary;
  for (double reading : o.readings) {
    const Result r = evaluate(tube, reading, limits, f.mark);
    summary.add(r, tube.outside);
    if (r.computed()) {
      outcome.note(r.status);
    } else {
      outcome.note_fault();
      std::fprintf(err, "tubewall: %s\n", r.fault.c_str());
    }
    if (o.summary) continue;
    const std::string wall = r.computed() ? f.fixed(r.wall.thickness) : "";
    const std::string inside = r.computed() ? f.fixed(r.wall.inside_diameter) : "";
    if (f.csv) {
      write_csv_row(out, {f.fixed(reading), wall, inside, status_of(r)});
    } else {
      TextRow row;
      row.cell(f.fixed(reading), width_of(titles[0]));
      row.cell(wall, width_of(titles[1]));
      row.cell(inside, width_of(titles[2]));
      row.last(status_of(r));
      row.write(out);
    }
  }
  if (o.summary) {
    if (f.csv) write_summary_header(out);
    write_summary(out, f, summary, limits, false);
  } else if (!f.csv && o.readings.size() >= 2) {
    std::fputc('\n', out);
    write_summary(out, f, summary, limits, false);
  }
  return finish(out, err, outcome);
}

// ---------------------------------------------------------------- rows of a CSV file

// Where the recognised columns stand in the header; -1 where absent.
struct Columns {
  long reading = -1, anvil = -1, outside = -1, tube = -1;
  std::size_t count = 0;

  explicit Columns(const csv::Record& header) : count(header.fields.size()) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::string& name = header.fields[i].text;
      long* column = name == "reading" ? &reading
                     : name == "anvil" ? &anvil
                     : name == "od"    ? &outside
                     : name == "tube"  ? &tube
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

// What one data record gives.
Result evaluate_record(const csv::Record& r, const Columns& c, const Options& o, const Limits& limits, char mark,
                       double& outside) {
  Result result;
  if (!r.error.empty()) {
    result.fault = r.error;
  } else if (r.fields.size() != c.count) {
    result.fault = std::to_string(r.fields.size()) + " fields where the header has " + std::to_string(c.count);
  } else if (field(r, c.reading).empty()) {
    result.fault = "the reading is empty";
  }
  if (!result.computed()) return result;
  const auto reading = length_of(r, c.reading, std::nullopt, "reading", "", result.fault);
  if (!result.computed()) return result;
  const auto anvil = length_of(r, c.anvil, o.anvil, "anvil diameter", "give --anvil or an anvil column", result.fault);
  if (!result.computed()) return result;
  const auto od = length_of(r, c.outside, o.outside, "outside diameter", "give --od or an od column", result.fault);
  if (!result.computed()) return result;
  outside = *od;
  return evaluate(Tube{*anvil, *od}, *reading, limits, mark);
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

class InputRun {
 public:
  InputRun(const Options& o, const Limits& limits, const Format& f, std::FILE* out, std::FILE* err)
      : o_(o), limits_(limits), f_(f), out_(out), err_(err) {}

  int run(std::FILE* in, const std::string& name) {
    name_ = name;
    csv::Reader reader(in);
    csv::Record header;
    if (!reader.next(header)) {
      if (reader.failed()) return cannot_read();
      std::fprintf(err_, "tubewall: %s: no header row: the first row names the columns, one of them reading\n",
                   name_.c_str());
      return kFailed;
    }
    if (!header.error.empty()) return header_fault(header, header.error);
    const Columns columns(header);
    if (columns.reading < 0) return header_fault(header, "no column named reading among " + named(header));
    columns_ = &columns;
    write_header(header);

    csv::Record record;
    while (reader.next(record)) row(record);
    if (o_.summary && summarising_) write_summary(out_, f_, summary_, limits_, columns.tube >= 0);
    if (reader.failed()) return cannot_read();
    return finish(out_, err_, outcome_);
  }

 private:
  int cannot_read() {
    const int error = errno;
    std::fflush(out_);
    std::fprintf(err_, "tubewall: cannot read %s%s%s\n", name_.c_str(), error ? ": " : "",
                 error ? std::strerror(error) : "");
    return kFailed;
  }

  int header_fault(const csv::Record& header, const std::string& fault) {
    std::fprintf(err_, "tubewall: %s:%ld: %s\n", name_.c_str(), header.line, fault.c_str());
    return kFailed;
  }

  void write_header(const csv::Record& header) {
    if (o_.summary) {
      if (f_.csv) write_summary_header(out_);
      return;
    }
    if (f_.csv) {
      line_.clear();
      for (const csv::Field& fd : header.fields) {
        csv::append_field(line_, fd.text, fd.quoted);
        line_ += ',';
      }
      line_ += "wall,inside_diameter,status";
      line_ += csv::kLineEnd;
      std::fwrite(line_.data(), 1, line_.size(), out_);
      return;
    }
    titles_[0] = f_.title("reading");
    titles_[1] = f_.title("wall");
    titles_[2] = f_.title("inside diameter");
    TextRow row;
    row.cell("line", 6);
    if (columns_->tube >= 0) row.cell("tube", 10);
    for (const std::string& t : titles_) row.cell(t, width_of(t));
    row.last("status");
    row.write(out_);
  }

  void row(const csv::Record& record) {
    double outside = 0;
    const Result r = evaluate_record(record, *columns_, o_, limits_, f_.mark, outside);
    if (r.computed()) {
      outcome_.note(r.status);
    } else {
      outcome_.note_fault();
      std::fprintf(err_, "tubewall: %s:%ld: %s\n", name_.c_str(), record.line, r.fault.c_str());
    }
    if (o_.summary) return summarise(record, r, outside);
    if (f_.csv) return write_csv(record, r);
    TextRow row;
    row.cell(std::to_string(record.line), 6);
    if (columns_->tube >= 0) row.cell(field(record, columns_->tube), 10);
    row.cell(r.computed() ? f_.fixed(r.reading) : std::string(field(record, columns_->reading)), width_of(titles_[0]));
    row.cell(r.computed() ? f_.fixed(r.wall.thickness) : "", width_of(titles_[1]));
    row.cell(r.computed() ? f_.fixed(r.wall.inside_diameter) : "", width_of(titles_[2]));
    row.last(status_of(r));
    row.write(out_);
  }

  // The input's fields as they stood, as many as the header has, so that
  // no column shifts; then the computed ones. The record is assembled and
  // handed to the stream in one write: a million rows are a million writes,
  // not ten million.
  void write_csv(const csv::Record& record, const Result& r) {
    line_.clear();
    for (std::size_t i = 0; i < columns_->count; ++i) {
      if (i < record.fields.size()) csv::append_field(line_, record.fields[i].text, record.fields[i].quoted);
      line_ += ',';
    }
    if (r.computed()) {
      append_fixed(line_, r.wall.thickness, f_.decimals, f_.mark);
      line_ += ',';
      append_fixed(line_, r.wall.inside_diameter, f_.decimals, f_.mark);
      line_ += ',';
      line_ += r.status;
    } else {
      line_ += ",,";
      csv::append_field(line_, "error: " + r.fault);
    }
    line_ += csv::kLineEnd;
    std::fwrite(line_.data(), 1, line_.size(), out_);
  }

  // One tube is the consecutive rows with the same tube field.
  void summarise(const csv::Record& record, const Result& r, double outside) {
    const std::string_view tube = field(record, columns_->tube);
    if (summarising_ && tube != summary_.tube) {
      write_summary(out_, f_, summary_, limits_, columns_->tube >= 0);
      if (!f_.csv) std::fputc('\n', out_);
      summary_ = Summary();
    }
    if (!summarising_ || summary_.readings + summary_.faults == 0) summary_.tube = tube;
    summarising_ = true;
    summary_.add(r, outside);
  }

  const Options& o_;
  const Limits& limits_;
  const Format& f_;
  std::FILE* out_;
  std::FILE* err_;
  std::string name_;
  const Columns* columns_ = nullptr;
  std::string titles_[3];
  Outcome outcome_;
  Summary summary_;
  bool summarising_ = false;
  std::string line_;  // the output record being assembled, its storage kept
};

int run_input(const Options& o, const Limits& limits, const Format& f, std::FILE* in, std::FILE* out, std::FILE* err) {
  const std::string& path = *o.input;
  if (path == "-") {
    read_bytes_as_they_are(in);
    return InputRun(o, limits, f, out, err).run(in, "standard input");
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    std::fprintf(err, "tubewall: cannot open '%s': %s\n", path.c_str(), std::strerror(errno));
    return kFailed;
  }
  const int status = InputRun(o, limits, f, out, err).run(file, path);
  std::fclose(file);
  return status;
}

}  // namespace

int run_batch(const Options& o, std::FILE* in, std::FILE* out, std::FILE* err) {
  const Limits limits{o.min_wall, o.max_wall};
  // CSV keeps '.', as RFC 4180 files do; text takes the mark of the command line.
  const Format format{o.csv, o.decimals, o.csv ? '.' : o.decimal, o.units.empty() ? std::string() : " " + o.units};
  if (o.input) return run_input(o, limits, format, in, out, err);
  const Tube tube{*o.anvil, *o.outside};
  if (!o.readings.empty()) return run_readings(o, tube, limits, format, out, err);
  return run_window(o, tube, limits, format, out, err);
}

}  // namespace tubewall
