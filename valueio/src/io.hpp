// The printer and the prompter, written once against a description of the
// conversion text and an Output. The public operations describe the text,
// pick the stream or the buffer, and call these.
#pragma once

#include <cstdio>
#include <string_view>

#include "conversion.hpp"
#include "output.hpp"

namespace valueio::detail {

// cf's diagnostic, when the text names no variable.
void report_invalid(Output& out, const Conversion& conversion) noexcept;

// vpr: the name and " = " unless the name is empty, the value text, and a
// newline when the conversion asks for one that the text does not hold.
void print_value(Output& out, std::string_view name, const void* variable, const Conversion& conversion) noexcept;

// vin: the prompt line, assembled and flushed in one write to `out`, then
// one answer line from `in`.
void prompt_value(std::FILE* in, std::FILE* out, std::string_view prompt, void* variable, const Conversion& conversion,
                  double fallback, std::string_view units) noexcept;

// Hands on a finished print to its stream and flushes it where a person
// watches (see platform.hpp).
void finish_print(Output& out) noexcept;

}  // namespace valueio::detail
