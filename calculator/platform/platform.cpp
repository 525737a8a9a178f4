// Windows has text and binary streams, told apart by _setmode, console
// handles, FlushFileBuffers, LockFileEx, its own reentrant localtime and
// a temporary directory of each user's; POSIX systems have fsync,
// flock and localtime_r. Everything else here is standard.
#include "platform/platform.hpp"

#include <sys/stat.h>

#include <cerrno>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/file.h>
#include <unistd.h>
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

bool is_terminal(std::FILE* stream) noexcept {
#if defined(_WIN32)
  // _isatty answers yes for any character device, NUL among them, and
  // wine for a redirected file too: a console is what has a console mode.
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

bool sync_to_disk(std::FILE* stream) noexcept {
  if (std::fflush(stream) != 0) return false;
#if defined(_WIN32)
  const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (FlushFileBuffers(file) == 0) {
    errno = EIO;
    return false;
  }
  return true;
#else
  return fsync(fileno(stream)) == 0;
#endif
}

bool is_regular_file(std::FILE* stream) noexcept {
#if defined(_WIN32)
  struct _stat64 s;
  return _fstat64(_fileno(stream), &s) == 0 && (s.st_mode & _S_IFMT) == _S_IFREG;
#else
  struct stat s;
  return fstat(fileno(stream), &s) == 0 && S_ISREG(s.st_mode);
#endif
}

bool lock_exclusively(std::FILE* stream) noexcept {
#if defined(_WIN32)
  const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  OVERLAPPED from_the_start{};
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                    &from_the_start) != 0;
#else
  return flock(fileno(stream), LOCK_EX | LOCK_NB) == 0;
#endif
}

namespace {

bool utc_time(std::time_t when, std::tm& out) noexcept {
#if defined(_WIN32)
  return gmtime_s(&out, &when) == 0;
#else
  return gmtime_r(&when, &out) != nullptr;
#endif
}

}  // namespace

std::string local_iso8601(std::time_t time) {
  std::tm local{};
  std::tm utc{};
  if (!local_time(time, local) || !utc_time(time, utc)) return {};
  // The UTC fields read as a local time are `offset` seconds before `time`.
  utc.tm_isdst = local.tm_isdst;
  const long offset = static_cast<long>(std::difftime(time, std::mktime(&utc)));
  char text[40];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  const long minutes = (offset < 0 ? -offset : offset) / 60;
  std::snprintf(text + n, sizeof text - n, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return text;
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
