// The C names of the public operations: each is one call of its C++ form,
// so that C programs run the very code that C++ programs do.
#include <cstddef>
#include <cstring>
#include <optional>
#include <type_traits>

#include "valueio/valueio.h"
#include "valueio/valueio.hpp"

namespace {

// The C enumerators are the C++ answers' values, in their order.
static_assert(VALUEIO_TYPED == static_cast<int>(valueio::answer::typed));
static_assert(VALUEIO_DEFAULTED == static_cast<int>(valueio::answer::defaulted));
static_assert(VALUEIO_REFUSED == static_cast<int>(valueio::answer::refused));
static_assert(VALUEIO_ENDED == static_cast<int>(valueio::answer::ended));
static_assert(VALUEIO_FAILED == static_cast<int>(valueio::answer::failed));
static_assert(VALUEIO_INTERRUPTED == static_cast<int>(valueio::answer::interrupted));
static_assert(VALUEIO_FED_NOTHING == static_cast<int>(valueio::fed::nothing));
static_assert(VALUEIO_FED_TEXT == static_cast<int>(valueio::fed::text));
static_assert(VALUEIO_FED_ENTER == static_cast<int>(valueio::fed::enter));
static_assert(VALUEIO_FED_NOTICE == static_cast<int>(valueio::fed::notice));

// A C feed's take, called through the C++ feed, whose context is the C
// feed itself. C code throws nothing, so the call is noexcept as it stands.
valueio::fed take_c(void* context, char* text, std::size_t size, std::size_t* length) noexcept {
  const auto* c = static_cast<const valueio_feed*>(context);
  const valueio_fed what = c->take(c->context, text, size, length);
  return what >= VALUEIO_FED_NOTHING && what <= VALUEIO_FED_NOTICE ? static_cast<valueio::fed>(what)
                                                                   : valueio::fed::nothing;
}

// The C history and the C++ one are declared alike, and these say that
// they are laid out alike, so that a call can copy one into the other;
// the C++ one is trivially copyable, its initializers aside.
static_assert(std::is_trivially_copyable_v<valueio::history>);
static_assert(sizeof(valueio_history) == sizeof(valueio::history));
static_assert(offsetof(valueio_history, answers) == offsetof(valueio::history, answers));
static_assert(offsetof(valueio_history, count) == offsetof(valueio::history, count));
static_assert(offsetof(valueio_history, next) == offsetof(valueio::history, next));
static_assert(sizeof(valueio_history::answers) == sizeof(valueio::history::answers));

// The C struct has the C++ one's fields, copied one by one, so that
// neither depends on the other's layout.
valueio::options from_c(const valueio_options* c) noexcept {
  valueio::options o;
  if (c == nullptr) return o;
  o.min = c->min;
  o.max = c->max;
  o.attempts = c->attempts;
  o.decimal = c->decimal;
  o.edit = c->edit != 0;
  return o;
}

// The options of one call that may edit. The two histories are two types,
// so the call works on a copy of the caller's, given back after it, rather
// than on one type read through the other; the copy is made only when the
// answer may be edited, and lives on the stack.
class EditingOptions {
 public:
  explicit EditingOptions(const valueio_options* c) noexcept : options_(from_c(c)) {
    if (c == nullptr || c->edit == 0 || c->history == nullptr) return;
    caller_ = c->history;
    std::memcpy(static_cast<void*>(&copy_.emplace()), caller_, sizeof *caller_);
    options_.history = &*copy_;
  }
  EditingOptions(const EditingOptions&) = delete;
  EditingOptions& operator=(const EditingOptions&) = delete;
  ~EditingOptions() {
    if (caller_ != nullptr) std::memcpy(caller_, &*copy_, sizeof *caller_);
  }
  operator const valueio::options&() const noexcept { return options_; }

 private:
  valueio::options options_;
  valueio_history* caller_ = nullptr;
  std::optional<valueio::history> copy_;
};

}  // namespace

extern "C" {

valueio_options valueio_default_options(void) noexcept {
  const valueio::options o;
  valueio_options c;
  c.min = o.min;
  c.max = o.max;
  c.attempts = o.attempts;
  c.decimal = o.decimal;
  c.edit = o.edit ? 1 : 0;
  c.history = nullptr;
  return c;
}

signed char valueio_cf(const char* conversion) noexcept { return valueio::cf(conversion); }

int valueio_ndig(const void* value, const char* conversion) noexcept { return valueio::ndig(value, conversion); }

void valueio_vpr(const char* name, const void* variable, const char* conversion) noexcept {
  valueio::vpr(name, variable, conversion);
}

void valueio_vin(const char* prompt, void* variable, const char* conversion, double fallback,
                 const char* units) noexcept {
  valueio::vin(prompt, variable, conversion, fallback, units);
}

void valueio_fvpr(FILE* out, const char* name, const void* variable, const char* conversion) noexcept {
  valueio::vpr(out, name, variable, conversion);
}

void valueio_fvin(FILE* in, FILE* out, const char* prompt, void* variable, const char* conversion, double fallback,
                  const char* units) noexcept {
  valueio::vin(in, out, prompt, variable, conversion, fallback, units);
}

size_t valueio_snvpr(char* buffer, size_t size, const char* name, const void* variable,
                     const char* conversion) noexcept {
  return valueio::snvpr(buffer, size, name, variable, conversion);
}

size_t valueio_snvin(const char* text, size_t length, void* variable, const char* conversion) noexcept {
  return valueio::snvin(text, length, variable, conversion);
}

void valueio_fvpr_with(FILE* out, const char* name, const void* variable, const char* conversion,
                       const valueio_options* options) noexcept {
  valueio::vpr(out, name, variable, conversion, from_c(options));
}

void valueio_fvin_with(FILE* in, FILE* out, const char* prompt, void* variable, const char* conversion, double fallback,
                       const char* units, const valueio_options* options) noexcept {
  valueio::vin(in, out, prompt, variable, conversion, fallback, units, EditingOptions(options));
}

size_t valueio_snvpr_with(char* buffer, size_t size, const char* name, const void* variable, const char* conversion,
                          const valueio_options* options) noexcept {
  return valueio::snvpr(buffer, size, name, variable, conversion, from_c(options));
}

size_t valueio_snvin_with(const char* text, size_t length, void* variable, const char* conversion,
                          const valueio_options* options) noexcept {
  return valueio::snvin(text, length, variable, conversion, from_c(options));
}

valueio_answer valueio_ask(FILE* in, FILE* out, const char* prompt, void* variable, const char* conversion,
                           double fallback, const char* units, const valueio_options* options) noexcept {
  const valueio::answer a =
      valueio::ask(in, out, prompt, variable, conversion, fallback, units, EditingOptions(options));
  return static_cast<valueio_answer>(a);
}

valueio_answer valueio_ask_line(FILE* in, FILE* out, const char* prompt, char* buffer, size_t size,
                                const valueio_options* options) noexcept {
  return static_cast<valueio_answer>(valueio::ask_line(in, out, prompt, buffer, size, EditingOptions(options)));
}

valueio_answer valueio_ask_line_fed(FILE* in, FILE* out, const char* prompt, char* buffer, size_t size,
                                    const valueio_options* options, const valueio_feed* source) noexcept {
  valueio::feed fed;
  if (source != nullptr && source->take != nullptr) {
    fed.handle = source->handle;
    fed.take = take_c;
    fed.context = const_cast<valueio_feed*>(source);
  }
  return static_cast<valueio_answer>(valueio::ask_line(in, out, prompt, buffer, size, EditingOptions(options), fed));
}

}  // extern "C"
