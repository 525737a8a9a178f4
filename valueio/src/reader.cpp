// Answer lines, read a piece at a time under the stream's lock, and the
// numbers at their start, parsed in bounded memory and rounded once.
#include "reader.hpp"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform.hpp"
#include "pow10.hpp"

namespace valueio::detail {

// ---------------------------------------------------------------- lines

Line::Line(std::FILE* in) noexcept : in_(in) {
  lock_for_reading(in_);
  next_piece();
  no_line_ = !any_byte_;
}

Line::~Line() {
  skip_rest();
  unlock_after_reading(in_);
}

void Line::next_piece() noexcept {
  // The piece that the reader has passed is gone but for the marks it held.
  if (std::memchr(piece_, ',', size_) != nullptr) held_comma_ = true;
  if (std::memchr(piece_, '.', size_) != nullptr) held_point_ = true;
  std::size_t kept = 0;
  if (carried_return_) {
    piece_[kept++] = '\r';
    carried_return_ = false;
  }
  const LinePiece got = read_line_piece(in_, piece_ + kept, kPiece - kept);
  if (got.size > 0 || got.end == PieceEnd::kNewline) any_byte_ = true;
  at_ = 0;
  size_ = kept + got.size;
  if (got.end != PieceEnd::kFull) {
    last_piece_ = true;
    // A carriage return just before the newline or the end of input.
    if (size_ > 0 && piece_[size_ - 1] == '\r') --size_;
  } else if (piece_[size_ - 1] == '\r') {
    --size_;
    carried_return_ = true;
  }
}

void Line::skip_rest() noexcept {
  for (;;) {
    for (; at_ < size_; ++at_)
      if (!is_blank(static_cast<unsigned char>(piece_[at_]))) looked_past_ = true;
    if (last_piece_) return;
    next_piece();
  }
}

bool Line::held(char mark) const noexcept {
  const char held_mark = mark == ',' ? ',' : '.';
  return (held_mark == ',' ? held_comma_ : held_point_) || std::memchr(piece_, held_mark, at_) != nullptr;
}

TextLine::TextLine(std::string_view text) noexcept : text_(text.substr(0, text.find('\n'))) {
  if (text_.ends_with('\r')) text_.remove_suffix(1);
}

bool TextLine::looked_past() const noexcept {
  for (std::size_t i = taken_; i < at_; ++i)
    if (!is_blank(static_cast<unsigned char>(text_[i]))) return true;
  return false;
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
  bool at_end() const noexcept { return at_ == text_.size(); }
  std::string_view ahead() const noexcept { return text_.substr(at_); }
  bool ends_ahead() const noexcept { return true; }
  void pass(std::size_t n) noexcept { at_ += n; }
  void accept() noexcept {}
  std::size_t at() const noexcept { return at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

bool is_digit(int ch) noexcept { return ch >= '0' && ch <= '9'; }

// The bytes at `at` as one word of `Word`'s width, the first lowest: in
// one load where that is the machine's order.
template <typename Word>
Word lanes(const char* at) noexcept {
  Word v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, at, sizeof v);
  } else {
    for (std::size_t i = 0; i < sizeof v; ++i) v |= Word{static_cast<unsigned char>(at[i])} << (8 * i);
  }
  return v;
}

// Whether the bytes of a word are all digits, tested at once: in each byte
// the high nibble is 3, and stays 3 when 6 is added to the byte. A byte
// that carries into the next is 0xFA or more, which fails the first.
template <typename Word>
bool all_digits(const char* at) noexcept {
  constexpr Word kEach = ~Word{0} / 0xFF;  // 0x01 in every byte
  const Word bytes = lanes<Word>(at);
  return ((bytes & kEach * 0xF0) | (((bytes + kEach * 6) & kEach * 0xF0) >> 4)) == kEach * 0x33;
}

bool eight_digits(const char* at) noexcept { return all_digits<std::uint64_t>(at); }

// The eight digits at `at` (eight_digits holds) as a whole number, the
// first the most significant, in three multiplications instead of eight:
// each joins neighbouring lanes, the first of a pair times the power of ten
// that the second spans, into lanes twice as wide, where the sum fits.
std::uint64_t eight_digits_value(const char* at) noexcept {
  std::uint64_t v = lanes<std::uint64_t>(at) - 0x3030303030303030u;  // eight lanes of 0 to 9
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;                     // four of 0 to 99
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;                   // two of 0 to 9999
  return (v & 0xFFFFFFFFu) * 10000 + (v >> 32);                      // one of 0 to 99999999
}

// The same for the four bytes at `at`, and their value, for the last of a
// long number's decimals: four at once rather than one by one, with one
// branch on the digits' end where there would be four.
bool four_digits(const char* at) noexcept { return all_digits<std::uint32_t>(at); }

std::uint32_t four_digits_value(const char* at) noexcept {
  std::uint32_t v = lanes<std::uint32_t>(at) - 0x30303030u;  // four lanes of 0 to 9
  v = (v * 10 + (v >> 8)) & 0x00FF00FFu;                     // two of 0 to 99
  return (v & 0xFFFFu) * 100 + (v >> 16);                    // one of 0 to 9999
}

// Passes the run of digits where `in` stands and returns its length. The
// run may lie in more than one stretch of memory: `take` gets each from its
// first byte to its end, takes the digits that lead it, and returns how many.
template <class Source, class Take>
std::size_t take_digits(Source& in, Take take) noexcept {
  std::size_t count = 0;
  for (;;) {
    const std::string_view ahead = in.ahead();
    const std::size_t n = take(ahead.data(), ahead.data() + ahead.size());
    in.pass(n);
    count += n;
    if (n < ahead.size() || in.at_end()) return count;
  }
}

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
bool may_group(std::size_t count, int first) noexcept { return count >= 1 && count <= 3 && first != '0'; }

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
  const auto add = [&value](const char* first, const char* end) noexcept {
    const char* at = first;
    for (; at < end && is_digit(*at); ++at) value = value * 10u + static_cast<std::uint32_t>(*at - '0');
    return static_cast<std::size_t>(at - first);
  };
  const int first = in.peek();
  const std::size_t count = take_digits(in, add);
  in.accept();
  if (may_group(count, first)) {
    char group[3];
    while (in.peek() == marks.group && read_group(in, group)) {
      add(group, group + 3);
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
  static constexpr std::size_t kMaxDigits = 800;
  static constexpr long long kExponentLimit = 100000;  // far past any finite or non-zero double

  template <class Source>
  bool scan(Source& in, Marks marks) noexcept;
  template <class Source>
  void read_exponent(Source& in) noexcept;

  template <class T>
  T value() noexcept;

 private:
  template <class T>
  std::optional<T> exact_value() const noexcept;
  std::size_t add_digits(const char* first, const char* end, bool after_point) noexcept;

  char text_[kMaxDigits + 16];  // digits, a sticky digit, 'e', the exponent
  std::size_t count_ = 0;       // significant digits kept, the first non-zero
  bool negative_ = false;
  bool sticky_ = false;  // a non-zero digit was dropped
  long long shift_ = 0;  // power of ten that the kept digits stand at
};

// Takes the digits that lead [first, end) and returns how many.
inline std::size_t Decimal::add_digits(const char* first, const char* end, bool after_point) noexcept {
  const char* at = first;
  if (count_ == 0) {  // leading zeros only move the point
    while (at < end && *at == '0') ++at;
    if (after_point) shift_ -= at - first;
  }
  char* kept = text_ + count_;
  const char* room_end = at + std::min(static_cast<std::size_t>(end - at), kMaxDigits - count_);
  for (; room_end - at >= 8 && eight_digits(at); at += 8, kept += 8) std::memcpy(kept, at, 8);
  while (at < room_end && is_digit(*at)) *kept++ = *at++;
  const auto count = static_cast<std::size_t>(kept - text_);
  if (after_point) shift_ -= static_cast<long long>(count - count_);
  count_ = count;
  // Past the digits kept: integer digits move the point, and any non-zero
  // one makes the number larger than the kept digits say.
  const char* dropped = at;
  for (; at < end && is_digit(*at); ++at)
    if (*at != '0') sticky_ = true;
  if (!after_point) shift_ += at - dropped;
  return static_cast<std::size_t>(at - first);
}

template <class Source>
void Decimal::read_exponent(Source& in) noexcept {
  const bool negative_exponent = read_sign(in);
  long long exponent = 0;
  const auto add = [&exponent](const char* first, const char* end) noexcept {
    const char* at = first;
    for (; at < end && is_digit(*at); ++at)
      if (exponent < kExponentLimit) exponent = exponent * 10 + (*at - '0');
    return static_cast<std::size_t>(at - first);
  };
  if (take_digits(in, add) > 0) in.accept();  // without digits the exponent is trailing text
  shift_ += negative_exponent ? -exponent : exponent;
}

template <class Source>
bool Decimal::scan(Source& in, Marks marks) noexcept {
  skip_blanks(in);
  negative_ = read_sign(in);
  const int first = in.peek();
  const auto integer_digits = [this](const char* at, const char* end) noexcept { return add_digits(at, end, false); };
  const std::size_t count = take_digits(in, integer_digits);
  if (count > 0) in.accept();
  if (may_group(count, first)) {
    char group[3];
    while (in.peek() == marks.group) {
      if (!read_group(in, group)) return true;  // the separator ended the number
      add_digits(group, group + 3, false);
      in.accept();
    }
  }
  bool any_digit = count > 0;
  if (in.peek() == marks.point) {
    in.advance();
    const auto decimals = [this](const char* at, const char* end) noexcept { return add_digits(at, end, true); };
    if (take_digits(in, decimals) > 0) any_digit = true;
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

// Most answers are a few digits at a small power of ten: then the digits
// and the power are both exact in T, and one multiplication or division,
// which IEEE arithmetic rounds correctly, is the number rounded once. That
// holds only where T's arithmetic is done in T itself (FLT_EVAL_METHOD 0);
// x87 registers would round twice.
template <class T>
std::optional<T> Decimal::exact_value() const noexcept {
  constexpr int kPowers = std::is_same_v<T, float> ? 10 : 22;  // exact in T
  constexpr std::uint64_t kExactDigits = std::uint64_t{1} << std::numeric_limits<T>::digits;
  constexpr std::size_t kMostDigits = std::is_same_v<T, float> ? 8 : 16;  // those of 2^24 and 2^53
  if constexpr (FLT_EVAL_METHOD != 0) {
    return std::nullopt;
  } else {
    if (sticky_ || count_ > kMostDigits || shift_ < -kPowers || shift_ > kPowers) return std::nullopt;
    std::uint64_t digits = 0;
    for (std::size_t i = 0; i < count_; ++i) digits = digits * 10 + static_cast<std::uint64_t>(text_[i] - '0');
    if (digits > kExactDigits) return std::nullopt;
    const auto power = static_cast<T>(kExactPow10[shift_ < 0 ? -shift_ : shift_]);
    return shift_ < 0 ? static_cast<T>(digits) / power : static_cast<T>(digits) * power;
  }
}

template <class T>
T Decimal::value() noexcept {
  const T sign = negative_ ? T(-1) : T(1);
  if (count_ == 0) return sign * T(0);
  if (const std::optional<T> exact = exact_value<T>()) return sign * *exact;

  std::size_t n = count_;
  long long shift = shift_;
  if (sticky_) {
    text_[n++] = '1';
    --shift;
  }
  if (shift > kExponentLimit) shift = kExponentLimit;
  if (shift < -kExponentLimit) shift = -kExponentLimit;
  if (shift != 0) {
    text_[n++] = 'e';
    n = static_cast<std::size_t>(std::to_chars(text_ + n, text_ + sizeof text_ - 1, shift).ptr - text_);
  }
  text_[n] = '\0';

  // The text holds digits and an exponent but no sign or point: rounded
  // once, and out of range infinity or zero.
  if constexpr (std::is_same_v<T, float>)
    return sign * nearest_float(text_, text_ + n);
  else
    return sign * nearest_double(text_, text_ + n);
}

// ---------------------------------------------------------------- long plain decimals
//
// A plain decimal of up to 19 significant digits is a whole number w of 64
// bits over 10^n. When w or 10^n is not exact in T, w / 10^n is w * 5^-n *
// 2^-n: the product of w with 5^-n cut to 128 bits, in 64-bit whole-number
// arithmetic, gives T's bits and the rounding bit after them, with an
// error below two units in the last place of the product's top 128 bits.
// Only where that error could carry into the rounding bit is the answer in
// doubt; the reader then leaves the text to from_chars, as it does
// everything else it does not read.

// A 128-bit whole number, high half first.
struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

Wide product(std::uint64_t a, std::uint64_t b) noexcept {
#if defined(__SIZEOF_INT128__)
  __extension__ using Whole128 = unsigned __int128;
  const Whole128 p = static_cast<Whole128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  // Four products of 32-bit halves, each of which fits in 64 bits.
  const std::uint64_t a_low = a & 0xFFFFFFFFu, a_high = a >> 32, b_low = b & 0xFFFFFFFFu, b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low, low_high = a_low * b_high, high_low = a_high * b_low;
  const std::uint64_t middle = (low_low >> 32) + (low_high & 0xFFFFFFFFu) + (high_low & 0xFFFFFFFFu);
  return {a_high * b_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
          (middle << 32) | (low_low & 0xFFFFFFFFu)};
#endif
}

// 5^-n as floor(2^shift / 5^n), a 128-bit whole number with its top bit set.
struct PowerOfFive {
  Wide multiplier;
  int shift;
};

// The most decimals that the product takes: 5^27 is the last power of five
// below 2^63, so the long division below never overflows.
inline constexpr int kMostProductDecimals = 27;

// The binary digits of 1 / 5^n by long division, from the first 1 on.
constexpr PowerOfFive power_of_five(int n) noexcept {
  std::uint64_t divisor = 1;
  for (int i = 0; i < n; ++i) divisor *= 5;
  PowerOfFive p{{0, 0}, 0};
  std::uint64_t remainder = 1;
  int taken = 0;
  while (taken < 128) {
    remainder *= 2;
    ++p.shift;
    const bool bit = remainder >= divisor;
    if (bit) remainder -= divisor;
    if (taken == 0 && !bit) continue;
    p.multiplier.high = (p.multiplier.high << 1) | (p.multiplier.low >> 63);
    p.multiplier.low = (p.multiplier.low << 1) | (bit ? 1u : 0u);
    ++taken;
  }
  return p;
}

struct PowersOfFive {
  PowerOfFive of[kMostProductDecimals + 1];
};
constexpr PowersOfFive powers_of_five() noexcept {
  PowersOfFive table{};
  for (int n = 1; n <= kMostProductDecimals; ++n) table.of[n] = power_of_five(n);
  return table;
}
inline constexpr PowersOfFive kPowersOfFive = powers_of_five();
static_assert(kPowersOfFive.of[1].multiplier.high == 0xCCCCCCCCCCCCCCCCu && kPowersOfFive.of[1].shift == 130);

// w / 10^n rounded once to T, for w > 0 and 1 <= n <= kMostProductDecimals,
// or nothing where the cut product cannot tell which way it rounds.
template <class T>
[[gnu::always_inline]] inline std::optional<T> product_over_pow10(std::uint64_t w, int n) noexcept {
  using Bits = std::conditional_t<std::is_same_v<T, float>, std::uint32_t, std::uint64_t>;
  constexpr int kDigits = std::numeric_limits<T>::digits;  // 24 or 53, the leading bit included
  constexpr int kBias = std::numeric_limits<T>::max_exponent - 1;
  const PowerOfFive& five = kPowersOfFive.of[n];
  const int leading = std::countl_zero(w);
  const std::uint64_t normal = w << leading;  // top bit set

  // The top 128 bits of the 192-bit product, which lies in [2^190, 2^192).
  // The true product lies in [top, top + 2) units of their last bit: the
  // cut multiplier and the dropped low 64 bits each err by less than one.
  const Wide high = product(normal, five.multiplier.high);
  const Wide low = product(normal, five.multiplier.low);
  const std::uint64_t top_low = high.low + low.high;
  const std::uint64_t top_high = high.high + (top_low < high.low ? 1u : 0u);

  // top_high's top bit is bit 62 or 63; keep kDigits + 1 bits from it.
  const int upper = static_cast<int>(top_high >> 63);
  const int dropped = 62 - kDigits + upper;
  const std::uint64_t rest_mask = (std::uint64_t{1} << dropped) - 1;
  // The error could carry into the kept bits: a rounding boundary lies
  // within it. (The true product is never a tie it cannot see: it would
  // show here as a rest of all ones.)
  if ((top_high & rest_mask) == rest_mask && top_low >= ~std::uint64_t{0} - 1) return std::nullopt;
  const std::uint64_t kept = top_high >> dropped;
  // The true product lies above the cut one, so a rounding bit of 1 means
  // above halfway: round up. A carry past the top makes one more bit.
  std::uint64_t mantissa = (kept >> 1) + (kept & 1);
  int exponent = 129 + dropped - leading - five.shift - n;
  if (mantissa >> kDigits) {
    mantissa >>= 1;
    ++exponent;
  }
  // mantissa * 2^exponent, which for these w and n is always a normal T.
  const auto biased = static_cast<Bits>(exponent + kDigits - 1 + kBias);
  const Bits fraction = static_cast<Bits>(mantissa) & ((Bits{1} << (kDigits - 1)) - 1);
  return std::bit_cast<T>(static_cast<Bits>((biased << (kDigits - 1)) | fraction));
}

// The `figures` digits of [first, at) less the zeros that lead them
// ("0.000123" has three figures), which add nothing to the whole number.
std::ptrdiff_t significant_figures(const char* first, const char* at, std::ptrdiff_t figures) noexcept {
  for (; first < at && (*first == '0' || *first == '.'); ++first)
    if (*first == '0') --figures;
  return figures;
}

template <class T>
inline constexpr int kExactPowers = std::is_same_v<T, float> ? 10 : 22;  // the powers of ten exact in T
template <class T>
inline constexpr std::uint64_t kExactDigits = std::uint64_t{1} << std::numeric_limits<T>::digits;
inline constexpr std::ptrdiff_t kMostFigures = 19;  // every number of 19 digits fits in 64 bits

// Most answers are a few digits with a point and no exponent ("0.249",
// "1500.5"), whose digits as a whole number and whose power of ten T both
// holds exactly: then one division, which IEEE arithmetic rounds
// correctly, is the number rounded once, as Decimal::exact_value has it
// (and only where T's arithmetic is done in T). Up to 19 significant
// digits that T does not hold, more decimals than T's exact powers of
// ten, or eight decimals or more, go through the cut product above.
//
// Each returns where the digits end, with the number in `value`, or null,
// with `value` untouched, where no digit begins [first, last), an exponent
// follows, or the number is longer or its rounding in doubt; from_chars
// then reads the number. The long forms are kept out of line, so that the
// short numbers' path saves no more registers than its division needs.

// The number whose digits [first, at) have been read into `digits`.
template <class T>
[[gnu::always_inline]] inline const char* long_plain_decimal(const char* first, const char* at, const char* last,
                                                             std::uint64_t digits, std::ptrdiff_t figures,
                                                             std::ptrdiff_t decimals, T& value) noexcept {
  if (figures == 0 || (at < last && (*at == 'e' || *at == 'E'))) return nullptr;
  if (figures > kMostFigures) figures = significant_figures(first, at, figures);
  if (figures > kMostFigures) return nullptr;
  // The product first, whether or not one division would be exact too:
  // of the long numbers, about half have digits that T holds, at random,
  // and a branch on that is one the processor guesses wrong half the time.
  std::optional<T> rounded;
  if (digits == 0)
    rounded = T(0);
  else if (decimals == 0)
    rounded = static_cast<T>(digits);  // a whole number, converted with one rounding
  else if (decimals <= kMostProductDecimals)
    rounded = product_over_pow10<T>(digits, static_cast<int>(decimals));
  // A number whose product is in doubt, as one that T holds exactly always
  // is ("0.50000000"), may still be one exact division.
  if (!rounded && digits <= kExactDigits<T> && decimals <= kExactPowers<T>)
    rounded = static_cast<T>(digits) / static_cast<T>(kExactPow10[decimals]);
  if (!rounded) return nullptr;
  value = *rounded;
  return at;
}

// The same, out of line, for the short numbers' path.
template <class T>
[[gnu::noinline]] const char* long_plain_decimal_apart(const char* first, const char* at, const char* last,
                                                       std::uint64_t digits, std::ptrdiff_t figures,
                                                       std::ptrdiff_t decimals, T& value) noexcept {
  return long_plain_decimal(first, at, last, digits, figures, decimals, value);
}

// A number with at least eight decimals after the point at `point`, as
// its caller found them (they are not tested again): they are taken eight
// at a time, then four, and the number's integer digits were `digits`.
template <class T>
[[gnu::noinline]] const char* long_decimals(const char* first, const char* point, const char* last,
                                            std::uint64_t digits, T& value) noexcept {
  digits = digits * 100000000u + eight_digits_value(point + 1);
  const char* at = point + 9;
  for (; last - at >= 8 && eight_digits(at); at += 8) digits = digits * 100000000u + eight_digits_value(at);
  if (last - at >= 4 && four_digits(at)) {
    digits = digits * 10000u + four_digits_value(at);
    at += 4;
  }
  for (; at < last && is_digit(*at); ++at) digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
  const std::ptrdiff_t decimals = at - point - 1;
  return long_plain_decimal(first, at, last, digits, (point - first) + decimals, decimals, value);
}

template <class T>
[[gnu::always_inline]] inline const char* exact_plain_decimal(const char* first, const char* last, T& value) noexcept {
  if constexpr (FLT_EVAL_METHOD != 0) {
    return nullptr;
  } else {
    // Unsigned arithmetic wraps: a number of more figures than fit is
    // refused, whatever its digits made.
    std::uint64_t digits = 0;
    const char* at = first;
    for (; at < last && is_digit(*at); ++at) digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
    std::ptrdiff_t figures = at - first;
    std::ptrdiff_t decimals = 0;
    if (at < last && *at == '.') {
      const char* const point = at++;
      if (last - at >= 8 && eight_digits(at)) return long_decimals(first, point, last, digits, value);
      for (; at < last && is_digit(*at); ++at) digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
      decimals = at - point - 1;
      figures += decimals;
    }
    if (figures == 0 || figures > kMostFigures || decimals > kExactPowers<T> || digits > kExactDigits<T>)
      return long_plain_decimal_apart(first, at, last, digits, figures, decimals, value);
    if (at < last && (*at == 'e' || *at == 'E')) return nullptr;
    value = static_cast<T>(digits) / static_cast<T>(kExactPow10[decimals]);
    return at;
  }
}

// Most answers are plain decimals ("0.25", "-1.5e-3"), which from_chars
// reads as Decimal would, straight from the bytes at hand; the shortest
// need not even that. Anything that
// the library's own forms read on from, or that from_chars does not read,
// is left to Decimal: a group separator, " E", an exponent without digits,
// a number that may go on past the bytes at hand, a decimal comma, a number
// out of range.
template <class T, class Source>
std::optional<T> read_plain(Source& in, Marks marks) noexcept {
  if (marks.point != '.') return std::nullopt;
  const std::string_view ahead = in.ahead();
  const char* const first = ahead.data();
  const char* const last = first + ahead.size();
  const char* at = first;
  const bool negative = at < last && *at == '-';
  if (at < last && (*at == '-' || *at == '+')) ++at;
  T value;
  const char* end = exact_plain_decimal(at, last, value);
  if (end == nullptr) end = read_plain_decimal(at, last, value);
  if (end == nullptr || (last - end < 2 && !in.ends_ahead())) return std::nullopt;
  const int next = end < last ? *end : Line::kEnd;
  const int after = last - end >= 2 ? end[1] : Line::kEnd;
  if (next == marks.group || next == 'e' || next == 'E' || (next == ' ' && after == 'E')) return std::nullopt;
  in.pass(static_cast<std::size_t>(end - first));
  in.accept();
  return negative ? -value : value;
}

template <class T, class Source>
std::optional<T> scan_floating(Source& in, Marks marks = {}) noexcept {
  skip_blanks(in);
  if (const std::optional<T> plain = read_plain<T>(in, marks)) return plain;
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

namespace {

// read_plain on a whole text, on its bytes alone: this is the path of
// most snvin calls, so it passes nothing through a source, and keeps the
// number's own digits inline. Only spaces are passed here: a newline would
// end the text's line, and any other blank goes the line's way with the
// rest.
template <class T>
std::size_t plain_text(std::string_view text, T& value) noexcept {
  const char* const first = text.data();
  const char* const last = first + text.size();
  const char* at = first;
  while (at < last && *at == ' ') ++at;
  const bool negative = at < last && *at == '-';
  if (at < last && (*at == '-' || *at == '+')) ++at;
  T number;
  const char* end = exact_plain_decimal(at, last, number);
  if (end == nullptr) end = read_plain_decimal(at, last, number);
  if (end == nullptr) return 0;
  // What the library's own forms read on from: a group, an exponent
  // without digits, " E".
  if (end < last) {
    const char next = *end;
    if (next == ',' || next == 'e' || next == 'E' || (next == ' ' && last - end >= 2 && end[1] == 'E')) return 0;
  }
  value = negative ? -number : number;
  return static_cast<std::size_t>(end - first);
}

}  // namespace

std::size_t read_plain_text(std::string_view text, double& value) noexcept { return plain_text(text, value); }
std::size_t read_plain_text(std::string_view text, float& value) noexcept { return plain_text(text, value); }

std::optional<double> parse_double(std::string_view text) noexcept {
  TextSource in(text);
  return scan_floating<double>(in);
}

std::optional<float> parse_float(std::string_view text) noexcept {
  TextSource in(text);
  return scan_floating<float>(in);
}

}  // namespace valueio::detail
