// Readings from the command line, and the window.
#include "sources/command_line.hpp"

#include <string>

#include "sources/emitter.hpp"

namespace tubewall {

void read_command_line(const CommandLineReadings& given, Writer& to) {
  Emitter emit(to);
  if (std::string fault = rules_fault(given.tube, given.limits, given.mark); !fault.empty()) {
    emit.end(std::move(fault));
    return;
  }
  Start start;
  start.origin = given.readings.empty() ? Origin::kWindow : Origin::kCommandLine;
  start.limits = given.limits;
  start.window = window_of(given.tube, given.limits);
  emit.start(start);
  for (const double reading : given.readings) {
    Reading r;
    r.verdict = judge_reading(given.tube, reading, given.limits, given.mark);
    r.limits = given.limits;
    emit.reading(r, given.tube.outside);
  }
  emit.end();
}

}  // namespace tubewall
