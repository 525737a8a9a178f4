// Answer lines, read byte by byte, and the numbers at their start, parsed
// in bounded memory and rounded once.
#include "reader.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace valueio::detail {

// ---------------------------------------------------------------- lines

Line::Line(std::FILE* in) noexcept : in_(in), current_(fetch()) { no_line_ = !any_byte_; }

Line::~Line() { skip_rest(); }

void Line::advance() noexcept {
  if (at_end()) return;
  if (current_ == ',') held_comma_ = true;
  if (current_ == '.') held_point_ = true;
  if (current_ != ' ' && !(current_ >= '\t' && current_ <= '\r')) looked_past_ = true;
  current_ = fetch();
}

int Line::fetch() noexcept {
  const int ch = std::getc(in_);
  if (ch != EOF) any_byte_ = true;
  if (ch == EOF || ch == '\n') return kEnd;
  if (ch != '\r') return ch;
  // A carriage return ends the line only when the newline or the end of
  // input follows it; anywhere else it is an ordinary byte.
  const int next = std::getc(in_);
  if (next == EOF || next == '\n') return kEnd;
  std::ungetc(next, in_);
  return ch;
}

TextLine::TextLine(std::string_view text) noexcept : text_(text.substr(0, text.find('\n'))) {
  if (text_.ends_with('\r')) text_.remove_suffix(1);
}

namespace {

template <class Source>
std::size_t copy_text(Source& line, char* out, std::size_t capacity) noexcept {
  std::size_t n = 0;
  for (; !line.at_end() && line.peek() != 0 && n < capacity; line.advance(), line.accept())
    out[n++] = static_cast<char>(line.peek());
  return n;
}

}  // namespace

std::size_t read_text(Line& line, char* out, std::size_t capacity) noexcept { return copy_text(line, out, capacity); }
std::size_t read_text(TextLine& line, char* out, std::size_t capacity) noexcept {
  return copy_text(line, out, capacity);
}

// ---------------------------------------------------------------- numbers

namespace {

// A text seen through the same calls as a Line, newlines and all.
class TextSource {
 public:
  explicit TextSource(std::string_view text) noexcept : text_(text) {}
  int peek() const noexcept { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : Line::kEnd; }
  void advance() noexcept { ++at_; }
  void accept() noexcept {}

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

bool is_digit(int ch) noexcept { return ch >= '0' && ch <= '9'; }

template <class Source>
bool read_sign(Source& in) noexcept {
  const int ch = in.peek();
  if (ch == '+' || ch == '-') in.advance();
  return ch == '-';
}

// ---------------------------------------------------------------- grouped digits
//
// The library shows integer digits in groups of three ("1,234,567"), so it
// reads them so: an integer part of one to three digits, not starting with
// 0, then groups of ',' and exactly three digits, each followed by a
// non-digit. Any other ',' ends the number, so "1,5" and "0,25" read 1 and
// 0 as they always have. With a decimal comma the marks swap: groups of
// '.', and "1.5" reads 1. What a rejected group consumed lies after the end
// of the number, where the rest of the line is ignored anyway.

// Whether an integer part of `count` digits starting with `first` may
// carry groups.
bool may_group(int count, int first) noexcept { return count >= 1 && count <= 3 && first != '0'; }

// Reads one ",ddd" group at a ',' into `digits`; false when the ',' ends the
// number instead. Whatever the value takes is accepted as it is read: a
// reader that looks ahead and gives up leaves what it looked at untaken.
template <class Source>
bool read_group(Source& in, char (&digits)[3]) noexcept {
  in.advance();
  for (char& d : digits) {
    if (!is_digit(in.peek())) return false;
    d = static_cast<char>(in.peek());
    in.advance();
  }
  return !is_digit(in.peek());
}

template <class Source>
std::optional<std::uint32_t> scan_integer(Source& in, Marks marks) noexcept {
  skip_blanks(in);
  const bool negative = read_sign(in);
  if (!is_digit(in.peek())) return std::nullopt;
  // Unsigned arithmetic wraps, so any number of digits comes out exactly
  // modulo 2^32, and the narrower widths are its low bits.
  std::uint32_t value = 0;
  const int first = in.peek();
  int count = 0;
  for (; is_digit(in.peek()); in.advance(), ++count) value = value * 10u + static_cast<std::uint32_t>(in.peek() - '0');
  in.accept();
  if (may_group(count, first)) {
    char group[3];
    while (in.peek() == marks.group && read_group(in, group)) {
      for (char d : group) value = value * 10u + static_cast<std::uint32_t>(d - '0');
      in.accept();
    }
  }
  return negative ? 0u - value : value;
}

// A decimal number held in bounded memory. Beyond the first 800 significant
// digits only whether a non-zero digit follows matters: every double or
// float rounding boundary is a decimal of at most 767 significant digits,
// so keeping 800 and one sticky digit rounds exactly as the whole number.
class Decimal {
 public:
  static constexpr int kMaxDigits = 800;
  static constexpr long long kExponentLimit = 100000;  // far past any finite or non-zero double

  template <class Source>
  bool scan(Source& in, Marks marks) noexcept;
  template <class Source>
  void read_exponent(Source& in) noexcept;

  template <class T>
  T value() noexcept;

 private:
  void add_digit(int ch, bool after_point) noexcept;

  char text_[kMaxDigits + 16];  // digits, a sticky digit, 'e', the exponent
  int count_ = 0;               // significant digits kept, the first non-zero
  bool negative_ = false;
  bool sticky_ = false;  // a non-zero digit was dropped
  long long shift_ = 0;  // power of ten that the kept digits stand at
};

void Decimal::add_digit(int ch, bool after_point) noexcept {
  if (count_ == 0 && ch == '0') {
    if (after_point) --shift_;
    return;
  }
  if (count_ < kMaxDigits) {
    text_[count_++] = static_cast<char>(ch);
    if (after_point) --shift_;
    return;
  }
  if (!after_point) ++shift_;
  if (ch != '0') sticky_ = true;
}

template <class Source>
void Decimal::read_exponent(Source& in) noexcept {
  const bool negative_exponent = read_sign(in);
  long long exponent = 0;
  bool any_digit = false;
  for (; is_digit(in.peek()); in.advance(), any_digit = true)
    if (exponent < kExponentLimit) exponent = exponent * 10 + (in.peek() - '0');
  if (any_digit) in.accept();  // without digits the exponent is trailing text
  shift_ += negative_exponent ? -exponent : exponent;
}

template <class Source>
bool Decimal::scan(Source& in, Marks marks) noexcept {
  skip_blanks(in);
  negative_ = read_sign(in);
  const int first = in.peek();
  int count = 0;
  for (; is_digit(in.peek()); in.advance(), ++count) add_digit(in.peek(), false);
  if (count > 0) in.accept();
  if (may_group(count, first)) {
    char group[3];
    while (in.peek() == marks.group) {
      if (!read_group(in, group)) return true;  // the separator ended the number
      for (char d : group) add_digit(d, false);
      in.accept();
    }
  }
  bool any_digit = count > 0;
  if (in.peek() == marks.point) {
    in.advance();
    for (; is_digit(in.peek()); in.advance(), any_digit = true) add_digit(in.peek(), true);
  }
  if (!any_digit) return false;
  in.accept();  // the point and the decimals, if any

  // What follows an 'e' without digits is trailing text, and trailing text
  // is ignored, so reading past it here changes nothing.
  if (in.peek() == 'e' || in.peek() == 'E') {
    in.advance();
    read_exponent(in);
  } else if (in.peek() == ' ') {
    // The engineering form the library shows: one blank, 'E', an exponent.
    in.advance();
    if (in.peek() != 'E') return true;
    in.advance();
    read_exponent(in);
  }
  return true;
}

template <class T>
T Decimal::value() noexcept {
  const T sign = negative_ ? T(-1) : T(1);
  if (count_ == 0) return sign * T(0);

  int n = count_;
  long long shift = shift_;
  if (sticky_) {
    text_[n++] = '1';
    --shift;
  }
  if (shift > kExponentLimit) shift = kExponentLimit;
  if (shift < -kExponentLimit) shift = -kExponentLimit;
  text_[n++] = 'e';
  n = static_cast<int>(std::to_chars(text_ + n, text_ + sizeof text_ - 1, shift).ptr - text_);
  text_[n] = '\0';

  // The text holds digits and an exponent but no decimal point, so no
  // locale can change how the C reader takes it; it rounds correctly, and
  // out of range it gives infinity or zero. The caller's errno is kept.
  const int saved_errno = errno;
  T value;
  if constexpr (std::is_same_v<T, float>)
    value = std::strtof(text_, nullptr);
  else
    value = std::strtod(text_, nullptr);
  errno = saved_errno;
  return sign * value;
}

template <class T, class Source>
std::optional<T> scan_floating(Source& in, Marks marks = {}) noexcept {
  Decimal decimal;
  if (!decimal.scan(in, marks)) return std::nullopt;
  return decimal.value<T>();
}

}  // namespace

std::optional<std::uint32_t> read_integer(Line& line, Marks marks) noexcept { return scan_integer(line, marks); }
std::optional<std::uint32_t> read_integer(TextLine& line, Marks marks) noexcept { return scan_integer(line, marks); }
std::optional<double> read_double(Line& line, Marks marks) noexcept { return scan_floating<double>(line, marks); }
std::optional<double> read_double(TextLine& line, Marks marks) noexcept { return scan_floating<double>(line, marks); }
std::optional<float> read_float(Line& line, Marks marks) noexcept { return scan_floating<float>(line, marks); }
std::optional<float> read_float(TextLine& line, Marks marks) noexcept { return scan_floating<float>(line, marks); }

std::optional<double> parse_double(std::string_view text) noexcept {
  TextSource in(text);
  return scan_floating<double>(in);
}

std::optional<float> parse_float(std::string_view text) noexcept {
  TextSource in(text);
  return scan_floating<float>(in);
}

}  // namespace valueio::detail
