// A caller's variable, reached through an untyped pointer: loading and
// storing it by its type code, and rounding a double to a float variable.
// memcpy is the one access that is sound for any alignment the caller's
// storage has.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "valueio/detail/conversion.hpp"

namespace valueio::detail {

template <class T>
T load(const void* variable) noexcept {
  T value;
  std::memcpy(&value, variable, sizeof value);
  return value;
}

template <class T>
void store(void* variable, T value) noexcept {
  std::memcpy(variable, &value, sizeof value);
}

// The float (widened) or double at `variable`, by its type code.
inline double load_floating(const void* variable, Code code) noexcept {
  return code == kFloat ? static_cast<double>(load<float>(variable)) : load<double>(variable);
}

// A double rounded to the nearest float, infinite beyond the float range
// (where a plain conversion has no defined result).
inline float to_float(double value) noexcept {
  // Half an ulp above the largest float: from there on, rounding gives infinity.
  constexpr double kOverflow = 0x1.ffffffp127;
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  if (std::fabs(value) >= kOverflow) return std::signbit(value) ? -kInfinity : kInfinity;
  return static_cast<float>(value);
}

// The longest text a text variable shows or takes: its buffer holds 40
// bytes, the terminating NUL among them.
inline constexpr std::size_t kTextLength = 39;

// The length of a text variable's text: up to its first NUL, at most
// kTextLength. memchr stops at the first match, so it reads no further,
// and unlike strnlen it is standard C.
inline std::size_t text_length(const char* text) noexcept {
  const void* nul = std::memchr(text, '\0', kTextLength);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : kTextLength;
}

}  // namespace valueio::detail
