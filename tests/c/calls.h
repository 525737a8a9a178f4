/* The calls that C programs make, each with the text it gives: one table
 * and one runner, in the C that C++ also compiles. calls_test.c runs them
 * over the C names of valueio.h, calls_test.cpp over the C++ forms of
 * valueio.hpp, so each row must come out the same both ways, and the
 * expected texts are those of the C++ contract.
 *
 * Before the include, define each operation over your own names. The
 * variable goes by address, or as a null pointer; `rules` points to the
 * options of an ask, or is null for none:
 *   CALL_CF(conversion)                                                     the type code
 *   CALL_NDIG(value, conversion)                                            the precision
 *   CALL_VPR(name, variable, conversion)                                    on stdout
 *   CALL_VIN(prompt, variable, conversion, fallback, units)                 stdin, stdout
 *   CALL_FVPR(out, name, variable, conversion)
 *   CALL_FVIN(in, out, prompt, variable, conversion, fallback, units)
 *   CALL_SNVPR(buffer, size, name, variable, conversion)                    the length
 *   CALL_SNVIN(text, length, variable, conversion)                          the bytes taken
 *   CALL_ASK(in, out, prompt, variable, conversion, fallback, units, rules) the answer, as an int
 * and the stream and buffer forms with `rules` last, as ask takes them:
 *   CALL_FVPR_WITH(out, name, variable, conversion, rules)
 *   CALL_FVIN_WITH(in, out, prompt, variable, conversion, fallback, units, rules)
 *   CALL_SNVPR_WITH(buffer, size, name, variable, conversion, rules)     the length
 *   CALL_SNVIN_WITH(text, length, variable, conversion, rules)           the bytes taken
 * and the line of text:
 *   CALL_ASK_LINE(in, out, prompt, buffer, size, rules)                  the answer, as an int
 * and, where the language takes a variable's own text from its type, with
 * a typed pointer (to const for CALL_PRINT):
 *   CALL_PRINT(name, pointer)                                               on stdout
 *   CALL_PROMPT(prompt, pointer, fallback, units)                           stdin, stdout
 * Without those two, their rows are passed over. */
#ifndef VALUEIO_TESTS_C_CALLS_H
#define VALUEIO_TESTS_C_CALLS_H

#include <math.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

enum calls_op {
  CALLS_CF,
  CALLS_NDIG,
  CALLS_VPR,
  CALLS_VIN,
  CALLS_FVPR,
  CALLS_FVIN,
  CALLS_SNVPR,
  CALLS_SNVIN,
  CALLS_ASK,
  CALLS_PRINT,
  CALLS_PROMPT,
  CALLS_FVPR_WITH,
  CALLS_FVIN_WITH,
  CALLS_SNVPR_WITH,
  CALLS_SNVIN_WITH,
  CALLS_ASK_LINE
};

/* The variable of a row. CALLS_NONE passes a null pointer. */
enum calls_type {
  CALLS_NONE,
  CALLS_CHAR,
  CALLS_INT8,
  CALLS_UINT8,
  CALLS_INT16,
  CALLS_UINT16,
  CALLS_INT32,
  CALLS_UINT32,
  CALLS_FLOAT,
  CALLS_DOUBLE,
  CALLS_TEXT
};

/* The options of an ask, as valueio::options has them. */
struct calls_rules {
  double min, max;
  int attempts;
  char decimal;
};

/* The defaults as the library hands them out (valueio_default_options in
 * C, a default valueio::options in C++), which the includer tells apart
 * from other rules by their address; their own values are never read. */
static const struct calls_rules calls_defaults = {0, 0, 0, 0};
static const struct calls_rules calls_unit_range = {0, 1, 1, '.'};
static const struct calls_rules calls_comma = {-HUGE_VAL, HUGE_VAL, 1, ','};

/* One call. The rows below fill it in through the macros before them; the
 * fields are in their order, which C++ requires of designated initializers,
 * and what a row leaves out is zero. */
struct calls_row {
  enum calls_op op;
  enum calls_type type;
  double value;     /* the variable before the call (a char: its code) */
  const char* held; /* a text variable's text before the call */
  const char* name; /* the name, or the prompt */
  const char* conversion;
  double fallback;
  const char* units;
  const char* input; /* what the call reads: stdin, `in`, or snvin's text */
  size_t size;       /* snvpr, ask_line: the buffer's size; snvin: the length read, 0 for all of the input */
  const struct calls_rules* rules; /* ask and the _with forms: their options, or null */
  /* What the call printed on its own stream (snvpr: wrote into the
   * buffer); then, after '|', what it returned, for cf, ndig, snvpr, snvin
   * and ask (ask: the answer's name); then, after '|', the variable after
   * the call, for the calls that store. A call that prints anything where
   * it should not adds " elsewhere: " and that text. */
  const char* expected;
};

#define CALLS_CF_ROW(conversion_, expected_) \
  { .op = CALLS_CF, .conversion = conversion_, .expected = expected_ }
#define CALLS_NDIG_ROW(type_, value_, conversion_, expected_) \
  { .op = CALLS_NDIG, .type = CALLS_##type_, .value = value_, .conversion = conversion_, .expected = expected_ }
#define CALLS_PRINT_ROW(op_, type_, value_, held_, name_, conversion_, expected_)            \
  {                                                                                          \
    .op = CALLS_##op_, .type = CALLS_##type_, .value = value_, .held = held_, .name = name_, \
    .conversion = conversion_, .expected = expected_                                         \
  }
#define CALLS_READ_ROW(op_, type_, value_, held_, name_, conversion_, fallback_, units_, input_, rules_, expected_) \
  {                                                                                                                 \
    .op = CALLS_##op_, .type = CALLS_##type_, .value = value_, .held = held_, .name = name_,                        \
    .conversion = conversion_, .fallback = fallback_, .units = units_, .input = input_, .rules = rules_,            \
    .expected = expected_                                                                                           \
  }
#define CALLS_SNVPR_ROW(type_, value_, name_, conversion_, size_, expected_)                             \
  {                                                                                                      \
    .op = CALLS_SNVPR, .type = CALLS_##type_, .value = value_, .name = name_, .conversion = conversion_, \
    .size = size_, .expected = expected_                                                                 \
  }
#define CALLS_SNVIN_ROW(type_, value_, held_, conversion_, input_, size_, expected_)                     \
  {                                                                                                      \
    .op = CALLS_SNVIN, .type = CALLS_##type_, .value = value_, .held = held_, .conversion = conversion_, \
    .input = input_, .size = size_, .expected = expected_                                                \
  }

#define CALLS_FVPR_WITH_ROW(type_, value_, name_, conversion_, rules_, expected_)                            \
  {                                                                                                          \
    .op = CALLS_FVPR_WITH, .type = CALLS_##type_, .value = value_, .name = name_, .conversion = conversion_, \
    .rules = rules_, .expected = expected_                                                                   \
  }
#define CALLS_SNVPR_WITH_ROW(type_, value_, name_, conversion_, size_, rules_, expected_)                     \
  {                                                                                                           \
    .op = CALLS_SNVPR_WITH, .type = CALLS_##type_, .value = value_, .name = name_, .conversion = conversion_, \
    .size = size_, .rules = rules_, .expected = expected_                                                     \
  }
#define CALLS_SNVIN_WITH_ROW(type_, value_, conversion_, input_, size_, rules_, expected_)                      \
  {                                                                                                             \
    .op = CALLS_SNVIN_WITH, .type = CALLS_##type_, .value = value_, .conversion = conversion_, .input = input_, \
    .size = size_, .rules = rules_, .expected = expected_                                                       \
  }

#define CALLS_ASK_LINE_ROW(prompt_, input_, size_, expected_) \
  { .op = CALLS_ASK_LINE, .name = prompt_, .input = input_, .size = size_, .expected = expected_ }

static const struct calls_row calls_rows[] = {
    /* cf: the conversion text; what it prints, |the code */
    CALLS_CF_ROW("lf", "|9"),
    CALLS_CF_ROW("d mm", "|4"),
    CALLS_CF_ROW("hu cm", "|0"),
    CALLS_CF_ROW("x", "cf ERROR\n|-1"),
    CALLS_CF_ROW(NULL, "cf ERROR\n|-1"),

    /* ndig: the variable, its value, the conversion text; |the precision */
    CALLS_NDIG_ROW(DOUBLE, 0.0625, "lf", "|4"),
    CALLS_NDIG_ROW(DOUBLE, 1.0 / 3.0, "lf", "|9"),
    CALLS_NDIG_ROW(FLOAT, 0.1, "f", "|1"),
    CALLS_NDIG_ROW(INT16, 1500, "d", "|0"),

    /* vpr and fvpr: the call, the variable, its value, a text variable's
     * text, the name, the conversion text; what it prints */
    CALLS_PRINT_ROW(VPR, DOUBLE, 0.249, NULL, "Wall", "lf mm\n", "Wall = 0.249 mm\n"),
    CALLS_PRINT_ROW(VPR, INT16, 1500, NULL, "Count", "d", "Count = 1,500"),
    CALLS_PRINT_ROW(VPR, DOUBLE, 0.000125, NULL, "", "le mm", "125 E-6 mm"),
    CALLS_PRINT_ROW(VPR, INT32, -1234567, NULL, "n", "%8ld|", "n = -1,234,567|"),
    CALLS_PRINT_ROW(VPR, UINT8, 255, NULL, "Level", "%5hu\n", "Level =   255\n"),
    CALLS_PRINT_ROW(VPR, CHAR, 'Y', NULL, "Answer", "c\n", "Answer = Y\n"),
    CALLS_PRINT_ROW(VPR, TEXT, 0, "abc", "Name", "s\n", "Name = abc\n"),
    CALLS_PRINT_ROW(VPR, NONE, 0, NULL, "x", "lf", "vpr ERROR\n"),
    CALLS_PRINT_ROW(VPR, DOUBLE, 1, NULL, "x", "q", "cf ERROR\nvpr ERROR\n"),
    CALLS_PRINT_ROW(FVPR, DOUBLE, 2.5, NULL, "Length", "le\n", "Length = 2.5 E0\n"),
    CALLS_PRINT_ROW(FVPR, UINT16, 65535, NULL, "", "u", "65,535"),
    CALLS_PRINT_ROW(FVPR, NONE, 0, NULL, "x", "d", "vpr ERROR\n"),

    /* vin, fvin and ask: the call, the variable, its value, a text
     * variable's text, the prompt, the conversion text, the default, the
     * units, the answer line, ask's rules; what it prints, |ask's answer,
     * |the variable */
    CALLS_READ_ROW(VIN, DOUBLE, 0, NULL, "Length", "lf", 2.5, "mm", "3\n", NULL, "Length [2.5 mm] ? |3"),
    CALLS_READ_ROW(VIN, DOUBLE, 0, NULL, "Length", "lf", 2.5, "mm", "\n", NULL, "Length [2.5 mm] ? |2.5"),
    CALLS_READ_ROW(VIN, DOUBLE, 0, NULL, "Length", "lf", 2.5, "", "", NULL, "Length [2.5] ? |2.5"),
    CALLS_READ_ROW(VIN, INT16, 0, NULL, "Count", "d", 1500, "", "2,500 items\n", NULL, "Count [1,500] ? |2500"),
    CALLS_READ_ROW(VIN, UINT8, 0, NULL, "Level", "hu", -1, "", "x\n", NULL, "Level [255] ? |255"),
    CALLS_READ_ROW(VIN, FLOAT, 0, NULL, "Ratio", "f", 0.5, "", "0.1\r\n", NULL, "Ratio [0.5] ? |0.100000001"),
    CALLS_READ_ROW(VIN, TEXT, 0, "abc", "Name", "s", 0, "", "xyz\n", NULL, "Name [abc] ? |xyz"),
    CALLS_READ_ROW(VIN, NONE, 0, NULL, "Length", "lf", 2.5, "", "3\n", NULL, "Length [VIN ERROR\n|null"),
    CALLS_READ_ROW(FVIN, DOUBLE, 0, NULL, "Length", "lf", 2.5, "mm", "2.5 E-3 mm\n", NULL, "Length [2.5 mm] ? |0.0025"),
    CALLS_READ_ROW(FVIN, UINT16, 0, NULL, "Count", "u", 7, "", "-7\n", NULL, "Count [7] ? |65529"),
    CALLS_READ_ROW(FVIN, INT32, 0, NULL, "Count", "ld", -1.9, "", "", NULL, "Count [-1] ? |-1"),
    CALLS_READ_ROW(ASK, DOUBLE, 0, NULL, "Length", "lf", 2.5, "mm", "3\n", NULL, "Length [2.5 mm] ? |typed|3"),
    CALLS_READ_ROW(ASK, DOUBLE, 0, NULL, "Length", "lf", 2.5, "mm", "  \n", NULL, "Length [2.5 mm] ? |defaulted|2.5"),
    CALLS_READ_ROW(ASK, DOUBLE, 0, NULL, "Length", "lf", 2.5, "mm", "", NULL, "Length [2.5 mm] ? |ended|2.5"),
    CALLS_READ_ROW(ASK, DOUBLE, 0, NULL, "Length", "lf", 2.5, "mm", "0.5x\n", NULL,
                   "Length [2.5 mm] ? Length: text after the number; give one number\n|refused|2.5"),
    CALLS_READ_ROW(ASK, DOUBLE, 0, NULL, "Length", "lf", 0.5, "", "3\n", &calls_unit_range,
                   "Length [0.5] ? Length: out of range; give a number from 0 to 1\n|refused|0.5"),
    CALLS_READ_ROW(ASK, DOUBLE, 0, NULL, "Length", "lf", 2.5, "mm", "0,25\n", &calls_comma,
                   "Length [2,5 mm] ? |typed|0.25"),
    CALLS_READ_ROW(ASK, DOUBLE, 0, NULL, "Length", "lf", 2.5, "", "-1 E300\n", &calls_defaults,
                   "Length [2.5] ? |typed|-1e+300"),
    CALLS_READ_ROW(ASK, DOUBLE, 7, NULL, "Length", "q", 2.5, "", "3\n", NULL, "Length [cf ERROR\nVIN ERROR\n|failed|7"),
    CALLS_READ_ROW(ASK, NONE, 0, NULL, "Length", "lf", 2.5, "", "3\n", NULL, "Length [VIN ERROR\n|failed|null"),

    /* snvpr: the variable, its value, the name, the conversion text, the
     * buffer's size; what it writes, |the whole length */
    CALLS_SNVPR_ROW(DOUBLE, 0.0625, "Wall", "lf", 64, "Wall = 0.0625|13"),
    CALLS_SNVPR_ROW(DOUBLE, 0.0625, "Wall", "lf", 5, "Wall|13"),
    CALLS_SNVPR_ROW(DOUBLE, 0.0625, "Wall", "lf", 0, "|13"),
    CALLS_SNVPR_ROW(NONE, 0, "Wall", "lf", 64, "vpr ERROR\n|10"),

    /* snvin: the variable, its value, a text variable's text, the
     * conversion text, the text read, its length (0: all of it); |the bytes
     * taken, |the variable */
    CALLS_SNVIN_ROW(DOUBLE, 7, NULL, "lf", "1,500 mm", 0, "|5|1500"),
    CALLS_SNVIN_ROW(DOUBLE, 7, NULL, "lf", "0,25", 0, "|1|0"),
    CALLS_SNVIN_ROW(DOUBLE, 7, NULL, "lf", "  2.5 E6 mm", 0, "|8|2500000"),
    CALLS_SNVIN_ROW(DOUBLE, 7, NULL, "lf", "abc", 0, "|0|7"),
    CALLS_SNVIN_ROW(DOUBLE, 7, NULL, "q", "3", 0, "|0|7"),
    CALLS_SNVIN_ROW(INT16, 7, NULL, "d", "2500", 2, "|2|25"),
    CALLS_SNVIN_ROW(TEXT, 0, "abc", "s", "hello\nworld", 0, "|5|hello"),

    /* The _with forms: the rows of fvpr, fvin, snvpr and snvin with the
     * options last. A decimal comma shows and reads "1.234,5"; null options
     * and the defaults are the plain forms, and a range does not apply. */
    CALLS_FVPR_WITH_ROW(DOUBLE, 1234567.25, "D", "lf\n", &calls_comma, "D = 1.234.567,25\n"),
    CALLS_FVPR_WITH_ROW(DOUBLE, 0.000123456, "", "le mm", &calls_comma, "123,456 E-6 mm"),
    CALLS_FVPR_WITH_ROW(INT32, -1234567, "n", "ld", &calls_comma, "n = -1.234.567"),
    CALLS_FVPR_WITH_ROW(DOUBLE, 1234.5, "D", "lf", NULL, "D = 1,234.5"),
    CALLS_FVPR_WITH_ROW(DOUBLE, 1234.5, "D", "lf", &calls_defaults, "D = 1,234.5"),
    CALLS_FVPR_WITH_ROW(NONE, 0, "D", "lf", &calls_comma, "vpr ERROR\n"),
    CALLS_READ_ROW(FVIN_WITH, DOUBLE, 0, NULL, "Length", "lf", 2.5, "mm", "0,25\n", &calls_comma,
                   "Length [2,5 mm] ? |0.25"),
    CALLS_READ_ROW(FVIN_WITH, DOUBLE, 0, NULL, "Length", "lf", 2.5, "mm", "1.500,5\n", &calls_comma,
                   "Length [2,5 mm] ? |1500.5"),
    CALLS_READ_ROW(FVIN_WITH, DOUBLE, 0, NULL, "Length", "lf", 2.5, "mm", "0,25\n", NULL, "Length [2.5 mm] ? |0"),
    CALLS_READ_ROW(FVIN_WITH, DOUBLE, 0, NULL, "Length", "lf", 0.5, "", "3\n", &calls_unit_range, "Length [0.5] ? |3"),
    CALLS_SNVPR_WITH_ROW(DOUBLE, 1234.5, "Wall", "lf", 64, &calls_comma, "Wall = 1.234,5|14"),
    CALLS_SNVPR_WITH_ROW(DOUBLE, 1234.5, "Wall", "lf", 5, &calls_comma, "Wall|14"),
    CALLS_SNVPR_WITH_ROW(DOUBLE, 1234.5, "Wall", "lf", 64, NULL, "Wall = 1,234.5|14"),
    CALLS_SNVIN_WITH_ROW(DOUBLE, 7, "lf", "1.234,5 mm", 0, &calls_comma, "|7|1234.5"),
    CALLS_SNVIN_WITH_ROW(DOUBLE, 7, "lf", "0.25", 0, &calls_comma, "|1|0"),
    CALLS_SNVIN_WITH_ROW(DOUBLE, 7, "lf", "0,25", 0, NULL, "|1|0"),
    CALLS_SNVIN_WITH_ROW(INT16, 7, "d", "2.500", 0, &calls_comma, "|5|2500"),

    /* ask_line: the prompt, the line read, the buffer's size (0: none);
     * what it prints, |the answer, |the text */
    CALLS_ASK_LINE_ROW("Name? ", "two words\nnext\n", 40, "Name? |typed|two words"),
    CALLS_ASK_LINE_ROW("Name? ", "abcdef\r\n", 4, "Name? |typed|abc"),
    CALLS_ASK_LINE_ROW("Name? ", "\r\n", 40, "Name? |defaulted|"),
    CALLS_ASK_LINE_ROW("Name? ", "", 40, "Name? |ended|"),
    CALLS_ASK_LINE_ROW("100% %d ", "last", 40, "100% %d |typed|last"),
    CALLS_ASK_LINE_ROW("Name? ", "abc\n", 0, "Name? |typed|"),

    /* valueio_print and valueio_prompt: each type with its own text, where
     * a text for another type would show other bytes, other digits, or a
     * character. The name is "v". */
    CALLS_PRINT_ROW(PRINT, CHAR, 'Y', NULL, "v", NULL, "v = Y"),
    CALLS_PRINT_ROW(PRINT, INT8, -5, NULL, "v", NULL, "v = -5"),
    CALLS_PRINT_ROW(PRINT, UINT8, 200, NULL, "v", NULL, "v = 200"),
    CALLS_PRINT_ROW(PRINT, INT16, -1500, NULL, "v", NULL, "v = -1,500"),
    CALLS_PRINT_ROW(PRINT, UINT16, 65535, NULL, "v", NULL, "v = 65,535"),
    CALLS_PRINT_ROW(PRINT, INT32, -1234567, NULL, "v", NULL, "v = -1,234,567"),
    CALLS_PRINT_ROW(PRINT, UINT32, 4000000000.0, NULL, "v", NULL, "v = 4,000,000,000"),
    CALLS_PRINT_ROW(PRINT, FLOAT, 0.1, NULL, "v", NULL, "v = 0.1"),
    CALLS_PRINT_ROW(PRINT, DOUBLE, 0.0625, NULL, "v", NULL, "v = 0.0625"),
    CALLS_READ_ROW(PROMPT, CHAR, 0, NULL, "v", NULL, 'A', "", "Z\n", NULL, "v [A] ? |'Z'"),
    CALLS_READ_ROW(PROMPT, INT8, 0, NULL, "v", NULL, -5, "", "-128\n", NULL, "v [-5] ? |-128"),
    CALLS_READ_ROW(PROMPT, UINT8, 0, NULL, "v", NULL, 200, "", "300\n", NULL, "v [200] ? |44"),
    CALLS_READ_ROW(PROMPT, INT16, 0, NULL, "v", NULL, 1500, "", "-32,768\n", NULL, "v [1,500] ? |-32768"),
    CALLS_READ_ROW(PROMPT, UINT16, 0, NULL, "v", NULL, 65535, "", "65,536\n", NULL, "v [65,535] ? |0"),
    CALLS_READ_ROW(PROMPT, INT32, 0, NULL, "v", NULL, -1, "", "2,147,483,647\n", NULL, "v [-1] ? |2147483647"),
    CALLS_READ_ROW(PROMPT, UINT32, 0, NULL, "v", NULL, 4e9, "", "4,294,967,295\n", NULL,
                   "v [4,000,000,000] ? |4294967295"),
    CALLS_READ_ROW(PROMPT, FLOAT, 0, NULL, "v", NULL, 0.1, "mm", "0.1\n", NULL, "v [0.1 mm] ? |0.100000001"),
    CALLS_READ_ROW(PROMPT, DOUBLE, 0, NULL, "v", NULL, 2.5, "", "1,000 E-9\n", NULL, "v [2.5] ? |1e-06"),
};

union calls_variable {
  char c;
  int8_t i8;
  uint8_t u8;
  int16_t i16;
  uint16_t u16;
  int32_t i32;
  uint32_t u32;
  float f;
  double d;
  char text[40];
};

/* Appends to a text that has room for `size` bytes; what does not fit is cut. */
static void calls_append(char* text, size_t size, const char* format, ...) {
  const size_t used = strlen(text);
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text + used, size - used, format, arguments);
  va_end(arguments);
}

static void calls_set(union calls_variable* v, const struct calls_row* row) {
  memset(v, 0, sizeof *v);
  switch (row->type) {
    case CALLS_CHAR: v->c = (char)row->value; break;
    case CALLS_INT8: v->i8 = (int8_t)row->value; break;
    case CALLS_UINT8: v->u8 = (uint8_t)row->value; break;
    case CALLS_INT16: v->i16 = (int16_t)row->value; break;
    case CALLS_UINT16: v->u16 = (uint16_t)row->value; break;
    case CALLS_INT32: v->i32 = (int32_t)row->value; break;
    case CALLS_UINT32: v->u32 = (uint32_t)row->value; break;
    case CALLS_FLOAT: v->f = (float)row->value; break;
    case CALLS_DOUBLE: v->d = row->value; break;
    case CALLS_TEXT:
      if (row->held) strncpy(v->text, row->held, sizeof v->text - 1);
      break;
    case CALLS_NONE: break;
  }
}

/* The variable as printf shows it: all of a double's 15 digits, a float's 9. */
static void calls_append_variable(char* text, size_t size, const union calls_variable* v, enum calls_type type) {
  switch (type) {
    case CALLS_CHAR:
      if (v->c >= ' ' && v->c <= '~')
        calls_append(text, size, "'%c'", v->c);
      else
        calls_append(text, size, "%d", (int)v->c);
      break;
    case CALLS_INT8: calls_append(text, size, "%d", (int)v->i8); break;
    case CALLS_UINT8: calls_append(text, size, "%u", (unsigned)v->u8); break;
    case CALLS_INT16: calls_append(text, size, "%d", (int)v->i16); break;
    case CALLS_UINT16: calls_append(text, size, "%u", (unsigned)v->u16); break;
    case CALLS_INT32: calls_append(text, size, "%ld", (long)v->i32); break;
    case CALLS_UINT32: calls_append(text, size, "%lu", (unsigned long)v->u32); break;
    case CALLS_FLOAT: calls_append(text, size, "%.9g", (double)v->f); break;
    case CALLS_DOUBLE: calls_append(text, size, "%.15g", v->d); break;
    case CALLS_TEXT: calls_append(text, size, "%s", v->text); break;
    case CALLS_NONE: calls_append(text, size, "null"); break;
  }
}

static const char* calls_answer_name(int answer) {
  static const char* const names[] = {"typed", "defaulted", "refused", "ended", "failed"};
  return answer >= 0 && answer < 5 ? names[answer] : "no answer";
}

#ifdef CALL_PRINT
static void calls_print(const char* name, const union calls_variable* v, enum calls_type type) {
  switch (type) {
    case CALLS_CHAR: CALL_PRINT(name, &v->c); break;
    case CALLS_INT8: CALL_PRINT(name, &v->i8); break;
    case CALLS_UINT8: CALL_PRINT(name, &v->u8); break;
    case CALLS_INT16: CALL_PRINT(name, &v->i16); break;
    case CALLS_UINT16: CALL_PRINT(name, &v->u16); break;
    case CALLS_INT32: CALL_PRINT(name, &v->i32); break;
    case CALLS_UINT32: CALL_PRINT(name, &v->u32); break;
    case CALLS_FLOAT: CALL_PRINT(name, &v->f); break;
    case CALLS_DOUBLE: CALL_PRINT(name, &v->d); break;
    case CALLS_TEXT:
    case CALLS_NONE: printf("no typed print for this variable"); break;
  }
}
#endif

#ifdef CALL_PROMPT
static void calls_prompt(const struct calls_row* row, union calls_variable* v) {
  switch (row->type) {
    case CALLS_CHAR: CALL_PROMPT(row->name, &v->c, row->fallback, row->units); break;
    case CALLS_INT8: CALL_PROMPT(row->name, &v->i8, row->fallback, row->units); break;
    case CALLS_UINT8: CALL_PROMPT(row->name, &v->u8, row->fallback, row->units); break;
    case CALLS_INT16: CALL_PROMPT(row->name, &v->i16, row->fallback, row->units); break;
    case CALLS_UINT16: CALL_PROMPT(row->name, &v->u16, row->fallback, row->units); break;
    case CALLS_INT32: CALL_PROMPT(row->name, &v->i32, row->fallback, row->units); break;
    case CALLS_UINT32: CALL_PROMPT(row->name, &v->u32, row->fallback, row->units); break;
    case CALLS_FLOAT: CALL_PROMPT(row->name, &v->f, row->fallback, row->units); break;
    case CALLS_DOUBLE: CALL_PROMPT(row->name, &v->d, row->fallback, row->units); break;
    case CALLS_TEXT:
    case CALLS_NONE: printf("no typed prompt for this variable"); break;
  }
}
#endif

/* The files a run reads and writes, in the working directory and named
 * after the run, since the runs of each language go side by side. */
struct calls_files {
  char standard_in[256], standard_out[256], in[256], out[256];
};

static int calls_write(const char* path, const char* text) {
  FILE* f = fopen(path, "w");
  if (f == NULL) return 0;
  if (text) fputs(text, f);
  return fclose(f) == 0;
}

static void calls_read(const char* path, char* text, size_t size) {
  FILE* f = fopen(path, "r");
  size_t n = 0;
  if (f != NULL) {
    n = fread(text, 1, size - 1, f);
    fclose(f);
  }
  text[n] = '\0';
}

static int calls_uses_standard_streams(enum calls_op op) {
  return op == CALLS_CF || op == CALLS_VPR || op == CALLS_VIN || op == CALLS_PRINT || op == CALLS_PROMPT;
}

static int calls_stores(enum calls_op op) {
  return op == CALLS_VIN || op == CALLS_FVIN || op == CALLS_SNVIN || op == CALLS_ASK || op == CALLS_PROMPT ||
         op == CALLS_FVIN_WITH || op == CALLS_SNVIN_WITH;
}

/* Whether this language has the row's call. */
static int calls_available(enum calls_op op) {
  int available = 1;
#ifndef CALL_PRINT
  available = available && op != CALLS_PRINT;
#endif
#ifndef CALL_PROMPT
  available = available && op != CALLS_PROMPT;
#endif
  (void)op;
  return available;
}

/* Runs one row and writes its text into `result`. Returns 0 when its files
 * could not be made. */
static int calls_run_row(const struct calls_row* row, const struct calls_files* files, char* result, size_t size) {
  union calls_variable v;
  void* variable = row->type == CALLS_NONE ? NULL : (void*)&v;
  const int standard = calls_uses_standard_streams(row->op);
  char returned[128] = "";
  char printed[1024];
  char elsewhere[1024];
  char buffer[64] = "";
  FILE* in;
  FILE* out;
  size_t length;

  calls_set(&v, row);
  if (!calls_write(files->standard_in, standard ? row->input : "") ||
      !calls_write(files->in, standard ? "" : row->input) || !freopen(files->standard_in, "r", stdin) ||
      !freopen(files->standard_out, "w", stdout))
    return 0;
  in = fopen(files->in, "r");
  out = fopen(files->out, "w");
  if (in == NULL || out == NULL) {
    if (in) fclose(in);
    if (out) fclose(out);
    return 0;
  }

  switch (row->op) {
    case CALLS_CF: calls_append(returned, sizeof returned, "|%d", (int)CALL_CF(row->conversion)); break;
    case CALLS_NDIG: calls_append(returned, sizeof returned, "|%d", CALL_NDIG(variable, row->conversion)); break;
    case CALLS_VPR: CALL_VPR(row->name, variable, row->conversion); break;
    case CALLS_VIN: CALL_VIN(row->name, variable, row->conversion, row->fallback, row->units); break;
    case CALLS_FVPR: CALL_FVPR(out, row->name, variable, row->conversion); break;
    case CALLS_FVIN: CALL_FVIN(in, out, row->name, variable, row->conversion, row->fallback, row->units); break;
    case CALLS_SNVPR:
      length = CALL_SNVPR(row->size ? buffer : NULL, row->size, row->name, variable, row->conversion);
      calls_append(returned, sizeof returned, "|%lu", (unsigned long)length);
      break;
    case CALLS_SNVIN:
      length = row->size ? row->size : strlen(row->input);
      length = CALL_SNVIN(row->input, length, variable, row->conversion);
      calls_append(returned, sizeof returned, "|%lu", (unsigned long)length);
      break;
    case CALLS_ASK:
      calls_append(returned, sizeof returned, "|%s",
                   calls_answer_name(
                       CALL_ASK(in, out, row->name, variable, row->conversion, row->fallback, row->units, row->rules)));
      break;
    case CALLS_FVPR_WITH: CALL_FVPR_WITH(out, row->name, variable, row->conversion, row->rules); break;
    case CALLS_FVIN_WITH:
      CALL_FVIN_WITH(in, out, row->name, variable, row->conversion, row->fallback, row->units, row->rules);
      break;
    case CALLS_SNVPR_WITH:
      length = CALL_SNVPR_WITH(row->size ? buffer : NULL, row->size, row->name, variable, row->conversion, row->rules);
      calls_append(returned, sizeof returned, "|%lu", (unsigned long)length);
      break;
    case CALLS_SNVIN_WITH:
      length = row->size ? row->size : strlen(row->input);
      length = CALL_SNVIN_WITH(row->input, length, variable, row->conversion, row->rules);
      calls_append(returned, sizeof returned, "|%lu", (unsigned long)length);
      break;
    case CALLS_ASK_LINE: {
      char line[40] = "";
      const int answer = CALL_ASK_LINE(in, out, row->name, row->size ? line : NULL, row->size, row->rules);
      calls_append(returned, sizeof returned, "|%s|%s", calls_answer_name(answer), line);
      break;
    }
    case CALLS_PRINT:
#ifdef CALL_PRINT
      calls_print(row->name, &v, row->type);
#endif
      break;
    case CALLS_PROMPT:
#ifdef CALL_PROMPT
      calls_prompt(row, &v);
#endif
      break;
  }
  fflush(stdout);
  fclose(in);
  fclose(out);

  calls_read(files->standard_out, standard ? printed : elsewhere, sizeof printed);
  calls_read(files->out, standard ? elsewhere : printed, sizeof printed);
  result[0] = '\0';
  calls_append(result, size, "%s%s%s", printed, buffer, returned);
  if (calls_stores(row->op)) {
    calls_append(result, size, "|");
    calls_append_variable(result, size, &v, row->type);
  }
  if (elsewhere[0] != '\0') calls_append(result, size, " elsewhere: %s", elsewhere);
  return 1;
}

/* A text with its line ends and other controls made visible. */
static void calls_show(FILE* f, const char* text) {
  fputc('"', f);
  for (; *text; ++text) {
    if (*text == '\n')
      fputs("\\n", f);
    else if (*text == '\r')
      fputs("\\r", f);
    else if ((unsigned char)*text < ' ')
      fprintf(f, "\\x%02x", (unsigned)(unsigned char)*text);
    else
      fputc(*text, f);
  }
  fputc('"', f);
}

/* Runs every row, with its files named after `stem`; reports each row
 * that gives another text on stderr, and returns the exit status. */
static int calls_run(const char* language, const char* stem) {
  struct calls_files files;
  char result[2048];
  size_t i;
  int failed = 0;
  snprintf(files.standard_in, sizeof files.standard_in, "%s-stdin.txt", stem);
  snprintf(files.standard_out, sizeof files.standard_out, "%s-stdout.txt", stem);
  snprintf(files.in, sizeof files.in, "%s-in.txt", stem);
  snprintf(files.out, sizeof files.out, "%s-out.txt", stem);
  for (i = 0; i < sizeof calls_rows / sizeof calls_rows[0]; ++i) {
    const struct calls_row* row = &calls_rows[i];
    if (!calls_available(row->op)) continue;
    if (!calls_run_row(row, &files, result, sizeof result)) {
      fprintf(stderr, "%s: row %lu: the files named %s-* could not be made\n", language, (unsigned long)i, stem);
      failed = 1;
    } else if (strcmp(result, row->expected) != 0) {
      static const char* const ops[] = {"cf",        "ndig",       "vpr",        "vin",     "fvpr",   "fvin",
                                        "snvpr",     "snvin",      "ask",        "print",   "prompt", "fvpr_with",
                                        "fvin_with", "snvpr_with", "snvin_with", "ask_line"};
      fprintf(stderr, "%s: row %lu, %s with \"%s\": got ", language, (unsigned long)i, ops[row->op],
              row->conversion ? row->conversion : "");
      calls_show(stderr, result);
      fputs("\n  but the row expects ", stderr);
      calls_show(stderr, row->expected);
      fputc('\n', stderr);
      failed = 1;
    }
  }
  fclose(stdin);
  fclose(stdout);
  remove(files.standard_in);
  remove(files.standard_out);
  remove(files.in);
  remove(files.out);
  return failed;
}

#endif
