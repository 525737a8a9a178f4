// valueio: console input and output of a variable that is described by a
// printf-style conversion text instead of a C++ type.
//
// A conversion text is an optional '%' with flags, width and precision, an
// optional h, l or L modifier, one conversion letter (c s d i u e E f F g G)
// and optional literal text: "lf" names a double, "hu" an 8-bit unsigned
// integer, "d mm" a 16-bit signed integer followed by the text " mm".
//
// There are three kinds of operation, on one core:
//   - the C-style forms cf, ndig, vpr and vin, on stdout and stdin, which
//     take the variable by address and trust its conversion text;
//   - the same vpr and vin on streams of the caller's, and snvpr into a
//     buffer;
//   - the typed forms (C++20, at the end of this header), which take the
//     variable by reference and refuse at compile time a literal text that
//     names another type.
// Every operation keeps no state, allocates nothing on the heap and never
// writes outside its own stack buffers or the caller's, whatever the texts
// and answers hold. Null text pointers count as empty texts.
//
// Each print is assembled on the stack and handed to the stream in one
// write. vpr and cf then flush the stream only when it is line-buffered or
// unbuffered, as C stdio makes a terminal: on a file or a pipe the stream's
// own buffering stands, as it does for printf. vin always flushes its prompt
// before it reads, so that a program driving the dialogue sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <type_traits>

// VALUEIO_API marks what a shared build of the library exports; everything
// else in it is hidden. A Windows DLL also needs its users to import it, so
// a shared build defines VALUEIO_SHARED for them (CMake and pkg-config do).
#if defined(_WIN32) && defined(VALUEIO_SHARED)
#if defined(VALUEIO_BUILDING)
#define VALUEIO_API __declspec(dllexport)
#else
#define VALUEIO_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define VALUEIO_API __attribute__((visibility("default")))
#else
#define VALUEIO_API
#endif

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
// An invalid text or a null variable prints "VIN ERROR" and a newline,
// reads nothing and leaves the variable untouched.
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
  const char* conversion;    // the variable's own conversion text
};

// clang-format off
inline constexpr TypeFacts kTypeFacts[kCodes] = {
    {1,  'c', "cdiouxX", false, "c"},  {40, 's', "s",       false, "s"},
    {1,  'd', "cdiouxX", false, "hd"}, {1,  'u', "cdiouxX", false, "hu"},
    {2,  'd', "cdiouxX", true,  "d"},  {2,  'u', "cdiouxX", true,  "u"},
    {4,  'd', "cdiouxX", true,  "ld"}, {4,  'u', "cdiouxX", true,  "lu"},
    {4,  0,   "eEfFgG",  true,  "f"},  {8,  0,   "eEfFgG",  true,  "lf"},
};
// clang-format on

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

// Whether a character whose first and last places in the text are `first`
// and `last` stands in the literal text before `prefix_end` or from
// `suffix_at` on: each part starts or ends the text, so those two places
// answer it. (A named function, not a lambda: the library and its users
// may build this header with different compilers, whose closures differ.)
constexpr bool in_literal(std::size_t first, std::size_t last, std::size_t prefix_end, std::size_t suffix_at) noexcept {
  return first < prefix_end || (last != Scan::kNone && last >= suffix_at);
}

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

  if (floating) {
    const char letter = c.directive.letter;
    if (letter == 'e' || letter == 'E' || in_literal(s.first_e, s.last_e, prefix_end, suffix_at))
      c.engineering = Exponent::kAlways;
    else if (letter == 'g' || letter == 'G')
      c.engineering = Exponent::kIfPrinted;
  }
  c.grouped = kTypeFacts[code].grouped && is_one_of(c.directive.letter, "diueEfFgG");
  if (s.first_newline != Scan::kNone) {
    c.newline_after_layout = !in_literal(s.first_newline, s.last_newline, prefix_end, suffix_at);
    c.newline_after_tail = !(floating && s.last_newline > s.first_float);
  }
  return c;
}

}  // namespace valueio::detail

// ============================================================================
// The typed front end: checks, at compile time, that a literal conversion
// text names the variable's own type. It is written over the stream and
// buffer forms above and adds nothing to the library. It needs C++20;
// C++17 code has the C-style forms.
// ============================================================================

#if __cplusplus >= 202002L

namespace valueio::detail {

// The type code that names a variable of type T, or -1 for a type without one.
template <class T>
inline constexpr signed char kCodeOf = -1;
template <>
inline constexpr signed char kCodeOf<char> = kChar;
template <>
inline constexpr signed char kCodeOf<std::int8_t> = kInt8;
template <>
inline constexpr signed char kCodeOf<std::uint8_t> = kUint8;
template <>
inline constexpr signed char kCodeOf<std::int16_t> = kInt16;
template <>
inline constexpr signed char kCodeOf<std::uint16_t> = kUint16;
template <>
inline constexpr signed char kCodeOf<std::int32_t> = kInt32;
template <>
inline constexpr signed char kCodeOf<std::uint32_t> = kUint32;
template <>
inline constexpr signed char kCodeOf<float> = kFloat;
template <>
inline constexpr signed char kCodeOf<double> = kDouble;
template <std::size_t N>
inline constexpr signed char kCodeOf<char[N]> = kText;

// What a text names, for the compiler's message when it names another type.
struct text_names_a_char_because_it_holds_a_c {};
struct text_names_a_text_because_it_holds_an_s {};
struct text_names_a_text_because_it_has_an_l_and_no_letter {};
struct text_names_std_int8_t {};
struct text_names_std_uint8_t {};
struct text_names_std_int16_t {};
struct text_names_std_uint16_t {};
struct text_names_std_int32_t {};
struct text_names_std_uint32_t {};
struct text_names_float {};
struct text_names_double {};
struct text_names_no_variable {};

// The conversion text that names a variable of each type code.
struct so_use_c {};
struct so_use_s {};
struct so_use_hd {};
struct so_use_hu {};
struct so_use_d {};
struct so_use_u {};
struct so_use_ld {};
struct so_use_lu {};
struct so_use_f {};
struct so_use_lf {};

template <int Code>
struct own_conversion;
template <>
struct own_conversion<kChar> : std::type_identity<so_use_c> {};
template <>
struct own_conversion<kText> : std::type_identity<so_use_s> {};
template <>
struct own_conversion<kInt8> : std::type_identity<so_use_hd> {};
template <>
struct own_conversion<kUint8> : std::type_identity<so_use_hu> {};
template <>
struct own_conversion<kInt16> : std::type_identity<so_use_d> {};
template <>
struct own_conversion<kUint16> : std::type_identity<so_use_u> {};
template <>
struct own_conversion<kInt32> : std::type_identity<so_use_ld> {};
template <>
struct own_conversion<kUint32> : std::type_identity<so_use_lu> {};
template <>
struct own_conversion<kFloat> : std::type_identity<so_use_f> {};
template <>
struct own_conversion<kDouble> : std::type_identity<so_use_lf> {};

// Declared and never defined, and not constexpr: a check that fails calls
// one of these while the compiler evaluates it, which stops the compile
// with a message that names the function and its template arguments.
template <class TextNames, class ButTheVariableIs, class SoUse>
void conversion_text_does_not_suit_the_variable();

template <class T>
consteval void check_conversion(std::string_view text) {
  const Scan s = scan(text);
  const signed char code = code_of(s);
  if (code == kCodeOf<T>) return;
  using Use = typename own_conversion<kCodeOf<T>>::type;
  switch (code) {
    case kChar: return conversion_text_does_not_suit_the_variable<text_names_a_char_because_it_holds_a_c, T, Use>();
    case kText:
      if (s.seen & Scan::kS)
        return conversion_text_does_not_suit_the_variable<text_names_a_text_because_it_holds_an_s, T, Use>();
      return conversion_text_does_not_suit_the_variable<text_names_a_text_because_it_has_an_l_and_no_letter, T, Use>();
    case kInt8: return conversion_text_does_not_suit_the_variable<text_names_std_int8_t, T, Use>();
    case kUint8: return conversion_text_does_not_suit_the_variable<text_names_std_uint8_t, T, Use>();
    case kInt16: return conversion_text_does_not_suit_the_variable<text_names_std_int16_t, T, Use>();
    case kUint16: return conversion_text_does_not_suit_the_variable<text_names_std_uint16_t, T, Use>();
    case kInt32: return conversion_text_does_not_suit_the_variable<text_names_std_int32_t, T, Use>();
    case kUint32: return conversion_text_does_not_suit_the_variable<text_names_std_uint32_t, T, Use>();
    case kFloat: return conversion_text_does_not_suit_the_variable<text_names_float, T, Use>();
    case kDouble: return conversion_text_does_not_suit_the_variable<text_names_double, T, Use>();
    default: return conversion_text_does_not_suit_the_variable<text_names_no_variable, T, Use>();
  }
}

// A variable that the general typed forms take: one of the nine types with a
// type code other than text. Pointers, byte buffers and other types keep
// going to the C-style forms; char arrays have forms of their own.
template <class T>
concept typed_value = kCodeOf<std::remove_cv_t<T>>
>= 0 && !std::is_array_v<T>;

template <class T>
using variable_type = std::remove_cv_t<T>;

// Whether a text known only at run time may reach a variable of type code
// `expected`: it names that type, or it is invalid, which the operations
// report themselves.
inline bool may_reach(const char* text, signed char expected) noexcept {
  const signed char code = classify(text ? std::string_view(text) : std::string_view());
  return code < 0 || code == expected;
}

// A text variable shows at most min(N, 39) of its characters, up to a NUL:
// a copy in a buffer of the size the library reads keeps it from reading
// past a shorter array.
template <std::size_t N>
struct shown_text {
  char text[40] = {};
  explicit shown_text(const char (&variable)[N]) noexcept {
    for (std::size_t i = 0; i < N && i < 39 && variable[i] != '\0'; ++i) text[i] = variable[i];
  }
};

}  // namespace valueio::detail

namespace valueio {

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
template <class T>
class conversion_for {
 public:
  consteval conversion_for(const char* text) : text_(text) { detail::check_conversion<T>(text); }
  conversion_for(runtime_text r) noexcept : text_(r.text), matches_(detail::may_reach(r.text, detail::kCodeOf<T>)) {}

  // The variable's own conversion text, which names it by construction.
  static constexpr conversion_for own() noexcept {
    return conversion_for(detail::kTypeFacts[detail::kCodeOf<T>].conversion, true);
  }

  const char* text() const noexcept { return text_; }
  // Whether the text may reach the variable: a checked text, or an
  // invalid one, which the operations report themselves.
  bool matches() const noexcept { return matches_; }

 private:
  constexpr conversion_for(const char* text, bool matches) noexcept : text_(text), matches_(matches) {}

  const char* text_;
  bool matches_ = true;
};

// ---------------------------------------------------------------- typed forms
//
// The variable goes by reference; its type picks the type code:
//   char c, std::int8_t hd, std::uint8_t hu, std::int16_t d, std::uint16_t u,
//   std::int32_t ld, std::uint32_t lu, float f, double lf, char[N] s.
// A literal conversion text must name that type, or the call does not
// compile, and the message says what the text names and which text to use.
// Without a conversion text the variable's own is used. Other types have no
// typed form; pointers go to the C-style forms, as they always have.

template <detail::typed_value T>
void vpr(std::FILE* out, const char* name, T& variable, conversion_for<detail::variable_type<T>> conversion) noexcept {
  vpr(out, name, conversion.matches() ? static_cast<const void*>(&variable) : nullptr, conversion.text());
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
  return snvpr(buffer, size, name, conversion.matches() ? static_cast<const void*>(&variable) : nullptr,
               conversion.text());
}

template <detail::typed_value T>
std::size_t snvpr(char* buffer, std::size_t size, const char* name, T& variable) noexcept {
  return snvpr(buffer, size, name, variable, conversion_for<detail::variable_type<T>>::own());
}

template <detail::typed_value T>
void vin(std::FILE* in, std::FILE* out, const char* prompt, T& variable,
         conversion_for<detail::variable_type<T>> conversion, double fallback, const char* units) noexcept {
  static_assert(!std::is_const_v<T>, "valueio: vin stores its answer, so the variable cannot be const");
  vin(in, out, prompt, conversion.matches() ? static_cast<void*>(&variable) : nullptr, conversion.text(), fallback,
      units);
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

// ---------------------------------------------------------------- text arrays
//
// A char array would otherwise decay to the C-style forms. Its text is
// checked when the call runs: one that does not name a text prints the
// operation's ERROR line and reads or writes nothing. vpr shows at most
// min(N, 39) characters, up to a NUL; vin needs N >= 40, for it stores up
// to 39 characters and a NUL.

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
