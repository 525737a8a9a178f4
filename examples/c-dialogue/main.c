/* tubewall's dialogue, written in C over valueio: the same three questions
 * with the same defaults, and the same two results, printed as tubewall
 * prints them. With valueio installed:
 *   cc main.c $(pkg-config --cflags --libs valueio) -lm
 * (pkg-config --static for a static library). The tests run it beside
 * tubewall and hold the two transcripts to be the same. */
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <valueio/valueio.h>

/* Whether `x` is a finite length: NaN fails both comparisons. (mingw-w64's
 * isfinite narrows its argument to float on the way, which -Wconversion
 * reports in the programs that use it.) */
static int is_finite_length(double x) { return x >= -DBL_MAX && x <= DBL_MAX; }

int main(void) {
  double anvil = 0;
  double outside = 0;
  double reading = 0;

  fputs("MEASURING TUBE WALL THICKNESS WITH OUTSIDE MICROMETER\n\n", stdout);
  /* An answer that cannot be read keeps the default, as the end of input
   * does; only the stream's error flag tells a failed read apart. */
  valueio_vin("Micrometer anvil diameter", &anvil, "lf", 0.249, "");
  valueio_vin("Tube outside diameter", &outside, "lf", 0.879, "");
  valueio_vin("Micrometer measurement", &reading, "lf", 0.0625, "");
  if (ferror(stdin)) {
    fflush(stdout);
    fputs("c-dialogue: cannot read standard input\n", stderr);
    return 1;
  }

  /* The anvil's flat face bridges the curved bore, so the reading M is
   * more than the wall t: (R - t)^2 = (R - M)^2 + a^2, with R the outer
   * radius and a the anvil's. */
  const double r = outside / 2;
  const double a = anvil / 2;
  const double wall = r - sqrt((r - reading) * (r - reading) + a * a);
  const double inside = outside - 2 * wall;
  if (!is_finite_length(wall) || !is_finite_length(inside)) {
    fflush(stdout);
    fputs("c-dialogue: the lengths are too large to compute\n", stderr);
    return 1;
  }
  printf("\nTube wall thickness = %.4f\n", wall);
  printf("Tube inside diameter = %.4f\n", inside);
  return fflush(stdout) == 0 ? 0 : 1;
}
