// The command line, GNU style: long options as --name=value or --name
// value, -a and -o as short forms, "--" ending the options, and operands
// (readings) anywhere among them.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "events/events.hpp"
#include "formats/gauge_frames.hpp"
#include "geometry/wall.hpp"
#include "judging/gauges.hpp"
#include "judging/standards.hpp"
#include "judging/tolerance.hpp"
#include "judging/uncertainty.hpp"

namespace tubewall {

struct Options {
  std::optional<double> anvil;                // -a, --anvil: the flat anvil's or the ball's diameter
  std::optional<AnvilShape> anvil_shape;      // --anvil-shape, or the gauge's; none: flat
  std::optional<double> outside;              // -o, --od
  std::optional<double> wall;                 // --wall, the nominal wall
  std::optional<Side> plus, minus;            // --tolerance
  std::string tolerance;                      // --tolerance as it was given, for its messages
  std::optional<double> min_wall, max_wall;   // --min-wall, --max-wall
  std::optional<Side> max_variation;          // --max-variation, of --wall where a percentage
  std::optional<std::string> standard;        // --standard: the name of its rules in `rules`
  std::optional<std::string> standards_file;  // --standards-file
  bool list_standards = false;                // --standards
  RuleTable rules;                            // the rules, loaded for --standard and --standards
  double mm_per_unit = 1;                     // with --standard: 25.4 for --units in
  int decimals = 4;                           // --decimals
  std::string units;                          // --units
  bool csv = false;                           // --csv
  bool json = false;                          // --json: JSON Lines
  std::optional<char> separator;              // --separator: ',', ';' or '\t'
  std::optional<std::string> completion;      // --completion: the shell whose script to print
  bool summary = false;                       // --summary
  bool strict = false;                        // --strict: the dialogue takes only valid answers
  std::optional<bool> edit;                   // --edit, --no-edit: answers edited on a terminal
  char decimal = '.';                         // --decimal-comma: ','
  std::optional<std::string> input;           // --input, "-" for standard input: the first
  std::vector<std::string> more_inputs;       // --input again: the inputs after the first, read as one day
  std::optional<Day> since, until;            // --since, --until: of a record, the readings of those days
  bool session = false;                       // --session, or --record
  std::optional<std::string> record;          // --record: the session's record
  int readings_per_tube = 0;                  // --readings
  std::optional<std::string> report;          // --report, the HTML report's file
  bool capability = false;                    // --capability: each lot's capability and charts
  UncertaintyInputs uncertainty;              // --resolution ... --od-tolerance, --coverage
  DecisionRule decision{};                    // --decision-rule: kSimple unless given
  bool budget = false;                        // --budget: the budget shown
  std::vector<double> readings;               // the operands

  // The gauge and its register.
  std::optional<std::string> gauges_file;  // --gauges, or $TUBEWALL_GAUGES
  std::optional<std::string> gauge_id;     // --gauge
  bool list_gauges = false;                // --list-gauges
  bool allow_overdue = false;              // --allow-overdue
  GaugeRegister gauges;                    // read for --gauge and --list-gauges
  std::optional<Gauge> gauge;              // the gauge of --gauge
  bool overdue = false;                    // the gauge of --gauge is past its due date
  std::optional<Day> today;                // the day the calibration is judged on; none: the local day
  // Who measures what: --operator, --order, --heat, --lot.
  std::string operator_name, order, heat, lot;

  // The gauge's data line, for a session.
  std::optional<std::string> gauge_port;           // --gauge-port: the serial port, device or FIFO
  LineSettings gauge_line;                         // --gauge-line: 9600,8N1 unless given
  bool gauge_line_given = false;                   // --gauge-line was given
  GaugeFormat gauge_format = GaugeFormat::kPlain;  // --gauge-format
  bool gauge_format_given = false;                 // --gauge-format was given
  double gauge_timeout = 2;                        // --gauge-timeout, in seconds: how long a request's answer may take
  bool gauge_timeout_given = false;                // --gauge-timeout was given
  bool gauge_confirm = false;                      // --gauge-confirm: a reading of the gauge waits for Enter

  // Whether there are wall limits: from --wall and --tolerance, given
  // directly, or by a standard.
  bool has_limits() const noexcept { return min_wall || max_wall || standard; }
  AnvilShape shape() const noexcept { return anvil_shape.value_or(AnvilShape::kFlat); }
  // Who measured what with which gauge, for the outputs.
  Trace trace() const;
  // Where each tube's limits come from, with the variation allowed.
  // The limits judged with the uncertainty and the decision rule.
  WallLimits wall_limits() const;

 private:
  WallLimits given_limits() const;
};

// The options of the command line.
enum class OptionId {
  kAnvil,
  kOutside,
  kWall,
  kTolerance,
  kMinWall,
  kMaxWall,
  kMaxVariation,
  kStandard,
  kStandardsFile,
  kStandards,
  kDecimals,
  kUnits,
  kCsv,
  kJson,
  kSeparator,
  kSummary,
  kInput,
  kDecimalComma,
  kStrict,
  kEdit,
  kNoEdit,
  kHelp,
  kVersion,
  kCompletion,
  kSession,
  kRecord,
  kReadingsPerTube,
  kReport,
  kCapability,
  // The options of the uncertainty came after the others: an abbreviation
  // that meant one of those, or was ambiguous among them, keeps its meaning.
  kResolution,
  kMpe,
  kRepeatability,
  kAnvilTolerance,
  kOdTolerance,
  kCoverage,
  kDecisionRule,
  kBudget,
  kAnvilShape,
  kGauges,
  kGauge,
  kListGauges,
  kAllowOverdue,
  kSince,
  kUntil,
  kOperator,
  kOrder,
  kHeat,
  kLot,
  kGaugePort,
  kGaugeLine,
  kGaugeFormat,
  kGaugeTimeout,
  kGaugeConfirm,
};

// What an option's value is, for a shell to complete it.
enum class ValueKind { kNone, kNumber, kText, kFile, kStandard, kChoice };

// Called only where a text is too long for its field: the compiler stops
// at it, with its name in the message.
void text_longer_than_its_field();

// A text of fewer than N bytes held in place, not pointed to: a table of
// them is constant data, which the dynamic loader need not relocate each
// time the program starts, as it must every pointer a table holds. A null
// text is none.
template <std::size_t N>
class InlineText {
 public:
  consteval InlineText(std::nullptr_t) noexcept {}
  consteval InlineText(const char* text) : present_(true) {
    std::size_t i = 0;
    for (; text[i] != '\0'; ++i) {
      if (i + 1 == N) text_longer_than_its_field();
      text_[i] = text[i];
    }
  }

  // The text, or null for none.
  constexpr const char* c_str() const noexcept { return present_ ? text_ : nullptr; }

 private:
  char text_[N] = {};
  bool present_ = false;
};

struct OptionEntry {
  InlineText<24> name;   // the long name, without "--"
  char short_name;       // 0: none
  InlineText<12> value;  // the value's name in the help ("FILE"), or null for a flag
  OptionId id;
  ValueKind kind;
  InlineText<48> choices;  // kChoice: the values, separated by blanks
  InlineText<64> help;     // its line in --help, or null to join the line of the option before

  constexpr bool takes_value() const noexcept { return value.c_str() != nullptr; }
};

// Every option, in the order --help lists them.
std::span<const OptionEntry> option_table() noexcept;

// The text of --help, made from option_table().
std::string help_text();

// Exit statuses, the same in every mode.
inline constexpr int kDone = 0;           // everything computed, and within the limits
inline constexpr int kFailed = 1;         // something could not be read, computed or written
inline constexpr int kUsage = 2;          // the command line was wrong
inline constexpr int kOutside = 3;        // everything computed, but some wall is outside its limits
inline constexpr int kInterrupted = 130;  // Ctrl-C ended the questions, as a shell reports SIGINT

// The day of `when` in local time, for judging a gauge's calibration.
Day local_day(std::time_t when) noexcept;

// Reads the command line into `options`. Returns nothing when the program
// is to go on, or the exit status when it is done: after --help or
// --version (0, or 1 when they cannot be written), or after one line on
// stderr for a command line that is wrong (2). The limits that --wall and
// --tolerance give are worked out here, and the gauge of --gauge is taken
// from its register, its calibration judged on `options.today` where it
// is set and on the local day where it is 0.
std::optional<int> parse_command_line(int argc, char** argv, Options& options);

}  // namespace tubewall
