// Windows has text and binary streams, told apart by _setmode, its own
// reentrant localtime, and a temporary directory of each user's; elsewhere
// POSIX answers.
#include "platform/platform.hpp"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace tubewall {

void read_bytes_as_they_are([[maybe_unused]] std::FILE* stream) noexcept {
#if defined(_WIN32)
  _setmode(_fileno(stream), _O_BINARY);
#endif
}

bool local_time(std::time_t when, std::tm& out) noexcept {
#if defined(_WIN32)
  return localtime_s(&out, &when) == 0;
#else
  return localtime_r(&when, &out) != nullptr;
#endif
}

std::FILE* scratch_file() noexcept {
#if defined(_WIN32)
  char directory[MAX_PATH + 1];
  char path[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof directory, directory);
  if (n == 0 || n > sizeof directory || GetTempFileNameA(directory, "tw", 0, path) == 0) return nullptr;
  // "D": the file is deleted when it is closed.
  return std::fopen(path, "w+bD");
#else
  return std::tmpfile();
#endif
}

}  // namespace tubewall
