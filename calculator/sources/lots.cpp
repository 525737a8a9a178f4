// The lots, gathered as the tubes close.
#include "sources/lots.hpp"

#include <algorithm>
#include <string_view>

namespace tubewall {

namespace {

// Two absent limits are equal, and an absent one differs from a given one; numbers must match
// exactly.
bool same_limits(const Limits& a, const Limits& b) { return a.min == b.min && a.max == b.max; }

}  // namespace

void LotStage::start(const Start& e) {
  if (e.header != nullptr) {
    const std::vector<csv::Field>& fields = e.header->fields;
    const auto at = std::find_if(fields.begin(), fields.end(), [](const csv::Field& f) { return f.text == "lot"; });
    // The first column named lot counts; without one lot_column_ stays -1, and every tube falls
    // into a single unnamed lot.
    if (at != fields.end()) lot_column_ = static_cast<long>(at - fields.begin());
  }
  to_.start(e);
}

void LotStage::reading(const Reading& e) {
  if (!open_) {
    // A row too short to reach the lot column keeps the empty name, and so shares a lot with rows
    // whose field is empty.
    std::string_view name;
    if (lot_column_ >= 0 && e.row != nullptr && static_cast<std::size_t>(lot_column_) < e.row->fields.size())
      name = e.row->fields[static_cast<std::size_t>(lot_column_)].text;
    const auto at = std::find_if(lots_.begin(), lots_.end(), [&](const LotSample& l) { return l.name == name; });
    // For a new name this is the old size of lots_, which is the index of the lot appended just
    // below. An index stays good when the vector grows, where a pointer would not.
    open_lot_ = static_cast<std::size_t>(at - lots_.begin());
    if (at == lots_.end()) {
      lots_.emplace_back();
      lots_.back().name = name;
      lots_.back().named = lot_column_ >= 0;
      lots_.back().limits = e.limits;
    }
    open_ = true;
  }
  LotSample& lot = lots_[open_lot_];
  // The lot keeps the limits of its first reading; a later one judged by others only sets the
  // flag.
  if (!same_limits(lot.limits, e.limits)) lot.limits_differ = true;
  readings_.emplace_back(e.number,
                         e.verdict.computed() ? std::optional<double>(e.verdict.wall.thickness) : std::nullopt);
  to_.reading(e);
}

// A reading taken back at the bench is no reading of the lot.
void LotStage::withdrawal(const Withdrawal& e) {
  const auto taken =
      std::find_if(readings_.rbegin(), readings_.rend(), [&](const auto& r) { return r.first == e.number; });
  // The search runs backwards, so with numbers 1, 2, 2 a withdrawal of 2 erases the last entry.
  // The base of a reverse iterator lies one past its element, hence the step by next.
  if (taken != readings_.rend()) readings_.erase(std::next(taken).base());
  to_.withdrawal(e);
}

void LotStage::tube(const TubeClosed& e) {
  // A tube that closes without having had a reading adds no subgroup.
  if (open_) {
    LotSample& lot = lots_[open_lot_];
    std::vector<double> walls;
    long faults = 0;
    for (const auto& [number, wall] : readings_) {
      if (wall)
        walls.push_back(*wall);
      else
        ++faults;
    }
    lot.walls.insert(lot.walls.end(), walls.begin(), walls.end());
    lot.faults += faults;
    lot.subgroups.push_back(subgroup_of(std::string(e.id), walls, faults));
  }
  readings_.clear();
  open_ = false;
  to_.tube(e);
}

void LotStage::end(const End& e) {
  for (const LotSample& lot : lots_) {
    const LotFigures figures = lot_figures(lot);
    to_.lot(LotClosed{lot, figures});
  }
  to_.end(e);
}

}  // namespace tubewall
