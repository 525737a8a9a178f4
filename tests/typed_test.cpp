// The typed forms, the stream forms and the buffer form: each prints what
// the C-style vpr prints, on any stream or into any buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "printed.hpp"
#include "streams.hpp"
#include "valueio/valueio.hpp"

namespace {

using testing_streams::InputFile;
using testing_streams::OutputFile;
using testing_variables::Variable;

// What a typed vpr prints on a temporary file, held up against what the
// typed snvpr writes into a buffer: the two forms must agree. The helper
// takes the checked text itself, so that a literal is checked where the
// test writes it.
std::string agreed(const std::string& printed, const char* buffered) {
  EXPECT_EQ(printed, buffered) << "vpr and snvpr differ";
  return printed;
}

template <class T>
requires(!std::is_array_v<T>) std::string
    typed_printed(T& variable, valueio::conversion_for<std::remove_cv_t<T>> conversion) {
  OutputFile out;
  valueio::vpr(out.get(), "v", variable, conversion);
  char buffer[128];
  valueio::snvpr(buffer, sizeof buffer, "v", variable, conversion);
  return agreed(out.text(), buffer);
}
template <std::size_t N, class Conversion>
std::string typed_printed(const char (&variable)[N], Conversion conversion) {
  OutputFile out;
  valueio::vpr(out.get(), "v", variable, conversion);
  char buffer[128];
  valueio::snvpr(buffer, sizeof buffer, "v", variable, conversion);
  return agreed(out.text(), buffer);
}

template <class T>
std::string own_printed(T& variable) {
  OutputFile out;
  valueio::vpr(out.get(), "v", variable);
  char buffer[128];
  valueio::snvpr(buffer, sizeof buffer, "v", variable);
  return agreed(out.text(), buffer);
}

// Every type, with a literal text and with its own text.
TEST(Typed, PrintsEveryType) {
  char c = 'Y';
  std::int8_t i8 = -5;
  std::uint8_t u8 = 200;
  std::int16_t i16 = -1234;
  std::uint16_t u16 = 65535;
  std::int32_t i32 = 12345678;
  std::uint32_t u32 = 3000000000u;
  float f = 1234.5f;
  double d = 0.000123456;
  char text[40] = "abc";
  EXPECT_EQ(typed_printed(c, "c"), "v = Y");
  EXPECT_EQ(typed_printed(i8, "hd"), "v = -5");
  EXPECT_EQ(typed_printed(u8, "%04hu"), "v = 0200");
  EXPECT_EQ(typed_printed(i16, "d mm"), "v = -1,234 mm");
  EXPECT_EQ(typed_printed(u16, "u"), "v = 65,535");
  EXPECT_EQ(typed_printed(i32, "ld\n"), "v = 12,345,678\n");
  EXPECT_EQ(typed_printed(u32, "lu"), "v = 3,000,000,000");
  EXPECT_EQ(typed_printed(f, "f"), "v = 1,234.5");
  EXPECT_EQ(typed_printed(d, "le"), "v = 123.456 E-6");
  EXPECT_EQ(typed_printed(text, "%-5s|"), "v = abc  |");

  EXPECT_EQ(own_printed(c), "v = Y");
  EXPECT_EQ(own_printed(i8), "v = -5");
  EXPECT_EQ(own_printed(u8), "v = 200");
  EXPECT_EQ(own_printed(i16), "v = -1,234");
  EXPECT_EQ(own_printed(u16), "v = 65,535");
  EXPECT_EQ(own_printed(i32), "v = 12,345,678");
  EXPECT_EQ(own_printed(u32), "v = 3,000,000,000");
  EXPECT_EQ(own_printed(f), "v = 1,234.5");
  EXPECT_EQ(own_printed(d), "v = 0.000123456");
  EXPECT_EQ(own_printed(text), "v = abc");

  const double fixed = 2.5;  // a const variable prints too
  EXPECT_EQ(own_printed(fixed), testing_printed::printed("v", Variable::of(2.5), "lf"));
}

// A literal text is described by the compiler: the description a typed
// call hands the library is a constant, and the same as the run-time one.
TEST(Typed, ALiteralTextIsDescribedAtCompileTime) {
  constexpr valueio::conversion_for<double> own = valueio::conversion_for<double>::own();
  static_assert(own.description().round_trip && own.description().directive.letter == 'f');
  constexpr valueio::conversion_for<double> literal("%.2le mm");
  static_assert(literal.description().engineering_form == valueio::detail::EngineeringForm::kAlways);
  static_assert(literal.description().after_letter == " mm");
  constexpr valueio::conversion_for<std::int16_t> grouped("%8d|");
  static_assert(grouped.description().grouped && grouped.description().directive.width == 8);
  static_assert(grouped.description().literal_after == "|");
  const valueio::conversion_for<std::int16_t> at_run_time(valueio::runtime("%8d|"));
  EXPECT_EQ(at_run_time.description().literal_after, grouped.description().literal_after);
  EXPECT_EQ(at_run_time.description().directive.width, grouped.description().directive.width);
}

// A text known only at run time is checked when the call runs: one that
// names another type prints the ERROR line and touches nothing.
TEST(Typed, ARuntimeTextThatNamesAnotherTypeIsRefused) {
  double d = 1.5;
  EXPECT_EQ(typed_printed(d, valueio::runtime("lf")), "v = 1.5");
  EXPECT_EQ(typed_printed(d, valueio::runtime("d")), "vpr ERROR\n");
  EXPECT_EQ(typed_printed(d, valueio::runtime("s")), "vpr ERROR\n");  // a text would be read from a double
  EXPECT_EQ(typed_printed(d, valueio::runtime("x")), "cf ERROR\nvpr ERROR\n");
  EXPECT_EQ(typed_printed(d, valueio::runtime(nullptr)), "cf ERROR\nvpr ERROR\n");
  std::uint16_t u = 65535;
  EXPECT_EQ(typed_printed(u, valueio::runtime("d")), "vpr ERROR\n");  // signedness counts, or it prints -1
  char text[40] = "abc";
  EXPECT_EQ(typed_printed(text, valueio::runtime("s")), "v = abc");
  EXPECT_EQ(typed_printed(text, valueio::runtime("d")), "vpr ERROR\n");
  EXPECT_EQ(typed_printed(text, valueio::runtime("lf")), "vpr ERROR\n");
  EXPECT_EQ(typed_printed(text, "lf"), "vpr ERROR\n");  // a char array's text is checked when the call runs
}

// vin refuses the same texts before it reads: the answer stays for the
// next question and the variable keeps its value.
TEST(Typed, VinRefusesARuntimeTextThatNamesAnotherType) {
  {
    InputFile in("42\n");
    OutputFile out;
    std::int16_t count = 7;
    valueio::vin(in.get(), out.get(), "Count", count, valueio::runtime("lf"), 1, "");
    EXPECT_EQ(out.text(), "Count [VIN ERROR\n");
    EXPECT_EQ(count, 7);
    EXPECT_EQ(in.rest(), "42\n");
  }
  struct Case {
    const char* what;
    void (*ask)(std::FILE* in, std::FILE* out, char (&name)[40]);
    const char* printed;
    const char* stored;
    const char* unread;
  };
  const Case cases[] = {
      {"a runtime text that names a text",
       [](std::FILE* in, std::FILE* out, char(&name)[40]) {
         valueio::vin(in, out, "Name", name, valueio::runtime("s"), 0, "");
       },
       "Name [abc] ? ", "xyz", ""},
      {"a runtime text that names a double",
       [](std::FILE* in, std::FILE* out, char(&name)[40]) {
         valueio::vin(in, out, "Name", name, valueio::runtime("lf"), 0, "");
       },
       "Name [VIN ERROR\n", "abc", "xyz\n"},
      {"a literal text that names an integer",
       [](std::FILE* in, std::FILE* out, char(&name)[40]) { valueio::vin(in, out, "Name", name, "d", 0, ""); },
       "Name [VIN ERROR\n", "abc", "xyz\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputFile in("xyz\n");
    OutputFile out;
    char name[40] = "abc";
    c.ask(in.get(), out.get(), name);
    EXPECT_EQ(out.text(), c.printed);
    EXPECT_STREQ(name, c.stored);
    EXPECT_EQ(in.rest(), c.unread);
  }
}

// A char array shorter than the 39 characters the library reads shows at
// most its own characters, terminated or not.
TEST(Typed, AShortTextArrayIsNeverReadPastItsEnd) {
  const char unterminated[3] = {'x', 'y', 'z'};
  const char terminated[8] = "ab";
  const char full[50] = "0123456789012345678901234567890123456789012345678";
  EXPECT_EQ(typed_printed(unterminated, "s"), "v = xyz");
  EXPECT_EQ(own_printed(terminated), "v = ab");
  EXPECT_EQ(own_printed(full), "v = " + std::string(full, 39));
  EXPECT_EQ(own_printed("literal"), "v = literal");
}

TEST(Typed, ReadsIntoEveryType) {
  InputFile in("Y\n-5\n300\n-7\n70000\n99999999999\n-1\n0.1\n1,5\ntwo words\n\n");
  OutputFile out;
  char c = 0;
  std::int8_t i8 = 0;
  std::uint8_t u8 = 0;
  std::int16_t i16 = 0;
  std::uint16_t u16 = 0;
  std::int32_t i32 = 0;
  std::uint32_t u32 = 0;
  float f = 0;
  double d = 0;
  char text[40] = "abc";
  double kept = 0;
  valueio::vin(in.get(), out.get(), "c", c, 89, "");
  valueio::vin(in.get(), out.get(), "i8", i8, "hd", 0, "");
  valueio::vin(in.get(), out.get(), "u8", u8, 0, "");
  valueio::vin(in.get(), out.get(), "i16", i16, 1500, "");
  valueio::vin(in.get(), out.get(), "u16", u16, "u", 0, "");
  valueio::vin(in.get(), out.get(), "i32", i32, 0, "");
  valueio::vin(in.get(), out.get(), "u32", u32, 0, "");
  valueio::vin(in.get(), out.get(), "f", f, 0, "");
  valueio::vin(in.get(), out.get(), "d", d, "lf", 2.5, "mm");
  valueio::vin(in.get(), out.get(), "text", text, 0, "");
  valueio::vin(in.get(), out.get(), "kept", kept, 0.0625, "");
  EXPECT_EQ(c, 'Y');
  EXPECT_EQ(i8, -5);
  EXPECT_EQ(u8, 44);
  EXPECT_EQ(i16, -7);
  EXPECT_EQ(u16, 4464);
  EXPECT_EQ(i32, 1215752191);
  EXPECT_EQ(u32, 4294967295u);
  EXPECT_EQ(f, 0.1f);
  EXPECT_EQ(d, 1.0);
  EXPECT_STREQ(text, "two words");
  EXPECT_EQ(kept, 0.0625);
  EXPECT_EQ(out.text(),
            "c [Y] ? i8 [0] ? u8 [0] ? i16 [1,500] ? u16 [0] ? i32 [0] ? u32 [0] ? f [0] ? d [2.5 mm] ? "
            "text [abc] ? kept [0.0625] ? ");
}

// snvin's typed forms read each type from a text, with its own conversion
// text or a checked one; a runtime text of another type reads nothing.
TEST(Typed, SnvinReadsEveryTypeFromAText) {
  // A literal conversion text is checked where the call is written, so
  // those calls spell out the text's length.
  const auto read = [](auto& variable, std::string_view text) {
    return valueio::snvin(text.data(), text.size(), variable);
  };
  char c = 0;
  std::int8_t i8 = 0;
  std::uint8_t u8 = 0;
  std::int16_t i16 = 0;
  std::uint32_t u32 = 0;
  float f = 0;
  double d = 0;
  char text[40] = "abc";
  EXPECT_EQ(read(c, "Yes"), 1u);
  EXPECT_EQ(valueio::snvin("-5", 2, i8, "hd"), 2u);
  EXPECT_EQ(read(u8, "300"), 3u);
  EXPECT_EQ(read(i16, "1,500 mm"), 5u);
  EXPECT_EQ(read(u32, "-1"), 2u);
  EXPECT_EQ(read(f, "0.1"), 3u);
  EXPECT_EQ(valueio::snvin(" 2.5 E-3", 8, d, "lf"), 8u);
  EXPECT_EQ(read(text, "two words\n"), 9u);
  EXPECT_EQ(c, 'Y');
  EXPECT_EQ(i8, -5);
  EXPECT_EQ(u8, 44);
  EXPECT_EQ(i16, 1500);
  EXPECT_EQ(u32, 4294967295u);
  EXPECT_EQ(f, 0.1f);
  EXPECT_EQ(d, 2.5e-3);
  EXPECT_STREQ(text, "two words");

  EXPECT_EQ(valueio::snvin("7", 1, d, valueio::runtime("d")), 0u);
  EXPECT_EQ(valueio::snvin("7", 1, text, valueio::runtime("lf")), 0u);
  EXPECT_EQ(valueio::snvin("7", 1, text, "d"), 0u);
  EXPECT_EQ(d, 2.5e-3);
  EXPECT_STREQ(text, "two words");
}

// The typed forms with options: a decimal comma shown and read, and ask
// checked at compile time as vin is.
TEST(Typed, TakeOptionsLast) {
  valueio::options comma;
  comma.decimal = ',';
  double d = 1234.5;
  std::int16_t count = 1500;
  OutputFile out;
  valueio::vpr(out.get(), "d", d, comma);
  valueio::vpr(out.get(), "count", count, "d mm", comma);
  EXPECT_EQ(out.text(), "d = 1.234,5count = 1.500 mm");
  char buffer[32];
  valueio::snvpr(buffer, sizeof buffer, "", d, "le", comma);
  EXPECT_STREQ(buffer, "1,2345 E3");
  EXPECT_EQ(valueio::snvin("0,25", 4, d, comma), 4u);
  EXPECT_EQ(d, 0.25);

  InputFile in("2,5\n7\n");
  OutputFile asked;
  comma.max = 5;
  EXPECT_EQ(valueio::ask(in.get(), asked.get(), "Length", d, "lf", 1, "mm", comma), valueio::answer::typed);
  EXPECT_EQ(valueio::ask(in.get(), asked.get(), "Count", count, 1, "", comma), valueio::answer::refused);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(asked.text(), "Length [1 mm] ? Count [1] ? Count: out of range; give a number of at most 5\n");
}

// The stream forms work on any C stream: a memory stream as well as a file.
TEST(Streams, PrintAndPromptOnAMemoryStream) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no memory streams (fmemopen); the other tests use temporary files";
#else
  char in_text[] = "3\n";
  char out_text[128] = {};
  std::FILE* in = fmemopen(in_text, std::strlen(in_text), "r");
  std::FILE* out = fmemopen(out_text, sizeof out_text, "w");
  ASSERT_TRUE(in && out);
  double length = 0;
  valueio::vin(in, out, "Length", length, "lf", 2.5, "mm");
  valueio::vpr(out, "Length", length, "le mm\n");
  valueio::vpr(out, "Wall", &length, "%.2lf");
  std::fclose(in);
  std::fclose(out);
  EXPECT_STREQ(out_text, "Length [2.5 mm] ? Length = 3 E0 mm\nWall = 3.00");
#endif
}

// snvpr keeps snprintf's contract at every size: it never writes past
// `size`, always terminates, and always returns the whole length.
TEST(Snvpr, KeepsSnprintfsContractAtEverySize) {
  const struct {
    const char* name;
    Variable variable;
    const char* conversion;
  } cases[] = {
      {"Length", Variable::of(0.000123456), "le mm\n"},
      {"Count", Variable::of(std::int16_t{1500}), "d"},
      {"", Variable::text("abc"), "%10s"},
      {"Bad", Variable::of(1.0), "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conversion);
    const std::string whole = testing_printed::printed(c.name, c.variable, c.conversion);
    for (std::size_t size = 0; size <= whole.size() + 1; ++size) {
      SCOPED_TRACE(size);
      char buffer[64];
      std::memset(buffer, '#', sizeof buffer);
      const std::size_t n = valueio::snvpr(buffer, size, c.name, c.variable.bytes, c.conversion);
      EXPECT_EQ(n, whole.size());
      for (std::size_t i = size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << i;
      if (size > 0) {
        EXPECT_EQ(std::string(buffer), whole.substr(0, size - 1));
      }
    }
  }
  EXPECT_EQ(valueio::snvpr(nullptr, 0, "Count", Variable::of(std::int16_t{1500}).bytes, "d"), 13u);
  double length = 2.5;
  char buffer[16];
  EXPECT_EQ(valueio::snvpr(buffer, sizeof buffer, "", length, "le"), 6u);
  EXPECT_STREQ(buffer, "2.5 E0");
}

// A text longer than the assembly buffer still fits a caller's buffer whole.
TEST(Snvpr, LongTextsArriveWholeAndInOrder) {
  const std::string name(3000, 'n');
  std::int16_t count = 1234;
  std::string buffer(4000, '#');
  const std::size_t n = valueio::snvpr(buffer.data(), buffer.size(), name.c_str(), count, "d mm");
  EXPECT_EQ(n, name.size() + 11);
  EXPECT_EQ(std::string(buffer.c_str()), name + " = 1,234 mm");
}

}  // namespace
