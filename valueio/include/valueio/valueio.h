/* valueio for C programs: the library's operations under C names.
 *
 * The contract is valueio.hpp's. Each function here is one of the C-style
 * forms declared there, with the same parameters in the same order, and
 * does exactly what that form's comment says: what it prints, what it
 * reads and stores, and what becomes of null pointers and hostile texts.
 * The calls go to the same code in the same library, so a C program and a
 * C++ program see the same texts byte for byte.
 *
 * C99, and C++ as well. With VALUEIO_SHORT_NAMES defined before the
 * include, cf, ndig, vpr and vin are there too, as in C++. In C11 and
 * later, valueio_print and valueio_prompt pick the variable's own
 * conversion text from its pointer (see the end of this file).
 *
 * Without VALUEIO_SHORT_NAMES this header declares no name outside the
 * valueio_ and VALUEIO_ prefixes, apart from what the three standard
 * headers below declare. A static library needs the C++ runtime and libm
 * when a C compiler links it: pkg-config --static --libs valueio gives them,
 * and so does CMake's valueio::valueio. */
#ifndef VALUEIO_VALUEIO_H
#define VALUEIO_VALUEIO_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

/* VALUEIO_API marks the functions that a shared build exports. */
#include "valueio/detail/export.h"

/* Nothing here throws: the functions are the C++ forms, which are noexcept. */
#ifdef __cplusplus
#define VALUEIO_NOEXCEPT noexcept
extern "C" {
#else
#define VALUEIO_NOEXCEPT
#endif

/* valueio::history: the answers typed, a ring of the last 32 of up to
 * 255 bytes each, with no heap. Zero it before its first use:
 *   static valueio_history readings;   or   valueio_history h = {0}; */
typedef struct valueio_history {
  char answers[32][256]; /* each NUL-terminated */
  unsigned count;        /* the answers held, at most 32 */
  unsigned next;         /* the slot the next answer takes */
} valueio_history;

/* valueio::options: what valueio_ask may be asked beyond what vin does,
 * and the decimal mark of the _with forms. */
typedef struct valueio_options {
  double min, max;          /* a number outside [min, max] is refused */
  int attempts;             /* the answers that a terminal may give (at least 1) */
  char decimal;             /* '.', or ',' for a decimal comma with groups of '.' */
  int edit;                 /* non-zero: edit the answer on a terminal (valueio.hpp) */
  valueio_history* history; /* with edit: the answers that Up recalls, or NULL */
} valueio_options;

/* valueio::answer, value for value: what became of one valueio_ask. */
typedef enum valueio_answer {
  VALUEIO_TYPED,      /* a whole value within the range was stored */
  VALUEIO_DEFAULTED,  /* the answer was empty: the default was stored */
  VALUEIO_REFUSED,    /* no value, or more, or out of range: the default was stored */
  VALUEIO_ENDED,      /* the input ended before an answer: the default was stored */
  VALUEIO_FAILED,     /* reading failed, or the text or the variable was invalid */
  VALUEIO_INTERRUPTED /* with edit, Ctrl-C was pressed: the default was stored */
} valueio_answer;

/* The options of a default-constructed valueio::options: min -HUGE_VAL,
 * max HUGE_VAL, attempts 1, decimal '.', edit 0, history NULL. Infinity
 * has no constant expression without <math.h>, so the library hands out
 * its own defaults; start from them and change what the call needs:
 *   valueio_options rules = valueio_default_options();
 *   rules.min = 0;
 * A null options pointer to valueio_ask or a _with form means these
 * defaults too. */
VALUEIO_API valueio_options valueio_default_options(void) VALUEIO_NOEXCEPT;

/* valueio::cf(conversion): the type code of a conversion text. */
VALUEIO_API signed char valueio_cf(const char* conversion) VALUEIO_NOEXCEPT;

/* valueio::ndig(value, conversion): the round-trip precision of a float or double. */
VALUEIO_API int valueio_ndig(const void* value, const char* conversion) VALUEIO_NOEXCEPT;

/* valueio::vpr(name, variable, conversion): prints on stdout. */
VALUEIO_API void valueio_vpr(const char* name, const void* variable, const char* conversion) VALUEIO_NOEXCEPT;

/* valueio::vin(prompt, variable, conversion, fallback, units): prompts on
 * stdout, reads one line from stdin. */
VALUEIO_API void valueio_vin(const char* prompt, void* variable, const char* conversion, double fallback,
                             const char* units) VALUEIO_NOEXCEPT;

/* valueio::vpr(out, name, variable, conversion): prints on `out`. */
VALUEIO_API void valueio_fvpr(FILE* out, const char* name, const void* variable,
                              const char* conversion) VALUEIO_NOEXCEPT;

/* valueio::vin(in, out, prompt, variable, conversion, fallback, units):
 * prompts on `out`, reads one line from `in`. */
VALUEIO_API void valueio_fvin(FILE* in, FILE* out, const char* prompt, void* variable, const char* conversion,
                              double fallback, const char* units) VALUEIO_NOEXCEPT;

/* valueio::snvpr(buffer, size, name, variable, conversion): vpr into a
 * buffer, as snprintf writes one. */
VALUEIO_API size_t valueio_snvpr(char* buffer, size_t size, const char* name, const void* variable,
                                 const char* conversion) VALUEIO_NOEXCEPT;

/* valueio::snvin(text, length, variable, conversion): reads a value from
 * a text, as vin reads an answer line; returns the bytes it took. */
VALUEIO_API size_t valueio_snvin(const char* text, size_t length, void* variable,
                                 const char* conversion) VALUEIO_NOEXCEPT;

/* valueio::ask(in, out, prompt, variable, conversion, fallback, units,
 * options): vin that takes only a whole value within the options' rules.
 * A null `options` gives the defaults of valueio_default_options. */
VALUEIO_API valueio_answer valueio_ask(FILE* in, FILE* out, const char* prompt, void* variable, const char* conversion,
                                       double fallback, const char* units,
                                       const valueio_options* options) VALUEIO_NOEXCEPT;

/* valueio::ask_line(in, out, prompt, buffer, size, options): prints the
 * prompt as given and reads one line of text into `buffer`, at most
 * size - 1 bytes and a NUL, discarding the rest of the line. A null
 * `options` gives the defaults of valueio_default_options. */
VALUEIO_API valueio_answer valueio_ask_line(FILE* in, FILE* out, const char* prompt, char* buffer, size_t size,
                                            const valueio_options* options) VALUEIO_NOEXCEPT;

/* valueio::fed, value for value: what a feed's call put into its text. */
typedef enum valueio_fed {
  VALUEIO_FED_NOTHING, /* nothing came */
  VALUEIO_FED_TEXT,    /* text for the line, as if typed */
  VALUEIO_FED_ENTER,   /* text for the line, taken at once */
  VALUEIO_FED_NOTICE   /* a line to show above the line edited */
} valueio_fed;

/* valueio::feed: a second source of the line being edited, waited on with
 * the keyboard. `handle` is a file descriptor on POSIX, a HANDLE on
 * Windows, negative for none; `take` is called as valueio.hpp says. */
typedef struct valueio_feed {
  intptr_t handle;
  valueio_fed (*take)(void* context, char* text, size_t size, size_t* length);
  void* context;
} valueio_feed;

/* valueio::ask_line(in, out, prompt, buffer, size, options, source): as
 * valueio_ask_line, with `source` read together with the keyboard while
 * the line is edited. A null `source` is no feed. */
VALUEIO_API valueio_answer valueio_ask_line_fed(FILE* in, FILE* out, const char* prompt, char* buffer, size_t size,
                                                const valueio_options* options,
                                                const valueio_feed* source) VALUEIO_NOEXCEPT;

/* The forms above with valueio::options last, as valueio_ask takes them:
 * the C++ forms of the same parameters with `const options&` last. Only
 * the decimal mark applies (',' shows and reads "1.234,5"); min, max and
 * attempts do not. A null `options` gives the defaults, and so the form
 * without _with. */

/* valueio::vpr(out, name, variable, conversion, options) */
VALUEIO_API void valueio_fvpr_with(FILE* out, const char* name, const void* variable, const char* conversion,
                                   const valueio_options* options) VALUEIO_NOEXCEPT;

/* valueio::vin(in, out, prompt, variable, conversion, fallback, units, options) */
VALUEIO_API void valueio_fvin_with(FILE* in, FILE* out, const char* prompt, void* variable, const char* conversion,
                                   double fallback, const char* units, const valueio_options* options) VALUEIO_NOEXCEPT;

/* valueio::snvpr(buffer, size, name, variable, conversion, options) */
VALUEIO_API size_t valueio_snvpr_with(char* buffer, size_t size, const char* name, const void* variable,
                                      const char* conversion, const valueio_options* options) VALUEIO_NOEXCEPT;

/* valueio::snvin(text, length, variable, conversion, options) */
VALUEIO_API size_t valueio_snvin_with(const char* text, size_t length, void* variable, const char* conversion,
                                      const valueio_options* options) VALUEIO_NOEXCEPT;

#ifdef __cplusplus
}
#endif

/* The names that C++ code has in namespace valueio, for a C program that
 * asks for them. They are functions, not macros, so that they leave alone
 * any other use of the same words. */
#if defined(VALUEIO_SHORT_NAMES)
static inline signed char cf(const char* conversion) VALUEIO_NOEXCEPT { return valueio_cf(conversion); }
static inline int ndig(const void* value, const char* conversion) VALUEIO_NOEXCEPT {
  return valueio_ndig(value, conversion);
}
static inline void vpr(const char* name, const void* variable, const char* conversion) VALUEIO_NOEXCEPT {
  valueio_vpr(name, variable, conversion);
}
static inline void vin(const char* prompt, void* variable, const char* conversion, double fallback,
                       const char* units) VALUEIO_NOEXCEPT {
  valueio_vin(prompt, variable, conversion, fallback, units);
}
#endif

/* C11: the variable's own conversion text, from its pointer's type, as the
 * C++ typed forms take it from the variable's:
 *   char c, int8_t hd, uint8_t hu, int16_t d, uint16_t u,
 *   int32_t ld, uint32_t lu, float f, double lf.
 * A pointer to any other type does not compile: long long, long double,
 * and long too, even where it is 32 bits wide (it is then not int32_t).
 * A text variable, whose array decays to a char pointer, goes through
 * valueio_vpr and valueio_vin with "s".
 *
 *   valueio_print(name, &variable)                    valueio::vpr(name, variable)
 *   valueio_prompt(prompt, &variable, fallback, units) valueio::vin(prompt, variable, fallback, units)
 *
 * valueio_print takes a pointer to const too, so its text comes from the
 * type of the variable itself, whose qualifiers _Generic drops; valueio_prompt
 * stores, so its text comes from the pointer's type, and a pointer to const
 * finds none. Each evaluates its pointer once. */
#if !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L

#define VALUEIO_CONVERSION_OF(pointer) \
  _Generic((pointer), char*: "c", int8_t*: "hd", uint8_t*: "hu", int16_t*: "d", uint16_t*: "u", int32_t*: "ld", \
           uint32_t*: "lu", float*: "f", double*: "lf")

/* clang-format would take the type names of these associations for labels. */
/* clang-format off */
#define VALUEIO_SHOWN_CONVERSION_OF(pointer) \
  _Generic(*(pointer), char: "c", int8_t: "hd", uint8_t: "hu", int16_t: "d", uint16_t: "u", int32_t: "ld", \
           uint32_t: "lu", float: "f", double: "lf")
/* clang-format on */

#define valueio_print(name, pointer) valueio_vpr((name), (pointer), VALUEIO_SHOWN_CONVERSION_OF(pointer))

#define valueio_prompt(prompt, pointer, fallback, units) \
  valueio_vin((prompt), (pointer), VALUEIO_CONVERSION_OF(pointer), (fallback), (units))

#endif

#endif /* VALUEIO_VALUEIO_H */
