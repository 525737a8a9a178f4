// How each platform says whether a stream is line-buffered, and whether it
// is a terminal (isatty; on Windows, whether it has a console mode).
//   - glibc and musl keep the answer in the stream, and <stdio_ext.h> reads
//     it without a system call. An unbuffered stream has written everything
//     by the time fwrite returns, so only line buffering needs a flush.
//   - Windows: the C runtime buffers a console like a file, so a console is
//     what must be flushed.
//   - Other POSIX C libraries: C stdio line-buffers a stream that is a
//     terminal.
#include "platform.hpp"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#if __has_include(<stdio_ext.h>)
#include <stdio_ext.h>
#define VALUEIO_HAVE_STDIO_EXT 1
#endif
#endif

namespace valueio::detail {

bool flushes_each_print(std::FILE* stream) noexcept {
#if defined(_WIN32)
  const int fd = _fileno(stream);
  return fd >= 0 && _isatty(fd) != 0;
#elif defined(VALUEIO_HAVE_STDIO_EXT)
  return __flbf(stream) != 0;
#else
  const int fd = fileno(stream);
  return fd >= 0 && isatty(fd) == 1;
#endif
}

bool is_terminal(std::FILE* stream) noexcept {
#if defined(_WIN32)
  // _isatty answers yes for any character device, NUL among them, and
  // under wine for redirected files too; only a console has a console mode.
  const int fd = _fileno(stream);
  if (fd < 0) return false;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
#else
  const int fd = fileno(stream);
  return fd >= 0 && isatty(fd) == 1;
#endif
}

}  // namespace valueio::detail
