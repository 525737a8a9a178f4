// The dialogue, asked through valueio's prompter.
#include "dialogue/dialogue.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "formats/lengths.hpp"
#include "geometry/wall.hpp"
#include "valueio/valueio.hpp"

namespace tubewall {

namespace {

constexpr const char* kAnvilQuestion = "Micrometer anvil diameter";
constexpr const char* kOutsideQuestion = "Tube outside diameter";
constexpr const char* kReadingQuestion = "Micrometer measurement";

// The line that says a question was left by Ctrl-C.
void say_interrupted(std::FILE* out, std::FILE* err) noexcept {
  std::fflush(out);
  std::fputs("tubewall: interrupted\n", err);
}

void cannot_read(std::FILE* out, std::FILE* err, int error) noexcept {
  std::fflush(out);
  std::fprintf(err, "tubewall: %s\n", tubewall::cannot_read("standard input", error).c_str());
}

// vin's question and vin's reading of its answer, edited: vin itself
// cannot say that Ctrl-C was pressed, so the prompt line is made as vin
// makes it and the line is asked for as text, which then reads as vin
// reads it. On a pipe it is vin's transcript byte for byte.
bool ask_editing(std::FILE* in, std::FILE* out, std::FILE* err, const char* prompt, const std::string& units,
                 valueio::options marks, double& length, double fallback, bool& interrupted) noexcept {
  char shown_default[64];
  valueio::snvpr(shown_default, sizeof shown_default, nullptr, fallback, marks);
  std::string line = prompt;
  ((line += " [") += shown_default) += units.empty() ? "" : " ";
  (line += units) += "] ? ";
  char answer[256];
  std::snprintf(answer, sizeof answer, "%s", shown_default);
  marks.edit = true;
  const valueio::answer a = valueio::ask_line(in, out, line.c_str(), answer, sizeof answer, marks);
  length = fallback;
  if (a == valueio::answer::interrupted) {
    interrupted = true;
    say_interrupted(out, err);
    return false;
  }
  if (a == valueio::answer::typed) valueio::snvin(answer, std::strlen(answer), length, marks);
  if (a != valueio::answer::failed || errno == EBADF) return true;
  cannot_read(out, err, errno);
  return false;
}

// Asks one length, unless the command line gave it. vin keeps the default
// when the answer cannot be read, as it does at the end of input; the
// stream's error flag tells the two apart. A closed standard input (EBADF)
// is no input at all, and is taken as its end. Returns false after a line
// on `err` when reading failed. `interrupted` says when Ctrl-C was
// pressed at the question, which only an edited answer can tell.
bool ask_plainly(std::FILE* in, std::FILE* out, std::FILE* err, const char* prompt, const DialogueSettings& s,
                 std::optional<double> given, double& length, double fallback, bool& interrupted) noexcept {
  if (given) {
    length = *given;
    return true;
  }
  const std::string units(s.units);
  valueio::options marks;
  marks.decimal = s.decimal;
  errno = 0;
  if (s.edit) return ask_editing(in, out, err, prompt, units, marks, length, fallback, interrupted);
  valueio::vin(in, out, prompt, length, fallback, units.c_str(), marks);
  if (!std::ferror(in) || errno == EBADF) return true;
  cannot_read(out, err, errno);
  return false;
}

// Asks one length strictly, unless the command line gave it, which must
// keep the range too. Returns false after a line on `err` that says why
// there is none.
bool ask_strictly(std::FILE* in, std::FILE* out, std::FILE* err, const char* prompt, const DialogueSettings& s,
                  std::optional<double> given, double& length, double fallback, double min, double max,
                  bool& interrupted) noexcept {
  std::string failure;
  if (given) {
    length = *given;
    if (length >= min && length <= max && std::isfinite(length)) return true;
    failure = std::string(prompt) + ": " + shown(length, s.decimal) + " is not a length that this tube can have";
  } else if (const auto answer =
                 ask_length(in, out, prompt, fallback, min, max, s.units, s.decimal, failure, s.edit, &interrupted)) {
    length = *answer;
    return true;
  }
  std::fflush(out);
  std::fprintf(err, "tubewall: %s\n", failure.c_str());
  return false;
}

// The three lengths, asked plainly or strictly.
bool ask_lengths(std::FILE* in, std::FILE* out, std::FILE* err, const DialogueSettings& s, double& anvil,
                 double& outside, double& reading, bool& interrupted) noexcept {
  if (!s.strict)
    return ask_plainly(in, out, err, kAnvilQuestion, s, s.anvil, anvil, 0.249, interrupted) &&
           ask_plainly(in, out, err, kOutsideQuestion, s, s.outside, outside, 0.879, interrupted) &&
           ask_plainly(in, out, err, kReadingQuestion, s, std::nullopt, reading, 0.0625, interrupted);
  // The rules of the geometry, each from the answers before it: an anvil of
  // at least 0, a tube wider than it, a reading from the anvil's sagitta to
  // the outer radius; and every length finite.
  if (!ask_strictly(in, out, err, kAnvilQuestion, s, s.anvil, anvil, 0.249, 0, HUGE_VAL, interrupted)) return false;
  if (!ask_strictly(in, out, err, kOutsideQuestion, s, s.outside, outside, 0.879,
                    std::nextafter(std::fmax(anvil, 0.0), HUGE_VAL), HUGE_VAL, interrupted))
    return false;
  const Tube tube{anvil, outside};
  return ask_strictly(in, out, err, kReadingQuestion, s, std::nullopt, reading, 0.0625, least_reading(tube),
                      greatest_reading(tube), interrupted);
}

// A result line: "%.*f" with the dialogue's decimal mark and units, made
// whole and written at once, which spares the program printf's parsing
// of a format and the binding of it when the program starts to print.
void print_result(std::FILE* out, const char* name, double value, const DialogueSettings& s) noexcept {
  std::string line = name;
  line += " = ";
  append_fixed(line, value, s.decimals, s.decimal);
  if (!s.units.empty()) (line += ' ') += s.units;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), out);
}

}  // namespace

std::optional<double> ask_length(std::FILE* in, std::FILE* out, const char* prompt, double fallback, double min,
                                 double max, std::string_view units, char decimal, std::string& failure, bool edit,
                                 bool* interrupted) noexcept {
  const std::string units_text(units);
  valueio::options rules;
  rules.min = min;
  rules.max = max;
  rules.attempts = 3;
  rules.decimal = decimal;
  rules.edit = edit;
  double length = fallback;
  errno = 0;
  const valueio::answer result = valueio::ask(in, out, prompt, length, fallback, units_text.c_str(), rules);
  if (result == valueio::answer::interrupted) {
    if (interrupted != nullptr) *interrupted = true;
    failure = "interrupted";
    return std::nullopt;
  }
  if (result == valueio::answer::failed && errno != EBADF) {
    const int error = errno;
    failure = cannot_read("standard input", error);
    return std::nullopt;
  }
  // ask takes 1e999 as a number within an open-ended range: infinity.
  if (result != valueio::answer::refused && length >= min && length <= max && std::isfinite(length)) return length;
  if (result == valueio::answer::refused)
    failure = std::string(prompt) + ": no answer that this tube can have";
  else
    failure = std::string(prompt) + ": " + shown(length, decimal) + " is not a length that this tube can have";
  return std::nullopt;
}

int run_dialogue(std::FILE* in, std::FILE* out, std::FILE* err, const DialogueSettings& settings) noexcept {
  std::fputs("MEASURING TUBE WALL THICKNESS WITH OUTSIDE MICROMETER\n\n", out);
  double anvil = 0;
  double outside = 0;
  double reading = 0;
  bool interrupted = false;
  // 130 for Ctrl-C, as a shell reports a program that SIGINT ended.
  if (!ask_lengths(in, out, err, settings, anvil, outside, reading, interrupted)) return interrupted ? 130 : 1;

  const std::optional<Wall> wall = wall_from_reading(anvil, outside, reading);
  if (!wall) {
    std::fflush(out);
    std::fputs("tubewall: the lengths are too large to compute\n", err);
    return 1;
  }
  std::fputc('\n', out);
  print_result(out, "Tube wall thickness", wall->thickness, settings);
  print_result(out, "Tube inside diameter", wall->inside_diameter, settings);
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fputs("tubewall: cannot write the results to standard output\n", err);
    return 1;
  }
  return 0;
}

}  // namespace tubewall
