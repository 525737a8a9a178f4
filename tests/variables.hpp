// A variable of any type code, held in bytes, for tables of cases.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace testing_variables {

struct Variable {
  alignas(double) unsigned char bytes[64] = {};

  template <class T>
  static Variable of(T value) {
    Variable v;
    std::memcpy(v.bytes, &value, sizeof value);
    return v;
  }
  // A text variable; it takes at most 63 bytes, unterminated when full.
  static Variable text(std::string_view s) {
    Variable v;
    std::memcpy(v.bytes, s.data(), s.size() < sizeof v.bytes ? s.size() : sizeof v.bytes);
    return v;
  }

  template <class T>
  T as() const {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
  std::string as_text() const {
    return std::string(reinterpret_cast<const char*>(bytes),
                       strnlen(reinterpret_cast<const char*>(bytes), sizeof bytes));
  }
};

}  // namespace testing_variables
