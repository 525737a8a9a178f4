// The table of calls.h over the C++ forms of valueio.hpp: the C-style
// forms, and the typed forms with the variable's own text where C has its
// _Generic forms. Run as `calls_test_cpp STEM`: its files are named after
// STEM.
#include <cstdio>

#include "valueio/valueio.hpp"

struct calls_rules;
static int cpp_ask(std::FILE* in, std::FILE* out, const char* prompt, void* variable, const char* conversion,
                   double fallback, const char* units, const calls_rules* rules);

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
  cpp_ask(in, out, prompt, variable, conversion, fallback, units, rules)
#define CALL_PRINT(name, pointer) valueio::vpr(name, *(pointer))
#define CALL_PROMPT(prompt, pointer, fallback, units) valueio::vin(prompt, *(pointer), fallback, units)

#include "calls.h"

// A row's rules as options: none, and the defaults, as default options.
static int cpp_ask(std::FILE* in, std::FILE* out, const char* prompt, void* variable, const char* conversion,
                   double fallback, const char* units, const calls_rules* rules) {
  valueio::options options;
  if (rules != nullptr && rules != &calls_defaults) {
    options.min = rules->min;
    options.max = rules->max;
    options.attempts = rules->attempts;
    options.decimal = rules->decimal;
  }
  return static_cast<int>(valueio::ask(in, out, prompt, variable, conversion, fallback, units, options));
}

int main(int argc, char** argv) { return calls_run("C++", argc > 1 ? argv[1] : "calls-cpp"); }
