// Separators between the integer digits of a formatted number.
#include "grouping.hpp"

namespace valueio::detail {

void group_digits(Field& text) noexcept {
  const std::string_view s = text.view();
  std::size_t first = 0;
  while (first < s.size() && !is_digit(s[first])) ++first;
  if (first == s.size()) return;
  std::size_t end = first;
  while (end < s.size() && is_digit(s[end])) ++end;
  // From the hundreds digit leftwards, every third position inside the run
  // gets a separator; inserting there leaves the positions still to visit
  // where they were.
  for (std::size_t p = end - 1; p >= first + 3; p -= 3) text.insert(p - 2, ',');
}

void use_decimal_comma(Field& text) noexcept {
  char* s = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (s[i] == '.')
      s[i] = ',';
    else if (s[i] == ',')
      s[i] = '.';
  }
}

}  // namespace valueio::detail
