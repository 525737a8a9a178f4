// The typed forms refuse, at compile time, the mistakes that no check at run
// time can catch. Each case is compiled twice through CTest: with BAD
// defined it must fail with the message its test names, and without it the
// twin with the right text must compile, so the failure can only come from
// the check.
#include <cstdint>
#include <cstdio>

#include "valueio/valueio.hpp"

#ifdef BAD
#define PICK(bad, good) bad
#else
#define PICK(bad, good) good
#endif

int main() {
#if defined(INT_WITH_D)
  int count = 0;  // std::int32_t, whose text is "ld"
  valueio::vpr("Count", count, PICK("d", "ld"));
#elif defined(UNSIGNED_WITH_D)
  std::uint16_t count = 0;  // a signed text would show 65535 as -1
  valueio::vpr("Count", count, PICK("d", "u"));
#elif defined(ITEMS_NAMES_A_TEXT)
  std::int16_t count = 0;
  valueio::vpr("Count", count, PICK("d items", "d mm"));
#elif defined(FLOAT_WITH_LF)
  float length = 0;
  valueio::vin("Length", length, PICK("lf", "f"), 2.5, "mm");
#elif defined(INVALID_TEXT)
  double length = 0;
  valueio::snvpr(nullptr, 0, "Length", length, PICK("x", "lf"));
#elif defined(STREAM_WITH_CHARACTER)
  std::uint8_t level = 0;
  valueio::vpr(stderr, "Level", level, PICK("hu cm", "hu mm"));
#elif defined(SHORT_TEXT_ARRAY)
  char name[PICK(10, 40)] = "";
  valueio::vin("Name", name, "s", 0, "");
#elif defined(LONG_VARIABLE)
  PICK(long, std::int32_t) count = 0;
  valueio::vpr("Count", count, "ld");
#elif defined(BOOL_VARIABLE)
  PICK(bool, char) flag = 0;
  valueio::vpr("Flag", flag);
#elif defined(TEXT_NOT_CONSTANT)
  double length = 0;
  const char* text = "lf";
  valueio::vpr("Length", length, PICK(text, valueio::runtime(text)));
#else
#error "no case selected"
#endif
  return 0;
}
