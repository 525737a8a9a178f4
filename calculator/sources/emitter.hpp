// What every source does with its readings, whatever it reads: it hands
// each to the writer, gathers the open tube's figures, closes a tube when
// the next reading belongs to another, and keeps the day's counts for the
// end.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "events/events.hpp"
#include "judging/judging.hpp"

namespace tubewall {

class Emitter {
 public:
  explicit Emitter(Writer& to) noexcept : to_(to) {}
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  void start(const Start& start);
  // A reading of the tube `reading.tube`; one of another tube than the
  // open one closes it first.
  void reading(const Reading& reading);
  // Closes the open tube, if there is one.
  void close_tube();
  // Closes the open tube and ends the run; `failure` says why it could not
  // start or go on, or is empty.
  void end(std::string failure = {});

 private:
  Writer& to_;
  Limits limits_;      // the open tube's
  bool open_ = false;  // a tube has readings that are not yet closed
  std::string tube_;
  std::string overdue_since_;  // the open tube's earliest, of a record's rows
  // The open tube's first reading's, of a record's row.
  std::optional<std::array<std::string, kCalibrationColumn>> recorded_trace_;
  TubeFigures figures_;
  Tally tally_;
};

}  // namespace tubewall
