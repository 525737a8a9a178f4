// Engineering form for floats and doubles: a mantissa of one to three
// integer digits and an exponent that is a multiple of three. Choosing the
// exponent and forming the text are separate steps.
#pragma once

#include "format.hpp"

namespace valueio::detail {

// A finite non-zero value as mantissa * 10^exponent, with the exponent a
// multiple of three and one to three integer digits in the mantissa, except
// where rounding the mantissa to a float or double carries it to 1000.
struct EngineeringParts {
  double mantissa;  // signed; a float's mantissa is a float value
  int exponent;
};

// The engineering parts of `value`, a finite non-zero double, or a float
// widened to double when `as_float`, whose mantissa is then rounded to
// float at every step.
EngineeringParts engineering_parts(double value, bool as_float) noexcept;

// The mantissa at its own round-trip precision in fixed notation, a blank,
// 'E' and the exponent in plain decimal: "123.456 E-6", "5 E3". A zero or
// negative zero value gives "0 E0".
void format_engineering(FixedNumber& out, double value, bool as_float) noexcept;

}  // namespace valueio::detail
