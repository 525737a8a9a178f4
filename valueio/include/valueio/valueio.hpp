// valueio: console input and output of a variable that is described by a
// printf-style conversion text instead of a C++ type.
//
// A conversion text is an optional '%' with flags, width and precision, an
// optional h, l or L modifier, one conversion letter (c s d i u e E f F g G)
// and optional literal text: "lf" names a double, "hu" an 8-bit unsigned
// integer, "d mm" a 16-bit signed integer followed by the text " mm".
//
// Every operation works from C stdio's stdout and stdin, keeps no state,
// allocates nothing on the heap and never writes outside its own stack
// buffers, whatever the texts and answers hold. Null text pointers count as
// empty texts.
//
// Each print is assembled on the stack and handed to the stream in one
// write. vpr and cf then flush the stream only when it is line-buffered or
// unbuffered, as C stdio makes a terminal: on a file or a pipe the stream's
// own buffering stands, as it does for printf. vin always flushes its prompt
// before it reads, so that a program driving the dialogue sees it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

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

// ---------------------------------------------------------------- streams and buffers

// vpr, printing on `out` instead of stdout: diagnostics included, exactly
// what vpr prints.
void vpr(std::FILE* out, const char* name, const void* variable, const char* conversion) noexcept;

// vin, printing on `out` and reading its answer line from `in`.
void vin(std::FILE* in, std::FILE* out, const char* prompt, void* variable, const char* conversion, double fallback,
         const char* units) noexcept;

// vpr into `buffer`, with snprintf's contract. The text is exactly what vpr
// would print, its newline and diagnostics included. At most `size` bytes
// are written, the terminating NUL among them, and the text is always
// terminated when `size` > 0; with `size` 0 nothing is written and `buffer`
// may be null. Returns the length of the whole text, without the NUL, so a
// result >= `size` means the text was cut.
std::size_t snvpr(char* buffer, std::size_t size, const char* name, const void* variable,
                  const char* conversion) noexcept;

}  // namespace valueio

// ============================================================================
// Implementation: the one parser of conversion texts, constexpr so that the
// same code classifies literal texts at compile time and every text at run
// time. Nothing below is part of the contract.
// ============================================================================

namespace valueio::detail {

enum Code : signed char {
  kChar = 0,
  kText = 1,
  kInt8 = 2,
  kUint8 = 3,
  kInt16 = 4,
  kUint16 = 5,
  kInt32 = 6,
  kUint32 = 7,
  kFloat = 8,
  kDouble = 9,
};
inline constexpr int kCodes = 10;

// The facts of each type code, in one place.
struct TypeFacts {
  std::size_t size;          // bytes of the variable (a text: its whole buffer)
  char letter;               // its own conversion letter; 0: the text's first of e E f F g G
  std::string_view letters;  // the conversion letters that suit it
  bool grouped;              // its decimal digits are grouped in threes
};

inline constexpr TypeFacts kTypeFacts[kCodes] = {
    {1, 'c', "cdiouxX", false}, {40, 's', "s", false},     {1, 'd', "cdiouxX", false}, {1, 'u', "cdiouxX", false},
    {2, 'd', "cdiouxX", true},  {2, 'u', "cdiouxX", true}, {4, 'd', "cdiouxX", true},  {4, 'u', "cdiouxX", true},
    {4, 0, "eEfFgG", true},     {8, 0, "eEfFgG", true},
};

// Whether `ch` is one of `set`: a plain loop, since the sets are a few
// letters and the texts short, where the library's version calls memchr.
constexpr bool is_one_of(char ch, std::string_view set) noexcept {
  for (char c : set)
    if (c == ch) return true;
  return false;
}

constexpr bool is_digit(char ch) noexcept { return ch >= '0' && ch <= '9'; }

// One printf directive, checked: nothing in it can make the formatter read
// an argument that is not there or write anywhere.
struct Directive {
  enum Flag : unsigned { kMinus = 1, kPlus = 2, kBlank = 4, kAlt = 8, kZero = 16 };
  static constexpr int kMaxField = 99;  // bounds width and precision, and so every value text

  unsigned flags = 0;
  int width = 0;       // 0: none
  int precision = -1;  // -1: none
  char letter = 0;     // one that suits the variable

  constexpr bool has(Flag f) const noexcept { return (flags & f) != 0; }
};

// Whether a float's or double's text takes the engineering form: always
// (an e or E letter, or one in the literal text), never, or when the
// number comes out in exponent form (g and G).
enum class Exponent : unsigned char { kNever, kAlways, kIfPrinted };

// Everything the printer and the prompter ask of a conversion text.
struct Conversion {
  signed char code = -1;    // the type code; negative: the text names no variable
  std::string_view prefix;  // literal text before the directive ("%%" prints one '%')
  Directive directive;      // precision -1 and round_trip: the value's own precision
  std::string_view suffix;  // literal text after the directive
  std::string_view tail;    // floats: the text after the first of e E f F g G
  char float_letter = 0;    // the first of e E f F g G, or 0
  bool round_trip = false;  // a float or double in a text without '%'
  Exponent engineering = Exponent::kNever;
  bool grouped = false;               // the number's integer digits are grouped
  bool newline_after_layout = false;  // a newline ends a print of prefix, number, suffix
  bool newline_after_tail = false;    // a newline ends an engineering form and its tail

  constexpr bool valid() const noexcept { return code >= 0; }
  constexpr Code type() const noexcept { return static_cast<Code>(code); }
};

// ---------------------------------------------------------------- the scan

// What one pass over a text finds: the letters that decide its type code,
// and where the characters stand that the later steps ask about.
struct Scan {
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  unsigned seen = 0;
  std::size_t first_float = kNone;  // e E f F g G
  std::size_t first_e = kNone;      // e E
  std::size_t last_e = kNone;
  std::size_t first_newline = kNone;
  std::size_t last_newline = kNone;
  bool percent = false;

  enum Seen : unsigned { kC = 1, kS = 2, kSigned = 4, kUnsigned = 8, kFloating = 16, kShort = 32, kLong = 64 };
};

constexpr unsigned seen_of(char ch) noexcept {
  switch (ch) {
    case 'c': return Scan::kC;
    case 's': return Scan::kS;
    case 'd':
    case 'i': return Scan::kSigned;
    case 'u': return Scan::kUnsigned;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G': return Scan::kFloating;
    case 'h': return Scan::kShort;
    case 'l':
    case 'L': return Scan::kLong;
    default: return 0;
  }
}

constexpr Scan scan(std::string_view text) noexcept {
  Scan s;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const unsigned seen = seen_of(ch);
    s.seen |= seen;
    if (seen == Scan::kFloating && s.first_float == Scan::kNone) s.first_float = i;
    if (ch == 'e' || ch == 'E') {
      if (s.first_e == Scan::kNone) s.first_e = i;
      s.last_e = i;
    } else if (ch == '\n') {
      if (s.first_newline == Scan::kNone) s.first_newline = i;
      s.last_newline = i;
    } else if (ch == '%') {
      s.percent = true;
    }
  }
  return s;
}

// The type code from the letters a text holds anywhere, literal text
// included: "lf cm" holds a 'c' and names a character.
constexpr signed char code_of(const Scan& s) noexcept {
  if (s.seen & Scan::kC) return kChar;
  if (s.seen & Scan::kS) return kText;
  int code = -1;
  if (s.seen & Scan::kSigned) code = kInt16;
  if (s.seen & Scan::kUnsigned) code = kUint16;
  if (s.seen & Scan::kFloating) code = kFloat;
  if (s.seen & Scan::kShort) code -= 2;
  // l widens an integer by two codes but a float by one: hlf, which is 6
  // after the h, therefore comes out as 8.
  if (s.seen & Scan::kLong) code += (code == kFloat) ? 1 : 2;
  return static_cast<signed char>(code);
}

constexpr signed char classify(std::string_view text) noexcept { return code_of(scan(text)); }

// ---------------------------------------------------------------- the directive

// Reads a run of digits at `i`, capped at Directive::kMaxField.
constexpr int read_field(std::string_view s, std::size_t& i) noexcept {
  int value = 0;
  for (; i < s.size() && is_digit(s[i]); ++i) {
    value = value * 10 + (s[i] - '0');
    if (value > Directive::kMaxField) value = Directive::kMaxField;
  }
  return value;
}

// Skips an "n$" argument position at `i`, if one stands there.
constexpr void skip_position(std::string_view s, std::size_t& i) noexcept {
  std::size_t j = i;
  while (j < s.size() && is_digit(s[j])) ++j;
  if (j > i && j < s.size() && s[j] == '$') i = j + 1;
}

// Skips a '*' field and the "n$" position it may carry: its argument would
// not exist, so the field counts as absent.
constexpr bool skip_star(std::string_view s, std::size_t& i) noexcept {
  if (i >= s.size() || s[i] != '*') return false;
  ++i;
  skip_position(s, i);
  return true;
}

constexpr unsigned flag_of(char ch) noexcept {
  switch (ch) {
    case '-': return Directive::kMinus;
    case '+': return Directive::kPlus;
    case ' ': return Directive::kBlank;
    case '#': return Directive::kAlt;
    case '0': return Directive::kZero;
    default: return 0;
  }
}

// Where the first directive starts: the first '%' that does not open
// "%%", or Scan::kNone.
constexpr std::size_t directive_at(std::string_view s) noexcept {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    if (i + 1 < s.size() && s[i + 1] == '%') {
      ++i;
      continue;
    }
    return i;
  }
  return Scan::kNone;
}

// Reads the directive whose flags start at `i`, and returns where its
// letter ended. A letter that does not suit the variable gives way to the
// variable's own (for floats and doubles the text's first of e E f F g G).
constexpr std::size_t read_directive(std::string_view s, std::size_t i, Code code, char float_letter,
                                     Directive& d) noexcept {
  skip_position(s, i);
  for (; i < s.size(); ++i) {
    if (s[i] == '\'') continue;  // the locale's grouping flag: digits are grouped here anyway
    const unsigned flag = flag_of(s[i]);
    if (flag == 0) break;
    d.flags |= flag;
  }
  if (!skip_star(s, i)) d.width = read_field(s, i);
  if (i < s.size() && s[i] == '.') {
    ++i;
    d.precision = skip_star(s, i) ? -1 : read_field(s, i);
  }
  while (i < s.size() && is_one_of(s[i], "hlLqjzt")) ++i;
  const char letter = i < s.size() ? s[i++] : '\0';
  const TypeFacts& facts = kTypeFacts[code];
  d.letter = is_one_of(letter, facts.letters) ? letter : (facts.letter ? facts.letter : float_letter);
  return i;
}

// ---------------------------------------------------------------- the description

// The part of `s` from `at` on, for an `at` that never lies past its end.
constexpr std::string_view from(std::string_view s, std::size_t at) noexcept { return {s.data() + at, s.size() - at}; }

// Describes a conversion text in one scan and one reading of its directive.
//
// A float or double whose text has no '%' shows at its round-trip
// precision under its first of e E f F g G, followed by the text after that
// letter. Any other text is cut at its first directive: the first '%' that
// does not open "%%", or the whole text when it holds no '%' at all (when
// it holds only "%%" pairs, the value follows the text).
constexpr Conversion describe(std::string_view text) noexcept {
  const Scan s = scan(text);
  Conversion c;
  c.code = code_of(s);
  if (!c.valid()) return c;
  const Code code = c.type();
  const bool floating = code == kFloat || code == kDouble;

  if (floating) {
    c.float_letter = text[s.first_float];
    c.tail = from(text, s.first_float + 1);
  }
  std::size_t suffix_at = 0;
  std::size_t prefix_end = 0;
  if (floating && !s.percent) {
    c.round_trip = true;
    c.directive.letter = c.float_letter;
    suffix_at = s.first_float + 1;
  } else if (!s.percent) {
    suffix_at = read_directive(text, 0, code, c.float_letter, c.directive);
  } else if (const std::size_t at = directive_at(text); at != Scan::kNone) {
    prefix_end = at;
    suffix_at = read_directive(text, at + 1, code, c.float_letter, c.directive);
  } else {
    prefix_end = suffix_at = text.size();
    const char own = kTypeFacts[code].letter;
    c.directive.letter = own ? own : c.float_letter;
  }
  c.prefix = text.substr(0, prefix_end);
  c.suffix = from(text, suffix_at);

  // Each question below is about the start or the end of the text, so the
  // first and the last place of a character answer it.
  const auto in_layout = [&](std::size_t first, std::size_t last) {
    return first < prefix_end || (last != Scan::kNone && last >= suffix_at);
  };
  if (floating) {
    const char letter = c.directive.letter;
    if (letter == 'e' || letter == 'E' || in_layout(s.first_e, s.last_e))
      c.engineering = Exponent::kAlways;
    else if (letter == 'g' || letter == 'G')
      c.engineering = Exponent::kIfPrinted;
  }
  c.grouped = kTypeFacts[code].grouped && is_one_of(c.directive.letter, "diueEfFgG");
  if (s.first_newline != Scan::kNone) {
    c.newline_after_layout = !in_layout(s.first_newline, s.last_newline);
    c.newline_after_tail = !(floating && s.last_newline > s.first_float);
  }
  return c;
}

}  // namespace valueio::detail
