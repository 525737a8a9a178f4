// The compile-time checking machinery of the typed forms: which type code
// names each C++ type, the messages a refused text produces, and the
// run-time check of a runtime() text. Nothing here is part of the
// contract; valueio.hpp is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "valueio/detail/conversion.hpp"

namespace valueio::detail {

// The type code that names a variable of type T, or -1 for a type without one.
template <class T>
inline constexpr signed char kCodeOf = -1;
template <>
inline constexpr signed char kCodeOf<char> = kChar;
template <>
inline constexpr signed char kCodeOf<std::int8_t> = kInt8;
template <>
inline constexpr signed char kCodeOf<std::uint8_t> = kUint8;
template <>
inline constexpr signed char kCodeOf<std::int16_t> = kInt16;
template <>
inline constexpr signed char kCodeOf<std::uint16_t> = kUint16;
template <>
inline constexpr signed char kCodeOf<std::int32_t> = kInt32;
template <>
inline constexpr signed char kCodeOf<std::uint32_t> = kUint32;
template <>
inline constexpr signed char kCodeOf<float> = kFloat;
template <>
inline constexpr signed char kCodeOf<double> = kDouble;
template <std::size_t N>
inline constexpr signed char kCodeOf<char[N]> = kText;

// What a text names, for the compiler's message when it names another type.
struct text_names_a_char_because_it_holds_a_c {};
struct text_names_a_text_because_it_holds_an_s {};
struct text_names_a_text_because_it_has_an_l_and_no_letter {};
struct text_names_std_int8_t {};
struct text_names_std_uint8_t {};
struct text_names_std_int16_t {};
struct text_names_std_uint16_t {};
struct text_names_std_int32_t {};
struct text_names_std_uint32_t {};
struct text_names_float {};
struct text_names_double {};
struct text_names_no_variable {};

// The conversion text that names a variable of each type code.
struct so_use_c {};
struct so_use_s {};
struct so_use_hd {};
struct so_use_hu {};
struct so_use_d {};
struct so_use_u {};
struct so_use_ld {};
struct so_use_lu {};
struct so_use_f {};
struct so_use_lf {};

template <int Code>
struct own_conversion;
template <>
struct own_conversion<kChar> : std::type_identity<so_use_c> {};
template <>
struct own_conversion<kText> : std::type_identity<so_use_s> {};
template <>
struct own_conversion<kInt8> : std::type_identity<so_use_hd> {};
template <>
struct own_conversion<kUint8> : std::type_identity<so_use_hu> {};
template <>
struct own_conversion<kInt16> : std::type_identity<so_use_d> {};
template <>
struct own_conversion<kUint16> : std::type_identity<so_use_u> {};
template <>
struct own_conversion<kInt32> : std::type_identity<so_use_ld> {};
template <>
struct own_conversion<kUint32> : std::type_identity<so_use_lu> {};
template <>
struct own_conversion<kFloat> : std::type_identity<so_use_f> {};
template <>
struct own_conversion<kDouble> : std::type_identity<so_use_lf> {};

// Declared and never defined, and not constexpr: a check that fails calls
// one of these while the compiler evaluates it, which stops the compile
// with a message that names the function and its template arguments.
template <class TextNames, class ButTheVariableIs, class SoUse>
void conversion_text_does_not_suit_the_variable();

template <class T>
consteval void check_conversion(std::string_view text) {
  const Scan s = scan(text);
  const signed char code = code_of(s);
  if (code == kCodeOf<T>) return;
  using Use = typename own_conversion<kCodeOf<T>>::type;
  switch (code) {
    case kChar: return conversion_text_does_not_suit_the_variable<text_names_a_char_because_it_holds_a_c, T, Use>();
    case kText:
      if (s.seen & Scan::kS)
        return conversion_text_does_not_suit_the_variable<text_names_a_text_because_it_holds_an_s, T, Use>();
      return conversion_text_does_not_suit_the_variable<text_names_a_text_because_it_has_an_l_and_no_letter, T, Use>();
    case kInt8: return conversion_text_does_not_suit_the_variable<text_names_std_int8_t, T, Use>();
    case kUint8: return conversion_text_does_not_suit_the_variable<text_names_std_uint8_t, T, Use>();
    case kInt16: return conversion_text_does_not_suit_the_variable<text_names_std_int16_t, T, Use>();
    case kUint16: return conversion_text_does_not_suit_the_variable<text_names_std_uint16_t, T, Use>();
    case kInt32: return conversion_text_does_not_suit_the_variable<text_names_std_int32_t, T, Use>();
    case kUint32: return conversion_text_does_not_suit_the_variable<text_names_std_uint32_t, T, Use>();
    case kFloat: return conversion_text_does_not_suit_the_variable<text_names_float, T, Use>();
    case kDouble: return conversion_text_does_not_suit_the_variable<text_names_double, T, Use>();
    default: return conversion_text_does_not_suit_the_variable<text_names_no_variable, T, Use>();
  }
}

// A variable that the general typed forms take: one of the nine types with a
// type code other than text. Pointers, byte buffers and other types keep
// going to the C-style forms; char arrays have forms of their own.
template <class T>
concept typed_value = kCodeOf<std::remove_cv_t<T>>
>= 0 && !std::is_array_v<T>;

template <class T>
using variable_type = std::remove_cv_t<T>;

// Whether a text known only at run time may reach a variable of type code
// `expected`: it names that type, or it is invalid, which the operations
// report themselves.
inline bool may_reach(const char* text, signed char expected) noexcept {
  const signed char code = classify(text ? std::string_view(text) : std::string_view());
  return code < 0 || code == expected;
}

// A text variable shows at most min(N, 39) of its characters, up to a NUL:
// a copy in a buffer of the size the library reads keeps it from reading
// past a shorter array.
template <std::size_t N>
struct shown_text {
  char text[40] = {};
  explicit shown_text(const char (&variable)[N]) noexcept {
    for (std::size_t i = 0; i < N && i < 39 && variable[i] != '\0'; ++i) text[i] = variable[i];
  }
};

}  // namespace valueio::detail
