// Digit grouping: separators between the integer digits of a number that
// has already been formatted. Nothing here knows how the digits were made.
#pragma once

#include "format.hpp"

namespace valueio::detail {

// Groups the integer digits of the number that opens `text`, its first run
// of digits, in threes with ','.
void group_digits(Field& text) noexcept;

}  // namespace valueio::detail
