// The command line: a table of options, one pass over the arguments, then
// the checks that need all of them.
#include "options.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "formats/lengths.hpp"
#include "platform/platform.hpp"

#ifndef TUBEWALL_VERSION
#error "the build defines TUBEWALL_VERSION from the project's version"
#endif

namespace tubewall {

namespace {

using Id = OptionId;

// The options, in the order --help lists them; the completion scripts are
// made from the same table, so that the two cannot drift.
// clang-format off
constexpr OptionEntry kOptionTable[] = {
    {"anvil", 'a', "D", Id::kAnvil, ValueKind::kNumber, nullptr, "the anvil's or ball's diameter; its shape"},
    {"anvil-shape", 0, "SHAPE", Id::kAnvilShape, ValueKind::kChoice, "flat point ball", nullptr},
    {"od", 'o', "OD", Id::kOutside, ValueKind::kNumber, nullptr, "the OD; the nominal wall for --tolerance or --standard"},
    {"wall", 0, "T", Id::kWall, ValueKind::kNumber, nullptr, nullptr},
    {"tolerance", 0, "TOL", Id::kTolerance, ValueKind::kText, nullptr,
     "10%, 0.2 or '10% or 0.2' either way, or +U/-L: +22%/-0"},
    {"standard", 0, "NAME", Id::kStandard, ValueKind::kStandard, nullptr, "a standard's limits"},
    {"standards", 0, nullptr, Id::kStandards, ValueKind::kNone, nullptr, nullptr},
    {"standards-file", 0, "FILE", Id::kStandardsFile, ValueKind::kFile, nullptr, nullptr},
    {"min-wall", 0, "T", Id::kMinWall, ValueKind::kNumber, nullptr, "limits; a tube's spread"},
    {"max-wall", 0, "T", Id::kMaxWall, ValueKind::kNumber, nullptr, nullptr},
    {"max-variation", 0, "V", Id::kMaxVariation, ValueKind::kText, nullptr, nullptr},
    {"gauge", 0, "ID", Id::kGauge, ValueKind::kText, nullptr, "a gauge, its register; list them"},
    {"gauges", 0, "FILE", Id::kGauges, ValueKind::kFile, nullptr, nullptr},
    {"list-gauges", 0, nullptr, Id::kListGauges, ValueKind::kNone, nullptr, nullptr},
    {"since", 0, "DATE", Id::kSince, ValueKind::kText, nullptr, "records' days; overdue gauges"},
    {"until", 0, "DATE", Id::kUntil, ValueKind::kText, nullptr, nullptr},
    {"allow-overdue", 0, nullptr, Id::kAllowOverdue, ValueKind::kNone, nullptr, nullptr},
    {"operator", 0, "NAME", Id::kOperator, ValueKind::kText, nullptr, "who measured what"},
    {"order", 0, "TEXT", Id::kOrder, ValueKind::kText, nullptr, nullptr},
    {"heat", 0, "TEXT", Id::kHeat, ValueKind::kText, nullptr, nullptr},
    {"lot", 0, "TEXT", Id::kLot, ValueKind::kText, nullptr, nullptr},
    {"resolution", 0, "R", Id::kResolution, ValueKind::kNumber, nullptr, "the gauge: step, MPE, s.d."},
    {"mpe", 0, "E", Id::kMpe, ValueKind::kNumber, nullptr, nullptr},
    {"repeatability", 0, "S", Id::kRepeatability, ValueKind::kNumber, nullptr, nullptr},
    {"anvil-tolerance", 0, "T", Id::kAnvilTolerance, ValueKind::kNumber, nullptr, "+- of the anvil and the OD"},
    {"od-tolerance", 0, "T", Id::kOdTolerance, ValueKind::kNumber, nullptr, nullptr},
    {"coverage", 0, "K", Id::kCoverage, ValueKind::kNumber, nullptr, "U = K u_c (K 2); a rule"},
    {"budget", 0, nullptr, Id::kBudget, ValueKind::kNone, nullptr, nullptr},
    {"decision-rule", 0, "NAME", Id::kDecisionRule, ValueKind::kChoice, "simple conformance non-conformance",
     nullptr},
    {"input", 0, "FILE", Id::kInput, ValueKind::kFile, nullptr, "read CSV FILE, - for stdin; a row a tube"},
    {"summary", 0, nullptr, Id::kSummary, ValueKind::kNone, nullptr, nullptr},
    {"report", 0, "FILE", Id::kReport, ValueKind::kFile, nullptr, "an HTML report too; a lot's Cp, Cpk, charts"},
    {"capability", 0, nullptr, Id::kCapability, ValueKind::kNone, nullptr, nullptr},
    {"csv", 0, nullptr, Id::kCsv, ValueKind::kNone, nullptr, "CSV with , ; or tab, or JSON Lines"},
    {"json", 0, nullptr, Id::kJson, ValueKind::kNone, nullptr, nullptr},
    {"separator", 0, "SEP", Id::kSeparator, ValueKind::kChoice, ", ; tab", nullptr},
    {"decimals", 0, "N", Id::kDecimals, ValueKind::kChoice, "0 1 2 3 4 5 6 7 8 9", "0 to 9 (4); a label; 0,25"},
    {"units", 0, "TEXT", Id::kUnits, ValueKind::kText, nullptr, nullptr},
    {"decimal-comma", 0, nullptr, Id::kDecimalComma, ValueKind::kNone, nullptr, nullptr},
    {"strict", 0, nullptr, Id::kStrict, ValueKind::kNone, nullptr, "re-ask impossible values; edit answers or not"},
    {"edit", 0, nullptr, Id::kEdit, ValueKind::kNone, nullptr, nullptr},
    {"no-edit", 0, nullptr, Id::kNoEdit, ValueKind::kNone, nullptr, nullptr},
    {"session", 0, nullptr, Id::kSession, ValueKind::kNone, nullptr, "readings typed at the bench, kept"},
    {"record", 0, "FILE", Id::kRecord, ValueKind::kFile, nullptr, nullptr},
    {"readings", 0, "K", Id::kReadingsPerTube, ValueKind::kNumber, nullptr, nullptr},
    {"gauge-port", 0, "DEV", Id::kGaugePort, ValueKind::kFile, nullptr, "a gauge's data line and frames"},
    {"gauge-format", 0, "FMT", Id::kGaugeFormat, ValueKind::kChoice, "plain framed request", nullptr},
    {"gauge-line", 0, "L", Id::kGaugeLine, ValueKind::kText, nullptr, "9600,8N1; 2 s; Enter"},
    {"gauge-timeout", 0, "S", Id::kGaugeTimeout, ValueKind::kNumber, nullptr, nullptr},
    {"gauge-confirm", 0, nullptr, Id::kGaugeConfirm, ValueKind::kNone, nullptr, nullptr},
    {"help", 0, nullptr, Id::kHelp, ValueKind::kNone, nullptr, "print this, the version or a script"},
    {"version", 0, nullptr, Id::kVersion, ValueKind::kNone, nullptr, nullptr},
    {"completion", 0, "SHELL", Id::kCompletion, ValueKind::kChoice, "bash zsh fish", nullptr},
};
// clang-format on

// The option a long name stands for: its own, or, as GNU tools allow, the
// one option whose name it begins (--tol for --tolerance). `ambiguous`
// lists the names it begins when it begins more than one.
const OptionEntry* find_long(std::string_view name, std::string& ambiguous) {
  for (const OptionEntry& s : kOptionTable)
    if (name == s.name.c_str()) return &s;
  // The older options first: --m, --rep and --co mean what they meant
  // before the options of the uncertainty began with them too.
  for (const bool newer : {false, true}) {
    const OptionEntry* found = nullptr;
    int count = 0;
    for (const OptionEntry& s : kOptionTable) {
      if ((s.id >= Id::kResolution) != newer) continue;
      if (!name.empty() && std::string_view(s.name.c_str()).starts_with(name)) {
        found = &s;
        ++count;
        ambiguous += std::string(" '--") + s.name.c_str() + "'";
      }
    }
    if (count > 0) return count == 1 ? found : nullptr;
  }
  return nullptr;
}

std::size_t index_of(Id id) {
  std::size_t i = 0;
  while (kOptionTable[i].id != id) ++i;
  return i;
}

const OptionEntry* find_short(char name) {
  // A short_name of 0 marks an option that has only its long name; in the table just -a and -o
  // have a short one.
  for (const OptionEntry& s : kOptionTable)
    if (s.short_name != 0 && s.short_name == name) return &s;
  return nullptr;
}

// A wrong command line: one line that quotes what was wrong and says what
// would be valid, and kUsage.
int usage(const std::string& message) {
  // The status is returned so that a check can print and leave in one statement, `return
  // usage(...)`, also where it returns an optional status.
  std::fprintf(stderr, "tubewall: %s\n", message.c_str());
  return kUsage;
}

int unrecognized(const char* arg) {
  std::fprintf(stderr, "tubewall: unrecognized argument %s\nTry 'tubewall --help'.\n", quoted(arg).c_str());
  return kUsage;
}

// Text asked for on stdout must reach it: a full disk or a closed pipe is
// a failure, not a quiet success.
int print_and_exit(const std::string& text, const char* what) {
  // Output to stdout may sit in a buffer, so a failed write may show only at the flush. ferror
  // also catches an error that fputs met before it.
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kDone;
  std::fprintf(stderr, "tubewall: cannot write the %s\n", what);
  return kFailed;
}

std::string option_name(const OptionEntry& def) { return std::string("--") + def.name.c_str(); }

// ---------------------------------------------------------------- values

// The number of edits (a character inserted, removed or changed) from `a`
// to `b`, for the name closest to a mistyped one; names are short.
std::size_t edits(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::optional<int> read_decimals(std::string_view text) {
  // Exactly one character is taken, so "10", "+4" and " 4" are refused. The digit's distance from
  // '0' is its value: "4" gives 4.
  if (text.size() != 1 || text[0] < '0' || text[0] > '9') return std::nullopt;
  return text[0] - '0';
}

// "10%", "0.2" or "10% or 0.2" for both sides, or "+U/-L" with a side of
// one of those forms each.
bool read_tolerance(std::string_view text, Options& options) {
  // The slash decides the form. "+22%/-0" splits into "+22%" and "-0"; the signs are then cut off,
  // and both sides are kept as amounts of at least 0.
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) {
    // A sign belongs to one side: "+10%" alone would silently be both.
    if (text.starts_with('+') || text.starts_with('-')) return false;
    const auto both = parse_side(text, options.decimal);
    if (!both) return false;
    // Both sides are set together, here and below. Later code relies on it: it tests only `plus`
    // before it reads `minus`.
    options.plus = options.minus = both;
    return true;
  }
  const std::string_view upper = text.substr(0, slash);
  const std::string_view lower = text.substr(slash + 1);
  // The order is fixed, upper side first: "-0/+22%" is refused, as is a side without its sign.
  if (!upper.starts_with('+') || !lower.starts_with('-')) return false;
  const auto plus = parse_side(upper.substr(1), options.decimal);
  const auto minus = parse_side(lower.substr(1), options.decimal);
  // Both sides must have been read before either is stored, so a wrong text leaves the options as
  // they were.
  if (!plus || !minus) return false;
  options.plus = plus;
  options.minus = minus;
  return true;
}

// Stores the value of one option; nothing, or the exit status of a value
// that is wrong. Flags were set as the command line was read.
std::optional<int> apply(const OptionEntry& def, const std::string& text, Options& options) {
  const std::string what = option_name(def) + ": " + quoted(text);
  std::optional<double>* length = nullptr;
  switch (def.id) {
    case Id::kHelp:
    case Id::kVersion:
    case Id::kCsv:
    case Id::kSummary:
    case Id::kDecimalComma:
    case Id::kStandards:
    case Id::kStrict:
    case Id::kEdit:
    case Id::kNoEdit:
    case Id::kCapability: return std::nullopt;
    case Id::kListGauges:
    case Id::kAllowOverdue:
    case Id::kGaugeConfirm: return std::nullopt;
    case Id::kGaugePort:
      if (text.empty()) return usage(what + " is no port: give the gauge's serial port, such as /dev/ttyUSB0");
      options.gauge_port = text;
      return std::nullopt;
    case Id::kGaugeLine:
      if (const auto line = parse_line_settings(text)) {
        options.gauge_line = *line;
        options.gauge_line_given = true;
        return std::nullopt;
      }
      return usage(what +
                   " is no line setting: give the baud rate, the data bits, the parity and the stop bits, such as "
                   "9600,8N1: 1200 to 115200 baud, 7 or 8 bits, N, E or O, 1 or 2 stop bits");
    case Id::kGaugeFormat:
      options.gauge_format_given = true;
      if (text == "plain")
        options.gauge_format = GaugeFormat::kPlain;
      else if (text == "framed")
        options.gauge_format = GaugeFormat::kFramed;
      else if (text == "request")
        options.gauge_format = GaugeFormat::kRequest;
      else
        return usage(what + " is no format of a gauge's frames: give plain, framed or request");
      return std::nullopt;
    case Id::kGaugeTimeout: {
      const std::optional<double> seconds = parse_length(text, options.decimal);
      if (!seconds || !(*seconds > 0) || *seconds > 60)
        return usage(what + " is no time to wait: give the seconds, above 0 and at most 60, such as 2");
      options.gauge_timeout = *seconds;
      options.gauge_timeout_given = true;
      return std::nullopt;
    }
    case Id::kAnvilShape:
      options.anvil_shape = parse_anvil_shape(text);
      if (options.anvil_shape) return std::nullopt;
      return usage(what + " is no shape of an anvil: give flat, point or ball");
    case Id::kOperator: options.operator_name = text; return std::nullopt;
    case Id::kOrder: options.order = text; return std::nullopt;
    case Id::kHeat: options.heat = text; return std::nullopt;
    case Id::kLot: options.lot = text; return std::nullopt;
    case Id::kGauges:
      if (text.empty()) return usage(what + " is no file name: give the register of gauges");
      options.gauges_file = text;
      return std::nullopt;
    case Id::kGauge:
      if (text.empty()) return usage(what + " is no gauge: give the id of one in the register");
      options.gauge_id = text;
      return std::nullopt;
    case Id::kStandard: options.standard = text; return std::nullopt;
    case Id::kJson:
    case Id::kSession: return std::nullopt;
    case Id::kRecord:
      if (text.empty() || text == "-") return usage(what + " is no file name: a record is a file of its own");
      options.record = text;
      options.session = true;
      return std::nullopt;
    case Id::kReadingsPerTube: {
      const std::optional<double> k = parse_length(text, options.decimal);
      if (!k || *k < 1 || *k > 360 || *k != std::floor(*k))
        return usage(what + " is not a count of readings a tube: give a whole number from 1 to 360");
      options.readings_per_tube = static_cast<int>(*k);
      return std::nullopt;
    }
    case Id::kSeparator:
      if (text == "," || text == ";") {
        options.separator = text[0];
      } else if (text == "tab" || text == "\t") {
        options.separator = '\t';
      } else {
        return usage(what + " is no separator: give ',', ';' or tab");
      }
      return std::nullopt;
    case Id::kCompletion:
      if (text != "bash" && text != "zsh" && text != "fish")
        return usage(what + " is no shell whose completion this program writes: give bash, zsh or fish");
      options.completion = text;
      return std::nullopt;
    case Id::kStandardsFile:
      if (text.empty()) return usage(what + " is no file name: give the file of your rules");
      options.standards_file = text;
      return std::nullopt;
    case Id::kMaxVariation:
      options.max_variation = parse_side(text, options.decimal);
      if (options.max_variation) return std::nullopt;
      return usage(what +
                   (options.decimal == ','
                        ? " is not a variation: give a length such as 0,3, or a percentage of --wall such as 15%"
                        : " is not a variation: give a length such as 0.3, or a percentage of --wall such as 15%"));
    case Id::kUnits: options.units = text; return std::nullopt;
    case Id::kInput:
      if (text.empty()) return usage(what + " is no file name: give a file, or - for standard input");
      if (!options.input) {
        options.input = text;
      } else {
        // Standard input is read once; a file twice would count its readings twice.
        if (text == *options.input ||
            std::find(options.more_inputs.begin(), options.more_inputs.end(), text) != options.more_inputs.end())
          return usage(what + " is given twice: each input is read once");
        options.more_inputs.push_back(text);
      }
      return std::nullopt;
    case Id::kSince:
    case Id::kUntil: {
      const std::optional<Day> day = parse_day(text);
      if (!day) return usage(what + " is not a date: give one such as 2026-11-02");
      (def.id == Id::kSince ? options.since : options.until) = day;
      return std::nullopt;
    }
    case Id::kReport:
      if (text.empty()) return usage(what + " is no file name: give the file to write the report to");
      if (text == "-")
        return usage(what + " is standard output, but the report needs a file of its own: give one such as day.html");
      options.report = text;
      return std::nullopt;
    case Id::kDecimals:
      if (const auto n = read_decimals(text)) {
        options.decimals = *n;
        return std::nullopt;
      }
      return usage(what + " is not a whole number from 0 to 9");
    case Id::kTolerance:
      if (read_tolerance(text, options)) {
        options.tolerance = text;
        return std::nullopt;
      }
      return usage(what + (options.decimal == ','
                               ? " is not a tolerance: give one for both sides, such as 10%, 0,2 or '10% or 0,2', "
                                 "or +U/-L such as +22%/-0 or +0,2/-0,1"
                               : " is not a tolerance: give one for both sides, such as 10%, 0.2 or '10% or 0.2', "
                                 "or +U/-L such as +22%/-0 or +0.2/-0.1"));
    case Id::kBudget: return std::nullopt;
    case Id::kDecisionRule: {
      if (const auto rule = rule_named(text)) {
        options.decision = *rule;
        return std::nullopt;
      }
      // A name begun ("non") is closer than any name a few edits away.
      const auto distance = [&](std::string_view name) {
        return !text.empty() && name.starts_with(text) ? 0 : edits(text, name);
      };
      const char* closest = "simple";
      for (const DecisionRule rule : {DecisionRule::kSimple, DecisionRule::kConformance, DecisionRule::kNonConformance})
        if (distance(rule_name(rule)) < distance(closest)) closest = rule_name(rule);
      return usage(what + " is no decision rule; the closest is " + quoted(closest) +
                   ": give simple, conformance or non-conformance");
    }
    case Id::kCoverage: {
      const std::optional<double> k = parse_length(text, options.decimal);
      if (!k || !std::isfinite(*k) || *k < 1)
        return usage(what + " is not a coverage factor: give a number of at least 1, such as 2");
      options.uncertainty.coverage = *k;
      return std::nullopt;
    }
    case Id::kResolution: length = &options.uncertainty.resolution; break;
    case Id::kMpe: length = &options.uncertainty.mpe; break;
    case Id::kRepeatability: length = &options.uncertainty.repeatability; break;
    case Id::kAnvilTolerance: length = &options.uncertainty.anvil_tolerance; break;
    case Id::kOdTolerance: length = &options.uncertainty.od_tolerance; break;
    case Id::kAnvil: length = &options.anvil; break;
    case Id::kOutside: length = &options.outside; break;
    case Id::kWall: length = &options.wall; break;
    case Id::kMinWall: length = &options.min_wall; break;
    case Id::kMaxWall: length = &options.max_wall; break;
  }
  *length = parse_length(text, options.decimal);
  if (!*length) return usage(what + " is not a length: give " + length_forms(text, options.decimal));
  // An input of the uncertainty is a width or a deviation: finite, and
  // not below 0.
  if (def.id >= Id::kResolution && (!std::isfinite(**length) || **length < 0))
    return usage(what + " is no uncertainty: give a finite length of 0 or more");
  return std::nullopt;
}

// ---------------------------------------------------------------- the whole line

// The rule table, for --standard and --standards: the built-in rules and
// the user's file.
std::optional<int> load_rules(Options& o) {
  // The table is built only when something will look rules up in it. A rules file without either
  // option would have no effect, so it is refused rather than ignored.
  if (!o.standard && !o.list_standards) {
    if (o.standards_file) return usage("--standards-file needs --standard or --standards");
    return std::nullopt;
  }
  // The built-in rules go in first because add_file replaces the rows of each name that the file
  // has. In the other order the user's rules would be lost.
  o.rules = RuleTable::built_in();
  if (o.standards_file) {
    std::string fault;
    const RuleTable::Loaded loaded = o.rules.add_file(*o.standards_file, fault);
    // A file that cannot be read is a failure of the run and ends with kFailed; a file that was
    // read but is malformed counts as wrong usage and ends with kUsage.
    if (loaded == RuleTable::Loaded::kCannotRead) {
      std::fprintf(stderr, "tubewall: %s\n", fault.c_str());
      return kFailed;
    }
    if (loaded == RuleTable::Loaded::kMalformed) return usage(fault);
  }
  return std::nullopt;
}

// The register, for --gauge and --list-gauges: the file of --gauges, or
// else of $TUBEWALL_GAUGES.
std::optional<int> load_gauges(Options& o) {
  if (!o.gauge_id && !o.list_gauges) {
    if (o.gauges_file) return usage("--gauges needs --gauge or --list-gauges");
    if (o.allow_overdue) return usage("--allow-overdue is for the gauge of --gauge");
    return std::nullopt;
  }
  if (!o.gauges_file) {
    const char* path = std::getenv("TUBEWALL_GAUGES");
    if (path == nullptr || *path == '\0')
      return usage(std::string(o.gauge_id ? "--gauge" : "--list-gauges") +
                   " needs the register of gauges: give it with --gauges or in TUBEWALL_GAUGES");
    o.gauges_file = path;
  }
  std::string fault;
  const GaugeRegister::Loaded loaded = o.gauges.read_file(*o.gauges_file, fault, o.decimal);
  if (loaded == GaugeRegister::Loaded::kCannotRead) {
    std::fprintf(stderr, "tubewall: %s\n", fault.c_str());
    return kFailed;
  }
  if (loaded == GaugeRegister::Loaded::kMalformed) return usage(fault);
  if (!o.today) o.today = local_day(std::time(nullptr));
  return std::nullopt;
}

// Whether two names of units are one unit: the same name, or two names of
// the inch.
bool same_unit(std::string_view a, std::string_view b) {
  const auto inch = [](std::string_view u) { return u == "in" || u == "inch"; };
  return a == b || (inch(a) && inch(b));
}

// The gauge of --gauge: its anvil and the inputs of the budget take the
// place of the options that give them, which may therefore not be given
// as well; a gauge past its due date only with --allow-overdue.
std::optional<int> take_gauge(Options& o) {
  if (o.anvil) return usage("give either --gauge or --anvil, not both: the register gives the gauge's anvil");
  if (o.anvil_shape)
    return usage("give either --gauge or --anvil-shape, not both: the register gives the gauge's anvil");
  if (o.uncertainty.resolution || o.uncertainty.mpe || o.uncertainty.repeatability)
    return usage(
        "give either --gauge or the gauge's resolution, MPE and repeatability, not both: "
        "the register gives them");
  const Gauge* gauge = o.gauges.find(*o.gauge_id);
  if (gauge == nullptr) {
    std::string ids;
    for (const std::string& id : o.gauges.closest(*o.gauge_id, 3)) ids += (ids.empty() ? "" : ", ") + quoted(id);
    return usage("--gauge: " + quoted(*o.gauge_id) + " is no gauge of " + quoted(*o.gauges_file) +
                 (ids.empty() ? std::string(", which has none") : "; the closest are " + ids));
  }
  o.overdue = calibration_on(*gauge, *o.today) == Calibration::kOverdue;
  // The readings of an input were taken already: the gauge chooses those of
  // a record, whose rows keep its state then, and marks those of other
  // files, which do not say when they were taken.
  if (o.overdue && !o.allow_overdue && !o.input)
    return usage("--gauge: " + gauge->id + " was due for calibration on " + day_text(gauge->due) +
                 ": calibrate it, or give --allow-overdue to mark each result overdue");
  // The register's lengths are in the gauge's unit: a run in another would
  // take its anvil of 6.35 mm for one of 6.35 in. A run that names no unit
  // measures in the gauge's, which a standard's table then reads it in.
  if (!gauge->unit.empty() && !o.units.empty() && !same_unit(o.units, gauge->unit))
    return usage("--units: " + quoted(o.units) + " is not the unit of gauge " + gauge->id + ", whose lengths are in " +
                 quoted(gauge->unit) + ": give --units " + gauge->unit + ", or none");
  if (o.units.empty()) o.units = gauge->unit;
  o.gauge = *gauge;
  o.anvil_shape = gauge->shape;
  o.anvil = gauge->anvil_diameter.value_or(0);
  o.uncertainty.resolution = gauge->resolution;
  o.uncertainty.mpe = gauge->mpe;
  o.uncertainty.repeatability = gauge->repeatability;
  return std::nullopt;
}

// The standard of --standard, under its own name, and the units its table
// in mm is read in.
std::optional<int> check_standard(Options& o) {
  // `plus` stands for --tolerance as a whole. This test and the next two see only what the user
  // gave, as check_modes works out limits from a tolerance later.
  if (o.plus) return usage("give either --standard or --tolerance, not both");
  if (o.min_wall) return usage("give either --standard or --min-wall, not both");
  if (o.max_wall) return usage("give either --standard or --max-wall, not both");
  // Options::wall_limits reads the wall without a test when there is a standard, so it must be
  // refused here when missing.
  if (!o.wall) return usage("--standard needs the wall that its rule is of: give it with --wall");
  const std::vector<const Rule*> rows = o.rules.standard(*o.standard);
  if (rows.empty()) {
    std::string names;
    for (const std::string& name : o.rules.closest(*o.standard, 3)) names += (names.empty() ? "" : ", ") + quoted(name);
    return usage("--standard: " + quoted(*o.standard) + " is no standard; the closest are " + names +
                 "; --standards lists them all");
  }
  // Names match without regard to case, so the typed text gives way to the table's own spelling: a
  // rule named ASTM-A213 asked for as astm-a213 is ASTM-A213 from here on.
  o.standard = rows.front()->name;
  // Only with a standard does --units change the calculation. Its tables are in mm, so lengths in
  // inches need the factor 25.4; without a standard the text may be any label and is not checked.
  if (o.units == "in" || o.units == "inch")
    o.mm_per_unit = 25.4;
  else if (!o.units.empty() && o.units != "mm")
    return usage("--units: " + quoted(o.units) +
                 " is no unit of a standard, whose tables are in mm: give --units mm, in or inch, or none");
  return std::nullopt;
}

// The limits from --wall and --tolerance, or as given, each leaving some
// wall to judge: a limit at or below 0 is a slip of the command line, most
// often a tolerance meant as a share and given as a length. A minimum of
// exactly 0, given as such, judges only the maximum, and stands.
std::optional<int> check_walls(Options& o) {
  const auto length = [&](double v) { return shown(v, o.decimal) + (o.units.empty() ? "" : " " + o.units); };
  if (o.wall && *o.wall <= 0)
    return usage("--wall: the nominal wall " + shown(*o.wall, o.decimal) + " leaves no wall: give one above 0");
  if (o.plus) {
    o.max_wall = *o.wall + o.plus->amount(*o.wall);
    o.min_wall = *o.wall - o.minus->amount(*o.wall);
    if (*o.min_wall > 0) return std::nullopt;
    std::string line = "the tolerance " + o.tolerance;
    if (!o.minus->percent) {
      // A share of the wall with its '%' left out reads as a length.
      line += " is a length, " + length(*o.minus->length) + ", which leaves a minimum wall of " +
              shown(*o.min_wall, o.decimal) + "; for a share of the wall, write " + shown(*o.minus->length, o.decimal) +
              "%";
    } else {
      line += " leaves a minimum wall of " + shown(*o.min_wall, o.decimal) + ": give a lower side below the wall " +
              length(*o.wall);
    }
    return usage(line);
  }
  if (o.min_wall && *o.min_wall < 0)
    return usage("--min-wall: " + shown(*o.min_wall, o.decimal) + " leaves no wall below it: give 0 or more");
  if (o.max_wall && *o.max_wall <= 0)
    return usage("--max-wall: " + shown(*o.max_wall, o.decimal) + " leaves no wall: give a maximum above 0");
  if (o.min_wall && o.max_wall && *o.min_wall > *o.max_wall)
    return usage("the minimum wall " + shown(*o.min_wall, o.decimal) + " is above the maximum wall " +
                 shown(*o.max_wall, o.decimal));
  return std::nullopt;
}

// A rule that uses U, or the budget, needs some input that gives one.
std::optional<int> check_uncertainty(const Options& o) {
  if (o.uncertainty.any()) return std::nullopt;
  const char* inputs = "give --resolution, --mpe, --repeatability, --anvil-tolerance or --od-tolerance";
  if (o.decision != DecisionRule::kSimple)
    return usage(std::string("--decision-rule ") + rule_name(o.decision) + " judges a wall with its U: " + inputs);
  if (o.budget) return usage(std::string("--budget needs the inputs of the uncertainty: ") + inputs);
  return std::nullopt;
}

// The anvil by its shape: a point needs no diameter, and a flat anvil or
// a ball must fit the bore that the nominal wall leaves, or every reading
// would be of a tube it cannot enter.
std::optional<int> check_anvil(Options& o) {
  if (o.shape() == AnvilShape::kPoint) {
    if (!o.anvil) o.anvil = 0;
    return std::nullopt;
  }
  if (!o.anvil || !o.outside || !o.wall) return std::nullopt;
  const double bore = *o.outside - 2 * *o.wall;
  // A wall that leaves no bore at all is the limits' fault, which they say.
  if (bore <= 0 || *o.anvil < bore) return std::nullopt;
  const bool ball = o.shape() == AnvilShape::kBall;
  return usage(std::string(ball ? "the ball " : "the flat anvil ") + shown(*o.anvil, o.decimal) +
               " does not fit the bore of " + shown(bore, o.decimal) + " that the OD " + shown(*o.outside, o.decimal) +
               " leaves at the wall " + shown(*o.wall, o.decimal) +
               (ball ? ": give a smaller ball" : ": give a smaller anvil"));
}

// The limits from --wall and --tolerance, or as given, or by a standard;
// then what each mode needs of the other options.
std::optional<int> check_modes(Options& o) {
  if (o.completion) {
    o.rules = RuleTable::built_in();  // for the names of --standard
    return std::nullopt;
  }
  if (const auto status = load_rules(o)) return status;
  if (o.list_standards) return std::nullopt;
  if (const auto status = load_gauges(o)) return status;
  if (o.list_gauges) return std::nullopt;
  if (o.gauge_id)
    if (const auto status = take_gauge(o)) return status;
  if (o.standard)
    if (const auto status = check_standard(o)) return status;
  // --wall is the nominal of a tolerance or a standard, or what a variation
  // in percent is a share of.
  const bool wall_used = o.plus || o.standard || (o.max_variation && o.max_variation->percent);
  if ((o.plus || (o.wall && !wall_used)) && (o.min_wall || o.max_wall))
    return usage("give either --wall with --tolerance, or --min-wall and --max-wall, not both");
  if (o.wall && !wall_used) return usage("--wall needs --tolerance: give one such as --tolerance=10%");
  if (o.plus && !o.wall) return usage("--tolerance needs the nominal wall: give it with --wall");
  if (o.max_variation && o.max_variation->percent && !o.wall)
    return usage("--max-variation: a percentage is of the nominal wall: give it with --wall");
  if (const auto status = check_walls(o)) return status;
  if (const auto status = check_uncertainty(o)) return status;
  if (const auto status = check_anvil(o)) return status;

  const bool readings = !o.readings.empty();
  if ((o.since || o.until) && !o.input)
    return usage("--since and --until choose the readings of records: give --input");
  // The gauge's line is read by a session alone; its settings, by a port.
  if (!o.session && o.gauge_port) return usage("--gauge-port is for a session: give --session or --record");
  if (!o.gauge_port) {
    const char* alone = o.gauge_line_given      ? "--gauge-line"
                        : o.gauge_format_given  ? "--gauge-format"
                        : o.gauge_timeout_given ? "--gauge-timeout"
                        : o.gauge_confirm       ? "--gauge-confirm"
                                                : nullptr;
    if (alone != nullptr) return usage(std::string(alone) + " is for the gauge of --gauge-port: give its port");
  }
  if (o.gauge_timeout_given && o.gauge_format != GaugeFormat::kRequest)
    return usage("--gauge-timeout is how long a request's answer may take: give --gauge-format=request");
  if (o.session) {
    if (readings || o.input)
      return usage("a session takes its readings as they are typed: give no readings and no --input");
    if (o.csv || o.json) return usage("a session writes its own lines: give --session without --csv and --json");
    if (o.strict) return usage("--strict is for the dialogue; a session always takes only lengths a tube can have");
    if (o.report && o.record && *o.report == *o.record)
      return usage("--report: " + quoted(*o.report) + " is the record: give another file for the report");
    return std::nullopt;
  }
  if (o.readings_per_tube > 0) return usage("--readings is for a session: give --session or --record");
  if (readings && o.input) return usage("give readings on the command line or --input, not both");
  if (readings || (o.has_limits() && !o.input)) {
    const char* what = readings ? "readings need" : "the reading window needs";
    if (!o.anvil && !o.outside) return usage(std::string(what) + " --anvil and --od");
    if (!o.anvil) return usage(std::string(what) + " the anvil diameter: give it with --anvil");
    if (!o.outside) return usage(std::string(what) + " the outside diameter: give it with --od");
  }
  if (o.summary && !readings && !o.input) return usage("--summary needs readings or --input");
  if (o.since && o.until && *o.since > *o.until)
    return usage("--since " + day_text(*o.since) + " is after --until " + day_text(*o.until) +
                 ": no day is between them");
  if (o.report && !readings && !o.input) return usage("--report needs readings, --input or --session to report on");
  if (o.capability && !readings && !o.input)
    return usage("--capability needs the walls of a lot: give readings, --input, or a session");
  if (o.report && o.input && *o.report == *o.input)
    return usage("--report: " + quoted(*o.report) + " is the input: give another file for the report");
  if (o.max_variation && !readings && !o.input)
    return usage("--max-variation judges the walls of a tube: give readings or --input");
  if (o.csv && o.json) return usage("give either --csv or --json, not both");
  if (o.csv && !readings && !o.input && !o.has_limits())
    return usage("--csv needs readings, --input or wall limits; the dialogue writes no CSV");
  if (o.json && !readings && !o.input && !o.has_limits())
    return usage("--json needs readings, --input or wall limits; the dialogue writes no JSON");
  if (o.strict && (readings || o.input || o.has_limits()))
    return usage("--strict is for the dialogue; readings, limits and --input are always checked");
  // The dialogue's questions and its formula are those of a flat anvil.
  if (o.shape() != AnvilShape::kFlat && !readings && !o.input && !o.has_limits())
    return usage(std::string("a ") + shape_name(o.shape()) +
                 " anvil is for readings, --input or a session: the dialogue takes a flat anvil");
  return std::nullopt;
}

}  // namespace

// The table is a constant of static storage, so the span stays valid for the whole run.
std::span<const OptionEntry> option_table() noexcept { return kOptionTable; }

std::string help_text() {
  std::string help =
      "Usage: tubewall [OPTION]... [READING]...\n"
      "Corrects micrometer readings of tube walls, or asks; limits print their window.\n"
      "\n";
  // An option without help of its own joins the line of the one before.
  std::string left;
  const char* text = nullptr;
  const auto flush = [&] {
    if (left.empty()) return;
    help += left;
    help.append(left.size() < 21 ? 23 - left.size() : 2, ' ');
    (help += text) += '\n';
  };
  for (const OptionEntry& o : kOptionTable) {
    std::string name =
        std::string("--") + o.name.c_str() + (o.takes_value() ? std::string("=") + o.value.c_str() : std::string());
    if (o.help.c_str() == nullptr) {
      left += ", " + name;
      continue;
    }
    flush();
    left = o.short_name ? std::string("  -") + o.short_name + ", " + name : "      " + name;
    text = o.help.c_str();
  }
  flush();
  // The exit statuses follow the options at once: 24 lines fit a terminal.
  return help + "Exit status: 0 ok, 1 not read, computed or written, 2 usage, 3 outside, 130 ^C.\n";
}

Day local_day(std::time_t when) noexcept {
  std::tm t{};
  if (!local_time(when, t)) return static_cast<Day>(when / 86400);  // the day in UTC, where no zone is known
  const std::chrono::year_month_day date{std::chrono::year{t.tm_year + 1900},
                                         std::chrono::month{static_cast<unsigned>(t.tm_mon + 1)},
                                         std::chrono::day{static_cast<unsigned>(t.tm_mday)}};
  return std::chrono::sys_days(date).time_since_epoch().count();
}

Trace Options::trace() const {
  Trace t;
  if (gauge) {
    t.gauge = gauge->id;
    t.calibrated = day_text(gauge->calibrated);
    if (overdue) t.overdue_since = day_text(gauge->due);
  }
  t.operator_name = operator_name;
  t.order = order;
  t.heat = heat;
  t.lot = lot;
  return t;
}

WallLimits Options::wall_limits() const {
  WallLimits limits = given_limits();
  limits.judge_with(uncertainty, decision);
  return limits;
}

WallLimits Options::given_limits() const {
  if (standard) return WallLimits(rules.standard(*standard), *wall, mm_per_unit, max_variation);
  Limits fixed;
  fixed.min = min_wall;
  fixed.max = max_wall;
  if (max_variation) {
    fixed.variation_side = *max_variation;
    fixed.max_variation = max_variation->amount(wall.value_or(0));
  }
  return WallLimits(fixed);
}

std::optional<int> parse_command_line(int argc, char** argv, Options& options) {
  // The values wait until the whole line is read: --decimal-comma, wherever
  // it stands, decides how every number on it reads.
  struct Pending {
    const OptionEntry* def;  // nullptr: a reading
    std::string text;
  };
  std::vector<Pending> pending;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const std::string_view view(arg);
    if (!options_ended && view == "--") {
      options_ended = true;
      continue;
    }
    const OptionEntry* def = nullptr;
    const char* value = nullptr;
    if (!options_ended && view.starts_with("--")) {
      const std::size_t equals = view.find('=');
      const std::string_view name =
          view.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
      std::string candidates;
      def = find_long(name, candidates);
      if (def == nullptr && !candidates.empty())
        return usage("option " + quoted(std::string("--") + std::string(name)) +
                     " is ambiguous; possibilities:" + candidates);
      if (def == nullptr) return unrecognized(arg);
      if (equals != std::string_view::npos) {
        if (!def->takes_value()) return usage("option '" + option_name(*def) + "' takes no value");
        value = arg + equals + 1;
      }
    } else if (!options_ended && view.size() > 1 && view[0] == '-') {
      def = find_short(view[1]);
      if (def == nullptr) return unrecognized(arg);
      if (view.size() > 2) value = arg + 2;  // -a6.35
    } else {
      pending.push_back({nullptr, std::string(view)});
      continue;
    }
    if (def->takes_value() && value == nullptr) {
      if (i + 1 == argc) {
        const std::string typed = view.starts_with("--") ? option_name(*def) : std::string(view.substr(0, 2));
        return usage("option '" + typed + "' needs a value; 'tubewall --help' lists them");
      }
      value = argv[++i];
    }
    switch (def->id) {
      case Id::kHelp: return print_and_exit(help_text(), "help");
      case Id::kVersion: return print_and_exit("tubewall " TUBEWALL_VERSION "\n", "version");
      case Id::kCsv: options.csv = true; break;
      case Id::kJson: options.json = true; break;
      case Id::kSession: options.session = true; break;
      case Id::kSummary: options.summary = true; break;
      case Id::kCapability: options.capability = true; break;
      case Id::kDecimalComma: options.decimal = ','; break;
      case Id::kStrict: options.strict = true; break;
      case Id::kEdit: options.edit = true; break;
      case Id::kNoEdit: options.edit = false; break;
      case Id::kStandards: options.list_standards = true; break;
      case Id::kBudget: options.budget = true; break;
      case Id::kListGauges: options.list_gauges = true; break;
      case Id::kAllowOverdue: options.allow_overdue = true; break;
      case Id::kGaugeConfirm: options.gauge_confirm = true; break;
      default: pending.push_back({def, value});
    }
  }
  // With --input, an operand that is no length is a further input, so
  // that a shell's pattern (--input rec-*.csv) gives every file it names.
  std::vector<std::string> files;
  for (const Pending& p : pending) {
    if (p.def != nullptr) {
      if (const auto status = apply(*p.def, p.text, options)) return status;
      continue;
    }
    const std::optional<double> reading = parse_length(p.text, options.decimal);
    if (reading)
      options.readings.push_back(*reading);
    else
      files.push_back(p.text);
  }
  for (const std::string& file : files) {
    if (!options.input)
      return usage("the reading " + quoted(file) + " is not a length: give " + length_forms(file, options.decimal));
    if (const auto status = apply(kOptionTable[index_of(Id::kInput)], file, options)) return status;
  }
  return check_modes(options);
}

}  // namespace tubewall
