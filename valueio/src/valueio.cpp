// The public operations: each describes its conversion text once, then
// hands the description to the core with its streams or its buffer; the
// typed forms hand theirs, made by the compiler, to the same core. The
// stdout and stdin forms are the stream forms on the standard streams.
#include "valueio/valueio.hpp"

#include <cstdio>
#include <type_traits>

#include "known_texts.hpp"
#include "precision.hpp"
#include "printer.hpp"
#include "prompter.hpp"
#include "reader.hpp"
#include "valueio/detail/conversion.hpp"
#include "variable.hpp"

namespace valueio {

namespace detail {
namespace {

// A null text pointer reads as the empty text.
std::string_view text_of(const char* s) noexcept { return s ? std::string_view(s) : std::string_view(); }

}  // namespace

// The letters of conversion texts as tables, for the one pass that finds
// a text's type code with a load a byte: what each byte adds to a scan's
// letters seen, and the type code of each set of letters seen.
struct Letters {
  unsigned char seen_of[256];
  signed char code_of[Scan::kLong * 2];
};
constexpr Letters letters() noexcept {
  Letters table{};
  for (int ch = 0; ch < 256; ++ch) table.seen_of[ch] = static_cast<unsigned char>(seen_of(static_cast<char>(ch)));
  for (unsigned seen = 0; seen < Scan::kLong * 2; ++seen) {
    Scan s;
    s.seen = seen;
    table.code_of[seen] = code_of(s);
  }
  return table;
}
inline constexpr Letters kLetters = letters();
static_assert(kLetters.code_of[Scan::kLong | Scan::kFloating] == kDouble);

// Hands `body` the description of a C-style form's text: a known one as
// the compiler made it, any other described now.
template <class Body>
auto with_description(const char* text, Body body) noexcept {
  if (const Conversion* known = known_description(text)) return body(*known);
  return body(describe(text_of(text)));
}

}  // namespace detail

signed char cf(const char* conversion) noexcept {
  return detail::with_description(conversion, [](const detail::Conversion& c) noexcept {
    detail::PrintBuffer out(stdout);
    detail::report_invalid(out, c);
    detail::finish_print(out);
    return c.code;
  });
}

int ndig(const void* value, const char* conversion) noexcept {
  return detail::with_description(conversion, [value](const detail::Conversion& c) noexcept {
    const bool floating = c.code == detail::kFloat || c.code == detail::kDouble;
    if (value == nullptr || !floating) return 0;
    return detail::round_trip_decimals(detail::load_floating(value, c.type()), c.code == detail::kFloat,
                                       c.float_letter);
  });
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
  return snvin(text, length, variable, conversion, detail::kDefaultOptions);
}

// The C-style forms describe their text once, when the call runs, unless
// it is known beforehand.

void vpr(std::FILE* out, const char* name, const void* variable, const char* conversion, const options& opts) noexcept {
  detail::with_description(
      conversion, [&](const detail::Conversion& c) noexcept { detail::vpr_described(out, name, variable, c, opts); });
}

std::size_t snvpr(char* buffer, std::size_t size, const char* name, const void* variable, const char* conversion,
                  const options& opts) noexcept {
  return detail::with_description(conversion, [&](const detail::Conversion& c) noexcept {
    return detail::snvpr_described(buffer, size, name, variable, c, opts);
  });
}

// Reading asks of a text only its type code, which its letters give: one
// pass up to its NUL finds it, with no description made and no look-up.
std::size_t snvin(const char* text, std::size_t length, void* variable, const char* conversion,
                  const options& opts) noexcept {
  unsigned seen = 0;
  for (const unsigned char* at = reinterpret_cast<const unsigned char*>(conversion); at != nullptr && *at != 0; ++at)
    seen |= detail::kLetters.seen_of[*at];
  return detail::snvin_coded(text, length, variable, detail::kLetters.code_of[seen], opts);
}

void vin(std::FILE* in, std::FILE* out, const char* prompt, void* variable, const char* conversion, double fallback,
         const char* units, const options& opts) noexcept {
  detail::with_description(conversion, [&](const detail::Conversion& c) noexcept {
    detail::vin_described(in, out, prompt, variable, c, fallback, units, opts);
  });
}

answer ask(std::FILE* in, std::FILE* out, const char* prompt, void* variable, const char* conversion, double fallback,
           const char* units, const options& opts) noexcept {
  return detail::with_description(conversion, [&](const detail::Conversion& c) noexcept {
    return detail::ask_described(in, out, prompt, variable, c, fallback, units, opts);
  });
}

answer ask_line(std::FILE* in, std::FILE* out, const char* prompt, char* buffer, std::size_t size,
                const options& opts) noexcept {
  return detail::ask_line_value(in, out, detail::text_of(prompt), buffer, buffer ? size : 0, opts);
}

answer ask_line(std::FILE* in, std::FILE* out, const char* prompt, char* buffer, std::size_t size, const options& opts,
                const feed& source) noexcept {
  return detail::ask_line_value(in, out, detail::text_of(prompt), buffer, buffer ? size : 0, opts, &source);
}

// The core, on a description: from the C-style forms, or from the typed
// forms with one the compiler made.

namespace detail {

void vpr_described(std::FILE* out, const char* name, const void* variable, const Conversion& conversion,
                   const options& opts) noexcept {
  PrintBuffer text(out);
  print_value(text, text_of(name), variable, conversion, opts.decimal);
  finish_print(text);
}

std::size_t snvpr_described(char* buffer, std::size_t size, const char* name, const void* variable,
                            const Conversion& conversion, const options& opts) noexcept {
  PrintBuffer text(buffer, size);
  print_value(text, text_of(name), variable, conversion, opts.decimal);
  return text.finish();
}

std::size_t snvin_described(const char* text, std::size_t length, void* variable, const Conversion& conversion,
                            const options& opts) noexcept {
  return snvin_coded(text, length, variable, conversion.code, opts);
}

namespace {

// A float or double that the text holds as a plain decimal, which most
// texts are, stored straight from the text's bytes; any other text the
// general way, which then needs nothing but the text and the variable.
template <class T>
std::size_t read_floating(std::string_view text, void* variable) noexcept {
  T value;
  if (const std::size_t taken = read_plain_text(text, value)) {
    store(variable, value);
    return taken;
  }
  return read_value(text, variable, std::is_same_v<T, float> ? kFloat : kDouble);
}

}  // namespace

// The plain decimals that most texts are go straight to the reader of
// plain decimals, with no other layer between; every other type, and a
// decimal comma, take the general way.
std::size_t snvin_coded(const char* text, std::size_t length, void* variable, signed char code,
                        const options& opts) noexcept {
  const std::string_view line = text ? std::string_view(text, length) : std::string_view();
  if (variable != nullptr && opts.decimal != ',') {
    if (code == kDouble) return read_floating<double>(line, variable);
    if (code == kFloat) return read_floating<float>(line, variable);
  }
  return read_value(line, variable, code, opts.decimal);
}

void vin_described(std::FILE* in, std::FILE* out, const char* prompt, void* variable, const Conversion& conversion,
                   double fallback, const char* units, const options& opts) noexcept {
  prompt_value(in, out, text_of(prompt), variable, conversion, fallback, text_of(units), opts);
}

answer ask_described(std::FILE* in, std::FILE* out, const char* prompt, void* variable, const Conversion& conversion,
                     double fallback, const char* units, const options& opts) noexcept {
  return ask_value(in, out, text_of(prompt), variable, conversion, fallback, text_of(units), opts);
}

}  // namespace detail

}  // namespace valueio
