// C streams over memory for the fuzzers: one reads a byte range, one
// appends to a string. Neither touches the file system, so a fuzzer can run
// many thousand inputs a second.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace fuzzing {

struct ByteRange {
  const unsigned char* data;
  std::size_t size;
};

inline std::FILE* open_reading(ByteRange& range) {
  cookie_io_functions_t io{};
  io.read = [](void* cookie, char* buf, std::size_t n) -> ssize_t {
    auto* r = static_cast<ByteRange*>(cookie);
    const std::size_t k = n < r->size ? n : r->size;
    if (k != 0) std::memcpy(buf, r->data, k);
    r->data += k;
    r->size -= k;
    return static_cast<ssize_t>(k);
  };
  return fopencookie(&range, "r", io);
}

inline std::FILE* open_writing(std::string& text) {
  cookie_io_functions_t io{};
  io.write = [](void* cookie, const char* buf, std::size_t n) -> ssize_t {
    static_cast<std::string*>(cookie)->append(buf, n);
    return static_cast<ssize_t>(n);
  };
  return fopencookie(&text, "w", io);
}

// Stops the fuzzer with a finding when a property does not hold.
inline void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %s\n", what);
    __builtin_trap();
  }
}

}  // namespace fuzzing
