// Sides of a tolerance: read, applied and shown.
#include "judging/tolerance.hpp"

#include <cmath>

#include "formats/lengths.hpp"

namespace tubewall {

namespace {

// One amount: "10%" into `percent`, "0.2" into `length`; false for text that
// is neither, a negative amount, or a kind that the side has already.
bool read_amount(std::string_view text, char mark, Side& side) {
  text = trimmed(text);
  const bool percent = text.ends_with('%');
  if (percent) text = trimmed(text.substr(0, text.size() - 1));
  std::optional<double>& slot = percent ? side.percent : side.length;
  if (slot) return false;
  const std::optional<double> amount = parse_length(text, mark);
  if (!amount || !(*amount >= 0) || !std::isfinite(*amount)) return false;
  slot = *amount;
  return true;
}

}  // namespace

double Side::amount(double wall) const noexcept {
  double reach = 0;
  if (percent) reach = wall * *percent / 100;
  if (length) reach = std::fmax(reach, *length);
  return reach;
}

Side Side::scaled(double per_unit) const noexcept {
  Side s = *this;
  if (s.length) *s.length /= per_unit;
  return s;
}

std::optional<Side> parse_side(std::string_view text, char mark) {
  Side side;
  const std::size_t split = text.find("or");
  if (split == std::string_view::npos) {
    if (!read_amount(text, mark, side)) return std::nullopt;
    return side;
  }
  if (!read_amount(text.substr(0, split), mark, side) || !read_amount(text.substr(split + 2), mark, side))
    return std::nullopt;
  return side;
}

std::string side_text(const Side& side, char mark) {
  std::string text;
  if (side.percent) text = shown(*side.percent, mark) + "%";
  if (side.percent && side.length) text += " or ";
  if (side.length) text += shown(*side.length, mark);
  return text;
}

}  // namespace tubewall
