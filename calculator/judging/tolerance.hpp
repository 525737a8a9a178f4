// One side of a wall tolerance as the standards write it: a percentage of
// the wall, a length, or "P% or L", whichever is the greater amount.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tubewall {

struct Side {
  std::optional<double> percent;  // of the wall the tolerance is taken from
  std::optional<double> length;

  // How far the side reaches from `wall`: the greater of its amounts.
  double amount(double wall) const noexcept;
  // The side with its length divided by `per_unit`, as a table in mm is
  // used with lengths in inches; the percentage stays.
  Side scaled(double per_unit) const noexcept;

  friend bool operator==(const Side&, const Side&) = default;
};

// "10%", "0.2", "10% or 0.2" or "0.2 or 10%", with or without blanks around
// "or" and the whole; each amount a number of at least 0, read with `mark`
// as the decimal mark. Nothing for any other text.
std::optional<Side> parse_side(std::string_view text, char mark = '.');

// The side as parse_side reads it: "10% or 0.2", numbers in their shortest
// form with `mark`.
std::string side_text(const Side& side, char mark = '.');

}  // namespace tubewall
