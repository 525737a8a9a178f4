// The round-trip precision of arbitrary float and double bit patterns under
// every letter, against the method itself: print with the C library, read
// back with strtod, and compare. The quick verdicts and the first candidate
// of the search may skip printing only where the answer cannot change, so
// any disagreement here is a wrong answer, not a rounding nicety. And what
// the value shows at that precision is printf's digits.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>

#include "engineering.hpp"
#include "memory_streams.hpp"
#include "precision.hpp"
#include "printf_digits.hpp"
#include "round_trip_oracle.hpp"
#include "valueio/valueio.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzing::require;
  using testing_oracle::print_and_read_back;
  FuzzedDataProvider provider(data, size);
  double d = 0;
  float f = 0;
  provider.ConsumeData(&d, sizeof d);
  provider.ConsumeData(&f, sizeof f);

  for (const char letter : {'f', 'F', 'e', 'E', 'g', 'G'}) {
    const char double_text[] = {'l', letter, '\0'};
    const char float_text[] = {letter, '\0'};
    require(valueio::ndig(&d, double_text) == print_and_read_back(d, letter, false),
            "a double's precision is the printed and read-back one");
    require(valueio::ndig(&f, float_text) == print_and_read_back(f, letter, true),
            "a float's precision is the printed and read-back one");
  }

  // At its own precision a value shows printf's digits at that precision,
  // and an engineering mantissa printf's digits of the mantissa at its own.
  using testing_printf_digits::expected_own_text;
  using testing_printf_digits::shown_own_text;
  for (const char letter : {'f', 'e', 'g'}) {
    require(shown_own_text(d, false, letter) == expected_own_text(d, false, letter),
            "a double shows printf's digits at its own precision");
    require(shown_own_text(f, true, letter) == expected_own_text(f, true, letter),
            "a float shows printf's digits at its own precision");
  }

  // The engineering mantissa is shown at its own precision in fixed notation.
  using valueio::detail::engineering_parts;
  using valueio::detail::round_trip_decimals;
  if (std::isfinite(d) && d != 0) {
    const double m = engineering_parts(d, false).mantissa;
    require(round_trip_decimals(m, false, 'f') == print_and_read_back(m, 'f', false),
            "a double's mantissa has the printed and read-back precision");
  }
  if (std::isfinite(f) && f != 0) {
    const double m = engineering_parts(f, true).mantissa;
    require(round_trip_decimals(m, true, 'f') == print_and_read_back(m, 'f', true),
            "a float's mantissa has the printed and read-back precision");
  }
  return 0;
}
