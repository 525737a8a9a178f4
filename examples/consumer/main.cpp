// Asks for a count and a length, then prints them back: the typed forms,
// whose conversion texts the compiler checks against the variables.
#include <cstdint>
#include <valueio/valueio.hpp>

int main() {
  std::int16_t count = 0;
  double length = 0;
  valueio::vin("Count", count, 1500, "");  // its own text, "d"
  valueio::vin("Length", length, "lf", 2.5, "mm");
  valueio::vpr("Count", count, "d\n");
  valueio::vpr("Length", length, "le mm\n");
  return 0;
}
