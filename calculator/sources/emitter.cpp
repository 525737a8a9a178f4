// The bookkeeping of a source's events.
#include "sources/emitter.hpp"

#include <utility>

namespace tubewall {

void Emitter::start(const Start& start) {
  limits_ = start.limits;
  to_.start(start);
}

void Emitter::reading(const Reading& reading, double outside) {
  if (open_ && reading.tube != tube_) close_tube();
  if (!open_) {
    tube_ = reading.tube;
    open_ = true;
  }
  figures_.add(reading.verdict, outside);
  tally_.add(reading.verdict);
  to_.reading(reading);
}

void Emitter::close_tube() {
  if (!open_) return;
  to_.tube(TubeClosed{tube_, figures_, judge_tube(figures_, limits_), limits_});
  ++tally_.tubes;
  open_ = false;
  figures_ = TubeFigures();
}

void Emitter::end(std::string failure) {
  close_tube();
  to_.end(End{tally_, std::move(failure)});
}

}  // namespace tubewall
