// printf's layout around digits from <charconv>, with an exact fast path
// for fixed notation at the precisions values are usually shown with.
#include "format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "pow10.hpp"

namespace valueio::detail {

// ---------------------------------------------------------------- text buffer

// Every count is checked before the text grows: a caller can widen a field,
// but never past the buffer.
void Field::append(std::string_view s) noexcept {
  const std::size_t n = s.size() < kCapacity - size_ ? s.size() : kCapacity - size_;
  if (n == 0) return;  // an empty view may hold no pointer at all, which memcpy may not take
  std::memcpy(data_ + size_, s.data(), n);
  size_ += n;
}

void Field::append(std::size_t count, char ch) noexcept {
  const std::size_t n = count < kCapacity - size_ ? count : kCapacity - size_;
  std::memset(data_ + size_, ch, n);
  size_ += n;
}

void Field::insert(std::size_t at, char ch) noexcept {
  if (size_ == kCapacity || at > size_) return;
  std::memmove(data_ + at + 1, data_ + at, size_ - at);
  data_[at] = ch;
  ++size_;
}

// ---------------------------------------------------------------- layout

namespace {

// Lays out [blanks][sign and prefix][zeros][body][blanks] to the field width,
// as printf does: '-' pads on the right, '0' pads between sign and digits.
void lay_out(Field& out, std::string_view lead, std::size_t zeros, std::string_view body, const Directive& d,
             bool zero_pad) noexcept {
  const std::size_t width = static_cast<std::size_t>(d.width);
  std::size_t length = lead.size() + zeros + body.size();
  std::size_t fill = width > length ? width - length : 0;
  const bool left = d.has(Directive::kMinus);
  if (zero_pad && !left) {
    zeros += fill;
    fill = 0;
  }
  if (!left) out.append(fill, ' ');
  out.append(lead);
  out.append(zeros, '0');
  out.append(body);
  if (left) out.append(fill, ' ');
}

char sign_for(bool negative, const Directive& d) noexcept {
  if (negative) return '-';
  if (d.has(Directive::kPlus)) return '+';
  if (d.has(Directive::kBlank)) return ' ';
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- integers

void format_integer(Field& out, long long value, unsigned promoted, const Directive& d) noexcept {
  if (d.letter == 'c') {
    const char ch = static_cast<char>(promoted & 0xFFu);
    lay_out(out, {}, 0, std::string_view(&ch, 1), d, false);
    return;
  }

  char lead[3] = {};
  std::size_t lead_size = 0;
  char digits[24];
  char* end = digits;
  const bool is_signed = d.letter == 'd' || d.letter == 'i';
  if (is_signed) {
    const unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    if (const char sign = sign_for(value < 0, d)) lead[lead_size++] = sign;
    end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  } else {
    const int base = d.letter == 'o' ? 8 : (d.letter == 'u' ? 10 : 16);
    end = std::to_chars(digits, digits + sizeof digits, promoted, base).ptr;
    if (d.letter == 'X')
      for (char* p = digits; p != end; ++p)
        if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
    if (d.has(Directive::kAlt) && promoted != 0 && base == 16) {
      lead[lead_size++] = '0';
      lead[lead_size++] = d.letter;
    }
  }

  std::size_t count = static_cast<std::size_t>(end - digits);
  // printf prints no digit at all for a zero at precision zero.
  if (d.precision == 0 && count == 1 && digits[0] == '0') count = 0;
  std::size_t zeros = 0;
  if (d.precision > 0 && static_cast<std::size_t>(d.precision) > count)
    zeros = static_cast<std::size_t>(d.precision) - count;
  // '#' with o makes the first digit a zero.
  if (d.letter == 'o' && d.has(Directive::kAlt) && zeros == 0 && (count == 0 || digits[0] != '0')) zeros = 1;

  const bool zero_pad = d.has(Directive::kZero) && d.precision < 0;
  lay_out(out, std::string_view(lead, lead_size), zeros, std::string_view(digits, count), d, zero_pad);
}

// ---------------------------------------------------------------- floating point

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

// The longest text floating_digits makes: 309 integer digits, a point and
// the largest precision.
constexpr std::size_t kDigitsCapacity = 309 + 1 + Directive::kMaxField + 16;

// The decimal exponent that "%.*e" shows for `value` at `precision`.
int scientific_exponent(double value, int precision) noexcept {
  char buf[kDigitsCapacity];
  char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision).ptr;
  int exponent = 0;
  const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(end - buf)));
  if (e != nullptr) std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
  return exponent;
}

// "%#.*g": g's choice between fixed and exponent form, with its trailing
// zeros and its decimal point kept.
char* alternate_general(char* first, char* last, double value, int precision) noexcept {
  const int p = precision == 0 ? 1 : precision;
  const int x = scientific_exponent(value, p - 1);
  if (p > x && x >= -4) return std::to_chars(first, last, value, std::chars_format::fixed, p - 1 - x).ptr;
  return std::to_chars(first, last, value, std::chars_format::scientific, p - 1).ptr;
}

// Puts the decimal point that '#' promises into a text that has none.
char* add_point(char* first, char* end, char* last) noexcept {
  if (std::memchr(first, '.', static_cast<std::size_t>(end - first)) != nullptr || end == last) return end;
  char* e = static_cast<char*>(std::memchr(first, 'e', static_cast<std::size_t>(end - first)));
  char* at = e ? e : end;
  std::memmove(at + 1, at, static_cast<std::size_t>(end - at));
  *at = '.';
  return end + 1;
}

// The powers of ten that a double holds exactly, for the fixed-point path.
constexpr double kExactPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// "%.*f" of a `value` whose scaled magnitude |value| * 10^precision lies
// below 2^52, or nullptr for any other. The product is held exactly as
// hi + lo, so the rounding to a whole number is decided exactly: to
// nearest, ties to even, as printf rounds.
char* fixed_digits(char* first, char* last, double value, int precision) noexcept {
  if (precision >= static_cast<int>(std::size(kExactPow10)) || first == last) return nullptr;
  if (std::signbit(value)) *first++ = '-';
  const double magnitude = std::fabs(value);
  const double scale = kExactPow10[precision];
  const double hi = magnitude * scale;
  if (!(hi < 0x1p52)) return nullptr;
  const double lo = std::fma(magnitude, scale, -hi);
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

void format_floating(Field& out, double value, const Directive& d) noexcept {
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  const int precision = d.precision < 0 ? 6 : d.precision;
  const bool finite = std::isfinite(value);

  char body[kDigitsCapacity];
  char* last = body + sizeof body;
  char* end;
  if (!finite) {
    const std::string_view word = std::isnan(value) ? "nan" : "inf";
    end = std::copy(word.begin(), word.end(), body);
  } else if (d.has(Directive::kAlt)) {
    const bool general = d.letter == 'g' || d.letter == 'G';
    end = general ? alternate_general(body, last, magnitude, precision)
                  : floating_digits(body, last, magnitude, d.letter, precision);
    end = add_point(body, end, last);
  } else {
    end = floating_digits(body, last, magnitude, d.letter, precision);
  }
  if (d.letter >= 'A' && d.letter <= 'Z')
    for (char* p = body; p != end; ++p)
      if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');

  char lead[1];
  std::size_t lead_size = 0;
  if (const char sign = sign_for(negative, d)) lead[lead_size++] = sign;
  const bool zero_pad = d.has(Directive::kZero) && finite;
  lay_out(out, std::string_view(lead, lead_size), 0, std::string_view(body, static_cast<std::size_t>(end - body)), d,
          zero_pad);
}

// ---------------------------------------------------------------- text

void format_text(Field& out, std::string_view text, const Directive& d) noexcept {
  if (d.precision >= 0 && static_cast<std::size_t>(d.precision) < text.size())
    text = std::string_view(text.data(), static_cast<std::size_t>(d.precision));
  lay_out(out, {}, 0, text, d, false);
}

}  // namespace valueio::detail
