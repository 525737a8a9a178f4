// The table of calls.h over the C++ forms of valueio.hpp: the C-style
// forms, and the typed forms with the variable's own text where C has its
// _Generic forms. Run as `calls_test_cpp STEM`: its files are named after
// STEM.
#include <cstdio>

#include "valueio/valueio.hpp"

struct calls_rules;
static valueio::options cpp_options(const calls_rules* rules);

#define CALL_CF(conversion) valueio::cf(conversion)
#define CALL_NDIG(value, conversion) valueio::ndig(value, conversion)
#define CALL_VPR(name, variable, conversion) valueio::vpr(name, variable, conversion)
#define CALL_VIN(prompt, variable, conversion, fallback, units) \
  valueio::vin(prompt, variable, conversion, fallback, units)
#define CALL_FVPR(out, name, variable, conversion) valueio::vpr(out, name, variable, conversion)
#define CALL_FVIN(in, out, prompt, variable, conversion, fallback, units) \
  valueio::vin(in, out, prompt, variable, conversion, fallback, units)
#define CALL_SNVPR(buffer, size, name, variable, conversion) valueio::snvpr(buffer, size, name, variable, conversion)
#define CALL_SNVIN(text, length, variable, conversion) valueio::snvin(text, length, variable, conversion)
#define CALL_ASK(in, out, prompt, variable, conversion, fallback, units, rules) \
  static_cast<int>(valueio::ask(in, out, prompt, variable, conversion, fallback, units, cpp_options(rules)))
#define CALL_FVPR_WITH(out, name, variable, conversion, rules) \
  valueio::vpr(out, name, variable, conversion, cpp_options(rules))
#define CALL_FVIN_WITH(in, out, prompt, variable, conversion, fallback, units, rules) \
  valueio::vin(in, out, prompt, variable, conversion, fallback, units, cpp_options(rules))
#define CALL_SNVPR_WITH(buffer, size, name, variable, conversion, rules) \
  valueio::snvpr(buffer, size, name, variable, conversion, cpp_options(rules))
#define CALL_SNVIN_WITH(text, length, variable, conversion, rules) \
  valueio::snvin(text, length, variable, conversion, cpp_options(rules))
#define CALL_ASK_LINE(in, out, prompt, buffer, size, rules) \
  static_cast<int>(valueio::ask_line(in, out, prompt, buffer, size, cpp_options(rules)))
#define CALL_PRINT(name, pointer) valueio::vpr(name, *(pointer))
#define CALL_PROMPT(prompt, pointer, fallback, units) valueio::vin(prompt, *(pointer), fallback, units)

#include "calls.h"

// A row's rules as options: none, and the defaults, as default options.
static valueio::options cpp_options(const calls_rules* rules) {
  valueio::options options;
  if (rules != nullptr && rules != &calls_defaults) {
    options.min = rules->min;
    options.max = rules->max;
    options.attempts = rules->attempts;
    options.decimal = rules->decimal;
  }
  return options;
}

int main(int argc, char** argv) { return calls_run("C++", argc > 1 ? argv[1] : "calls-cpp"); }
