// The lots of a run, for --capability: a stage between a source and its
// writers that passes every event on, gathers the walls of each lot tube by
// tube, and before the end reports each lot with its figures. A lot is the
// value of a `lot` column, where the rows have one, or else the whole run;
// a tube belongs to the lot of its first reading.
//
// Unlike the rest of a run, this keeps every wall and each tube's figures
// until the end, since a deviation, a histogram and a chart need them all:
// a million readings in 250,000 tubes take about 55 MB.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "events/events.hpp"
#include "judging/capability.hpp"

namespace tubewall {

class LotStage final : public Writer {
 public:
  explicit LotStage(Writer& to) noexcept : to_(to) {}

  void start(const Start& e) override;
  void reading(const Reading& e) override;
  void withdrawal(const Withdrawal& e) override;
  void tube(const TubeClosed& e) override;
  void lot(const LotClosed& e) override { to_.lot(e); }
  // Reports each lot, in the order of their first readings, then the end.
  void end(const End& e) override;

 private:
  Writer& to_;
  long lot_column_ = -1;  // where the header has a lot column
  std::vector<LotSample> lots_;
  std::size_t open_lot_ = 0;  // the lot of the open tube
  bool open_ = false;
  // The open tube's readings by their number: a wall, or none where the
  // reading gave none.
  std::vector<std::pair<long, std::optional<double>>> readings_;
};

}  // namespace tubewall
