// The session at the bench: readings typed one at a time, judged as they
// come, tube after tube, until the person says end or the input ends. On a
// pipe it reads the same answers a line each, so a session is a script.
//
// Its questions: the anvil and the OD when the command line gives neither
// (taken only as lengths that a tube can have), then for each tube
// "Tube [ID] ? ", then "ID reading N ? " for each reading ("ID reading N of
// K (A°) ? " when each tube has K). At a reading's question, an empty
// answer closes the tube once it has a reading, "undo" takes back its last
// reading, whose number the next one takes, and "end" ends the session, as
// the end of input does. A reading is taken only as one whole length from
// the anvil's sagitta to the outer radius; any other answer is refused with
// one line that says what would be taken, and the question is asked again.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "events/events.hpp"
#include "judging/standards.hpp"
#include "sources/gauge_feed.hpp"
#include "sources/record.hpp"

namespace tubewall {

struct SessionSettings {
  std::optional<double> anvil;    // given: not asked
  std::optional<double> outside;  // given: not asked
  WallLimits limits;
  int readings_per_tube = 0;  // a tube closes by itself after as many; 0 for none
  std::string units;          // after each default asked
  char decimal = '.';         // of every number asked and shown
  int decimals = 4;           // of the numbers that a refusal computes
  std::string record;         // the record's name, or empty
  // The record's readings so far, when the session resumes one: its tubes
  // go on from their numbers, and the tube after its last is the default.
  const RecordContents* resumed = nullptr;
  // Answers edited on a terminal: the default pre-filled, Up recalling the
  // readings typed, and Ctrl-C ending the session as "end" does.
  bool edit = false;
  AnvilShape shape = AnvilShape::kFlat;  // of the anvil of every tube
  // Who measures what with which gauge: with `ask_trace`, on a terminal,
  // each of the operator, the order, the heat and the lot not given is
  // asked before the first tube, and an empty answer leaves it out.
  Trace trace;
  bool ask_trace = false;
  // The gauge's data line, read together with the keyboard at each
  // reading's question: its port opened (or gone, to be opened again),
  // or none. `in` must then read unbuffered (read_unbuffered), so that a
  // wait on both sees every line not yet read.
  const GaugeSettings* gauge = nullptr;
  GaugePort* port = nullptr;
};

// Runs the session on `in` and `out`. Each reading goes to `journal` first
// and to `writers` only once the journal holds it, so that a reading shown
// is a reading kept; when the journal fails, the session ends there and
// then. The run ends with an End, whose failure says why it could not go on.
// It starts only with an anvil and an OD that its limits can judge: asked
// lengths that cannot are asked again on a terminal; otherwise the End
// comes alone, refused. A tube of the record is taken up again only with
// its own anvil and OD: another is refused with one line, and asked for
// again on a terminal, and ends the session, refused, on a pipe. The
// record's readings of a tube are judged as --input judges them, each by
// its own limits. Returns whether Ctrl-C, with `edit`, ended it.
//
// With a gauge, a reading that it sends is the answer to the reading's
// question: on a terminal it appears in the line edited, as if typed, and
// is taken at once, or after Enter with `confirm`; on a pipe the session
// waits for a line of `in` or a frame, whichever comes first, and shows
// the reading after the question, as a terminal would. Each fault of the
// line is one line on `out`, and the question stands. With the request
// format an empty answer asks the gauge instead of closing the tube, and
// "close" closes it.
bool run_session(const SessionSettings& settings, std::FILE* in, std::FILE* out, Writer& journal, Writer& writers);

// The ID after `id`: its trailing number plus one, as many digits at least
// ("A7" -> "A8", "A09" -> "A10", "12" -> "13"), or "2" after one without
// ("T" -> "T2"); "1" after none.
std::string next_tube_id(std::string_view id);

}  // namespace tubewall
