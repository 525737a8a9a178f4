// The exact expansion: a double is M * 2^-s, so its integer part is M
// shifted right by s, and its first ten decimals are the fraction's bits
// times 10^10, shifted right by s, with the bits shifted out as the rest.
// For magnitudes from 1e-10 on, s is at most 86 and the product of a 53-bit
// fraction and 10^10 fits in 128 bits, written here as two 64-bit halves so
// that no compiler extension is needed.
#include "digits/fixed_point.hpp"

#include <array>
#include <bit>
#include <cstring>

#include "pow10.hpp"

namespace valueio::detail {

namespace {

struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

Wide multiply(std::uint64_t a, std::uint64_t b) noexcept {
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
  const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
}

// "00" to "99", two characters a pair.
constexpr auto kPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The five digits of x < 100000.
void put_five(char* out, std::uint32_t x) noexcept {
  out[0] = static_cast<char>('0' + x / 10000);
  const std::uint32_t r = x % 10000;
  std::memcpy(out + 1, kPairs.data() + 2 * (r / 100), 2);
  std::memcpy(out + 3, kPairs.data() + 2 * (r % 100), 2);
}

// 2^e as a double, for e in the normal range.
double power_of_two(int e) noexcept { return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52); }

constexpr std::uint64_t kTenDecimals = kPow10Whole[FixedPoint::kDecimals];

}  // namespace

void expand(FixedPoint& p, double magnitude) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);  // a magnitude from 1e-10 on is normal
  const std::uint64_t m = (bits & 0xFFFFFFFFFFFFFull) | (std::uint64_t{1} << 52);
  const int s = 1075 - biased;  // magnitude = m * 2^-s

  p.rest = 0;
  p.rest_zero = true;
  p.rest_against_half = -1;
  std::uint64_t decimals = 0;
  if (magnitude == 0) {
    p.integer = 0;
  } else if (s <= 0) {
    p.integer = m << -s;
  } else {
    const std::uint64_t fraction = s < 64 ? m & ((std::uint64_t{1} << s) - 1) : m;
    p.integer = s < 64 ? m >> s : 0;
    // fraction * 10^10 = high * 2^64 + low, below 2^87, then split at bit s.
    const Wide x = multiply(fraction, kTenDecimals);
    Wide rest;
    if (s < 64) {
      decimals = (x.low >> s) | (x.high << (64 - s));
      rest = {0, x.low & ((std::uint64_t{1} << s) - 1)};
    } else {
      decimals = x.high >> (s - 64);
      rest = {x.high & ((std::uint64_t{1} << (s - 64)) - 1), x.low};
    }
    p.rest_zero = rest.high == 0 && rest.low == 0;
    // The half is bit s - 1.
    const Wide half = s - 1 < 64 ? Wide{0, std::uint64_t{1} << (s - 1)} : Wide{std::uint64_t{1} << (s - 65), 0};
    if (rest.high != half.high)
      p.rest_against_half = rest.high < half.high ? -1 : 1;
    else
      p.rest_against_half = rest.low < half.low ? -1 : (rest.low == half.low ? 0 : 1);
    p.rest = static_cast<double>(rest.high) * power_of_two(64 - s) + static_cast<double>(rest.low) * power_of_two(-s);
  }
  // The ten decimals as two halves of five, in 32-bit arithmetic.
  p.high = static_cast<std::uint32_t>(decimals / 100000);
  p.low = static_cast<std::uint32_t>(decimals % 100000);
  put_five(p.decimals, p.high);
  put_five(p.decimals + 5, p.low);
}

namespace {

// The last k decimals as a whole number: what rounding at 10 - k decimals
// drops. Each divisor is a constant, which the compiler multiplies by.
std::uint64_t tail(const FixedPoint& p, int k) noexcept {
  const std::uint64_t low = p.low;
  switch (k) {
    case 0: return 0;
    case 1: return low % 10;
    case 2: return low % 100;
    case 3: return low % 1000;
    case 4: return low % 10000;
    case 5: return low;
    case 6: return p.high % 10 * std::uint64_t{100000} + low;
    case 7: return p.high % 100 * std::uint64_t{100000} + low;
    case 8: return p.high % 1000 * std::uint64_t{100000} + low;
    case 9: return p.high % 10000 * std::uint64_t{100000} + low;
    default: return p.high * std::uint64_t{100000} + low;
  }
}

}  // namespace

bool rounds_up(const FixedPoint& p, int decimals) noexcept {
  const int k = FixedPoint::kDecimals - decimals;  // the decimals dropped
  const bool odd = decimals == 0 ? (p.integer & 1) != 0 : ((p.decimals[decimals - 1] - '0') & 1) != 0;
  if (k == 0) return p.rest_against_half > 0 || (p.rest_against_half == 0 && odd);
  // Against half of 10^k: the first dropped digit, then anything after it.
  const char first = p.decimals[decimals];
  if (first != '5') return first > '5';
  return tail(p, k) != 5 * kPow10Whole[k - 1] || !p.rest_zero || odd;
}

Rounding round_at(const FixedPoint& p, int decimals) noexcept {
  const int k = FixedPoint::kDecimals - decimals;
  const std::uint64_t dropped = tail(p, k);
  const bool up = rounds_up(p, decimals);
  // One rounding each way: the whole numbers are exact in a double, and
  // only the rest, below one unit, is not.
  return {up, up ? static_cast<double>(kPow10Whole[k] - dropped) - p.rest : static_cast<double>(dropped) + p.rest};
}

}  // namespace valueio::detail
