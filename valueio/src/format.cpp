// printf's layout around a double's digits, printf's own or its shortest,
// and an integer's from <charconv>.
#include "format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "digits/fixed_point.hpp"
#include "digits/floating_digits.hpp"
#include "digits/shortest.hpp"

namespace valueio::detail {

// ---------------------------------------------------------------- layout

std::size_t Number::length() const noexcept {
  return (sign ? 1 : 0) + prefix.size() + zeros + integer.size() + integer_zeros + (point ? 1 : 0) + fraction_zeros +
         fraction.size() + fraction_pad + exponent.size();
}

namespace {

char* put(char* out, std::string_view s) noexcept {
  if (!s.empty()) std::memcpy(out, s.data(), s.size());
  return out + s.size();
}

// Most counts are zero: the call is left out for them.
char* put(char* out, std::size_t count, char ch) noexcept {
  if (count != 0) std::memset(out, ch, count);
  return out + count;
}

// The integer digits, `zeros` zeros, `digits`, then `trailing` zeros, with a
// separator before every third digit from the units leftwards. The first
// group is as long as what the threes leave over, so each separator is
// known when its place is reached.
char* put_grouped(char* out, std::size_t zeros, std::string_view digits, std::size_t trailing,
                  char separator) noexcept {
  const std::size_t run = zeros + digits.size() + trailing;
  std::size_t left = run % 3 == 0 ? 3 : run % 3;  // digits still to go in this group
  const auto digit = [&](char ch) noexcept {
    if (left == 0) {
      *out++ = separator;
      left = 3;
    }
    *out++ = ch;
    --left;
  };
  for (std::size_t i = 0; i < zeros; ++i) digit('0');
  for (char ch : digits) digit(ch);
  for (std::size_t i = 0; i < trailing; ++i) digit('0');
  return out;
}

}  // namespace

char* lay_out(char* out, const Number& n, const Layout& layout) noexcept {
  const std::size_t length = n.length();
  std::size_t fill = layout.width > length ? layout.width - length : 0;
  std::size_t zeros = n.zeros;
  if (n.zero_fill && !layout.left) {
    zeros += fill;
    fill = 0;
  }
  if (!layout.left) out = put(out, fill, ' ');
  if (n.sign) *out++ = n.sign;
  out = put(out, n.prefix);
  if (layout.grouped && n.number && zeros + n.integer.size() + n.integer_zeros > 3) {
    out = put_grouped(out, zeros, n.integer, n.integer_zeros, layout.comma ? '.' : ',');
  } else {
    out = put(out, zeros, '0');
    out = put(out, n.integer);
    out = put(out, n.integer_zeros, '0');
  }
  if (n.point) *out++ = layout.comma && n.number ? ',' : '.';
  out = put(out, n.fraction_zeros, '0');
  out = put(out, n.fraction);
  out = put(out, n.fraction_pad, '0');
  out = put(out, n.exponent);
  if (layout.left) out = put(out, fill, ' ');
  return out;
}

// ---------------------------------------------------------------- integers

namespace {

char sign_for(bool negative, const Directive& d) noexcept {
  if (negative) return '-';
  if (d.has(Directive::kPlus)) return '+';
  if (d.has(Directive::kBlank)) return ' ';
  return 0;
}

}  // namespace

void format_integer(Formatted& out, long long value, unsigned promoted, const Directive& d) noexcept {
  Number& n = out.number;
  n = Number();
  char* digits = out.digits;
  if (d.letter == 'c') {
    digits[0] = static_cast<char>(promoted & 0xFFu);
    n.integer = std::string_view(digits, 1);
    n.number = false;
    return;
  }

  char* end = digits;
  const bool is_signed = d.letter == 'd' || d.letter == 'i';
  if (is_signed) {
    const unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    n.sign = sign_for(value < 0, d);
    end = std::to_chars(digits, digits + 24, magnitude).ptr;
  } else {
    const int base = d.letter == 'o' ? 8 : (d.letter == 'u' ? 10 : 16);
    end = std::to_chars(digits, digits + 24, promoted, base).ptr;
    if (d.letter == 'X')
      for (char* p = digits; p != end; ++p)
        if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
    if (d.has(Directive::kAlt) && promoted != 0 && base == 16) n.prefix = d.letter == 'X' ? "0X" : "0x";
  }

  std::size_t count = static_cast<std::size_t>(end - digits);
  // printf prints no digit at all for a zero at precision zero.
  if (d.precision == 0 && count == 1 && digits[0] == '0') count = 0;
  if (d.precision > 0 && static_cast<std::size_t>(d.precision) > count)
    n.zeros = static_cast<std::size_t>(d.precision) - count;
  // '#' with o makes the first digit a zero.
  if (d.letter == 'o' && d.has(Directive::kAlt) && n.zeros == 0 && (count == 0 || digits[0] != '0')) n.zeros = 1;
  n.integer = std::string_view(digits, count);
  n.zero_fill = d.has(Directive::kZero) && d.precision < 0;
}

// ---------------------------------------------------------------- floating point, from printf's digits

namespace {

// The parts of a printf text of a magnitude, "1234.500" or "1.5e+07":
// the digits before the point, those after it, and the exponent, if one
// follows.
bool split(Number& n, std::string_view text) noexcept {
  const std::size_t e = text.find('e');
  const std::string_view digits = text.substr(0, e);
  const std::size_t point = digits.find('.');
  n.integer = digits.substr(0, point);
  if (point != std::string_view::npos) {
    n.point = true;
    n.fraction = digits.substr(point + 1);
  }
  if (e == std::string_view::npos) return false;
  n.exponent = text.substr(e);
  return true;
}

}  // namespace

bool format_floating(Formatted& out, double value, const Directive& d) noexcept {
  Number& n = out.number;
  n = Number();
  n.sign = sign_for(std::signbit(value), d);
  const double magnitude = std::fabs(value);
  const int precision = d.precision < 0 ? 6 : d.precision;
  const bool upper = d.letter >= 'A' && d.letter <= 'Z';

  if (!std::isfinite(value)) {
    const bool nan = std::isnan(value);
    n.integer = nan ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    n.number = false;
    return false;
  }
  char* first = out.digits;
  char* last = first + sizeof out.digits;
  const bool alternate = d.has(Directive::kAlt);
  char* end = alternate && (d.letter == 'g' || d.letter == 'G')
                  ? alternate_general_digits(first, last, magnitude, precision)
                  : floating_digits(first, last, magnitude, d.letter, precision);
  const bool exponent = split(n, std::string_view(first, static_cast<std::size_t>(end - first)));
  if (exponent && upper) first[n.exponent.data() - first] = 'E';
  if (alternate) n.point = true;  // '#' promises the point
  n.zero_fill = d.has(Directive::kZero);
  return exponent;
}

// ---------------------------------------------------------------- floating point, from the shortest digits

namespace {

// Fixed notation of `digits` at `decimals` decimals, which hold them all.
void fixed_parts(Number& n, const SignificantDigits& digits, int decimals) noexcept {
  const int count = digits.count;
  const int decade = digits.decade;
  if (count == 0) {
    n.integer = "0";
    n.fraction_zeros = static_cast<std::size_t>(decimals);
  } else if (decade >= 0) {
    const int whole = count < decade + 1 ? count : decade + 1;
    n.integer = std::string_view(digits.digits, static_cast<std::size_t>(whole));
    n.integer_zeros = static_cast<std::size_t>(decade + 1 - whole);
    n.fraction = std::string_view(digits.digits + whole, static_cast<std::size_t>(count - whole));
  } else {
    n.integer = "0";
    n.fraction_zeros = static_cast<std::size_t>(-decade - 1);
    n.fraction = std::string_view(digits.digits, static_cast<std::size_t>(count));
  }
  n.point = decimals > 0;
  n.fraction_pad = static_cast<std::size_t>(decimals) - n.fraction_zeros - n.fraction.size();
}

}  // namespace

bool format_general(Formatted& out, const Shortest& s, double value, bool as_float, int digits) noexcept {
  SignificantDigits rounded{out.digits, 0, 0};
  if (!significant_digits(s, std::fabs(value), as_float, digits, rounded)) {
    Directive d;
    d.letter = 'g';
    d.precision = digits;
    return format_floating(out, value, d);
  }
  // g takes fixed notation for a decade from -4 to below its digits, and
  // drops the trailing zeros that rounding left.
  const int p = digits == 0 ? 1 : digits;
  const int x = rounded.decade;
  if (x < -4 || x >= p) return true;
  Number& n = out.number;
  n = Number();
  n.sign = std::signbit(value) ? '-' : 0;
  const int shown = rounded.count - (x + 1);
  fixed_parts(n, rounded, shown > 0 ? shown : 0);
  return false;
}

char* put_fixed(char* out, const FixedNumber& n, const Layout& layout) noexcept {
  const FixedPoint& p = n.digits;
  // The kept decimals, rounded up with the carry running into the integer.
  char fraction[FixedPoint::kDecimals];
  std::memcpy(fraction, p.decimals, sizeof fraction);
  std::uint64_t integer = p.integer;
  if (rounds_up(p, n.decimals)) {
    int i = n.decimals - 1;
    for (; i >= 0 && fraction[i] == '9'; --i) fraction[i] = '0';
    if (i >= 0)
      ++fraction[i];
    else
      ++integer;
  }
  if (n.negative) *out++ = '-';
  if (layout.grouped && integer >= 1000) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, integer).ptr;
    out = put_grouped(out, 0, std::string_view(digits, static_cast<std::size_t>(end - digits)), 0,
                      layout.comma ? '.' : ',');
  } else {
    out = std::to_chars(out, out + 24, integer).ptr;  // below 2^53 and rounded up: 16 digits at most
  }
  if (n.decimals > 0) {
    *out++ = layout.comma ? ',' : '.';
    // All ten go down, and the end moves past the kept ones: a copy of a
    // fixed size is two stores where one of the decimals' own size is a
    // library call, and the field has room for the ten.
    std::memcpy(out, fraction, sizeof fraction);
    out += n.decimals;
  }
  return put(out, n.exponent);
}

// ---------------------------------------------------------------- text

void format_text(Formatted& out, std::string_view text, const Directive& d) noexcept {
  if (d.precision >= 0 && static_cast<std::size_t>(d.precision) < text.size())
    text = std::string_view(text.data(), static_cast<std::size_t>(d.precision));
  out.number = Number();
  out.number.integer = text;
  out.number.number = false;
}

}  // namespace valueio::detail
