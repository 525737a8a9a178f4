// Strict reading through the library's own reader, and fixed-point output
// through <charconv>, which knows no locale and rounds exactly as printf.
#include "formats/lengths.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "valueio/valueio.hpp"

namespace tubewall {

namespace {

// The blanks that snvin skips before a value, a line break aside: a text is
// read as one line, so a line break in it is text after the value.
bool is_blank(char ch) noexcept { return ch == ' ' || ch == '\t' || ch == '\v' || ch == '\f' || ch == '\r'; }

}  // namespace

std::optional<double> parse_length(std::string_view text, char decimal) noexcept {
  double value = 0;
  valueio::options marks;
  marks.decimal = decimal;
  const std::size_t taken = valueio::snvin(text.data(), text.size(), value, marks);
  if (taken == 0) return std::nullopt;
  // snvin reads only the first line of a text, so a line break anywhere is
  // text after the value, as is anything but blanks.
  for (char ch : text.substr(taken))
    if (!is_blank(ch)) return std::nullopt;
  return value;
}

std::string length_forms(std::string_view refused, char decimal) {
  if (decimal == ',') {
    std::string forms = "one number, such as 2,22, 1.500 or 2,5 E-3";
    if (refused.find('.') != std::string_view::npos) forms += "; for a decimal point, leave out --decimal-comma";
    return forms;
  }
  std::string forms = "one number, such as 2.22, 1,500 or 2.5 E-3";
  if (refused.find(',') != std::string_view::npos) forms += "; for a decimal comma, give --decimal-comma";
  return forms;
}

std::string quoted(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  std::string q = "'";
  for (std::size_t i = 0; i < text.size() && i < kLongest; ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    if (ch == '\n') {
      q += "\\n";
    } else if (ch == '\r') {
      q += "\\r";
    } else if (ch == '\t') {
      q += "\\t";
    } else if (ch < 0x20 || ch == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", ch);
      q += hex;
    } else {
      q += static_cast<char>(ch);
    }
  }
  if (text.size() > kLongest) q += "...";
  return q + "'";
}

std::string_view trimmed(std::string_view text) noexcept {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string cannot_read(std::string_view what, int error) {
  std::string text = "cannot read ";
  text += what;
  if (error != 0) (text += ": ") += std::strerror(error);
  return text;
}

namespace {

void use_mark(char* first, char* last, char decimal) noexcept {
  if (decimal == ',')
    for (char* p = first; p != last; ++p)
      if (*p == '.') *p = ',';
}

}  // namespace

void append_fixed(std::string& out, double value, int decimals, char decimal) {
  // The largest double at nine decimals: a sign, 309 digits, a point and 9.
  char digits[330];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  use_mark(digits, result.ptr, decimal);
  out.append(digits, result.ptr);
}

void append_exact(std::string& out, double value) {
  char digits[32];  // the shortest form of any double, sign and exponent included
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

namespace {

// Whether `text` is a sign, digits and at most one `mark` with digits on
// some side of it: a decimal that any reader of either mark takes as it is.
bool plain_decimal(std::string_view text, char mark) noexcept {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  bool digits = false, marked = false;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      digits = true;
    } else if (ch == mark && !marked) {
      marked = true;
    } else {
      return false;
    }
  }
  return digits;
}

}  // namespace

std::optional<std::string> remarked(std::string_view text, char from, char to) {
  const std::string_view number = trimmed(text);
  const std::optional<double> value = parse_length(number, from);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  std::string out;
  if (plain_decimal(number, from)) {
    out = number;
    for (char& ch : out)
      if (ch == from) ch = to;
    return out;
  }
  append_exact(out, *value);
  use_mark(out.data(), out.data() + out.size(), to);
  return out;
}

std::string shown(double value, char decimal) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%.10g", value);
  const std::size_t length = n > 0 ? static_cast<std::size_t>(n) : 0;
  use_mark(text, text + length, decimal);
  return std::string(text, length);
}

std::string shown_bound(double value, bool lower, NumberForm form) {
  if (form.decimals < 0 || !std::isfinite(value)) return shown(value, form.mark);
  // The nearest at the decimals, then a step inwards where that lies
  // outside: a bound that is exact at the decimals stays as it is.
  // Scaled by a power of ten and back, the nearest decimal is the double
  // that the decimal's text reads as, so a bound of exactly 0.3 stays 0.3.
  const double scale = std::pow(10.0, form.decimals);
  double units = std::round(value * scale);
  if (lower && units / scale < value) ++units;
  if (!lower && units / scale > value) --units;
  const double near = units / scale;
  std::string text;
  append_fixed(text, near, form.decimals, form.mark);
  return text;
}

}  // namespace tubewall
