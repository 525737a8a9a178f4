// Number and text formatting for one checked directive: the layout. A
// double's digits come from below it (digits/), an integer's from
// <charconv>, which knows no locale and needs no heap; the number is then
// described in parts that point at those digits, and laid out once,
// straight into the print: blanks, sign, prefix, zeros, digits with their
// group separators, the decimal mark and the rest, as printf lays them out.
// A value shown at its own precision, or as an engineering mantissa, takes
// no width and no flags, and goes straight from its exact expansion into
// the print.
#pragma once

#include <cstddef>
#include <string_view>

#include "digits/fixed_point.hpp"
#include "digits/floating_digits.hpp"
#include "digits/shortest.hpp"
#include "valueio/detail/conversion.hpp"

namespace valueio::detail {

// A formatted number in parts, before the field's padding. Its integer
// digits are `zeros` zeros, `integer`, then `integer_zeros` zeros, and its
// fraction is `fraction_zeros` zeros, `fraction`, then `fraction_pad` zeros:
// 1500 is "15" and two zeros, 0.0625 at four decimals "0", a point, one
// zero and "625". A word (inf, nan), a character or a text stands in
// `integer` with `number` false, which neither grouping nor a decimal
// comma touches.
struct Number {
  char sign = 0;             // '-', '+', ' ', or none
  std::string_view prefix;   // "0x" or "0X"
  std::size_t zeros = 0;     // an integer's precision, or '#' with o
  std::string_view integer;  // digits, or the body of a word or text
  std::size_t integer_zeros = 0;
  bool point = false;
  std::size_t fraction_zeros = 0;
  std::string_view fraction;
  std::size_t fraction_pad = 0;
  std::string_view exponent;  // printf's "e+07"
  bool number = true;         // digits, for grouping and the decimal mark
  bool zero_fill = false;     // the field is filled with zeros after the sign, not with blanks

  // The characters the number takes before any padding or separator.
  std::size_t length() const noexcept;
};

// How a number's field is laid out around it.
struct Layout {
  std::size_t width = 0;
  bool left = false;     // '-': blanks on the right
  bool grouped = false;  // integer digits in threes
  bool comma = false;    // a decimal comma, and '.' between groups
};

// The longest field a directive can make, grouping separators included:
// the largest double in fixed notation at the largest precision is a sign,
// 309 digits, 102 separators, a point and 99 decimals; a field is at most
// kMaxField wide.
inline constexpr std::size_t kFieldCapacity = 1 + 309 + 102 + 1 + Directive::kMaxField + 24;

// Lays out `n` at `out`, which has room for kFieldCapacity characters, and
// returns the end: every digit is written once, the separators as the digits
// are laid down.
char* lay_out(char* out, const Number& n, const Layout& layout) noexcept;

// The digits a number is made of, and the number that points into them. It
// is formed in place and neither copied nor moved, so its parts stay valid.
class Formatted {
 public:
  // The longest text floating_digits makes; an integer's digits and a
  // float's shortest fit too.
  static constexpr std::size_t kDigitsCapacity = kFloatingDigitsCapacity;

  Formatted() noexcept = default;
  Formatted(const Formatted&) = delete;
  Formatted& operator=(const Formatted&) = delete;

  Number number;
  char digits[kDigitsCapacity];
};

// An integer variable. `value` is its exact value, used by d and i;
// `promoted` is the value as the unsigned int that printf's o u x X would
// see, and c prints its low byte.
void format_integer(Formatted& out, long long value, unsigned promoted, const Directive& d) noexcept;

// A float (widened) or double with e E f F g G at the directive's precision
// (6 when it has none), as printf formats it. Returns whether the text came
// out in exponent form.
bool format_floating(Formatted& out, double value, const Directive& d) noexcept;

// A finite non-zero float or double with `digits` significant digits
// under g (0 counts as 1), as printf formats it, made from the value's
// shortest digits `s` wherever they settle the rounding. Returns whether the
// text comes out in exponent form, in which case `out` holds no number.
bool format_general(Formatted& out, const Shortest& s, double value, bool as_float, int digits) noexcept;

// A float or double shown in fixed notation at its own precision, 0 to 10
// decimals, from the expansion of its magnitude, and the engineering
// form's exponent after it, if any. It takes no width and no flags, so it
// is laid out straight from its digits by put_fixed.
struct FixedNumber {
  FixedPoint digits;
  int decimals = 0;
  bool negative = false;
  std::string_view exponent;  // " E-6", in exponent_text
  char exponent_text[8];      // " E-324" at most
};

// Writes `n` at `out`, which has room for kFieldCapacity characters, as
// printf's "%.<decimals>f" writes it, with the layout's separators and
// decimal mark, and returns the end.
char* put_fixed(char* out, const FixedNumber& n, const Layout& layout) noexcept;

// A text with s, cut at the directive's precision.
void format_text(Formatted& out, std::string_view text, const Directive& d) noexcept;

}  // namespace valueio::detail
