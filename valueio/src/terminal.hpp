// A terminal borrowed for one line: raw mode from construction to
// destruction, and restored on every way out, the signals that end or stop
// the program among them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace valueio::detail {

class RawTerminal {
 public:
  // What read_byte returns besides a byte.
  static constexpr int kEnd = -1;      // the input ended, or failed
  static constexpr int kResumed = -2;  // the program was stopped and continued: the line wants a redraw
  static constexpr int kFed = -3;      // the feed's handle is ready, or (Windows) its time to be looked at came

  // Puts the terminal in raw mode when `in` is a terminal, `out` the same
  // terminal, TERM is not "dumb" and the terminal takes raw mode; active()
  // says whether it did. Otherwise nothing changes.
  RawTerminal(std::FILE* in, std::FILE* out) noexcept;
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;
  // Restores the terminal's settings and the signal handlers found.
  ~RawTerminal();

  bool active() const noexcept { return active_; }
  // The next byte typed, kEnd, or kResumed.
  int read_byte() noexcept;
  // read_byte, or kFed once `feed` (a descriptor, or on Windows a HANDLE;
  // negative: none) is ready to read first, or with `more` at once unless
  // a key is waiting. After the kFed of a handle that ended or failed,
  // `feed` is set to -1: it is watched no longer.
  int read_byte_or_fed(std::intptr_t& feed, bool more = false) noexcept;
  // Whether the last kEnd was a read error rather than the end of input.
  bool failed() const noexcept { return failed_; }
  // The terminal's width in columns; 80 when it does not say.
  int columns() const noexcept;
  // Writes straight to the terminal, past any stream buffer.
  void write(const char* text, std::size_t size) noexcept;
  // Stops the program as the terminal's suspend key would, which raw mode
  // reads as a byte: the terminal is given back first, and read_byte
  // answers kResumed once the program goes on. Nothing where the platform
  // has no stop, or the caller ignores it.
  void suspend() noexcept;

  // What the signal handlers need; opaque outside terminal.cpp.
  struct Saved;

 private:
  bool active_ = false;
  bool failed_ = false;
  int in_fd_ = -1;
  int out_fd_ = -1;
  // The settings found and the handlers replaced, kept in place so that a
  // signal handler can restore them; sized for any platform's records.
  alignas(std::max_align_t) unsigned char saved_[1024];
};

}  // namespace valueio::detail
