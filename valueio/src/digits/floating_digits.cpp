// printf's digits from <charconv>, with an exact fast path for fixed
// notation at the precisions values are usually shown with: below 2^52 once
// scaled, the value's rounding to a whole number is decided from an exact
// product.
#include "digits/floating_digits.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "pow10.hpp"

namespace valueio::detail {

namespace {

std::chars_format format_for(char letter) noexcept {
  switch (letter) {
    case 'f':
    case 'F': return std::chars_format::fixed;
    case 'e':
    case 'E': return std::chars_format::scientific;
    default: return std::chars_format::general;
  }
}

// The decimal exponent that "%.*e" shows for `value` at `precision`.
int scientific_exponent(double value, int precision) noexcept {
  char buf[kFloatingDigitsCapacity];
  char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision).ptr;
  int exponent = 0;
  const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(end - buf)));
  if (e != nullptr) std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
  return exponent;
}

// The rounding error of hi = a * b, exactly: a - hi split into halves of
// 26 bits each, whose products are exact (Dekker's product, which needs no
// fused multiply-add). One operation a statement, so that no compiler
// fuses them.
double product_error(double a, double b, double hi) noexcept {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  double c = kSplit * a;
  const double a_hi = c - (c - a);
  const double a_lo = a - a_hi;
  c = kSplit * b;
  const double b_hi = c - (c - b);
  const double b_lo = b - b_hi;
  double error = a_hi * b_hi;
  error -= hi;
  double term = a_hi * b_lo;
  error += term;
  term = a_lo * b_hi;
  error += term;
  term = a_lo * b_lo;
  error += term;
  return error;
}

// The precisions the fixed-point path takes: their scales are exact.
constexpr int kFixedPrecisions = 16;

// "%.*f" of a `value` whose scaled magnitude |value| * 10^precision lies
// below 2^52, or nullptr for any other. The product is held exactly as
// hi + lo, so the rounding to a whole number is decided exactly: to
// nearest, ties to even, as printf rounds.
char* fixed_digits(char* first, char* last, double value, int precision) noexcept {
  if (precision >= kFixedPrecisions || first == last) return nullptr;
  if (std::signbit(value)) *first++ = '-';
  const double magnitude = std::fabs(value);
  const double scale = kExactPow10[precision];
  const double hi = magnitude * scale;
  if (!(hi < 0x1p52)) return nullptr;
  const double lo = product_error(magnitude, scale, hi);
  // hi - n is exact, and a multiple of hi's ulp; lo is at most half that
  // ulp, so only an exact half in hi - n lets lo decide.
  double n = nearest_whole(hi);
  const double r = hi - n;
  if (r == 0.5 && lo > 0) n += 1;
  if (r == -0.5 && lo < 0) n -= 1;

  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(n)).ptr;
  const auto count = static_cast<std::size_t>(end - digits);
  const auto decimals = static_cast<std::size_t>(precision);
  // At least one integer digit: 0.05 at two decimals is "005" before the point.
  const std::size_t leading = count > decimals ? 0 : decimals + 1 - count;
  const std::size_t integer = count + leading - decimals;
  if (static_cast<std::size_t>(last - first) < count + leading + 1) return nullptr;
  char* out = first;
  std::memset(out, '0', leading);
  std::memcpy(out + leading, digits, count);
  out += count + leading;
  if (decimals == 0) return out;
  std::memmove(first + integer + 1, first + integer, decimals);
  first[integer] = '.';
  return out + 1;
}

}  // namespace

char* floating_digits(char* first, char* last, double value, char letter, int precision) noexcept {
  if (letter == 'f' || letter == 'F')
    if (char* end = fixed_digits(first, last, value, precision)) return end;
  return std::to_chars(first, last, value, format_for(letter), precision).ptr;
}

char* alternate_general_digits(char* first, char* last, double value, int precision) noexcept {
  const int p = precision == 0 ? 1 : precision;
  const int x = scientific_exponent(value, p - 1);
  if (p > x && x >= -4) return std::to_chars(first, last, value, std::chars_format::fixed, p - 1 - x).ptr;
  return std::to_chars(first, last, value, std::chars_format::scientific, p - 1).ptr;
}

}  // namespace valueio::detail
