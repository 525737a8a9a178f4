// The round-trip precision worked out the slow, obvious way, as the oracle
// that the library's quicker search is checked against: print with the C
// library, read back with strtod, compare.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace testing_oracle {

// The smallest precision from 0 to 9 whose "%.<n><letter>" text reads back
// within 1e-9 of `value`, or 10. A float is printed widened, its read-back
// rounded to float, and the difference taken between the two floats.
inline int print_and_read_back(double value, char letter, bool as_float) {
  for (int n = 0; n < 10; ++n) {
    const char format[] = {'%', '.', '*', letter, '\0'};
    char text[512];  // "%.9f" of the largest double: 309 digits, a point and 9 decimals
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format, n, value);
#pragma GCC diagnostic pop
    const double back = std::strtod(text, nullptr);
    const double difference =
        as_float ? static_cast<double>(static_cast<float>(value) - static_cast<float>(back)) : value - back;
    if (std::fabs(difference) < 1e-9) return n;
  }
  return 10;
}

}  // namespace testing_oracle
