/* The yardstick for the program's cost: the same transcript as tubewall
   prints, written the plain C way with fgets, strtod and printf. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

static double ask(const char *prompt, double fallback) {
  char line[256];
  char *end;
  double value;
  printf("%s [%g] ? ", prompt, fallback);
  fflush(stdout);
  if (!fgets(line, sizeof line, stdin)) return fallback;
  value = strtod(line, &end);
  return end == line ? fallback : value;
}

int main(void) {
  double d, od, m, a, r, p, q, t;
  printf("MEASURING TUBE WALL THICKNESS WITH OUTSIDE MICROMETER\n\n");
  d = ask("Micrometer anvil diameter", 0.249);
  od = ask("Tube outside diameter", 0.879);
  m = ask("Micrometer measurement", 0.0625);
  a = d * 0.5;
  r = od * 0.5;
  p = -od;
  q = (-a * a + 2 * r * m) - m * m;
  t = (p + sqrt(p * p - 4 * q)) * -0.5;
  printf("\nTube wall thickness = %.4f\n", t);
  printf("Tube inside diameter = %.4f\n", od - 2 * t);
  return 0;
}
