// Digit grouping: separators between the integer digits of a number that
// has already been formatted. Nothing here knows how the digits were made.
#pragma once

#include "format.hpp"

namespace valueio::detail {

// Groups the integer digits of the number that opens `text`, its first run
// of digits, in threes with ','.
void group_digits(Field& text) noexcept;

// Swaps the decimal point and the group separator of a formatted number,
// for a decimal comma: "1,234.5" becomes "1.234,5". The digits, the sign
// and the exponent stay where they are.
void use_decimal_comma(Field& text) noexcept;

}  // namespace valueio::detail
