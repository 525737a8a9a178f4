// valueio.h in a C++ program that includes it alone, with the short names:
// it compiles there as in C, with nothing of valueio.hpp.
#define VALUEIO_SHORT_NAMES
#include "valueio/valueio.h"

int main() {
  valueio_options rules = valueio_default_options();
  rules.attempts = 3;
  return cf("lf") == 9 && rules.attempts == 3 ? 0 : 1;
}
