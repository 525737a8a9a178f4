// valueio: console input and output of a variable that is described by a
// printf-style conversion text instead of a C++ type.
//
// Terms:
//   conversion text   a printf-style text that describes a variable's type and layout: "lf", "%.3f mm", "d mm"
//   directive         the part that formats the value: the first '%' not in "%%", or a text without '%' to its letter
//   type code         the variable a text names, 0 to 9 (table below), from the letters it holds; negative: none
//   literal text      the text around the directive, printed as it stands, except that "%%" prints one '%'
//   engineering form  a mantissa of one to three integer digits and an exponent that is a multiple of 3: "123.456 E-6"
//
// "lf" names a double, "hu" an 8-bit unsigned integer, "d mm" a 16-bit
// signed integer followed by the text " mm".
//
// There are three kinds of operation, on one core, in this order below:
//   - the C-style forms cf, ndig, vpr and vin, on stdout and stdin, which
//     take the variable by address and trust its conversion text;
//   - the same vpr and vin on streams of the caller's, snvpr into a
//     buffer, and snvin from a text;
//   - the typed forms (C++20), which take the variable by reference and
//     refuse at compile time a literal text that names another type.
// Every operation keeps no state, allocates nothing on the heap and never
// writes outside its own stack buffers or the caller's, whatever the texts
// and answers hold. Null text pointers count as empty texts. (While an
// answer is edited on a terminal, the signal handlers find the terminal's
// settings through one pointer, set for that call alone; see Editing.)
//
// Each print is assembled on the stack and handed to the stream in one
// write. vpr and cf then flush the stream only when it is line-buffered or
// unbuffered, as C stdio makes a terminal: on a file or a pipe the stream's
// own buffering stands, as it does for printf. vin always flushes its prompt
// before it reads, so that a program driving the dialogue sees it.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// VALUEIO_API marks the operations that a shared build exports.
#include "valueio/detail/export.h"

namespace valueio {

// Type codes, and the variable that each one names:
//   0 char                     (the text holds a 'c' anywhere)
//   1 char array of >= 40 bytes (an 's', or an 'l'/'L' without any letter)
//   2 std::int8_t    3 std::uint8_t    (h with d/i, h with u)
//   4 std::int16_t   5 std::uint16_t   (d/i, u)
//   6 std::int32_t   7 std::uint32_t   (l or L with d/i, with u)
//   8 float          9 double          (e E f F g G, with l or L)
// A negative code means the text names no variable.
//
// Classifies `conversion` by the letters it holds anywhere, literal text
// included ("lf cm" holds a 'c' and is 0). Prints "cf ERROR" and a newline
// on stdout when the code is negative, and returns the code.
VALUEIO_API signed char cf(const char* conversion) noexcept;

// Returns the round-trip precision of the float (code 8) or double (code 9)
// at `value`: the smallest n from 0 to 9 at which the value printed with
// precision n under the first of e E f F g G in `conversion` reads back
// within 1e-9 of itself, or 10 when none does. Infinities and NaN answer
// 10: they print as words that read back, but their difference is NaN.
// Finite values of magnitude 2^53 or more under f or F answer 0. Texts of
// any other code answer 0 without reading `value`, and print nothing.
VALUEIO_API int ndig(const void* value, const char* conversion) noexcept;

// Prints `name` and " = " (nothing when the name is empty), then the value
// of `variable` formatted by `conversion`, then a newline when the
// conversion text holds one and the formatted text does not.
//
// A float or double whose text holds no '%' is shown at its round-trip
// precision (ndig), followed by the text after its conversion letter:
// 0.249 with "lf" shows 0.249. A value whose text comes out with an 'e' or
// 'E' anywhere, literal text included, is shown in engineering form: a
// mantissa at its own round-trip precision, one to three integer digits,
// and an exponent that is a multiple of three (123.456 E-6), followed by the
// text after the conversion letter; zero shows as 0 E0, and infinities and
// NaN as printed. The integer digits of 16- and 32-bit integers, floats and
// doubles printed in decimal are grouped in threes with ',' (1,234,567.25).
//
// The conversion text never reaches the C formatter. The value is formatted
// by its first directive: the first '%' that does not start "%%", or the
// whole text when it holds no '%' (when it holds only "%%" pairs, the value
// follows the text). Of that directive:
//   - the flags (- + blank # 0), the width and the precision apply; a width
//     or precision above 99 counts as 99, and a '*' or an "n$" as absent;
//   - the modifiers (h l L and any other) give way to what the type needs;
//   - a letter that does not suit the variable (integers: c d i o u x X;
//     text: s; floats and doubles: e E f F g G) gives way to the variable's
//     own: c, s, d for signed and u for unsigned integers, and for floats
//     and doubles the text's first of e E f F g G. So %n prints a number
//     and %ls a narrow text, and nothing is ever written through them.
// Everything else is literal text: "%%" prints one '%', and any other '%'
// prints as it stands. A text variable shows at most its first 39
// characters.
//
// An invalid text (negative code) or a null variable prints "vpr ERROR"
// and a newline, after cf's own line, and nothing else.
VALUEIO_API void vpr(const char* name, const void* variable, const char* conversion) noexcept;

// Prompts for `variable` and reads one answer line from stdin. Prints
// `prompt`, " [", the default shown by vpr with `conversion`, then
// " <units>] ? " (just "] ? " when `units` is empty), and reads one line.
//
// The default is converted to the variable's type first: integers and
// characters take it truncated toward zero and wrapped to their width
// (-1 becomes 255 for an 8-bit unsigned variable); floats take it rounded
// to the nearest float. The answer line is parsed as:
//   code 0      its first character, blanks included;
//   codes 2-7   blanks, one optional sign, decimal digits, wrapped modulo
//               2^width (-7 for a 16-bit unsigned variable stores 65529);
//   codes 8, 9  blanks, then a decimal number: a sign, digits with at most
//               one point, an exponent only after a digit; rounded once to
//               the variable's type (no inf, nan or hexadecimal forms).
// What vpr shows reads back as the number shown:
//   - grouped digits, for codes 4-9 and the 8-bit codes alike: an integer
//     part of one to three digits not starting with 0, then groups of ','
//     and exactly three digits ("1,500", "-1,234,567.5"). Any other ','
//     ends the number: "1,5" reads 1, "0,25" and "0,250" read 0;
//   - the engineering form, for codes 8 and 9: a number without its own
//     exponent, one blank, 'E', an optional sign and digits ("2.5 E6",
//     "1,000 E-9 mm"), read as one decimal and rounded once.
// Text after the value is ignored. An empty, unreadable or missing answer
// stores the default. A line may be of any length: its rest never becomes
// the next answer; a line ends at a newline, and a carriage return just
// before it is dropped.
//
// A text variable (code 1) shows its current text instead of a default
// and ignores `fallback` and `units`; a non-empty answer replaces the text
// with its first 39 characters (up to any NUL byte), an empty one keeps it.
//
// An invalid text or a null variable prints the prompt and " [", then, after
// cf's own line for an invalid text, "VIN ERROR" and a newline; it reads
// nothing and leaves the variable untouched.
VALUEIO_API void vin(const char* prompt, void* variable, const char* conversion, double fallback,
                     const char* units) noexcept;

// ---------------------------------------------------------------- streams and buffers

// vpr, printing on `out` instead of stdout: diagnostics included, exactly
// what vpr prints.
VALUEIO_API void vpr(std::FILE* out, const char* name, const void* variable, const char* conversion) noexcept;

// vin, printing on `out` and reading its answer line from `in`.
VALUEIO_API void vin(std::FILE* in, std::FILE* out, const char* prompt, void* variable, const char* conversion,
                     double fallback, const char* units) noexcept;

// vpr into `buffer`, with snprintf's contract. The text is exactly what vpr
// would print, its newline and diagnostics included. At most `size` bytes
// are written, the terminating NUL among them, and the text is always
// terminated when `size` > 0; with `size` 0 nothing is written and `buffer`
// may be null. Returns the length of the whole text, without the NUL, so a
// result >= `size` means the text was cut.
VALUEIO_API std::size_t snvpr(char* buffer, std::size_t size, const char* name, const void* variable,
                              const char* conversion) noexcept;

// Reads a value from the `length` bytes at `text` into `variable`, exactly
// as vin reads an answer line, but with no default: grouped digits and the
// engineering form included, blanks before the value skipped. The text
// ends at its first newline, as a line does, and a carriage return just
// before that or at the very end is dropped. Returns the number of bytes the value took, its
// leading blanks included, so that text[result] is where it stopped:
// "1,500 mm" takes 5, "0,25" and "1,5" take 1 (the ',' ends the number),
// "2.5 Eh" takes 3. A text variable takes up to 39 bytes, up to a NUL,
// and a char takes the first byte, blank or not.
//
// Returns 0 and leaves the variable untouched when the text starts with no
// value (an empty text, "abc", "inf", ",500"), for an invalid conversion
// text or a null variable. snvin prints nothing, ever: it is a parser, and
// its caller says what became of the text. A null `text` reads as empty.
VALUEIO_API std::size_t snvin(const char* text, std::size_t length, void* variable, const char* conversion) noexcept;

// ---------------------------------------------------------------- rules: ask, ranges, a decimal comma

// The caller's record of the answers typed, for Up and Down in the line
// editor: a fixed ring of the last 32, each of up to 255 bytes, on no
// heap. A value-initialized history is empty; the library adds each typed
// answer (not one that repeats the last) and reads the rest as it stands,
// so the caller may keep one for many questions, or one for each kind.
struct history {
  static constexpr std::size_t kAnswers = 32;
  static constexpr std::size_t kLength = 255;  // bytes of an answer, without its NUL
  char answers[kAnswers][kLength + 1] = {};    // each NUL-terminated
  unsigned count = 0;                          // the answers held, at most kAnswers
  unsigned next = 0;                           // the slot the next answer takes
};

// What a call may ask beyond the plain forms. Each operation that takes
// options uses what applies to it and ignores the rest.
struct options {
  double min = -HUGE_VAL, max = HUGE_VAL;  // ask: a number outside is refused
  int attempts = 1;                        // ask: the answers that a terminal may give (at least 1)
  char decimal = '.';                      // or ',': a decimal comma, with groups of '.'
  bool edit = false;                       // ask, ask_line, vin: edit the answer on a terminal (below)
  valueio::history* history = nullptr;     // with edit: the answers that Up recalls and that a typed one joins
};

// What became of one ask.
enum class answer {
  typed,        // a whole value within the range was stored
  defaulted,    // the answer was empty: the default was stored
  refused,      // the answer was no value, or more, or out of range: the default was stored
  ended,        // the input ended before an answer: the default was stored
  failed,       // reading failed, or the text or variable was invalid: the default was stored (or, for an
                // invalid text or a null variable, nothing was)
  interrupted,  // with edit, Ctrl-C was pressed: the default was stored
};

// Editing. With `edit` in the options, ask, ask_line and vin read the
// answer with a line editor where a person types: when `in` is a terminal,
// `out` the same terminal, TERM is not "dumb" and the terminal takes raw
// mode (on Windows: both are the console). Everywhere else, a pipe and a
// file among them, they read exactly as without `edit`, byte for byte.
// The prompt line is written as ever; then:
//   - the default stands after it, as the prompt shows it without the
//     literal text of the conversion (for ask_line, the text that `buffer`
//     holds on the call), with the cursor at its end, as a suggestion: in
//     reverse video (a terminal without it shows it plainly). Enter on it
//     stores the default: defaulted. The first printable key replaces it,
//     as typing replaces a form field's selected text; a key that moves
//     the cursor or deletes (Left, Home, Backspace, Ctrl-A and the others)
//     first makes it ordinary text, which that key then edits. Any line
//     other than the default is read as a typed line is, and is typed,
//     defaulted (empty) or refused under the same rules; a refused answer
//     is asked again while attempts remain, as on any terminal;
//   - printable text, UTF-8 included, goes in at the cursor, which moves a
//     code point at a time: Left, Right, Home, End, Ctrl-B, Ctrl-F, Ctrl-A
//     and Ctrl-E move it; Backspace and Delete remove a code point; Ctrl-K
//     removes the text after the cursor, Ctrl-U the text before it, Ctrl-W
//     the word before it; Up and Down (Ctrl-P, Ctrl-N) go through the
//     history; Ctrl-D on an empty line is the end of input (ended), and
//     deletes like Delete on any other. The escape sequences of other keys
//     are ignored, never put into the answer. An answer holds at most
//     history::kLength bytes;
//   - a line wider than the terminal scrolls sideways in its one row, and
//     once taken is drawn from its start, plainly;
//   - Ctrl-Z stops the program as SIGTSTP does (below), and the line is
//     drawn anew when it continues;
//   - Ctrl-C stores the default and answers interrupted (vin: stores the
//     default), after a line end. Without `edit` nothing of this applies;
//   - a typed answer joins `history` when it is not null.
// The terminal is in raw mode only while the line is read, and its
// settings are restored on every way out: Enter, Ctrl-C, Ctrl-D, a read
// error, and SIGTERM, SIGHUP or SIGTSTP, which restore them and then take
// the action that the caller had for them: by default the end of the
// program, or a stop; a handler of the caller's runs as it would have
// (after a stop and SIGCONT, or once the caller's handler returns, the line
// is raw again and drawn anew). Handlers for these three signals are
// installed only while the line is read, and the ones found are put back
// after it; a signal the caller ignores stays ignored. A thread should not
// read a terminal with edit while another does.

// With `decimal` ',' in the options, numbers are shown with a decimal
// comma and '.' between digit groups ("0,249", "1.500", "1.234.567,25",
// "123,456 E-6"), and read by the mirror of the plain rule: an integer part
// of one to three digits not starting with 0, then groups of '.' and
// exactly three digits, then ',' and the decimals. "0,25" then reads 0.25,
// "1.500" 1500, and "0.25" reads 0 (the '.' ends the number, as a ',' does
// in the plain form). Characters, texts and literal text are untouched.
// Any `decimal` but ',' is the plain '.'. These forms are the plain ones
// with the decimal mark of the options; min, max and attempts do not apply.
// vin takes edit and history too (see Editing), and stores the default for
// an answer unchanged, and for Ctrl-C.
VALUEIO_API void vpr(std::FILE* out, const char* name, const void* variable, const char* conversion,
                     const options& opts) noexcept;
VALUEIO_API std::size_t snvpr(char* buffer, std::size_t size, const char* name, const void* variable,
                              const char* conversion, const options& opts) noexcept;
VALUEIO_API std::size_t snvin(const char* text, std::size_t length, void* variable, const char* conversion,
                              const options& opts) noexcept;
VALUEIO_API void vin(std::FILE* in, std::FILE* out, const char* prompt, void* variable, const char* conversion,
                     double fallback, const char* units, const options& opts) noexcept;

// Prompts for `variable` as vin does, and takes only a whole value.
//
// The prompt line is vin's, byte for byte (with the decimal mark of the
// options). Then one answer line is read:
//   - one whole value, blanks around it aside, read as snvin reads one, and
//     for the numeric types (codes 2-9) within [min, max] once converted to
//     the variable's type, is stored: typed. A char takes a line of exactly
//     one character; a text a line of up to 39 characters (and no NUL);
//   - an empty line (blanks only, for the numeric types) stores the
//     default: defaulted;
//   - anything else is refused: text after the number ("0.5x", "1,5"), no
//     number at all, a number out of range. One line on `out` says why: it
//     names the prompt and what would be accepted, with the range as the
//     library shows numbers, and a hint when the answer holds the other
//     decimal mark. When `in` is a terminal and attempts remain, the prompt
//     is asked again. Otherwise (a pipe or a file, or the last attempt) the
//     default is stored: refused. Nothing more is read, so the next line
//     stays for the next question;
//   - the end of input before any byte of an answer stores the default:
//     ended; a read error stores it too: failed. Neither prints anything.
// min and max apply to the numeric types only. The default is the caller's
// choice: it is stored as given, converted as vin converts it, even outside
// [min, max]. An invalid text or a null variable prints what vin prints,
// reads nothing, stores nothing and answers failed. Like vin, ask keeps no
// state, allocates nothing and reads lines of any length in bounded memory.
VALUEIO_API answer ask(std::FILE* in, std::FILE* out, const char* prompt, void* variable, const char* conversion,
                       double fallback, const char* units, const options& opts) noexcept;

// Asks for a line of text of any length: prints `prompt` on `out` exactly
// as given (never read as a format: "%d" prints "%d"), flushes it, and
// reads one line from `in` as ask reads one, a carriage return just before
// its newline dropped. The line's first bytes, up to its first NUL byte and
// at most `size` - 1 of them, go into `buffer`, terminated with a NUL; the
// rest of the line, from a NUL byte or the byte that does not fit on, is
// read and discarded, so the next line stays for the next question. It
// answers:
//   - typed: the line had a byte, its newline aside (a line of blanks is
//     typed too, and so is a line that a NUL byte starts, though its text
//     is then empty). A last line that the input ends without a newline is
//     a line like any other: typed, with its bytes;
//   - defaulted: the line was empty ("\n", "\r\n"): `buffer` holds "";
//   - ended: the input ended before any byte of a line: `buffer` holds "";
//   - failed: reading failed, before or within the line: `buffer` holds "".
// It never answers refused: no line is refused. With `size` 0 it writes
// nothing into `buffer`, which may then be null, and still reads the line
// and answers; a null `buffer` counts as `size` 0. Of the options only
// edit and history apply to a line of text (see Editing): on a terminal the
// buffer's text, up to its first NUL and at most `size` - 1 bytes (and
// history::kLength, cut between code points), stands as the suggestion
// that Editing describes; kept unchanged it answers defaulted (as does a
// line typed over it that equals it), and Ctrl-C answers interrupted, both
// leaving the buffer as it was. Like ask, it keeps no state, allocates
// nothing, and reads a line of any length in bounded memory.
VALUEIO_API answer ask_line(std::FILE* in, std::FILE* out, const char* prompt, char* buffer, std::size_t size,
                            const options& opts) noexcept;

// ---------------------------------------------------------------- a second source of a line

// What a feed's call put into the text it was handed.
enum class fed {
  nothing,  // nothing came: the line is edited on as it stands
  text,     // the line's text, as if typed into it empty, to edit or take with Enter
  enter,    // the line's text, taken at once, as if typed and then Enter
  notice,   // a line to show apart, above the line edited, which then stands again
};

// A second source of the line being edited: a device that sends text of
// its own, such as a gauge's data line, read together with the keyboard.
// `handle` is what the editor waits on: a file descriptor on POSIX; on
// Windows a HANDLE, which the editor does not wait on but looks at every
// 50 ms, calling `take` each time. When the handle is ready to read (and
// once as the line starts, for text that came before, and again at once
// after a notice, for text that came with it), the editor calls
// `take(context, text, size, &length)`, which puts at most `size` bytes
// into `text` (size is history::kLength), sets `length` to their number
// and answers what they are. Text takes the place of the whole line, the
// suggestion or what was typed, so that a device's second reading is not
// joined to its first, with the cursor at its end; a control byte in it is
// dropped. With fed::enter the line is then taken as Enter takes it.
// A key typed is read first when both are ready, so that a device that
// sends without end keeps no key out. Once the handle reports an end or an
// error, `take` is called once more and the handle is no longer watched
// for this line. `take` runs with the
// terminal raw: it must not read the terminal, nor write to it (a notice
// is for that). The editor keeps none of it after the call, and a null
// `take` or a negative handle is no feed at all.
struct feed {
  std::intptr_t handle = -1;
  fed (*take)(void* context, char* text, std::size_t size, std::size_t* length) noexcept = nullptr;
  void* context = nullptr;
};

// ask_line, with `source` read together with the keyboard while the line
// is edited (see Editing and feed). Where the editor does not apply (a
// pipe, a file, a dumb terminal, or without edit in the options), it
// reads exactly as ask_line does and never calls `take`: a caller that
// reads a device on a pipe waits on both itself. A line that `take` filled
// answers as a typed one does: typed, or defaulted when it equals the
// suggestion, and joins the history as a typed line does. Like ask_line
// it keeps no state and allocates nothing.
VALUEIO_API answer ask_line(std::FILE* in, std::FILE* out, const char* prompt, char* buffer, std::size_t size,
                            const options& opts, const feed& source) noexcept;

}  // namespace valueio

// ---------------------------------------------------------------- typed forms
//
// The typed front end checks, at compile time, that a literal conversion
// text names the variable's own type, and describes it then, so that the
// call hands the library a finished description: the text is never
// scanned at run time. It needs C++20; C++17 code has the C-style forms.

#if __cplusplus >= 202002L

#include "valueio/detail/typed.hpp"

namespace valueio {

namespace detail {

// The options of the typed forms without options, as constant data, so
// that a call hands over its address instead of building them anew.
inline constexpr options kDefaultOptions{};

// The operations on a conversion text already described, which the typed
// forms call, so that a literal text is described once, by the compiler,
// and never scanned when the call runs. What each does is the C-style form
// of the same name with the text that `conversion` describes.
VALUEIO_API void vpr_described(std::FILE* out, const char* name, const void* variable, const Conversion& conversion,
                               const options& opts) noexcept;
VALUEIO_API std::size_t snvpr_described(char* buffer, std::size_t size, const char* name, const void* variable,
                                        const Conversion& conversion, const options& opts) noexcept;
VALUEIO_API std::size_t snvin_described(const char* text, std::size_t length, void* variable,
                                        const Conversion& conversion, const options& opts) noexcept;
// snvin_described with the text's type code alone, which is all that
// reading a value asks of its text: the typed forms pass it as a constant,
// so that a call hands over no description to be copied.
VALUEIO_API std::size_t snvin_coded(const char* text, std::size_t length, void* variable, signed char code,
                                    const options& opts) noexcept;
VALUEIO_API void vin_described(std::FILE* in, std::FILE* out, const char* prompt, void* variable,
                               const Conversion& conversion, double fallback, const char* units,
                               const options& opts) noexcept;
VALUEIO_API answer ask_described(std::FILE* in, std::FILE* out, const char* prompt, void* variable,
                                 const Conversion& conversion, double fallback, const char* units,
                                 const options& opts) noexcept;

}  // namespace detail

// A conversion text known only at run time, for the typed forms: checked
// when the call runs. A text that names another type makes the operation
// print its ERROR line ("vpr ERROR" or "VIN ERROR") and read or write
// nothing; an invalid text behaves as in the C-style forms.
struct runtime_text {
  const char* text;
};
constexpr runtime_text runtime(const char* text) noexcept { return {text}; }

// A conversion text checked against the variable type T: a literal text at
// compile time, a runtime() text when the call runs.
// A literal text is described by the compiler, once; a runtime() text
// when the call runs, once a call, as the C-style forms describe theirs.
template <class T>
class conversion_for {
 public:
  consteval conversion_for(const char* text) : description_(detail::describe(text)) {
    detail::check_conversion<T>(text);
  }
  conversion_for(runtime_text r) noexcept
      : description_(detail::describe(r.text ? std::string_view(r.text) : std::string_view())),
        matches_(description_.code < 0 || description_.code == detail::kCodeOf<T>) {}

  // The variable's own conversion text, which names it by construction.
  // consteval, so that every compiler describes it while compiling at
  // every level: a constexpr call outside a constant context may be left
  // to run time, which costs an own-text form a whole description a call.
  static consteval conversion_for own() noexcept {
    return conversion_for(detail::describe(detail::kOwnTexts[detail::kCodeOf<T>]));
  }

  constexpr const detail::Conversion& description() const noexcept { return description_; }
  // Whether the text may reach the variable: a checked text, or an
  // invalid one, which the operations report themselves.
  constexpr bool matches() const noexcept { return matches_; }

  // The variable when the text may reach it, else none, which the
  // operations answer with their ERROR line.
  template <class V>
  V* reaching(V& variable) const noexcept {
    return matches_ ? &variable : nullptr;
  }

 private:
  constexpr explicit conversion_for(const detail::Conversion& description) noexcept : description_(description) {}

  detail::Conversion description_;
  bool matches_ = true;
};

// The variable goes by reference; its type picks the type code:
//   char c, std::int8_t hd, std::uint8_t hu, std::int16_t d, std::uint16_t u,
//   std::int32_t ld, std::uint32_t lu, float f, double lf, char[N] s.
// A literal conversion text must name that type, or the call does not
// compile, and the message says what the text names and which text to use.
// Without a conversion text the variable's own is used. Other types have no
// typed form; pointers go to the C-style forms, as they always have.

template <detail::typed_value T>
void vpr(std::FILE* out, const char* name, T& variable, conversion_for<detail::variable_type<T>> conversion) noexcept {
  detail::vpr_described(out, name, conversion.reaching(variable), conversion.description(), detail::kDefaultOptions);
}

template <detail::typed_value T>
void vpr(const char* name, T& variable, conversion_for<detail::variable_type<T>> conversion) noexcept {
  vpr(stdout, name, variable, conversion);
}

template <detail::typed_value T>
void vpr(std::FILE* out, const char* name, T& variable) noexcept {
  vpr(out, name, variable, conversion_for<detail::variable_type<T>>::own());
}

template <detail::typed_value T>
void vpr(const char* name, T& variable) noexcept {
  vpr(stdout, name, variable);
}

template <detail::typed_value T>
std::size_t snvpr(char* buffer, std::size_t size, const char* name, T& variable,
                  conversion_for<detail::variable_type<T>> conversion) noexcept {
  return detail::snvpr_described(buffer, size, name, conversion.reaching(variable), conversion.description(),
                                 detail::kDefaultOptions);
}

template <detail::typed_value T>
std::size_t snvpr(char* buffer, std::size_t size, const char* name, T& variable) noexcept {
  return snvpr(buffer, size, name, variable, conversion_for<detail::variable_type<T>>::own());
}

template <detail::typed_value T>
std::size_t snvin(const char* text, std::size_t length, T& variable,
                  conversion_for<detail::variable_type<T>> conversion) noexcept {
  static_assert(!std::is_const_v<T>, "valueio: snvin stores its value, so the variable cannot be const");
  return detail::snvin_coded(text, length, conversion.reaching(variable), conversion.description().code,
                             detail::kDefaultOptions);
}

template <detail::typed_value T>
std::size_t snvin(const char* text, std::size_t length, T& variable) noexcept {
  return snvin(text, length, variable, conversion_for<detail::variable_type<T>>::own());
}

template <detail::typed_value T>
void vin(std::FILE* in, std::FILE* out, const char* prompt, T& variable,
         conversion_for<detail::variable_type<T>> conversion, double fallback, const char* units) noexcept {
  static_assert(!std::is_const_v<T>, "valueio: vin stores its answer, so the variable cannot be const");
  detail::vin_described(in, out, prompt, conversion.reaching(variable), conversion.description(), fallback, units,
                        detail::kDefaultOptions);
}

template <detail::typed_value T>
void vin(const char* prompt, T& variable, conversion_for<detail::variable_type<T>> conversion, double fallback,
         const char* units) noexcept {
  vin(stdin, stdout, prompt, variable, conversion, fallback, units);
}

template <detail::typed_value T>
void vin(std::FILE* in, std::FILE* out, const char* prompt, T& variable, double fallback, const char* units) noexcept {
  vin(in, out, prompt, variable, conversion_for<detail::variable_type<T>>::own(), fallback, units);
}

template <detail::typed_value T>
void vin(const char* prompt, T& variable, double fallback, const char* units) noexcept {
  vin(stdin, stdout, prompt, variable, fallback, units);
}

// With options last, as the C-style forms with options: vpr (on stdout or
// a stream), snvpr, snvin and vin take the decimal mark, and ask every rule.

template <detail::typed_value T>
void vpr(std::FILE* out, const char* name, T& variable, conversion_for<detail::variable_type<T>> conversion,
         const options& opts) noexcept {
  detail::vpr_described(out, name, conversion.reaching(variable), conversion.description(), opts);
}

template <detail::typed_value T>
void vpr(std::FILE* out, const char* name, T& variable, const options& opts) noexcept {
  vpr(out, name, variable, conversion_for<detail::variable_type<T>>::own(), opts);
}

template <detail::typed_value T>
void vpr(const char* name, T& variable, conversion_for<detail::variable_type<T>> conversion,
         const options& opts) noexcept {
  vpr(stdout, name, variable, conversion, opts);
}

template <detail::typed_value T>
void vpr(const char* name, T& variable, const options& opts) noexcept {
  vpr(stdout, name, variable, opts);
}

template <detail::typed_value T>
std::size_t snvpr(char* buffer, std::size_t size, const char* name, T& variable,
                  conversion_for<detail::variable_type<T>> conversion, const options& opts) noexcept {
  return detail::snvpr_described(buffer, size, name, conversion.reaching(variable), conversion.description(), opts);
}

template <detail::typed_value T>
std::size_t snvpr(char* buffer, std::size_t size, const char* name, T& variable, const options& opts) noexcept {
  return snvpr(buffer, size, name, variable, conversion_for<detail::variable_type<T>>::own(), opts);
}

template <detail::typed_value T>
std::size_t snvin(const char* text, std::size_t length, T& variable,
                  conversion_for<detail::variable_type<T>> conversion, const options& opts) noexcept {
  static_assert(!std::is_const_v<T>, "valueio: snvin stores its value, so the variable cannot be const");
  return detail::snvin_coded(text, length, conversion.reaching(variable), conversion.description().code, opts);
}

template <detail::typed_value T>
std::size_t snvin(const char* text, std::size_t length, T& variable, const options& opts) noexcept {
  return snvin(text, length, variable, conversion_for<detail::variable_type<T>>::own(), opts);
}

template <detail::typed_value T>
void vin(std::FILE* in, std::FILE* out, const char* prompt, T& variable,
         conversion_for<detail::variable_type<T>> conversion, double fallback, const char* units,
         const options& opts) noexcept {
  static_assert(!std::is_const_v<T>, "valueio: vin stores its answer, so the variable cannot be const");
  detail::vin_described(in, out, prompt, conversion.reaching(variable), conversion.description(), fallback, units,
                        opts);
}

template <detail::typed_value T>
void vin(std::FILE* in, std::FILE* out, const char* prompt, T& variable, double fallback, const char* units,
         const options& opts) noexcept {
  vin(in, out, prompt, variable, conversion_for<detail::variable_type<T>>::own(), fallback, units, opts);
}

template <detail::typed_value T>
answer ask(std::FILE* in, std::FILE* out, const char* prompt, T& variable,
           conversion_for<detail::variable_type<T>> conversion, double fallback, const char* units,
           const options& opts) noexcept {
  static_assert(!std::is_const_v<T>, "valueio: ask stores its answer, so the variable cannot be const");
  return detail::ask_described(in, out, prompt, conversion.reaching(variable), conversion.description(), fallback,
                               units, opts);
}

template <detail::typed_value T>
answer ask(std::FILE* in, std::FILE* out, const char* prompt, T& variable, double fallback, const char* units,
           const options& opts) noexcept {
  return ask(in, out, prompt, variable, conversion_for<detail::variable_type<T>>::own(), fallback, units, opts);
}

// ---------------------------------------------------------------- text arrays
//
// A char array would otherwise decay to the C-style forms. Its text is
// checked when the call runs: one that does not name a text prints the
// operation's ERROR line (snvin: returns 0) and reads or writes nothing.
// vpr shows at most min(N, 39) characters, up to a NUL; vin and snvin need
// N >= 40, for they store up to 39 characters and a NUL.

template <std::size_t N>
void vpr(std::FILE* out, const char* name, const char (&variable)[N], const char* conversion) noexcept {
  const detail::shown_text<N> copy(variable);
  vpr(out, name, detail::may_reach(conversion, detail::kText) ? copy.text : nullptr, conversion);
}
template <std::size_t N>
void vpr(std::FILE* out, const char* name, const char (&variable)[N], runtime_text conversion) noexcept {
  vpr(out, name, variable, conversion.text);
}
template <std::size_t N>
void vpr(std::FILE* out, const char* name, const char (&variable)[N]) noexcept {
  vpr(out, name, variable, "s");
}
template <std::size_t N, class Conversion>
void vpr(const char* name, const char (&variable)[N], Conversion conversion) noexcept {
  vpr(stdout, name, variable, conversion);
}
template <std::size_t N>
void vpr(const char* name, const char (&variable)[N]) noexcept {
  vpr(stdout, name, variable, "s");
}

template <std::size_t N>
std::size_t snvpr(char* buffer, std::size_t size, const char* name, const char (&variable)[N],
                  const char* conversion) noexcept {
  const detail::shown_text<N> copy(variable);
  return snvpr(buffer, size, name, detail::may_reach(conversion, detail::kText) ? copy.text : nullptr, conversion);
}
template <std::size_t N>
std::size_t snvpr(char* buffer, std::size_t size, const char* name, const char (&variable)[N],
                  runtime_text conversion) noexcept {
  return snvpr(buffer, size, name, variable, conversion.text);
}
template <std::size_t N>
std::size_t snvpr(char* buffer, std::size_t size, const char* name, const char (&variable)[N]) noexcept {
  return snvpr(buffer, size, name, variable, "s");
}

template <std::size_t N>
void vin(std::FILE* in, std::FILE* out, const char* prompt, char (&variable)[N], const char* conversion,
         double fallback, const char* units) noexcept {
  static_assert(N >= 40, "valueio: vin into a char array needs at least 40 chars: it stores up to 39 and a NUL");
  vin(in, out, prompt, detail::may_reach(conversion, detail::kText) ? variable : nullptr, conversion, fallback, units);
}
template <std::size_t N>
void vin(std::FILE* in, std::FILE* out, const char* prompt, char (&variable)[N], runtime_text conversion,
         double fallback, const char* units) noexcept {
  vin(in, out, prompt, variable, conversion.text, fallback, units);
}
template <std::size_t N>
void vin(std::FILE* in, std::FILE* out, const char* prompt, char (&variable)[N], double fallback,
         const char* units) noexcept {
  vin(in, out, prompt, variable, "s", fallback, units);
}
template <std::size_t N>
std::size_t snvin(const char* text, std::size_t length, char (&variable)[N], const char* conversion) noexcept {
  static_assert(N >= 40, "valueio: snvin into a char array needs at least 40 chars: it stores up to 39 and a NUL");
  return snvin(text, length, detail::may_reach(conversion, detail::kText) ? variable : nullptr, conversion);
}
template <std::size_t N>
std::size_t snvin(const char* text, std::size_t length, char (&variable)[N], runtime_text conversion) noexcept {
  return snvin(text, length, variable, conversion.text);
}
template <std::size_t N>
std::size_t snvin(const char* text, std::size_t length, char (&variable)[N]) noexcept {
  return snvin(text, length, variable, "s");
}
template <std::size_t N>
answer ask(std::FILE* in, std::FILE* out, const char* prompt, char (&variable)[N], const char* conversion,
           double fallback, const char* units, const options& opts) noexcept {
  static_assert(N >= 40, "valueio: ask into a char array needs at least 40 chars: it stores up to 39 and a NUL");
  return ask(in, out, prompt, detail::may_reach(conversion, detail::kText) ? variable : nullptr, conversion, fallback,
             units, opts);
}
template <std::size_t N>
answer ask(std::FILE* in, std::FILE* out, const char* prompt, char (&variable)[N], runtime_text conversion,
           double fallback, const char* units, const options& opts) noexcept {
  return ask(in, out, prompt, variable, conversion.text, fallback, units, opts);
}
template <std::size_t N>
answer ask(std::FILE* in, std::FILE* out, const char* prompt, char (&variable)[N], double fallback, const char* units,
           const options& opts) noexcept {
  return ask(in, out, prompt, variable, "s", fallback, units, opts);
}
template <std::size_t N, class Conversion>
void vin(const char* prompt, char (&variable)[N], Conversion conversion, double fallback, const char* units) noexcept {
  vin(stdin, stdout, prompt, variable, conversion, fallback, units);
}
template <std::size_t N>
void vin(const char* prompt, char (&variable)[N], double fallback, const char* units) noexcept {
  vin(stdin, stdout, prompt, variable, "s", fallback, units);
}

}  // namespace valueio

#endif  // C++20
