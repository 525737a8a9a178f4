// Temporary C streams for driving the stream core in tests.
#pragma once

#include <cstdio>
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

}  // namespace testing_streams
