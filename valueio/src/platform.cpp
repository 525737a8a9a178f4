// How each platform says whether a stream is line-buffered, and whether it
// is a terminal (isatty; on Windows, whether it has a console mode).
//   - glibc and musl keep the answer in the stream, and <stdio_ext.h> reads
//     it without a system call. An unbuffered stream has written everything
//     by the time fwrite returns, so only line buffering needs a flush.
//   - Windows: the C runtime buffers a console like a file, so a console is
//     what must be flushed.
//   - Other POSIX C libraries: C stdio line-buffers a stream that is a
//     terminal.
// How a line is read under one lock: POSIX has flockfile and getc_unlocked
// (glibc also says when the process has one thread, and then there is no
// one to lock against), the Windows runtimes _lock_file and _getc_nolock;
// any other C library reads with getc, which locks for each byte as before.
// How a decimal text becomes a double: <charconv>'s from_chars where the
// standard library has it for floating types, which rounds correctly
// without a locale; otherwise the C library's strtod and strtof, which the
// text's digits and exponent keep clear of any locale too.
#include "platform.hpp"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <type_traits>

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
#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define VALUEIO_HAVE_SINGLE_THREADED 1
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

// ---------------------------------------------------------------- lines

namespace {

#if defined(_WIN32)
void lock_stream(std::FILE* stream) noexcept { _lock_file(stream); }
void unlock_stream(std::FILE* stream) noexcept { _unlock_file(stream); }
int get_byte(std::FILE* stream) noexcept { return _getc_nolock(stream); }
#elif defined(_POSIX_THREAD_SAFE_FUNCTIONS) && _POSIX_THREAD_SAFE_FUNCTIONS > 0
// glibc says when the process has one thread, as its own stdio asks
// before it locks: then no other thread can touch the stream while the one
// thread reads its line, and the lock, with the first calls that bind it,
// is skipped. Nothing can start a thread between the lock and the unlock,
// since the one thread is reading, so both ask the same.
#if defined(VALUEIO_HAVE_SINGLE_THREADED)
bool needs_lock() noexcept { return __libc_single_threaded == 0; }
#else
constexpr bool needs_lock() noexcept { return true; }
#endif
void lock_stream(std::FILE* stream) noexcept {
  if (needs_lock()) flockfile(stream);
}
void unlock_stream(std::FILE* stream) noexcept {
  if (needs_lock()) funlockfile(stream);
}
int get_byte(std::FILE* stream) noexcept { return getc_unlocked(stream); }
#else
void lock_stream(std::FILE*) noexcept {}
void unlock_stream(std::FILE*) noexcept {}
int get_byte(std::FILE* stream) noexcept { return std::getc(stream); }
#endif

}  // namespace

void lock_for_reading(std::FILE* stream) noexcept { lock_stream(stream); }
void unlock_after_reading(std::FILE* stream) noexcept { unlock_stream(stream); }

LinePiece read_line_piece(std::FILE* stream, char* out, std::size_t capacity) noexcept {
  std::size_t n = 0;
  while (n < capacity) {
    const int ch = get_byte(stream);
    if (ch == EOF) return {n, PieceEnd::kInput};
    if (ch == '\n') return {n, PieceEnd::kNewline};
    out[n++] = static_cast<char>(ch);
  }
  return {n, PieceEnd::kFull};
}

// ---------------------------------------------------------------- decimals

namespace {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
template <class T>
T nearest_value(const char* first, const char* last) noexcept {
  const int saved_errno = errno;
  T value = 0;
  const std::errc error = std::from_chars(first, last, value).ec;
  errno = saved_errno;
  if (error != std::errc::result_out_of_range) return value;
  // from_chars leaves the value alone out of range. The number lies in
  // [10^(m-1), 10^m) for m its digits (from the first non-zero one) plus
  // its exponent: at m > 0 it is at least 1, so it was too large.
  while (first < last && *first == '0') ++first;
  const char* digits_end = first;
  while (digits_end < last && *digits_end >= '0' && *digits_end <= '9') ++digits_end;
  // The exponent as to_chars writes one; a caller keeps it to a few digits.
  long long exponent = 0;
  if (digits_end < last) {
    const char* at = digits_end + 1;
    if (at < last && *at == '+') ++at;
    std::from_chars(at, last, exponent);
  }
  return (digits_end - first) + exponent > 0 ? std::numeric_limits<T>::infinity() : T(0);
}

template <class T>
const char* plain_value(const char* first, const char* last, T& value) noexcept {
  // A digit or a point first keeps out what from_chars alone would read,
  // "inf" and "nan".
  if (first == last || !((*first >= '0' && *first <= '9') || *first == '.')) return nullptr;
  const int saved_errno = errno;
  const std::from_chars_result read = std::from_chars(first, last, value);
  errno = saved_errno;
  return read.ec == std::errc() ? read.ptr : nullptr;
}
#else
template <class T>
T nearest_value(const char* first, const char*) noexcept {
  const int saved_errno = errno;
  T value;
  if constexpr (std::is_same_v<T, float>)
    value = std::strtof(first, nullptr);
  else
    value = std::strtod(first, nullptr);
  errno = saved_errno;
  return value;
}

// strtod reads the point of the locale and wants a NUL after the text.
template <class T>
const char* plain_value(const char*, const char*, T&) noexcept {
  return nullptr;
}
#endif

}  // namespace

double nearest_double(const char* first, const char* last) noexcept { return nearest_value<double>(first, last); }
float nearest_float(const char* first, const char* last) noexcept { return nearest_value<float>(first, last); }

const char* read_plain_decimal(const char* first, const char* last, double& value) noexcept {
  return plain_value(first, last, value);
}
const char* read_plain_decimal(const char* first, const char* last, float& value) noexcept {
  return plain_value(first, last, value);
}

}  // namespace valueio::detail
