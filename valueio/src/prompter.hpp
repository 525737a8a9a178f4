// The prompter, written once against a description of the conversion text
// and the caller's two streams.
#pragma once

#include <cstdio>
#include <string_view>

#include "valueio/detail/conversion.hpp"
#include "valueio/valueio.hpp"

namespace valueio::detail {

// vin: the prompt line, assembled and flushed in one write to `out`, then
// one answer line from `in`, with the editor when the options ask for it
// and the streams are a terminal.
void prompt_value(std::FILE* in, std::FILE* out, std::string_view prompt, void* variable, const Conversion& conversion,
                  double fallback, std::string_view units, const options& o) noexcept;
void prompt_value(std::FILE* in, std::FILE* out, std::string_view prompt, void* variable, const Conversion& conversion,
                  double fallback, std::string_view units, char decimal = '.') noexcept;

// snvin: the value at the start of `text` read as prompt_value reads an
// answer line, without a default, into a variable of type code `code`.
// Returns the bytes taken, or 0, with the variable untouched, when the
// text starts with no value or `code` names none. (snvin_coded reads the
// plain decimals of floats and doubles before it comes here.)
std::size_t read_value(std::string_view text, void* variable, signed char code, char decimal = '.') noexcept;

// ask: the prompt line as prompt_value sends it, then answer lines under
// the whole-value rule and the options' range, as the header says.
answer ask_value(std::FILE* in, std::FILE* out, std::string_view prompt, void* variable, const Conversion& conversion,
                 double fallback, std::string_view units, const options& o) noexcept;

// ask_line: the prompt as given, then one line of text into `buffer`,
// which holds `size` bytes (none: nothing is written there); with the
// editor when the options ask for it and the streams are a terminal, and
// then `source`, if any, read together with the keyboard.
answer ask_line_value(std::FILE* in, std::FILE* out, std::string_view prompt, char* buffer, std::size_t size,
                      const options& o = {}, const feed* source = nullptr) noexcept;

}  // namespace valueio::detail
