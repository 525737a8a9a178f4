// The public operations: each describes its conversion text once, then
// hands the description to the core with its streams or its buffer. The
// stdout and stdin forms are the stream forms on the standard streams.
#include "valueio/valueio.hpp"

#include <cstdio>

#include "precision.hpp"
#include "printer.hpp"
#include "prompter.hpp"
#include "valueio/detail/conversion.hpp"
#include "variable.hpp"

namespace valueio {

namespace detail {
namespace {

// A null text pointer reads as the empty text.
std::string_view text_of(const char* s) noexcept { return s ? std::string_view(s) : std::string_view(); }

}  // namespace
}  // namespace detail

signed char cf(const char* conversion) noexcept {
  const detail::Conversion c = detail::describe(detail::text_of(conversion));
  detail::PrintBuffer out(stdout);
  detail::report_invalid(out, c);
  detail::finish_print(out);
  return c.code;
}

int ndig(const void* value, const char* conversion) noexcept {
  const detail::Conversion c = detail::describe(detail::text_of(conversion));
  const bool floating = c.code == detail::kFloat || c.code == detail::kDouble;
  if (value == nullptr || !floating) return 0;
  return detail::round_trip_decimals(detail::load_floating(value, c.type()), c.code == detail::kFloat, c.float_letter);
}

void vpr(const char* name, const void* variable, const char* conversion) noexcept {
  vpr(stdout, name, variable, conversion);
}

void vin(const char* prompt, void* variable, const char* conversion, double fallback, const char* units) noexcept {
  vin(stdin, stdout, prompt, variable, conversion, fallback, units);
}

// The forms without options are those with the plain ones.

void vpr(std::FILE* out, const char* name, const void* variable, const char* conversion) noexcept {
  vpr(out, name, variable, conversion, options());
}

void vin(std::FILE* in, std::FILE* out, const char* prompt, void* variable, const char* conversion, double fallback,
         const char* units) noexcept {
  vin(in, out, prompt, variable, conversion, fallback, units, options());
}

std::size_t snvpr(char* buffer, std::size_t size, const char* name, const void* variable,
                  const char* conversion) noexcept {
  return snvpr(buffer, size, name, variable, conversion, options());
}

std::size_t snvin(const char* text, std::size_t length, void* variable, const char* conversion) noexcept {
  return snvin(text, length, variable, conversion, options());
}

void vpr(std::FILE* out, const char* name, const void* variable, const char* conversion, const options& opts) noexcept {
  detail::PrintBuffer text(out);
  detail::print_value(text, detail::text_of(name), variable, detail::describe(detail::text_of(conversion)),
                      opts.decimal);
  detail::finish_print(text);
}

std::size_t snvpr(char* buffer, std::size_t size, const char* name, const void* variable, const char* conversion,
                  const options& opts) noexcept {
  detail::PrintBuffer text(buffer, size);
  detail::print_value(text, detail::text_of(name), variable, detail::describe(detail::text_of(conversion)),
                      opts.decimal);
  return text.finish();
}

std::size_t snvin(const char* text, std::size_t length, void* variable, const char* conversion,
                  const options& opts) noexcept {
  const std::string_view line = text ? std::string_view(text, length) : std::string_view();
  return detail::read_value(line, variable, detail::describe(detail::text_of(conversion)), opts.decimal);
}

void vin(std::FILE* in, std::FILE* out, const char* prompt, void* variable, const char* conversion, double fallback,
         const char* units, const options& opts) noexcept {
  detail::prompt_value(in, out, detail::text_of(prompt), variable, detail::describe(detail::text_of(conversion)),
                       fallback, detail::text_of(units), opts.decimal);
}

answer ask(std::FILE* in, std::FILE* out, const char* prompt, void* variable, const char* conversion, double fallback,
           const char* units, const options& opts) noexcept {
  return detail::ask_value(in, out, detail::text_of(prompt), variable, detail::describe(detail::text_of(conversion)),
                           fallback, detail::text_of(units), opts);
}

}  // namespace valueio
