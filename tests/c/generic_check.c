/* What C code must not compile against valueio.h. Each case is compiled
 * twice through CTest: with BAD defined it must fail with the message its
 * test names, and without it the twin must compile, so the failure can only
 * come from the case. */
#if defined(SHORT_NAMES_ONLY_WHEN_ASKED) && defined(BAD)
#define VALUEIO_SHORT_NAMES
#endif
#include <stdint.h>

#include "valueio/valueio.h"

#ifdef BAD
#define PICK(bad, good) bad
#else
#define PICK(bad, good) good
#endif

#if defined(SHORT_NAMES_ONLY_WHEN_ASKED)
/* Unasked, the short names are the program's own. */
static int cf = 1, ndig = 2, vpr = 3, vin = 4;
int main(void) { return cf + ndig + vpr + vin - 10; }
#else
int main(void) {
#if defined(PRINT_LONG_DOUBLE)
  PICK(long double, double) length = 0;
  valueio_print("Length", &length);
#elif defined(PROMPT_LONG_DOUBLE)
  PICK(long double, double) length = 0;
  valueio_prompt("Length", &length, 2.5, "mm");
#elif defined(PRINT_LONG_LONG)
  PICK(long long, int32_t) count = 0;
  valueio_print("Count", &count);
#elif defined(PROMPT_LONG_LONG)
  PICK(long long, int32_t) count = 0;
  valueio_prompt("Count", &count, 1500, "");
#elif defined(PRINT_LONG)
  /* 64 bits on glibc; 32 on Windows, and still not int32_t there. */
  PICK(long, int32_t) count = 0;
  valueio_print("Count", &count);
#elif defined(PROMPT_CONST)
  PICK(const double, double) length = 0;
  valueio_prompt("Length", &length, 2.5, "mm");
#elif defined(PRINT_TEXT_ARRAY)
  /* A text has no _Generic form: it goes to valueio_vpr and valueio_vin with "s". */
  char name[40] = "";
  PICK(valueio_print("Name", &name), valueio_vpr("Name", name, "s"));
#elif defined(PROMPT_TEXT_ARRAY)
  char name[40] = "";
  PICK(valueio_prompt("Name", &name, 0, ""), valueio_vin("Name", name, "s", 0, ""));
#else
#error "no case selected"
#endif
  return 0;
}
#endif
