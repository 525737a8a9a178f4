// JSON texts as RFC 8259 has them, for JSON Lines: strings escaped and
// made valid UTF-8, and numbers at a fixed number of decimals.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tubewall::json {

// Appends `text` as a JSON string, in quotes: '"', '\' and the control
// characters escaped (\n, \t and the like by name, the rest as \u00XX), and
// each maximal run of bytes that is no UTF-8 (a stray continuation byte, a
// sequence cut short, an overlong form, a surrogate, a code point past
// U+10FFFF) replaced by U+FFFD. Everything else is copied as it is.
void append_string(std::string& out, std::string_view text);

// Appends `value` with `decimals` decimals, '.' and no exponent, or null
// for none. A value that is not finite has no JSON number, and is null too.
void append_number(std::string& out, std::optional<double> value, int decimals);

}  // namespace tubewall::json
