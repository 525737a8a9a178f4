// The register of gauges: read, checked row by row, looked up, and each
// gauge's calibration on a day.
#include "judging/gauges.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "formats/csv.hpp"
#include "formats/lengths.hpp"
#include "judging/standards.hpp"

namespace tubewall {

// ---------------------------------------------------------------- days

namespace {

// The number of `count` digits at `at` in `text`, or -1.
int digits_at(std::string_view text, std::size_t at, std::size_t count) {
  // The caller must ensure that `text` reaches `at + count`, as nothing here checks it. Digits
  // give 0 or more, so -1 cannot be mistaken for a number.
  int n = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

}  // namespace

std::optional<Day> parse_day(std::string_view text) noexcept {
  // Only the calendar date in its extended form: a register is read by
  // people, and 20261102 or a week date would be read wrong by some.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // The length test above keeps these fixed offsets within the text: "2026-11-02" gives 2026, 11
  // and 2.
  const int y = digits_at(text, 0, 4), m = digits_at(text, 5, 2), d = digits_at(text, 8, 2);
  if (y < 0 || m < 0 || d < 0) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                         std::chrono::day{static_cast<unsigned>(d)}};
  // This must come before the conversion to days, which would carry a surplus day into the next
  // month: 2026-02-30 would become 2 March.
  if (!date.ok()) return std::nullopt;
  // sys_days counts from 1970-01-01, so 1970-01-02 gives 1 and earlier dates are negative.
  return std::chrono::sys_days(date).time_since_epoch().count();
}

std::string day_text(Day day) {
  const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(day))};
  // A day from parse_day() has a year of 0 to 9999, so its text takes ten characters and the
  // terminating null; %04d pads the year so that it parses back.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return text;
}

// ---------------------------------------------------------------- calibration

Calibration calibration_on(const Gauge& gauge, Day today) noexcept {
  // With overdue ruled out first, the difference below is 0 or more. For a gauge due on day 100,
  // day 69 is in calibration, days 70 to 100 are due soon, and day 101 is overdue.
  if (today > gauge.due) return Calibration::kOverdue;
  if (gauge.due - today <= kDueSoonDays) return Calibration::kDueSoon;
  return Calibration::kInCalibration;
}

const char* calibration_words(Calibration state) noexcept {
  // The "30 days" here is plain text, not formed from kDueSoonDays: a change to one needs a change
  // to the other.
  switch (state) {
    case Calibration::kInCalibration: return "in calibration";
    case Calibration::kDueSoon: return "due within 30 days";
    case Calibration::kOverdue: return "overdue";
  }
  return "overdue";
}

// ---------------------------------------------------------------- the register

namespace {

// The count follows the header's array, but gauge_of() picks fields by fixed index, so a new or
// moved column must be changed in both.
constexpr std::size_t kColumns = std::size(kGaugeColumns);

// A length of a row, read with `decimal`: empty for none, or 0 or more;
// false, with `fault` set, for any other text. A decimal comma is hinted
// at only where the register may have one: one separated by ',' has none.
bool length_of(const std::string& text, const char* what, char decimal, bool hint, std::optional<double>& into,
               std::string& fault) {
  // An empty field leaves `into` as it was, which in gauge_of()'s fresh Gauge means not known.
  if (text.empty()) return true;
  into = parse_length(text, decimal);
  // Comparing with >= also refuses a NaN, for which the comparison is false.
  if (into && *into >= 0) return true;
  fault = std::string("the ") + what + " " + quoted(text) + " is not a length of 0 or more";
  if (hint && decimal == '.' && text.find(',') != std::string::npos)
    fault += "; for a decimal comma, give --decimal-comma";
  return false;
}

bool day_of(const std::string& text, const char* what, Day& into, std::string& fault) {
  // Both dates are required: an empty field fails parse_day() on its length and is reported like
  // any other bad date.
  const std::optional<Day> day = parse_day(text);
  if (!day) {
    fault = std::string("the ") + what + " date " + quoted(text) + " is not a date such as 2026-11-02";
    return false;
  }
  into = *day;
  return true;
}

// The gauge of one row, its lengths read with `decimal`, or the reason it
// is none.
std::optional<Gauge> gauge_of(const csv::Record& row, char decimal, bool hint, std::string& fault) {
  if (!row.error.empty()) {
    fault = row.error;
    return std::nullopt;
  }
  // This check must precede the lambda below, which indexes the fields without a bound of its own.
  if (row.fields.size() != kColumns) {
    fault = std::to_string(row.fields.size()) + " fields where a gauge has " + std::to_string(kColumns);
    return std::nullopt;
  }
  const auto text = [&](std::size_t i) -> const std::string& { return row.fields[i].text; };
  Gauge g;
  // The id is stored trimmed, so that blanks around it neither make a second gauge nor pass for an
  // id. find() does not trim what it is asked for.
  g.id = std::string(trimmed(text(0)));
  g.line = row.line;
  if (g.id.empty()) {
    fault = "a gauge needs an id";
    return std::nullopt;
  }
  const std::optional<AnvilShape> shape = parse_anvil_shape(text(1));
  if (!shape) {
    fault = "the anvil " + quoted(text(1)) + " is none of flat, point and ball";
    return std::nullopt;
  }
  g.shape = *shape;
  // The chain stops at the first failure, so `fault` keeps the reason of the leftmost bad column.
  if (!length_of(text(2), "anvil_diameter", decimal, hint, g.anvil_diameter, fault) ||
      !length_of(text(3), "resolution", decimal, hint, g.resolution, fault) ||
      !length_of(text(4), "mpe", decimal, hint, g.mpe, fault) ||
      !length_of(text(5), "repeatability", decimal, hint, g.repeatability, fault) ||
      !day_of(text(6), "calibrated", g.calibrated, fault) || !day_of(text(7), "due", g.due, fault))
    return std::nullopt;
  if (!g.anvil_diameter && g.shape != AnvilShape::kPoint) {
    fault = std::string("a ") + shape_name(g.shape) + " anvil needs its anvil_diameter";
    return std::nullopt;
  }
  // Equal days pass: a gauge may be due on the day it was calibrated.
  if (g.calibrated > g.due) {
    fault = "calibrated on " + text(6) + ", after it is due on " + text(7);
    return std::nullopt;
  }
  g.unit = text(8);
  return g;
}

}  // namespace

std::string GaugeRegister::read(std::string_view text, const std::string& source, char decimal) {
  csv::Reader reader(text);
  std::string ambiguous;
  // The separator has to be known before the first next(), so it is taken from the raw header
  // line. If none is found, ',' is assumed and the header check below decides.
  const std::optional<char> separator = csv::separator_naming(reader.first_line(), "id", ambiguous);
  if (!ambiguous.empty())
    return source + ":1: the header has an id column when split by " + ambiguous + ": use one separator";
  reader.set_separator(separator.value_or(','));
  // As with an input's rows: a ',' separates, and so cannot be a decimal mark.
  const bool commas = reader.separator() == ',';
  if (commas) decimal = '.';
  csv::Record row;
  if (!reader.next(row))
    return source + ": no header row: the first row names the columns " + std::string(kGaugeColumnsText);
  std::vector<std::string> names;
  for (const csv::Field& f : row.fields) names.push_back(f.text);
  // The names must match in number, order and spelling, because gauge_of() relies on each column's
  // position.
  if (!row.error.empty() || !std::equal(names.begin(), names.end(), std::begin(kGaugeColumns), std::end(kGaugeColumns)))
    return source + ":" + std::to_string(row.line) + ": the header must name the columns " +
           std::string(kGaugeColumnsText);
  // Rows gather in a local list, so a fault part of the way through leaves the register's present
  // gauges untouched.
  std::vector<Gauge> read;
  while (reader.next(row)) {
    std::string fault;
    std::optional<Gauge> gauge = gauge_of(row, decimal, !commas, fault);
    if (gauge) {
      // Each row is compared with all those before it, so the time grows with the square of the
      // register's length.
      const auto same = std::find_if(read.begin(), read.end(), [&](const Gauge& g) { return g.id == gauge->id; });
      if (same != read.end())
        fault = "the id " + quoted(gauge->id) + " is that of line " + std::to_string(same->line) + " already";
    }
    // gauge_of() sets a fault whenever it returns no gauge, so this return also guards the
    // dereference below.
    if (!fault.empty()) return source + ":" + std::to_string(row.line) + ": " + fault;
    read.push_back(std::move(*gauge));
  }
  gauges_ = std::move(read);
  return {};
}

GaugeRegister::Loaded GaugeRegister::read_file(const std::string& path, std::string& fault, char decimal) {
  std::string text;
  int error = 0;
  switch (csv::read_whole_file(path, text, error)) {
    case csv::FileRead::kCannotOpen:
      fault = "cannot open the register of gauges " + quoted(path) + ": " + std::strerror(error);
      return Loaded::kCannotRead;
    case csv::FileRead::kCannotRead:
      fault = "cannot read the register of gauges " + quoted(path) + ": " + std::strerror(error);
      return Loaded::kCannotRead;
    case csv::FileRead::kRead: break;
  }
  // The path serves as the source, so a malformed row is reported as PATH:LINE. An unreadable file
  // returns earlier and leaves the register unchanged.
  fault = read(text, path, decimal);
  return fault.empty() ? Loaded::kRead : Loaded::kMalformed;
}

const Gauge* GaugeRegister::find(std::string_view id) const noexcept {
  // The pointer returned goes into gauges_, so it must not be kept past a read() that succeeds,
  // which replaces the list.
  for (const Gauge& g : gauges_)
    if (g.id == id) return &g;
  return nullptr;
}

std::vector<std::string> GaugeRegister::closest(std::string_view id, std::size_t count) const {
  std::vector<std::pair<std::size_t, std::string>> ids;
  for (const Gauge& g : gauges_) ids.emplace_back(name_distance(id, g.id), g.id);
  // Only the distances are compared, and the sort is stable, so ids equally far from `id` stay in
  // the register's order.
  std::stable_sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> closest;
  for (std::size_t i = 0; i < ids.size() && i < count; ++i) closest.push_back(ids[i].second);
  return closest;
}

}  // namespace tubewall
