// JSON strings and numbers.
#include "formats/json.hpp"

#include <cmath>

#include "formats/lengths.hpp"

namespace tubewall::json {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// The length of the UTF-8 sequence that starts at text[0], or how many of
// its bytes form the longest start of one (at least 1) when it is no whole
// sequence, with `whole` false. The second byte's range rules out overlong
// forms, surrogates and code points past U+10FFFF.
std::size_t sequence(std::string_view text, bool& whole) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = b(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0x80) {
    whole = true;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    whole = false;  // a continuation byte, or a lead that no sequence has
    return 1;
  }
  std::size_t n = 1;
  for (; n < length && n < text.size(); ++n) {
    const unsigned char c = b(n);
    const bool fits = n == 1 ? c >= low && c <= high : c >= 0x80 && c <= 0xBF;
    if (!fits) break;
  }
  whole = n == length;
  return n;
}

}  // namespace

void append_string(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    const char c = text[0];
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      bool whole = false;
      const std::size_t n = sequence(text, whole);
      if (whole)
        out.append(text.substr(0, n));
      else
        out += kReplacement;
      text.remove_prefix(n);
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20) {
          constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[u >> 4];
          out += kHex[u & 0xF];
        } else {
          out += c;
        }
    }
    text.remove_prefix(1);
  }
  out += '"';
}

void append_number(std::string& out, std::optional<double> value, int decimals) {
  if (!value || !std::isfinite(*value)) {
    out += "null";
    return;
  }
  append_fixed(out, *value, decimals, '.');
}

}  // namespace tubewall::json
