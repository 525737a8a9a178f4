// The conversion texts known beforehand: the variables' own and the other
// letters of floats and doubles, which programs pass most, each described
// once by the compiler.
#pragma once

#include "valueio/detail/conversion.hpp"

namespace valueio::detail {

// The description of `text` when it is one of those texts, exactly as
// describe() makes it; null for any other text and for a null pointer.
// Only the bytes up to the text's NUL are read.
const Conversion* known_description(const char* text) noexcept;

}  // namespace valueio::detail
