// The public operations: thin front ends over the stream core.
#include "valueio/valueio.hpp"

#include <cstdio>
#include <cstring>

#include "conversion.hpp"
#include "precision.hpp"
#include "stream.hpp"

namespace valueio {

signed char cf(const char* conversion) noexcept {
  return detail::classify_or_report(detail::text_of(conversion), stdout);
}

int ndig(const void* value, const char* conversion) noexcept {
  const std::string_view text = detail::text_of(conversion);
  const signed char code = detail::classify(text);
  if (value == nullptr || (code != detail::kFloat && code != detail::kDouble)) return 0;
  const char letter = text[detail::float_letter_at(text)];
  if (code == detail::kFloat) {
    float f;
    std::memcpy(&f, value, sizeof f);
    return detail::round_trip_decimals(f, letter);
  }
  double d;
  std::memcpy(&d, value, sizeof d);
  return detail::round_trip_decimals(d, letter);
}

void vpr(const char* name, const void* variable, const char* conversion) noexcept {
  detail::print_value(stdout, detail::text_of(name), variable, detail::text_of(conversion));
}

void vin(const char* prompt, void* variable, const char* conversion, double fallback, const char* units) noexcept {
  detail::prompt_value(stdin, stdout, detail::text_of(prompt), variable, detail::text_of(conversion), fallback,
                       detail::text_of(units));
}

}  // namespace valueio
