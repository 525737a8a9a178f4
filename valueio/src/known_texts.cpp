// The texts that programs pass most, described once by the compiler.
#include "known_texts.hpp"

#include <initializer_list>
#include <string_view>

namespace valueio::detail {

namespace {

// describe(text), with each empty part a view of nothing rather than of
// the place in the literal where it would start: the same text, and no
// pointer for the dynamic loader to relocate when a program starts.
constexpr Conversion known(std::string_view text) noexcept {
  Conversion c = describe(text);
  for (std::string_view* part : {&c.literal_before, &c.literal_after, &c.after_letter})
    if (part->empty()) *part = {};
  return c;
}

// The texts that programs pass most are the variables' own and the other
// letters of floats and doubles, each one or two bytes. Their descriptions
// are made once, by the compiler, so that a C-style call with one of them
// is spared describing it, as a typed call with a literal text is. They
// are the very descriptions that describe() makes of the same text when
// the call runs; a test holds each to that.
constexpr Conversion kOwnC = known("c"), kOwnS = known("s"), kOwnHd = known("hd"), kOwnHu = known("hu"),
                     kOwnD = known("d"), kOwnU = known("u"), kOwnLd = known("ld"), kOwnLu = known("lu");
constexpr Conversion kFloatTexts[] = {known("f"), known("F"), known("e"), known("E"), known("g"), known("G")};
constexpr Conversion kDoubleTexts[] = {known("lf"), known("lF"), known("le"), known("lE"), known("lg"), known("lG")};

// The place of a float's or double's letter in the tables above, or -1.
constexpr int float_letter_index(char letter) noexcept {
  switch (letter) {
    case 'f': return 0;
    case 'F': return 1;
    case 'e': return 2;
    case 'E': return 3;
    case 'g': return 4;
    case 'G': return 5;
    default: return -1;
  }
}

}  // namespace

const Conversion* known_description(const char* text) noexcept {
  if (text == nullptr || text[0] == '\0') return nullptr;
  const char first = text[0];
  const char second = text[1];
  if (second == '\0') {
    if (const int i = float_letter_index(first); i >= 0) return &kFloatTexts[i];
    switch (first) {
      case 'c': return &kOwnC;
      case 's': return &kOwnS;
      case 'd': return &kOwnD;
      case 'u': return &kOwnU;
      default: return nullptr;
    }
  }
  if (text[2] != '\0') return nullptr;
  if (first == 'l') {
    if (const int i = float_letter_index(second); i >= 0) return &kDoubleTexts[i];
    return second == 'd' ? &kOwnLd : (second == 'u' ? &kOwnLu : nullptr);
  }
  if (first == 'h') return second == 'd' ? &kOwnHd : (second == 'u' ? &kOwnHu : nullptr);
  return nullptr;
}

}  // namespace valueio::detail
