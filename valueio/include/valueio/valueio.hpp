// valueio: console input and output of a variable that is described by a
// printf-style conversion text instead of a C++ type.
//
// A conversion text is an optional '%' with flags, width and precision, an
// optional h, l or L modifier, one conversion letter (c s d i u e E f F g G)
// and optional literal text: "lf" names a double, "hu" an 8-bit unsigned
// integer, "d mm" a 16-bit signed integer followed by the text " mm".
//
// Every operation works from C stdio's stdout and stdin, flushes what it
// prints, keeps no state, allocates nothing on the heap and never writes
// outside its own stack buffers, whatever the texts and answers hold.
// Null text pointers count as empty texts.
#pragma once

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
signed char cf(const char* conversion) noexcept;

// Returns the round-trip precision of the float (code 8) or double (code 9)
// at `value`: the smallest n from 0 to 9 at which the value printed with
// precision n under the first of e E f F g G in `conversion` reads back
// within 1e-9 of itself, or 10 when none does. Values of magnitude 2^53 or
// more under f or F answer 0. Texts of any other code answer 0 without
// reading `value`, and print nothing.
int ndig(const void* value, const char* conversion) noexcept;

// Prints `name` and " = " (nothing when the name is empty), then the value
// of `variable` formatted by `conversion`, then a newline when the
// conversion text holds one and the formatted text does not.
//
// A float or double whose text holds no '%' is shown at its round-trip
// precision (ndig) with the text after its conversion letter as a tail:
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
void vpr(const char* name, const void* variable, const char* conversion) noexcept;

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
// Text after the value is ignored. An empty, unreadable or missing answer
// stores the default. A line may be of any length: its rest never becomes
// the next answer; a line ends at a newline, and a carriage return just
// before it is dropped.
//
// A text variable (code 1) shows its current text instead of a default
// and ignores `fallback` and `units`; a non-empty answer replaces the text
// with its first 39 characters (up to any NUL byte), an empty one keeps it.
//
// An invalid text or a null variable prints "VIN ERROR" and a newline,
// reads nothing and leaves the variable untouched.
void vin(const char* prompt, void* variable, const char* conversion, double fallback, const char* units) noexcept;

}  // namespace valueio
