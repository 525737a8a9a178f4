// A double's digits at a given precision, as printf prints them under e, f
// and g: from <charconv>, which knows no locale and needs no heap, with an
// exact fast path for fixed notation at the precisions values are usually
// shown with. The layout arranges these texts into a field; the round-trip
// precision reads them back where the value's own digits cannot settle it.
#pragma once

#include <cstddef>

#include "valueio/detail/conversion.hpp"

namespace valueio::detail {

// The longest text floating_digits makes: 309 integer digits, a point and
// the largest precision.
inline constexpr std::size_t kFloatingDigitsCapacity = 309 + 1 + Directive::kMaxField + 16;

// Writes the digits of `value` at `precision` under letter f, e or g (any
// case) into [first, last) and returns the end: what "%.*f", "%.*e" and
// "%.*g" print, in lowercase. The buffer must hold the longest result.
char* floating_digits(char* first, char* last, double value, char letter, int precision) noexcept;

// The same under "%#.*g": g's choice between fixed and exponent form, with
// its trailing zeros kept. The point that '#' promises where no decimal
// follows is the layout's to add.
char* alternate_general_digits(char* first, char* last, double value, int precision) noexcept;

}  // namespace valueio::detail
