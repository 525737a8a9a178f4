// What one operation prints, assembled in a bounded stack buffer and handed
// on in one piece: one fwrite to a stream, or one copy into a caller's
// buffer. Text longer than the buffer goes out in pieces, in order.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace valueio::detail {

class PrintBuffer {
 public:
  // Room for a name, the longest value text and a line of literal text, so
  // that a print goes out in one piece unless its caller's texts are long.
  static constexpr std::size_t kCapacity = 1024;

  // A print to a C stream.
  explicit PrintBuffer(std::FILE* stream) noexcept : stream_(stream) {}
  // A print into `buffer` of `size` bytes, with snprintf's contract: at most
  // size - 1 bytes of text and a terminating NUL, nothing when size is 0.
  PrintBuffer(char* buffer, std::size_t size) noexcept : buffer_(buffer), room_(size) {}
  PrintBuffer(const PrintBuffer&) = delete;
  PrintBuffer& operator=(const PrintBuffer&) = delete;

  void put(std::string_view s) noexcept;
  void put(char ch) noexcept {
    if (used_ == kCapacity) spill();
    data_[used_++] = ch;
  }
  // Literal text of a conversion, in which "%%" stands for one '%'.
  void put_literal(std::string_view s) noexcept;

  // Room for `n` more bytes in one piece, n <= kCapacity, for a caller
  // that writes them itself and then says where it stopped with commit().
  char* room(std::size_t n) noexcept {
    if (kCapacity - used_ < n) spill();
    return data_ + used_;
  }
  void commit(const char* end) noexcept { used_ = static_cast<std::size_t>(end - data_); }

  // Hands on everything still held and returns the length of all the text
  // put, whether or not a buffer had room for it.
  std::size_t finish() noexcept;

  std::FILE* stream() const noexcept { return stream_; }

 private:
  void spill() noexcept;

  std::FILE* stream_ = nullptr;
  char* buffer_ = nullptr;
  std::size_t room_ = 0;  // bytes of `buffer_` still free, the NUL's among them
  std::size_t total_ = 0;
  std::size_t used_ = 0;
  char data_[kCapacity];
};

}  // namespace valueio::detail
