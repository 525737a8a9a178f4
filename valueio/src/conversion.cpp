#include "conversion.hpp"

#include <array>

namespace valueio::detail {

// ---------------------------------------------------------------- classify

namespace {

// What each letter contributes to a type code. The search covers the whole
// text, literal text included, so a letter counts wherever it stands.
enum Seen : unsigned char {
  kSeenC = 1,
  kSeenS = 2,
  kSeenSigned = 4,    // d i
  kSeenUnsigned = 8,  // u
  kSeenFloat = 16,    // e E f F g G
  kSeenShort = 32,    // h
  kSeenLong = 64,     // l L
};

constexpr std::array<unsigned char, 256> kSeenTable = [] {
  std::array<unsigned char, 256> t{};
  t['c'] = kSeenC;
  t['s'] = kSeenS;
  t['d'] = t['i'] = kSeenSigned;
  t['u'] = kSeenUnsigned;
  for (char ch : std::string_view("eEfFgG")) t[static_cast<unsigned char>(ch)] = kSeenFloat;
  t['h'] = kSeenShort;
  t['l'] = t['L'] = kSeenLong;
  return t;
}();

}  // namespace

signed char classify(std::string_view conversion) noexcept {
  unsigned seen = 0;
  for (char ch : conversion) seen |= kSeenTable[static_cast<unsigned char>(ch)];

  if (seen & kSeenC) return kChar;
  if (seen & kSeenS) return kText;
  int code = -1;
  if (seen & kSeenSigned) code = kInt16;
  if (seen & kSeenUnsigned) code = kUint16;
  if (seen & kSeenFloat) code = kFloat;
  if (seen & kSeenShort) code -= 2;
  // l widens an integer by two codes but a float by one: hlf, which is 6
  // after the h, therefore comes out as 8.
  if (seen & kSeenLong) code += (code == kFloat) ? 1 : 2;
  return static_cast<signed char>(code);
}

signed char classify_or_report(std::string_view conversion, std::FILE* out) noexcept {
  const signed char code = classify(conversion);
  if (code < 0) {
    std::fputs("cf ERROR\n", out);
    std::fflush(out);
  }
  return code;
}

std::size_t float_letter_at(std::string_view conversion) noexcept { return find_any(conversion, "eEfFgG"); }

// ---------------------------------------------------------------- layout

namespace {

bool is_digit(char ch) noexcept { return ch >= '0' && ch <= '9'; }

// Reads a run of digits at `i`, capped at Directive::kMaxField.
int read_field(std::string_view s, std::size_t& i) noexcept {
  int value = 0;
  for (; i < s.size() && is_digit(s[i]); ++i) {
    value = value * 10 + (s[i] - '0');
    if (value > Directive::kMaxField) value = Directive::kMaxField;
  }
  return value;
}

// Skips an "n$" argument position at `i`, if one stands there.
void skip_position(std::string_view s, std::size_t& i) noexcept {
  std::size_t j = i;
  while (j < s.size() && is_digit(s[j])) ++j;
  if (j > i && j < s.size() && s[j] == '$') i = j + 1;
}

// Skips a '*' field and the "n$" position it may carry: its argument would
// not exist, so the field counts as absent.
bool skip_star(std::string_view s, std::size_t& i) noexcept {
  if (i >= s.size() || s[i] != '*') return false;
  ++i;
  skip_position(s, i);
  return true;
}

unsigned flag_of(char ch) noexcept {
  switch (ch) {
    case '-': return Directive::kMinus;
    case '+': return Directive::kPlus;
    case ' ': return Directive::kBlank;
    case '#': return Directive::kAlt;
    case '0': return Directive::kZero;
    default: return 0;
  }
}

bool suits(signed char code, char letter) noexcept {
  switch (code) {
    case kText: return letter == 's';
    case kFloat:
    case kDouble: return is_one_of(letter, "eEfFgG");
    default: return is_one_of(letter, "cdiouxX");
  }
}

char own_letter(signed char code, std::string_view conversion) noexcept {
  switch (code) {
    case kChar: return 'c';
    case kText: return 's';
    case kInt8:
    case kInt16:
    case kInt32: return 'd';
    case kUint8:
    case kUint16:
    case kUint32: return 'u';
    default: {  // a float or double, whose text holds one of e E f F g G when classify named it
      const std::size_t at = float_letter_at(conversion);
      return at == std::string_view::npos ? 'g' : conversion[at];
    }
  }
}

// Returns where the first directive starts: the first '%' that does not
// open "%%", or npos.
std::size_t directive_at(std::string_view s) noexcept {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    if (i + 1 < s.size() && s[i + 1] == '%') {
      ++i;
      continue;
    }
    return i;
  }
  return std::string_view::npos;
}

}  // namespace

Layout parse_layout(std::string_view conversion, signed char code) noexcept {
  Layout layout;
  std::size_t i = 0;
  if (conversion.find('%') != std::string_view::npos) {
    const std::size_t at = directive_at(conversion);
    if (at == std::string_view::npos) {
      // Only "%%" pairs: the value goes after the literal text.
      layout.prefix = conversion;
      layout.directive.letter = own_letter(code, conversion);
      return layout;
    }
    layout.prefix = std::string_view(conversion.data(), at);
    i = at + 1;
  }

  Directive& d = layout.directive;
  skip_position(conversion, i);
  for (; i < conversion.size(); ++i) {
    if (conversion[i] == '\'') continue;  // the locale's grouping flag: we group ourselves
    const unsigned flag = flag_of(conversion[i]);
    if (flag == 0) break;
    d.flags |= flag;
  }
  if (!skip_star(conversion, i)) d.width = read_field(conversion, i);
  if (i < conversion.size() && conversion[i] == '.') {
    ++i;
    d.precision = skip_star(conversion, i) ? -1 : read_field(conversion, i);
  }
  while (i < conversion.size() && is_one_of(conversion[i], "hlLqjzt")) ++i;

  // Whatever stands here is the directive's letter; one that does not suit
  // the variable gives way to the variable's own.
  const char letter = i < conversion.size() ? conversion[i++] : '\0';
  d.letter = suits(code, letter) ? letter : own_letter(code, conversion);
  layout.suffix = from(conversion, i);
  return layout;
}

}  // namespace valueio::detail
