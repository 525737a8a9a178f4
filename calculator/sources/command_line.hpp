// The source of the command line: readings given as operands, all of one
// tube, or, with none, the window of readings that the limits give.
#pragma once

#include <vector>

#include "events/events.hpp"
#include "geometry/wall.hpp"
#include "judging/judging.hpp"
#include "judging/standards.hpp"

namespace tubewall {

struct CommandLineReadings {
  Tube tube;
  WallLimits limits;
  std::vector<double> readings;  // none: the window alone
  char mark = '.';               // the decimal mark of the numbers in faults
  int decimals = -1;             // of the bounds in faults; -1 for ten significant digits
  Trace trace;                   // who measured what with which gauge
};

// Reports the readings, or the window, to `to`. A tube or limits that
// break the rules of the geometry, or a standard without a rule for the
// tube, leave nothing to judge: the run is then an End alone, with that
// fault.
void read_command_line(const CommandLineReadings& given, Writer& to);

}  // namespace tubewall
