// The printer, written once against a description of the conversion text
// and a PrintBuffer. The public operations describe the text, pick the
// stream or the buffer, and call these; the prompter shows its default
// through print_value.
#pragma once

#include <string_view>

#include "print_buffer.hpp"
#include "valueio/detail/conversion.hpp"

namespace valueio::detail {

// cf's diagnostic, when the text names no variable.
void report_invalid(PrintBuffer& out, const Conversion& conversion) noexcept;

// vpr: the name and " = " unless the name is empty, the value text, and a
// newline when the conversion asks for one that the text does not hold.
// With `decimal` ',' a number shows a decimal comma and groups of '.'.
void print_value(PrintBuffer& out, std::string_view name, const void* variable, const Conversion& conversion,
                 char decimal = '.') noexcept;

// Hands on a finished print to its stream and flushes it where a person
// watches (see platform.hpp).
void finish_print(PrintBuffer& out) noexcept;

}  // namespace valueio::detail
