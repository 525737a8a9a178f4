// tubewall: the true wall thickness of a tube measured with an outside
// micrometer whose flat anvil rests inside it. With nothing to work on from
// the command line it asks for the lengths; otherwise it runs a batch mode.
#include <cstdio>

#include "completion.hpp"
#include "dialogue/dialogue.hpp"
#include "options.hpp"
#include "run.hpp"

int main(int argc, char** argv) {
  tubewall::Options options;
  if (const auto status = tubewall::parse_command_line(argc, argv, options)) return *status;
  if (options.completion) return tubewall::write_completion(options, stdout, stderr);
  if (options.list_standards) return tubewall::list_standards(options, stdout, stderr);
  if (options.list_gauges) return tubewall::list_gauges(options, stdout, stderr);
  if (options.session) return tubewall::run_session(options, stdin, stdout, stderr);
  if (options.readings.empty() && !options.input && !options.has_limits()) {
    const tubewall::DialogueSettings settings{options.anvil,
                                              options.outside,
                                              options.units,
                                              options.decimals,
                                              options.decimal,
                                              options.strict,
                                              options.edit.value_or(false)};
    return tubewall::run_dialogue(stdin, stdout, stderr, settings);
  }
  return tubewall::run_batch(options, stdin, stdout, stderr);
}
