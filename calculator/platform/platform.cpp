// Windows has text and binary streams, told apart by _setmode; elsewhere a
// stream's bytes are always read as they are.
#include "platform/platform.hpp"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace tubewall {

void read_bytes_as_they_are([[maybe_unused]] std::FILE* stream) noexcept {
#if defined(_WIN32)
  _setmode(_fileno(stream), _O_BINARY);
#endif
}

void write_bytes_as_they_are(std::FILE* stream) noexcept {
  std::fflush(stream);
  read_bytes_as_they_are(stream);
}

}  // namespace tubewall
