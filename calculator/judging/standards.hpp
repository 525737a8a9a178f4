// The wall tolerances of the standards: a table of rules, each for the
// tubes that its conditions on the OD and the wall hold for, read from CSV
// (the built-in table, and a user's own file in the same format); and the
// limits of each tube, fixed or by the rule of its standard.
//
// A table's columns are name,od,wall,plus,minus,max_variation,basis,note:
//   od, wall       conditions in mm, such as "<25.4", ">=12.7", ">4 <=25",
//                  or empty for any tube;
//   plus, minus    sides as --tolerance takes them ("10%", "0.2",
//                  "10% or 0.2"), empty for no limit on that side;
//   max_variation  empty, or the greatest largest - smallest wall of one
//                  tube, a percentage of the wall or a length;
//   basis          nominal or minimum: which wall --wall names;
//   note           where the figures come from.
// A name may have several rows; the first whose conditions hold applies.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "judging/judging.hpp"
#include "judging/tolerance.hpp"

namespace tubewall {

// A condition on a length: a lower bound, an upper bound, both or none.
struct Condition {
  std::optional<double> low;  // the length is above it, or at it with `low_inclusive`
  bool low_inclusive = false;
  std::optional<double> high;  // the length is below it, or at it with `high_inclusive`
  bool high_inclusive = false;

  bool holds(double length) const noexcept;
  bool any() const noexcept { return !low && !high; }
};

// "", "<25.4", ">=12.7" or ">4 <=25" (a lower bound then an upper one,
// blanks between and around them); nothing for any other text.
std::optional<Condition> parse_condition(std::string_view text);

// The condition in words, after the length it is on: "25.4 mm and over",
// "under 12.7 mm", "over 4 mm up to 25 mm".
std::string condition_words(const Condition& c, char mark = '.');

enum class Basis { kNominal, kMinimum };

struct Rule {
  std::string name;
  Condition od, wall;
  std::optional<Side> plus, minus;    // none: no limit on that side
  std::optional<Side> max_variation;  // none: the variation is not judged
  Basis basis = Basis::kNominal;
  std::string note;
  std::vector<std::string> fields;  // the row as it stood, for writing it back
};

// The rule in one line: "ASTM-A213, OD 25.4 mm and over: +22%/-0 of the
// minimum wall".
std::string rule_words(const Rule& rule, char mark = '.');
// What the variation limit of `limits` was given as: "10% of the nominal
// wall", a length ("0.3"), or "10% of the nominal wall or 0.3", the greater
// of the two; empty without one.
std::string variation_words(const Limits& limits, char mark = '.');
// Its tolerance alone: "+22%/-0", "+/-10%, variation up to 20%".
std::string tolerance_words(const Rule& rule, char mark = '.');

// The rules, in the order they apply: a user's rows for a name replace
// every built-in row of that name.
class RuleTable {
 public:
  // The built-in table.
  static RuleTable built_in();

  // Adds the rules of a table read from `text`, as read from `source` (a
  // file's name, for messages); a name in it replaces the table's rows of
  // that name. Returns an empty text, or "SOURCE:LINE: reason".
  std::string add(std::string_view text, const std::string& source);
  // The same, from a file, with what went wrong in `fault`.
  enum class Loaded { kAdded, kCannotRead, kMalformed };
  Loaded add_file(const std::string& path, std::string& fault);

  const std::vector<Rule>& rules() const noexcept { return rules_; }
  // The rows of the standard `name`, matched without regard to case; none
  // when no standard has that name.
  std::vector<const Rule*> standard(std::string_view name) const;
  // The standards' names, closest to `name` first, as many as `count`.
  std::vector<std::string> closest(std::string_view name, std::size_t count) const;

 private:
  std::vector<Rule> rules_;
};

// Levenshtein's distance between two names, without regard to case: the
// number of letters to put in, take out or change to make one the other,
// for offering the names closest to one that is not known.
std::size_t name_distance(std::string_view a, std::string_view b);

// The columns of a table, as its header names them.
// Each name held in place, not pointed to: constant data, which the
// dynamic loader need not relocate when the program starts.
inline constexpr char kRuleColumns[][16] = {"name", "od", "wall", "plus", "minus", "max_variation", "basis", "note"};

// Where the wall limits of each tube come from: fixed limits, or a
// standard's rules for the tube's OD and the wall given.
class WallLimits {
 public:
  WallLimits() = default;
  explicit WallLimits(Limits fixed) : fixed_(fixed) {}
  // The rules of one standard for a tube of the wall `wall`. Lengths are in
  // units of `mm_per_unit` millimetres (25.4 for inches), the table's in
  // mm. `max_variation` replaces the rules' own where it is given.
  WallLimits(std::vector<const Rule*> rules, double wall, double mm_per_unit, std::optional<Side> max_variation);

  // The limits of a tube of outside diameter `od`; nothing, with `fault`
  // set, when no rule of the standard holds for the tube. Numbers in the
  // fault are shown with `mark`.
  std::optional<Limits> of(double od, char mark, std::string& fault) const;
  bool by_rule() const noexcept { return !rules_.empty(); }
  // The limits of every tube, when they are not by rule.
  const Limits& fixed() const noexcept { return fixed_; }
  // Every tube's limits judged with these inputs of uncertainty and this
  // decision rule.
  void judge_with(const UncertaintyInputs& inputs, DecisionRule rule) noexcept;
  // Whether there are limits of the wall at all, by rule or fixed.
  bool limit_walls() const noexcept { return by_rule() || fixed_.min || fixed_.max; }

 private:
  Limits fixed_;
  std::vector<const Rule*> rules_;
  double wall_ = 0;
  double mm_per_unit_ = 1;
  std::optional<Side> max_variation_;
  UncertaintyInputs uncertainty_;
  DecisionRule decision_ = DecisionRule::kSimple;
};

}  // namespace tubewall
