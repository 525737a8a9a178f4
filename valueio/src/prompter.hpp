// The prompter, written once against a description of the conversion text
// and the caller's two streams.
#pragma once

#include <cstdio>
#include <string_view>

#include "valueio/detail/conversion.hpp"

namespace valueio::detail {

// vin: the prompt line, assembled and flushed in one write to `out`, then
// one answer line from `in`.
void prompt_value(std::FILE* in, std::FILE* out, std::string_view prompt, void* variable, const Conversion& conversion,
                  double fallback, std::string_view units) noexcept;

}  // namespace valueio::detail
