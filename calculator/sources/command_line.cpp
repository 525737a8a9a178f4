// Readings from the command line, and the window.
#include "sources/command_line.hpp"

#include <string>

#include "sources/emitter.hpp"

namespace tubewall {

void read_command_line(const CommandLineReadings& given, Writer& to) {
  Emitter emit(to);
  // The tube first: a standard's rule for an impossible OD would mislead.
  const NumberForm form{given.mark, given.decimals};
  std::string fault = tube_fault(given.tube, form);
  std::optional<Limits> limits;
  if (fault.empty()) limits = given.limits.of(given.tube.outside, given.mark, fault);
  if (fault.empty()) fault = rules_fault(given.tube, *limits, form);
  if (!fault.empty()) return emit.end(std::move(fault));
  Start start;
  start.origin = given.readings.empty() ? Origin::kWindow : Origin::kCommandLine;
  start.trace = given.trace;
  start.limits = *limits;
  start.by_rule = given.limits.by_rule();
  start.window = window_of(given.tube, *limits);
  start.tube = given.tube;
  start.zone = conformance_window(given.tube, *limits);
  // The window's budget is the one of its lower edge, where a thin wall is
  // judged; the readings' that of the first.
  const std::optional<double> limit = limits->min ? limits->min : limits->max;
  if (!given.readings.empty())
    start.budget = budget_of(limits->uncertainty, given.tube, given.readings.front());
  else if (limit)
    start.budget = budget_of(limits->uncertainty, given.tube, reading_from_wall(given.tube, *limit));
  emit.start(start);
  for (const double reading : given.readings) {
    Reading r;
    r.verdict = judge_reading(given.tube, reading, *limits, form);
    r.limits = *limits;
    r.lengths = given.tube;
    emit.reading(r);
  }
  emit.end();
}

}  // namespace tubewall
