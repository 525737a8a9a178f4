// The printer and the prompter written once against C streams. The public
// operations pass stdout and stdin; the program's dialogue and the tests
// pass streams of their own.
#pragma once

#include <cstdio>
#include <string_view>

namespace valueio::detail {

// vpr, printing on `out`.
void print_value(std::FILE* out, std::string_view name, const void* variable, std::string_view conversion) noexcept;

// vin, printing on `out` and reading one line from `in`.
void prompt_value(std::FILE* in, std::FILE* out, std::string_view prompt, void* variable, std::string_view conversion,
                  double fallback, std::string_view units) noexcept;

}  // namespace valueio::detail
