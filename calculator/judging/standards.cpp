// The rule table: read, merged, looked up, and each tube's limits from it.
#include "judging/standards.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "formats/csv.hpp"
#include "formats/lengths.hpp"

namespace tubewall {

// Reads CSV text into rules, merges them into a table and picks the row that sets a tube's wall
// limits. A row passes from the CSV reader through rule_of, which reads its conditions and sides,
// and joins the table only once its whole text has been read. RuleTable::standard hands out
// pointers to the rows of one name, and WallLimits::of walks them in order until one holds. Those
// pointers lead into the table's own vector, so the table must outlive them and stay unchanged
// meanwhile. Inputs given to judge_with reach only the limits asked for afterwards.
extern const std::string_view kBuiltInRules;

// ---------------------------------------------------------------- conditions

bool Condition::holds(double length) const noexcept {
  // Each test is a pass turned round, so a NaN length fails any bound that is set. A bound that is
  // not set lets every length through.
  if (low && !(low_inclusive ? length >= *low : length > *low)) return false;
  if (high && !(high_inclusive ? length <= *high : length < *high)) return false;
  return true;
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// One bound, such as ">=12.7", from the front of `text`, which it leaves
// after the bound.
bool read_bound(std::string_view& text, Condition& c) {
  text = trimmed(text);
  const bool lower = text.starts_with('>');
  if (!lower && !text.starts_with('<')) return false;
  // The size is tested first because the text may be a lone sign, with no second character to look
  // at.
  const bool inclusive = text.size() > 1 && text[1] == '=';
  text.remove_prefix(inclusive ? 2 : 1);
  // The number runs to a blank or the next sign, so ">4<=25" splits just as ">4 <=25" does.
  std::size_t end = 0;
  while (end < text.size() && !is_blank(text[end]) && text[end] != '<' && text[end] != '>') ++end;
  const std::optional<double> value = parse_length(text.substr(0, end));
  if (!value || !std::isfinite(*value)) return false;
  text.remove_prefix(end);
  std::optional<double>& bound = lower ? c.low : c.high;
  // ">4 >5" stops here because the lower bound is taken, and "<25 >4" because an upper one came
  // before it.
  if (bound || (lower && c.high)) return false;  // one of each, the lower first
  bound = *value;
  (lower ? c.low_inclusive : c.high_inclusive) = inclusive;
  return true;
}

}  // namespace

// Each pass takes one bound off the front, and a third always repeats a kind, so read_bound
// refuses it. Empty text skips the loop and gives a condition without bounds, which holds for
// every length.
std::optional<Condition> parse_condition(std::string_view text) {
  Condition c;
  text = trimmed(text);
  while (!text.empty()) {
    if (!read_bound(text, c)) return std::nullopt;
    text = trimmed(text);
  }
  return c;
}

std::string condition_words(const Condition& c, char mark) {
  const auto mm = [mark](double v) { return shown(v, mark) + " mm"; };
  if (c.low && c.high) {
    // The lower bound picks the phrase: ">=4 <25" reads "from 4 mm to under 25 mm", while ">4
    // <=25" reads "over 4 mm up to 25 mm".
    if (c.low_inclusive) return "from " + mm(*c.low) + " to " + (c.high_inclusive ? "" : "under ") + mm(*c.high);
    return "over " + mm(*c.low) + (c.high_inclusive ? " up to " : " and under ") + mm(*c.high);
  }
  if (c.low) return c.low_inclusive ? mm(*c.low) + " and over" : "over " + mm(*c.low);
  if (c.high) return (c.high_inclusive ? "up to " : "under ") + mm(*c.high);
  return {};
}

// ---------------------------------------------------------------- rules in words

namespace {

// "OD under 25.4 mm, wall up to 4 mm", or empty for any tube.
std::string conditions_of(const Rule& r, char mark) {
  std::string words;
  if (!r.od.any()) words = "OD " + condition_words(r.od, mark);
  if (!r.wall.any()) words += (words.empty() ? "wall " : ", wall ") + condition_words(r.wall, mark);
  return words;
}

// "+/-10% or 0.2", "+22%/-0", "-12.5%".
std::string sides_of(const Rule& r, char mark) {
  // Appended, not added: GCC 12 warns falsely of overlapping copies in
  // "+" + a string at -O2 (its bug 105329).
  std::string words;
  // The sides are compared whole, percentage and length, so "10%" against "10% or 0.2" is written
  // as two separate sides.
  if (r.plus && r.minus && *r.plus == *r.minus) {
    words = "+/-";
    words += side_text(*r.plus, mark);
  } else if (r.plus || r.minus) {
    if (r.plus) (words += '+') += side_text(*r.plus, mark);
    if (r.plus && r.minus) words += '/';
    if (r.minus) (words += '-') += side_text(*r.minus, mark);
  } else {
    words = "no limit on the wall";
  }
  return words;
}

// What the sides leave open, and the variation: ", no upper limit,
// variation up to 20%".
std::string besides_sides(const Rule& r, char mark) {
  std::string words;
  // With neither side set nothing is added here, since sides_of already says that the wall has no
  // limit.
  if (r.plus && !r.minus) words += ", no lower limit";
  if (r.minus && !r.plus) words += ", no upper limit";
  if (r.max_variation) words += ", variation up to " + side_text(*r.max_variation, mark);
  return words;
}

}  // namespace

std::string tolerance_words(const Rule& r, char mark) { return sides_of(r, mark) + besides_sides(r, mark); }

std::string variation_words(const Limits& limits, char mark) {
  if (!limits.variation_side) return {};
  const Side& side = *limits.variation_side;
  // Limits that point to no rule have no basis to ask for, so their percentage is said to be of
  // the nominal wall.
  const bool minimum = limits.rule != nullptr && limits.rule->basis == Basis::kMinimum;
  std::string words;
  if (side.percent) words = shown(*side.percent, mark) + (minimum ? "% of the minimum wall" : "% of the nominal wall");
  if (side.percent && side.length) words += " or ";
  if (side.length) words += shown(*side.length, mark);
  return words;
}

std::string rule_words(const Rule& r, char mark) {
  std::string words = r.name;
  if (const std::string conditions = conditions_of(r, mark); !conditions.empty()) words += ", " + conditions;
  words += ": " + sides_of(r, mark);
  // The basis belongs right after the sides, ahead of the open side and the variation, which is
  // why those two texts are built separately.
  words += r.basis == Basis::kMinimum ? " of the minimum wall" : " of the nominal wall";
  return words + besides_sides(r, mark);
}

// ---------------------------------------------------------------- the table

namespace {

std::string lowercase(std::string_view text) {
  std::string s(text);
  // The cast matters: std::tolower is undefined for a negative char, which a non-ASCII byte can
  // be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool same_name(std::string_view a, std::string_view b) { return lowercase(a) == lowercase(b); }

// The rule of one row of a table, or the reason it is none.
std::optional<Rule> rule_of(const csv::Record& row, std::string& fault) {
  if (!row.error.empty()) {
    fault = row.error;
    return std::nullopt;
  }
  constexpr std::size_t kColumns = std::size(kRuleColumns);
  // This check is what makes the fixed indexes 0 to 7 below valid.
  if (row.fields.size() != kColumns) {
    fault = std::to_string(row.fields.size()) + " fields where a rule has " + std::to_string(kColumns);
    return std::nullopt;
  }
  Rule r;
  for (const csv::Field& f : row.fields) r.fields.push_back(f.text);
  // A reference to the rule's own copy of the row, which therefore has to be filled first.
  const auto& text = r.fields;
  r.name = text[0];
  if (r.name.empty()) {
    fault = "a rule needs a name";
    return std::nullopt;
  }
  const auto condition = [&](const std::string& t, const char* what, Condition& into) {
    const std::optional<Condition> c = parse_condition(t);
    if (!c)
      fault = std::string("the ") + what + " condition " + quoted(t) +
              " is not a condition: give one such as <25.4, >=12.7 or >4 <=25, or leave it empty";
    else
      into = *c;
    return c.has_value();
  };
  const auto side = [&](const std::string& t, const char* what, std::optional<Side>& into) {
    // An empty field leaves the side unset, meaning no limit. That differs from "0", which puts
    // the limit at the wall itself.
    if (t.empty()) return true;
    into = parse_side(t);
    if (!into)
      fault = std::string("the ") + what + " " + quoted(t) +
              " is not a side of a tolerance: give 10%, 0.2 or 10% or 0.2, or leave it empty";
    return into.has_value();
  };
  // Evaluation stops at the first column that fails, so the fault names the leftmost bad one.
  if (!condition(text[1], "od", r.od) || !condition(text[2], "wall", r.wall) || !side(text[3], "plus", r.plus) ||
      !side(text[4], "minus", r.minus) || !side(text[5], "max_variation", r.max_variation))
    return std::nullopt;
  if (text[6] == "nominal") {
    r.basis = Basis::kNominal;
  } else if (text[6] == "minimum") {
    r.basis = Basis::kMinimum;
  } else {
    fault = "the basis " + quoted(text[6]) + " is neither nominal nor minimum";
    return std::nullopt;
  }
  r.note = text[7];
  return r;
}

}  // namespace

RuleTable RuleTable::built_in() {
  RuleTable table;
  // The built-in table is tested; a fault in it is the build's.
  const std::string fault = table.add(kBuiltInRules, "the built-in rules");
  if (!fault.empty()) {
    std::fprintf(stderr, "tubewall: %s\n", fault.c_str());
    std::abort();
  }
  return table;
}

// All or nothing: rows gather in a separate vector and rules_ is touched only after the last one
// has been read, so a fault leaves the table as it was.
std::string RuleTable::add(std::string_view text, const std::string& source) {
  csv::Reader reader(text);
  csv::Record row;
  if (!reader.next(row))
    return source + ": no header row: the first row names the columns name,od,wall,plus,minus,max_variation,basis,note";
  std::vector<std::string> names;
  for (const csv::Field& f : row.fields) names.push_back(f.text);
  // The names must agree in number, order and case.
  if (!row.error.empty() || !std::equal(names.begin(), names.end(), std::begin(kRuleColumns), std::end(kRuleColumns)))
    return source + ":" + std::to_string(row.line) +
           ": the header must name the columns name,od,wall,plus,minus,max_variation,basis,note";
  std::vector<Rule> added;
  while (reader.next(row)) {
    std::string fault;
    std::optional<Rule> rule = rule_of(row, fault);
    if (!rule) return source + ":" + std::to_string(row.line) + ": " + fault;
    added.push_back(std::move(*rule));
  }
  // A name of the new table replaces every row of that name before it.
  std::erase_if(rules_, [&](const Rule& old) {
    // Only the older rows are filtered, so several new rows of one name stay together. Case is
    // ignored: a new "astm-a213" removes every "ASTM-A213" row.
    return std::any_of(added.begin(), added.end(), [&](const Rule& r) { return same_name(r.name, old.name); });
  });
  // File order is kept because the first matching row applies. Erasing and inserting can move
  // rules, so pointers from an earlier call of standard no longer hold.
  rules_.insert(rules_.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
  return {};
}

RuleTable::Loaded RuleTable::add_file(const std::string& path, std::string& fault) {
  std::string text;
  int error = 0;
  switch (csv::read_whole_file(path, text, error)) {
    case csv::FileRead::kCannotOpen:
      fault = "cannot open " + quoted(path) + ": " + std::strerror(error);
      return Loaded::kCannotRead;
    case csv::FileRead::kCannotRead:
      fault = "cannot read " + quoted(path) + ": " + std::strerror(error);
      return Loaded::kCannotRead;
    case csv::FileRead::kRead: break;
  }
  // Success overwrites the caller's fault with an empty text, and that emptiness decides the
  // result.
  fault = add(text, path);
  return fault.empty() ? Loaded::kAdded : Loaded::kMalformed;
}

std::vector<const Rule*> RuleTable::standard(std::string_view name) const {
  std::vector<const Rule*> rows;
  for (const Rule& r : rules_)
    if (same_name(r.name, name)) rows.push_back(&r);
  return rows;
}

std::vector<std::string> RuleTable::closest(std::string_view name, std::size_t count) const {
  std::vector<std::pair<std::size_t, std::string>> names;
  for (const Rule& r : rules_) {
    // A standard with several rows is offered once. The comparison is exact, so spellings that
    // differ in case count as separate names.
    if (std::none_of(names.begin(), names.end(), [&](const auto& n) { return n.second == r.name; }))
      names.emplace_back(name_distance(name, r.name), r.name);
  }
  // A stable sort keeps table order among names at equal distance.
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> closest;
  for (std::size_t i = 0; i < names.size() && i < count; ++i) closest.push_back(names[i].second);
  return closest;
}

std::size_t name_distance(std::string_view a, std::string_view b) {
  const std::string x = lowercase(a), y = lowercase(b);
  // One row of the distance table is enough: row[j] is the distance from the letters of x used so
  // far to the first j of y. For "a1" and "a2" it goes 0 1 2, then 1 0 1, then 2 1 1, and the last
  // entry, 1, is the answer.
  std::vector<std::size_t> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      // Saved before it is overwritten, since the next column needs it as its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[y.size()];
}

// ---------------------------------------------------------------- a tube's limits

WallLimits::WallLimits(std::vector<const Rule*> rules, double wall, double mm_per_unit,
                       std::optional<Side> max_variation)
    : rules_(std::move(rules)), wall_(wall), mm_per_unit_(mm_per_unit), max_variation_(max_variation) {}

void WallLimits::judge_with(const UncertaintyInputs& inputs, DecisionRule rule) noexcept {
  // Both copies are set because of returns fixed_ whole when there are no rules, but fills new
  // limits from the members when there are.
  uncertainty_ = fixed_.uncertainty = inputs;
  decision_ = fixed_.decision = rule;
}

std::optional<Limits> WallLimits::of(double od, char mark, std::string& fault) const {
  if (rules_.empty()) return fixed_;
  // Conditions are in mm, so an OD of 1 with 25.4 mm per unit is tested as 25.4: "<25.4" fails and
  // ">=25.4" holds.
  const double od_mm = od * mm_per_unit_;
  const double wall_mm = wall_ * mm_per_unit_;
  for (const Rule* r : rules_) {
    if (!r->od.holds(od_mm) || !r->wall.holds(wall_mm)) continue;
    Limits limits;
    // Scaling brings the table's length into the tube's unit. For a wall of 0.05 inches and "10%
    // or 0.254", the amounts are 0.005 and 0.01, so the greater puts the maximum at 0.06.
    if (r->plus) limits.max = wall_ + r->plus->scaled(mm_per_unit_).amount(wall_);
    if (r->minus) limits.min = wall_ - r->minus->scaled(mm_per_unit_).amount(wall_);
    const std::optional<Side>& variation = max_variation_ ? max_variation_ : r->max_variation;
    if (variation) {
      // A variation given to the constructor is used as it stands, in the tube's unit; the rule's
      // own is in mm and has to be scaled.
      limits.variation_side = max_variation_ ? *variation : variation->scaled(mm_per_unit_);
      limits.max_variation = limits.variation_side->amount(wall_);
    }
    limits.rule = r;
    limits.uncertainty = uncertainty_;
    limits.decision = decision_;
    return limits;
  }
  // Which lengths the standard's rules are on, and the ranges they cover.
  const bool on_od = std::any_of(rules_.begin(), rules_.end(), [](const Rule* r) { return !r->od.any(); });
  // A rule without conditions would have matched above, so at least one of these two flags is true
  // and the message names a length.
  const bool on_wall = std::any_of(rules_.begin(), rules_.end(), [](const Rule* r) { return !r->wall.any(); });
  fault = rules_.front()->name + " has no rule for ";
  if (on_od) fault += "an OD of " + shown(od_mm, mark) + " mm";
  if (on_od && on_wall) fault += " and ";
  if (on_wall) fault += "a wall of " + shown(wall_mm, mark) + " mm";
  fault += ": its rules are for ";
  for (std::size_t i = 0; i < rules_.size(); ++i) fault += (i ? "; " : "") + conditions_of(*rules_[i], mark);
  return std::nullopt;
}

}  // namespace tubewall
