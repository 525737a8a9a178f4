// Number and text formatting for one checked directive: digits come from
// <charconv>, which knows no locale and needs no heap; sign, prefix, zeros
// and padding are laid around them here, as printf lays them.
#pragma once

#include <cstddef>
#include <string_view>

#include "valueio/detail/conversion.hpp"

namespace valueio::detail {

// The field that one directive formats, a number or a text, with room for
// the longest one a directive can make, grouping separators included: the
// largest double in fixed notation at the largest precision is a sign, 309
// digits, 102 separators, a point and 99 decimals.
class Field {
 public:
  static constexpr std::size_t kCapacity = 1 + 309 + 102 + 1 + Directive::kMaxField + 24;

  std::string_view view() const noexcept { return {data_, size_}; }
  std::size_t size() const noexcept { return size_; }
  char* data() noexcept { return data_; }
  const char* data() const noexcept { return data_; }

  void clear() noexcept { size_ = 0; }
  void append(std::string_view s) noexcept;
  void append(std::size_t count, char ch) noexcept;
  // Inserts `ch` before position `at`.
  void insert(std::size_t at, char ch) noexcept;

 private:
  char data_[kCapacity];
  std::size_t size_ = 0;
};

// Formats an integer variable. `value` is its exact value, used by d and i;
// `promoted` is the value as the unsigned int that printf's o u x X would
// see, and c prints its low byte.
void format_integer(Field& out, long long value, unsigned promoted, const Directive& d) noexcept;

// Formats a float (widened) or double with e E f F g G.
void format_floating(Field& out, double value, const Directive& d) noexcept;

// Formats a text with s.
void format_text(Field& out, std::string_view text, const Directive& d) noexcept;

// Writes the digits of `value` at `precision` under letter f, e or g (any
// case) into [first, last) and returns the end: what "%.*f", "%.*e" and
// "%.*g" print, in lowercase. The buffer must hold the longest result.
char* floating_digits(char* first, char* last, double value, char letter, int precision) noexcept;

}  // namespace valueio::detail
