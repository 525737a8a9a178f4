// vpr and vin on arbitrary conversion texts, names, units labels, variable
// bytes of every type code, defaults and answer lines.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "conversion.hpp"
#include "format.hpp"
#include "memory_streams.hpp"
#include "valueio/valueio.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzing::require;
  using valueio::detail::NumberText;
  FuzzedDataProvider provider(data, size);
  const std::string conversion = provider.ConsumeRandomLengthString(48);
  const std::string name = provider.ConsumeRandomLengthString(24);
  const std::string units = provider.ConsumeRandomLengthString(24);
  double fallback = 0;
  provider.ConsumeData(&fallback, sizeof fallback);  // any bits: NaN, infinities, subnormals
  alignas(double) unsigned char variable[64] = {};
  provider.ConsumeData(variable, sizeof variable);
  const std::string answer = provider.ConsumeRemainingBytesAsString();

  // The operations take C strings, so they see the texts up to a NUL.
  const signed char code = valueio::detail::classify(conversion.c_str());
  require(code >= -3 && code <= 9, "type codes lie in -3..9");
  const int decimals = valueio::ndig(variable, conversion.c_str());
  require(decimals >= 0 && decimals <= 10, "round-trip precisions lie in 0..10");

  // What one print may add: the name and " = ", the literal text of the
  // conversion, one value text, a newline, and the two diagnostic lines.
  const std::size_t bound = name.size() + 3 + conversion.size() + NumberText::kCapacity + 1 + 20;

  std::string printed;
  std::FILE* out = fuzzing::open_writing(printed);
  valueio::vpr(out, name.c_str(), variable, conversion.c_str());
  std::fflush(out);
  require(printed.size() <= bound, "a printed value is bounded");

  const std::size_t before = printed.size();
  fuzzing::ByteRange input{reinterpret_cast<const unsigned char*>(answer.data()), answer.size()};
  std::FILE* in = fuzzing::open_reading(input);
  unsigned char before_prompt[sizeof variable];
  std::memcpy(before_prompt, variable, sizeof variable);
  valueio::vin(in, out, name.c_str(), variable, conversion.c_str(), fallback, units.c_str());
  std::fclose(in);
  std::fclose(out);
  require(printed.size() - before <= bound + units.size() + 5, "a prompt is bounded");
  if (code < 0)
    require(std::memcmp(before_prompt, variable, sizeof variable) == 0, "an invalid text leaves the variable");
  // Whatever the answer, the variable's own bytes are the only ones written.
  const std::size_t width = code >= 0 ? valueio::detail::kTypeFacts[code].size : 0;
  if (code >= 0)
    require(std::memcmp(before_prompt + width, variable + width, sizeof variable - width) == 0,
            "vin writes nothing past the variable");
  return 0;
}
