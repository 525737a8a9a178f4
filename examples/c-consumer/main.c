/* examples/consumer in C: asks for a count and a length, then prints them
 * back. The questions take each variable's own conversion text from its
 * type (C11's _Generic); the prints give theirs, for a newline and the
 * engineering form. */
#include <stdint.h>
#include <valueio/valueio.h>

int main(void) {
  int16_t count = 0;
  double length = 0;
  valueio_prompt("Count", &count, 1500, ""); /* its own text, "d" */
  valueio_prompt("Length", &length, 2.5, "mm");
  valueio_vpr("Count", &count, "d\n");
  valueio_vpr("Length", &length, "le mm\n");
  return 0;
}
