// The assembly buffer: filled by a print, handed on in as few pieces as
// its size allows, to a stream or into a caller's buffer.
#include "print_buffer.hpp"

#include <cstring>

namespace valueio::detail {

void PrintBuffer::put(std::string_view s) noexcept {
  while (!s.empty()) {
    if (used_ == kCapacity) spill();
    const std::size_t n = s.size() < kCapacity - used_ ? s.size() : kCapacity - used_;
    std::memcpy(data_ + used_, s.data(), n);
    used_ += n;
    s.remove_prefix(n);
  }
}

void PrintBuffer::put_literal(std::string_view s) noexcept {
  while (!s.empty()) {
    const void* percent = std::memchr(s.data(), '%', s.size());
    if (percent == nullptr) {
      put(s);
      return;
    }
    // Up to and with the '%', then past its twin when it opens "%%".
    std::size_t n = static_cast<std::size_t>(static_cast<const char*>(percent) - s.data()) + 1;
    put(s.substr(0, n));
    if (n < s.size() && s[n] == '%') ++n;
    s.remove_prefix(n);
  }
}

void PrintBuffer::spill() noexcept {
  total_ += used_;
  if (stream_ != nullptr) {
    if (used_ != 0) std::fwrite(data_, 1, used_, stream_);
  } else if (room_ > 1) {
    const std::size_t n = used_ < room_ - 1 ? used_ : room_ - 1;
    if (n != 0) std::memcpy(buffer_, data_, n);
    buffer_ += n;
    room_ -= n;
  }
  used_ = 0;
}

std::size_t PrintBuffer::finish() noexcept {
  spill();
  if (stream_ == nullptr && room_ > 0) *buffer_ = '\0';
  return total_;
}

}  // namespace valueio::detail
