// The printer. A print is formed in two steps: the number or text that
// the type code and the directive make, in parts that point at its digits;
// then the name, the literal text and the field, laid out once, straight
// into one PrintBuffer, with the engineering form's and the grouping's
// changes made as the digits go down.
#include "printer.hpp"

#include <cmath>
#include <cstdint>

#include "engineering.hpp"
#include "format.hpp"
#include "platform.hpp"
#include "precision.hpp"
#include "variable.hpp"

namespace valueio::detail {

namespace {

// ---------------------------------------------------------------- value text

// What vpr prints after the name: literal text, the field, literal text,
// and whether a newline follows. The engineering form puts its text in the
// field and the text after the conversion letter in `after`.
struct ValueText {
  std::string_view before;
  Formatted field;
  FixedNumber fixed;      // a float or double at its own precision, or in engineering form
  bool is_fixed = false;  // the field is `fixed`, which takes no width
  std::string_view after;
  bool newline = false;
};

void form_integer(Formatted& out, Code code, const void* variable, const Directive& d) noexcept {
  long long value = 0;
  switch (code) {
    case kChar: value = load<signed char>(variable); break;
    case kInt8: value = load<std::int8_t>(variable); break;
    case kUint8: value = load<std::uint8_t>(variable); break;
    case kInt16: value = load<std::int16_t>(variable); break;
    case kUint16: value = load<std::uint16_t>(variable); break;
    case kInt32: value = load<std::int32_t>(variable); break;
    case kUint32: value = load<std::uint32_t>(variable); break;
    case kText:
    case kFloat:
    case kDouble: return;  // formed by their own steps
  }
  // Every narrower type is promoted to int, which o u x X read as unsigned.
  format_integer(out, value, static_cast<unsigned>(value), d);
}

// The engineering form replaces the whole value text, takes no width, and
// keeps only the text after the conversion letter.
void to_engineering(ValueText& text, const Conversion& c, double value, bool as_float) noexcept {
  format_engineering(text.fixed, value, as_float);
  text.is_fixed = true;
  text.before = {};
  text.after = c.after_letter;
  text.newline = c.engineering_adds_newline;
}

// A float or double at its own precision in fixed notation, the common
// case, from the digits its precision is found with, taken once: none when
// the text asks for anything else, or the value is too small or too large
// for the expansion.
bool form_own_fixed(FixedNumber& n, const Conversion& c, const void* variable) noexcept {
  const char letter = c.directive.letter;
  if (!c.round_trip || (letter != 'f' && letter != 'F') || c.engineering_form != EngineeringForm::kNever) return false;
  const bool as_float = c.type() == kFloat;
  const double value = load_floating(variable, c.type());
  const double magnitude = std::fabs(value);
  if (!(magnitude >= FixedPoint::kLeast && magnitude < FixedPoint::kBound)) return false;
  expand(n.digits, magnitude);
  n.decimals = round_trip_decimals(n.digits, value, as_float);
  n.negative = std::signbit(value);
  n.exponent = {};
  return true;
}

// Any other float or double. Where the engineering form is sure to apply,
// no other text is made; only g and G have to be formed to be told. A
// value shown at its own precision under g is formed from its shortest
// digits, taken once for the precision and the text. Infinities and NaN
// stay as printed.
void form_floating(ValueText& text, const Conversion& c, const void* variable) noexcept {
  const bool as_float = c.type() == kFloat;
  const double value = load_floating(variable, c.type());
  const bool finite = std::isfinite(value);
  if (finite && c.engineering_form == EngineeringForm::kAlways) return to_engineering(text, c, value, as_float);

  const char letter = c.directive.letter;
  const double magnitude = std::fabs(value);
  bool exponent = false;
  if (c.round_trip && (letter == 'g' || letter == 'G') && finite && value != 0) {
    const Shortest s = shortest_digits(magnitude, as_float);
    exponent = format_general(text.field, s, value, as_float, round_trip_decimals(s, value, as_float, letter));
  } else {
    Directive d = c.directive;
    if (c.round_trip) d.precision = round_trip_decimals(value, as_float, letter);
    exponent = format_floating(text.field, value, d);
  }
  if (finite && exponent && c.engineering_form == EngineeringForm::kIfExponentPrinted)
    to_engineering(text, c, value, as_float);
}

void form_value_text(ValueText& text, const Conversion& c, const void* variable) noexcept {
  text.before = c.literal_before;
  text.after = c.literal_after;
  text.newline = c.adds_newline;
  const Code code = c.type();
  switch (code) {
    case kText: {
      const char* s = static_cast<const char*>(variable);
      format_text(text.field, std::string_view(s, text_length(s)), c.directive);
      break;
    }
    case kFloat:
    case kDouble: form_floating(text, c, variable); break;
    case kChar:
    case kInt8:
    case kUint8:
    case kInt16:
    case kUint16:
    case kInt32:
    case kUint32: form_integer(text.field, code, variable, c.directive); break;
  }
  // Only a character or a text can bring its own newline.
  if (text.newline && (code == kChar || code == kText) &&
      text.field.number.integer.find('\n') != std::string_view::npos)
    text.newline = false;
}

}  // namespace

// ---------------------------------------------------------------- the printer

void report_invalid(PrintBuffer& out, const Conversion& conversion) noexcept {
  if (!conversion.valid()) out.put("cf ERROR\n");
}

void print_value(PrintBuffer& out, std::string_view name, const void* variable, const Conversion& conversion,
                 char decimal) noexcept {
  report_invalid(out, conversion);
  if (!conversion.valid() || variable == nullptr) return out.put("vpr ERROR\n");

  Layout layout;
  layout.grouped = conversion.grouped;
  layout.comma = decimal == ',';
  const auto put_name = [&] {
    if (!name.empty()) {
      out.put(name);
      out.put(" = ");
    }
  };
  const auto put_after = [&](std::string_view after, bool newline) {
    if (!after.empty()) out.put_literal(after);
    if (newline) out.put('\n');
  };

  // The common case on its own: no other text is formed for it.
  FixedNumber own;
  if (form_own_fixed(own, conversion, variable)) {
    put_name();  // a text without '%' has no literal text before the value
    out.commit(put_fixed(out.room(kFieldCapacity), own, layout));
    return put_after(conversion.literal_after, conversion.adds_newline);
  }

  ValueText text;
  form_value_text(text, conversion, variable);
  put_name();
  if (!text.before.empty()) out.put_literal(text.before);
  char* field = out.room(kFieldCapacity);
  if (text.is_fixed) {
    out.commit(put_fixed(field, text.fixed, layout));
  } else {
    layout.width = static_cast<std::size_t>(conversion.directive.width);
    layout.left = conversion.directive.has(Directive::kMinus);
    out.commit(lay_out(field, text.field.number, layout));
  }
  put_after(text.after, text.newline);
}

void finish_print(PrintBuffer& out) noexcept {
  out.finish();
  if (flushes_each_print(out.stream())) std::fflush(out.stream());
}

}  // namespace valueio::detail
