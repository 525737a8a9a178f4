// The dialogue: three questions with defaults, and the wall and the inside
// diameter they give.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tubewall {

// What the command line may settle before the dialogue starts.
struct DialogueSettings {
  std::optional<double> anvil;    // given: its question is not asked
  std::optional<double> outside;  // given: its question is not asked
  std::string_view units;         // shown with each default and after each result
  int decimals = 4;               // of the two results
  char decimal = '.';             // ',': numbers shown and read with a decimal comma
  bool strict = false;            // only answers that a tube can have, asked again on a terminal
  bool edit = false;              // answers edited on a terminal, the default pre-filled
};

// Runs the whole dialogue: title, the questions not settled, two result
// lines. Returns the exit status: 0, or 1 after a line on `err` when an
// answer cannot be read (the end of input is no error: the defaults
// stand), the lengths are too large to compute, or the results cannot be
// written. The lengths are computed as given, without the geometry rules:
// the dialogue prints what it computes. With `strict`, each question takes
// only answers that keep the rules, given the answers before it, with three
// attempts on a terminal; a question left without one ends the run with a
// line on `err` that names it, and status 1. With `edit`, Ctrl-C at a
// question ends the run with one line on `err` and status 130.
int run_dialogue(std::FILE* in, std::FILE* out, std::FILE* err, const DialogueSettings& settings = {}) noexcept;

// Asks one length as --strict does: through valueio::ask, taking only an
// answer within [min, max], three times on a terminal, `units` after the
// default and `decimal` its decimal mark. An empty answer, or the end of
// input, is the default, which must keep the range too. Returns the length,
// or nothing, with `failure` set to the one sentence that says why: the
// question left without an answer, or "cannot read standard input: ...".
// With `edit` the answer is edited on a terminal, and Ctrl-C gives nothing
// with `interrupted` set and `failure` "interrupted".
std::optional<double> ask_length(std::FILE* in, std::FILE* out, const char* prompt, double fallback, double min,
                                 double max, std::string_view units, char decimal, std::string& failure,
                                 bool edit = false, bool* interrupted = nullptr) noexcept;

}  // namespace tubewall
