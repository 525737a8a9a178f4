// Conversion analysis: what a caller's conversion text says about the
// variable, and how its one directive is to format the value.
#pragma once

#include <cstdio>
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

// The type code of a conversion text, without any diagnostic.
signed char classify(std::string_view conversion) noexcept;

// classify, printing "cf ERROR" on `out` when the code is negative.
signed char classify_or_report(std::string_view conversion, std::FILE* out) noexcept;

// Returns the position of the first of e E f F g G in the text, or npos.
std::size_t float_letter_at(std::string_view conversion) noexcept;

// A null text pointer reads as the empty text.
inline std::string_view text_of(const char* s) noexcept { return s ? std::string_view(s) : std::string_view(); }

// Whether `ch` is one of `set`, and where the first of `set` stands in `s`
// (npos if nowhere): plain loops, since the sets are a few letters and the
// texts short, where the library's versions call memchr for every byte.
constexpr bool is_one_of(char ch, std::string_view set) noexcept {
  for (char c : set)
    if (c == ch) return true;
  return false;
}
constexpr std::size_t find_any(std::string_view s, std::string_view set) noexcept {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (is_one_of(s[i], set)) return i;
  return std::string_view::npos;
}

// The part of `s` from `at` on, for an `at` that never lies past its end
// (string_view::substr would check it again, and could throw).
inline std::string_view from(std::string_view s, std::size_t at) noexcept { return {s.data() + at, s.size() - at}; }

// One printf directive, checked: nothing here can make the formatter read
// an argument that is not there or write anywhere.
struct Directive {
  enum Flag : unsigned { kMinus = 1, kPlus = 2, kBlank = 4, kAlt = 8, kZero = 16 };
  static constexpr int kMaxField = 99;  // bounds width and precision

  unsigned flags = 0;
  int width = 0;       // 0: none
  int precision = -1;  // -1: none
  char letter = 0;     // always one that suits the variable after parsing

  bool has(Flag f) const noexcept { return (flags & f) != 0; }
};

// A working conversion cut into its three parts: literal text before the
// directive, the directive, and literal text after it. Literal parts are
// printed with "%%" as one '%'.
struct Layout {
  std::string_view prefix;
  Directive directive;
  std::string_view suffix;
};

// Cuts `conversion` into its layout for a variable of `code` (>= 0). A text
// without any '%' is read as if one stood before it. A letter that does not
// suit the variable gives way to the variable's own (for floats and doubles
// the text's first of e E f F g G).
Layout parse_layout(std::string_view conversion, signed char code) noexcept;

}  // namespace valueio::detail
