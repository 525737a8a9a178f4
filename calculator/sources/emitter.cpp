// The bookkeeping of a source's events.
#include "sources/emitter.hpp"

#include <utility>

namespace tubewall {

void Emitter::start(const Start& start) { to_.start(start); }

void Emitter::reading(const Reading& reading) {
  // The old tube must close before the lines below replace tube_ and limits_, since its verdict is
  // reached with them; this reading then counts in the new tube's figures.
  if (open_ && reading.tube != tube_) close_tube();
  if (!open_) {
    tube_ = reading.tube;
    limits_ = reading.limits;
    open_ = true;
    recorded_trace_.reset();
    if (reading.recorded_trace) {
      recorded_trace_.emplace();
      for (std::size_t t = 0; t < recorded_trace_->size(); ++t) (*recorded_trace_)[t] = (*reading.recorded_trace)[t];
    }
  }
  // ISO dates order as their texts do.
  if (!reading.overdue_since.empty() && (overdue_since_.empty() || reading.overdue_since < overdue_since_))
    overdue_since_ = reading.overdue_since;
  figures_.add(reading.verdict, reading.lengths.outside);
  tally_.add(reading.verdict);
  to_.reading(reading);
}

void Emitter::close_tube() {
  if (!open_) return;
  // The trace is passed as a pointer into this object, and the next tube's first reading resets
  // what it points to.
  const TubeClosed closed{tube_,   figures_,       judge_tube(figures_, limits_),
                          limits_, overdue_since_, recorded_trace_ ? &*recorded_trace_ : nullptr};
  tally_.add(closed.verdict);
  to_.tube(closed);
  open_ = false;
  figures_ = TubeFigures();
  overdue_since_.clear();
}

void Emitter::end(std::string failure) {
  // Closing first puts the last tube's verdict into the tally before it is copied, even when the
  // run ends in a failure.
  close_tube();
  End e;
  e.tally = tally_;
  e.failure = std::move(failure);
  to_.end(e);
}

}  // namespace tubewall
