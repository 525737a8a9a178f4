// Conversion analysis inside the library: the constexpr parser of the public
// header, and the few helpers that every step shares.
#pragma once

#include <string_view>

#include "valueio/valueio.hpp"

namespace valueio::detail {

// A null text pointer reads as the empty text.
inline std::string_view text_of(const char* s) noexcept { return s ? std::string_view(s) : std::string_view(); }

}  // namespace valueio::detail
