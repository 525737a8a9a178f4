// Temporary C streams for driving the stream core in tests.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace testing_streams {

// A temporary file that starts out holding `content`, ready to be read.
class Input {
 public:
  explicit Input(std::string_view content = {}) : file_(std::tmpfile()) {
    std::fwrite(content.data(), 1, content.size(), file_);
    std::rewind(file_);
  }
  ~Input() { std::fclose(file_); }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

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
class Output {
 public:
  Output() : file_(std::tmpfile()) {}
  ~Output() { std::fclose(file_); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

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
