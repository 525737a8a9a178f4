/* The table of calls.h over the C names of valueio.h. Built twice: as C99
 * with the valueio_ names, and as C11 with the short names for the four
 * that have them and with the _Generic forms, which C99 lacks. Run as
 * `calls_test STEM`: its files are named after STEM. */
#include <math.h>
#include <stdio.h>

#if __STDC_VERSION__ >= 201112L
#define VALUEIO_SHORT_NAMES
#endif
#include "valueio/valueio.h"

struct calls_rules;
static const valueio_options* c_options(const struct calls_rules* rules, valueio_options* options);

#if __STDC_VERSION__ >= 201112L
#define CALL_CF(conversion) cf(conversion)
#define CALL_NDIG(value, conversion) ndig(value, conversion)
#define CALL_VPR(name, variable, conversion) vpr(name, variable, conversion)
#define CALL_VIN(prompt, variable, conversion, fallback, units) vin(prompt, variable, conversion, fallback, units)
#define CALL_PRINT(name, pointer) valueio_print(name, pointer)
#define CALL_PROMPT(prompt, pointer, fallback, units) valueio_prompt(prompt, pointer, fallback, units)
#else
#define CALL_CF(conversion) valueio_cf(conversion)
#define CALL_NDIG(value, conversion) valueio_ndig(value, conversion)
#define CALL_VPR(name, variable, conversion) valueio_vpr(name, variable, conversion)
#define CALL_VIN(prompt, variable, conversion, fallback, units) \
  valueio_vin(prompt, variable, conversion, fallback, units)
#endif
#define CALL_FVPR(out, name, variable, conversion) valueio_fvpr(out, name, variable, conversion)
#define CALL_FVIN(in, out, prompt, variable, conversion, fallback, units) \
  valueio_fvin(in, out, prompt, variable, conversion, fallback, units)
#define CALL_SNVPR(buffer, size, name, variable, conversion) valueio_snvpr(buffer, size, name, variable, conversion)
#define CALL_SNVIN(text, length, variable, conversion) valueio_snvin(text, length, variable, conversion)
/* Each call has options of its own: its arguments are evaluated before it runs. */
#define CALL_ASK(in, out, prompt, variable, conversion, fallback, units, rules) \
  (int)valueio_ask(in, out, prompt, variable, conversion, fallback, units, c_options(rules, &(valueio_options){0}))
#define CALL_FVPR_WITH(out, name, variable, conversion, rules) \
  valueio_fvpr_with(out, name, variable, conversion, c_options(rules, &(valueio_options){0}))
#define CALL_FVIN_WITH(in, out, prompt, variable, conversion, fallback, units, rules) \
  valueio_fvin_with(in, out, prompt, variable, conversion, fallback, units, c_options(rules, &(valueio_options){0}))
#define CALL_SNVPR_WITH(buffer, size, name, variable, conversion, rules) \
  valueio_snvpr_with(buffer, size, name, variable, conversion, c_options(rules, &(valueio_options){0}))
#define CALL_SNVIN_WITH(text, length, variable, conversion, rules) \
  valueio_snvin_with(text, length, variable, conversion, c_options(rules, &(valueio_options){0}))
#define CALL_ASK_LINE(in, out, prompt, buffer, size, rules) \
  (int)valueio_ask_line(in, out, prompt, buffer, size, c_options(rules, &(valueio_options){0}))

#include "calls.h"

/* A row's rules as C passes them, filled into `options`: none as a null
 * pointer, the defaults as the library hands them out, others field by
 * field. */
static const valueio_options* c_options(const struct calls_rules* rules, valueio_options* options) {
  if (rules == NULL) return NULL;
  *options = valueio_default_options();
  if (rules != &calls_defaults) {
    options->min = rules->min;
    options->max = rules->max;
    options->attempts = rules->attempts;
    options->decimal = rules->decimal;
  }
  return options;
}

int main(int argc, char** argv) {
  const valueio_options defaults = valueio_default_options();
  int failed = 0;
  /* valueio::options{}, field by field: a field copied into another, or
   * left out, would show here before it shows in an ask. */
  if (!(defaults.min == -HUGE_VAL && defaults.max == HUGE_VAL && defaults.attempts == 1 && defaults.decimal == '.' &&
        defaults.edit == 0 && defaults.history == NULL)) {
    fprintf(stderr, "valueio_default_options gives min %g, max %g, attempts %d, decimal '%c'\n", defaults.min,
            defaults.max, defaults.attempts, defaults.decimal);
    failed = 1;
  }
  return calls_run(__STDC_VERSION__ >= 201112L ? "C11" : "C99", argc > 1 ? argv[1] : "calls-c") || failed;
}
