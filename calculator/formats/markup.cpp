// The escaping of copied text: one pass that decodes UTF-8 just far enough
// to tell a whole character from a stray byte.
#include "formats/markup.hpp"

namespace tubewall::markup {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// The length of the well-formed UTF-8 sequence at the start of `text`, and
// its code point in `code`; 0 when the first byte starts none. The ranges
// of the second byte are those that rule out overlong forms, surrogates and
// code points above U+10FFFF (RFC 3629).
std::size_t sequence_at(std::string_view text, char32_t& code) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  code = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    if (i > 1 && (byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  return length;
}

// Whether a document may hold the character: XML 1.0 refuses most C0
// controls and U+FFFE and U+FFFF, and HTML takes DEL and the C1 controls
// for errors.
bool allowed(char32_t code) noexcept {
  if (code < 0x20) return code == '\t' || code == '\n' || code == '\r';
  if (code >= 0x7F && code <= 0x9F) return false;
  return code != 0xFFFE && code != 0xFFFF;
}

// The reference that stands for a character of markup, or nothing.
std::string_view reference(char32_t code) noexcept {
  switch (code) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    case '\r': return "&#13;";
    default: return {};
  }
}

}  // namespace

void append_escaped(std::string& out, std::string_view text) {
  while (!text.empty()) {
    char32_t code = 0;
    const std::size_t length = sequence_at(text, code);
    if (length == 0 || !allowed(code)) {
      // A stray byte is replaced alone, so that the bytes after it are read
      // afresh; a whole character that is not allowed goes as one.
      out += kReplacement;
      text.remove_prefix(length == 0 ? 1 : length);
      continue;
    }
    if (const std::string_view ref = reference(code); !ref.empty())
      out += ref;
    else
      out.append(text.substr(0, length));
    text.remove_prefix(length);
  }
}

std::string escaped(std::string_view text) {
  std::string out;
  append_escaped(out, text);
  return out;
}

}  // namespace tubewall::markup
