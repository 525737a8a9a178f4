// The constexpr parser of conversion texts: one scan classifies a text into
// its type code, and one reading of its first directive describes what the
// printer and the prompter need. Being constexpr, the same code checks
// literal texts at compile time and describes every text at run time.
// Nothing here is part of the contract; valueio.hpp is.
#pragma once

#include <cstddef>
#include <string_view>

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

// The facts of each type code, in one place. They hold no pointer, so
// that a program's copy of them is constant data, which the dynamic loader
// need not relocate when the program starts.
struct TypeFacts {
  std::size_t size;  // bytes of the variable (a text: its whole buffer)
  char letter;       // its own conversion letter; 0: the text's first of e E f F g G
  char letters[8];   // the conversion letters that suit it, up to a NUL
  bool grouped;      // its decimal digits are grouped in threes
};

// clang-format off
inline constexpr TypeFacts kTypeFacts[kCodes] = {
    {1,  'c', "cdiouxX", false}, {40, 's', "s",       false},
    {1,  'd', "cdiouxX", false}, {1,  'u', "cdiouxX", false},
    {2,  'd', "cdiouxX", true},  {2,  'u', "cdiouxX", true},
    {4,  'd', "cdiouxX", true},  {4,  'u', "cdiouxX", true},
    {4,  0,   "eEfFgG",  true},  {8,  0,   "eEfFgG",  true},
};
// clang-format on

// The variable's own conversion text of each type code, which the
// compiler describes (conversion_for::own) and a program never reads.
inline constexpr const char* kOwnTexts[kCodes] = {"c", "s", "hd", "hu", "d", "u", "ld", "lu", "f", "lf"};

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

// When a float's or double's value is shown in engineering form: always
// (an e or E letter, or one in the literal text), never, or when the
// number comes out in exponent form (g and G).
enum class EngineeringForm : unsigned char { kNever, kAlways, kIfExponentPrinted };

// Everything the printer and the prompter ask of a conversion text. A
// value prints in one of two shapes: literal_before, the field its
// directive formats, literal_after; or, in engineering form, the
// engineering text and after_letter. The typed forms hand the library a
// Conversion that the compiler made, so its layout crosses a shared
// library's boundary: a change to it is a change of the library's ABI.
struct Conversion {
  signed char code = -1;            // the type code; negative: the text names no variable
  std::string_view literal_before;  // literal text before the directive ("%%" prints one '%')
  Directive directive;              // precision -1 and round_trip: the value's own precision
  std::string_view literal_after;   // literal text after the directive
  std::string_view after_letter;    // floats: the text after the first of e E f F g G
  char float_letter = 0;            // the first of e E f F g G, or 0
  bool round_trip = false;          // a float or double in a text without '%'
  EngineeringForm engineering_form = EngineeringForm::kNever;
  bool grouped = false;                   // the number's integer digits are grouped
  bool adds_newline = false;              // a newline ends literal_before, field, literal_after
  bool engineering_adds_newline = false;  // a newline ends the engineering text and after_letter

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

// Whether a letter prints its number in decimal digits, which are grouped:
// not o, x, X or c.
constexpr bool shows_decimal_digits(char letter) noexcept {
  switch (letter) {
    case 'd':
    case 'i':
    case 'u':
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G': return true;
    default: return false;
  }
}

// The part of `s` from `at` on, for an `at` that never lies past its end.
constexpr std::string_view from(std::string_view s, std::size_t at) noexcept { return {s.data() + at, s.size() - at}; }

// Whether a character whose first and last places in the text are `first`
// and `last` stands in the literal text before `before_end` or from
// `after_at` on: each part starts or ends the text, so those two places
// answer it. (A named function, not a lambda: the library and its users
// may build this header with different compilers, whose closures differ.)
constexpr bool in_literal(std::size_t first, std::size_t last, std::size_t before_end, std::size_t after_at) noexcept {
  return first < before_end || (last != Scan::kNone && last >= after_at);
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
    c.after_letter = from(text, s.first_float + 1);
  }
  std::size_t after_at = 0;
  std::size_t before_end = 0;
  if (floating && !s.percent) {
    c.round_trip = true;
    c.directive.letter = c.float_letter;
    after_at = s.first_float + 1;
  } else if (!s.percent) {
    after_at = read_directive(text, 0, code, c.float_letter, c.directive);
  } else if (const std::size_t at = directive_at(text); at != Scan::kNone) {
    before_end = at;
    after_at = read_directive(text, at + 1, code, c.float_letter, c.directive);
  } else {
    before_end = after_at = text.size();
    const char own = kTypeFacts[code].letter;
    c.directive.letter = own ? own : c.float_letter;
  }
  c.literal_before = text.substr(0, before_end);
  c.literal_after = from(text, after_at);

  if (floating) {
    const char letter = c.directive.letter;
    if (letter == 'e' || letter == 'E' || in_literal(s.first_e, s.last_e, before_end, after_at))
      c.engineering_form = EngineeringForm::kAlways;
    else if (letter == 'g' || letter == 'G')
      c.engineering_form = EngineeringForm::kIfExponentPrinted;
  }
  c.grouped = kTypeFacts[code].grouped && shows_decimal_digits(c.directive.letter);
  if (s.first_newline != Scan::kNone) {
    c.adds_newline = !in_literal(s.first_newline, s.last_newline, before_end, after_at);
    c.engineering_adds_newline = !(floating && s.last_newline > s.first_float);
  }
  return c;
}

}  // namespace valueio::detail
