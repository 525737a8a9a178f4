/* The yardstick for tubewall's CSV mode: the plain C way of the same work.
   It reads each row of a one-column CSV of readings with fgets and strtod,
   corrects it with the same formula, and prints the reading, the wall and
   the inside diameter with printf("%.4f"). It checks nothing: it is what
   tubewall's rows would cost without reading them strictly, copying their
   fields through and judging them.
     plain_rows ANVIL OD < rows.csv > out.csv */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  char line[256];
  double d, od, a, r, p;
  if (argc != 3) return 2;
  d = strtod(argv[1], NULL);
  od = strtod(argv[2], NULL);
  a = d * 0.5;
  r = od * 0.5;
  p = -od;
  if (!fgets(line, sizeof line, stdin)) return 1; /* the header */
  printf("reading,wall,inside_diameter\n");
  while (fgets(line, sizeof line, stdin)) {
    double m = strtod(line, NULL);
    double q = (-a * a + 2 * r * m) - m * m;
    double t = (p + sqrt(p * p - 4 * q)) * -0.5;
    printf("%.4f,%.4f,%.4f\n", m, t, od - 2 * t);
  }
  return 0;
}
