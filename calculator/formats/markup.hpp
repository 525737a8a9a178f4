// Text copied into XML and HTML: whatever bytes a field holds, what is
// appended is well-formed UTF-8 character data that no parser takes for
// markup.
#pragma once

#include <string>
#include <string_view>

namespace tubewall::markup {

// Appends `text` as the content of an element or of a quoted attribute:
// '&', '<', '>', '"' and '\'' as character references; tab and LF as they
// are, CR as "&#13;" so that it survives a parser's line-end handling;
// every byte that does not belong to well-formed UTF-8, and every
// character that a document should not hold (the C0 controls but tab, LF
// and CR, DEL, the C1 controls, U+FFFE and U+FFFF), as U+FFFD, the
// replacement character. An overlong form, a surrogate or a code point
// above U+10FFFF is not well-formed UTF-8, and each of its bytes is
// replaced.
void append_escaped(std::string& out, std::string_view text);

// `text` escaped, as append_escaped appends it.
std::string escaped(std::string_view text);

}  // namespace tubewall::markup
