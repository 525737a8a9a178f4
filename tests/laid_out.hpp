// The text of a formatted number as the printer lays it out, for the tests
// of the formatter's pieces.
#pragma once

#include <string>

#include "format.hpp"

namespace testing_laid_out {

using valueio::detail::Directive;
using valueio::detail::Formatted;
using valueio::detail::kFieldCapacity;
using valueio::detail::Layout;

// The field under the directive's width and '-', grouped or with a decimal
// comma when asked.
inline std::string laid_out(const Formatted& f, const Directive& d = {}, bool grouped = false, bool comma = false) {
  Layout layout;
  layout.width = static_cast<std::size_t>(d.width);
  layout.left = d.has(Directive::kMinus);
  layout.grouped = grouped;
  layout.comma = comma;
  char text[kFieldCapacity];
  return std::string(text, valueio::detail::lay_out(text, f.number, layout));
}

// A number at its own precision, or in engineering form, as put_fixed
// writes it.
inline std::string laid_out(const valueio::detail::FixedNumber& n, bool grouped = false, bool comma = false) {
  Layout layout;
  layout.grouped = grouped;
  layout.comma = comma;
  char text[kFieldCapacity];
  return std::string(text, valueio::detail::put_fixed(text, n, layout));
}

}  // namespace testing_laid_out
