// Temporary C streams for driving the stream core in tests.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace testing_streams {

// A temporary file, removed when it is closed. Windows' tmpfile makes its
// names in the root directory, which needs rights a user may not have, and
// from a counter of its own process, so test processes that run side by
// side take each other's files. There the system picks a new name in the
// temporary directory instead, and the file goes when it is closed ("D").
inline std::FILE* temporary_file() {
#if defined(_WIN32)
  char directory[MAX_PATH + 1];
  char path[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof directory, directory);
  if (n == 0 || n > sizeof directory || GetTempFileNameA(directory, "vio", 0, path) == 0) return nullptr;
  return std::fopen(path, "w+bD");
#else
  return std::tmpfile();
#endif
}

// A temporary file that starts out holding `content`, ready to be read.
class InputFile {
 public:
  explicit InputFile(std::string_view content = {}) : file_(temporary_file()) {
    // An empty view may hold a null pointer, which fwrite must not get.
    if (!content.empty()) std::fwrite(content.data(), 1, content.size(), file_);
    std::rewind(file_);
  }
  ~InputFile() { std::fclose(file_); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::FILE* get() const { return file_; }
  // What is still unread.
  std::string rest() const {
    std::string s;
    for (int ch; (ch = std::getc(file_)) != EOF;) s += static_cast<char>(ch);
    return s;
  }

 private:
  std::FILE* file_;
};

// A temporary file to print into.
class OutputFile {
 public:
  OutputFile() : file_(temporary_file()) {}
  ~OutputFile() { std::fclose(file_); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* get() const { return file_; }
  // Everything printed so far.
  std::string text() const {
    std::fflush(file_);
    const long end = std::ftell(file_);
    std::string s(static_cast<std::size_t>(end), '\0');
    std::rewind(file_);
    const std::size_t n = std::fread(s.data(), 1, s.size(), file_);
    s.resize(n);
    std::fseek(file_, 0, SEEK_END);
    return s;
  }

 private:
  std::FILE* file_;
};

#if defined(__GLIBC__)
// Streams that fail part of the way, as a disk or a network may, which
// glibc's fopencookie can make and the other C libraries cannot.
#define TESTING_STREAMS_CAN_FAIL 1

// A stream that gives `text` in one read and then fails with EIO.
inline std::FILE* failing_after(std::string_view text) {
  struct Source {
    std::string text;
    bool given = false;
  };
  cookie_io_functions_t functions{};
  functions.read = [](void* cookie, char* buffer, std::size_t size) -> ssize_t {
    Source& source = *static_cast<Source*>(cookie);
    if (source.given) {
      errno = EIO;
      return -1;
    }
    source.given = true;
    const std::size_t n = std::min(size, source.text.size());
    std::memcpy(buffer, source.text.data(), n);
    return static_cast<ssize_t>(n);
  };
  functions.close = [](void* cookie) {
    delete static_cast<Source*>(cookie);
    return 0;
  };
  Source* const source = new Source{std::string(text)};
  std::FILE* const stream = fopencookie(source, "r", functions);
  if (stream == nullptr) delete source;
  return stream;
}

// A stream that takes the first `room` bytes written to it into `taken`
// and fails every write after them with ENOSPC, as a full disk does. It is
// buffered as a file is, so the failure shows in the middle of a run, not
// only at its last flush.
inline std::FILE* full_after(std::size_t room, std::string& taken) {
  struct Sink {
    std::size_t room;
    std::string* taken;
  };
  cookie_io_functions_t functions{};
  functions.write = [](void* cookie, const char* buffer, std::size_t size) -> ssize_t {
    Sink& sink = *static_cast<Sink*>(cookie);
    if (sink.taken->size() + size > sink.room) {
      errno = ENOSPC;
      return -1;
    }
    sink.taken->append(buffer, size);
    return static_cast<ssize_t>(size);
  };
  functions.close = [](void* cookie) {
    delete static_cast<Sink*>(cookie);
    return 0;
  };
  Sink* const sink = new Sink{room, &taken};
  std::FILE* const stream = fopencookie(sink, "w", functions);
  if (stream == nullptr) delete sink;
  return stream;
}
#endif

}  // namespace testing_streams
