// The bookkeeping of a source's events.
#include "sources/emitter.hpp"

#include <utility>

namespace tubewall {

void Emitter::start(const Start& start) { to_.start(start); }

void Emitter::reading(const Reading& reading) {
  if (open_ && reading.tube != tube_) close_tube();
  if (!open_) {
    tube_ = reading.tube;
    limits_ = reading.limits;
    open_ = true;
  }
  figures_.add(reading.verdict, reading.lengths.outside);
  tally_.add(reading.verdict);
  to_.reading(reading);
}

void Emitter::close_tube() {
  if (!open_) return;
  const TubeClosed closed{tube_, figures_, judge_tube(figures_, limits_), limits_};
  tally_.add(closed.verdict);
  to_.tube(closed);
  open_ = false;
  figures_ = TubeFigures();
}

void Emitter::end(std::string failure) {
  close_tube();
  End e;
  e.tally = tally_;
  e.failure = std::move(failure);
  to_.end(e);
}

}  // namespace tubewall
