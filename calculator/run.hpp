// The modes that ask nothing: the reading window of a tolerance, readings
// given on the command line, and rows of a CSV file. Each is a source of
// results, written by the writers that the options choose.
#pragma once

#include <cstdio>

#include "options.hpp"

namespace tubewall {

// Runs the mode that `options` asks for (they have passed
// parse_command_line), writing results on `out` and one line per fault on
// `err`. Returns the exit status: kDone, kOutside when every value was
// computed but some wall is outside its limits, or kFailed when something
// could not be read, computed or written, which wins over kOutside.
int run_batch(const Options& options, std::FILE* in, std::FILE* out, std::FILE* err);

// Runs a session at the bench (--session, --record) on `in` and `out`,
// with one line per fault on `err`. Returns the exit status, as run_batch
// does; a record that cannot be opened, is no record, or is in use by
// another session is refused with one line, and kFailed. On a terminal the
// answers are edited unless --no-edit says otherwise, and Ctrl-C ends the
// session as "end" does, with kInterrupted unless kFailed wins.
int run_session(const Options& options, std::FILE* in, std::FILE* out, std::FILE* err);

// Lists the rules of the standards (--standards) on `out`, as text or CSV.
// Returns kDone, or kFailed after a line on `err` when they cannot be written.
int list_standards(const Options& options, std::FILE* out, std::FILE* err);

// Lists the register of gauges (--list-gauges) on `out`, each with the
// state of its calibration, as text or CSV; kDone or kFailed as above.
int list_gauges(const Options& options, std::FILE* out, std::FILE* err);

}  // namespace tubewall
