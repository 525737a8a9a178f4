// What vpr shows of a float or double under a text of just its letter
// ("lf", "e", "lg"), worked out the obvious way from printf, as the oracle
// that pins the digits: the value at its round-trip precision n = ndig, as
// "%.*<letter>" prints it; or, where the library shows the engineering
// form (e and E always, g and G where printf prints an exponent), the
// mantissa at its own round-trip precision as "%.*f" prints it, a blank,
// 'E' and the exponent. Grouping aside: the library's text is compared
// with its group separators taken out.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "engineering.hpp"
#include "valueio/valueio.hpp"

namespace testing_printf_digits {

// printf's text of `value` at `precision` under `letter`.
inline std::string printf_text(double value, char letter, int precision) {
  const char format[] = {'%', '.', '*', letter, '\0'};
  char text[512];  // "%.9f" of the largest double: 309 digits, a point and 9 decimals
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(text, sizeof text, format, precision, value);
#pragma GCC diagnostic pop
  return text;
}

// The round-trip precision of a float (widened in `value`) or a double,
// through the public ndig.
inline int own_precision(double value, bool as_float, char letter) {
  const char double_text[] = {'l', letter, '\0'};
  const char float_text[] = {letter, '\0'};
  const float f = static_cast<float>(value);
  return as_float ? valueio::ndig(&f, float_text) : valueio::ndig(&value, double_text);
}

// What the library must show, without group separators.
inline std::string expected_own_text(double value, bool as_float, char letter) {
  const std::string plain = printf_text(value, letter, own_precision(value, as_float, letter));
  const bool exponent_letter = letter == 'e' || letter == 'E';
  const bool exponent_form =
      exponent_letter || ((letter == 'g' || letter == 'G') && plain.find_first_of("eE") != std::string::npos);
  if (!std::isfinite(value) || !exponent_form) return plain;
  if (value == 0) return "0 E0";
  const valueio::detail::EngineeringParts parts = valueio::detail::engineering_parts(value, as_float);
  const std::string mantissa = printf_text(parts.mantissa, 'f', own_precision(parts.mantissa, as_float, 'f'));
  return mantissa + " E" + std::to_string(parts.exponent);
}

// What the library shows, with the separators of its digit groups taken out.
inline std::string shown_own_text(double value, bool as_float, char letter) {
  const char double_text[] = {'l', letter, '\0'};
  const char float_text[] = {letter, '\0'};
  const float f = static_cast<float>(value);
  char text[512];
  if (as_float)
    valueio::snvpr(text, sizeof text, "", &f, float_text);
  else
    valueio::snvpr(text, sizeof text, "", &value, double_text);
  std::string shown = text;
  std::erase(shown, ',');
  return shown;
}

}  // namespace testing_printf_digits
