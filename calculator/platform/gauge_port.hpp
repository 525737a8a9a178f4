// A gauge's data line: a serial port, or any character device, or a named
// pipe that a test writes frames into; and the wait on it and the
// keyboard together. The one place for the port's system calls: termios
// and poll on POSIX, CreateFile, SetCommState and short waits on Windows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tubewall {

// A serial line's settings as a port is opened with them: the baud rate,
// 7 or 8 data bits, parity 'N', 'E' or 'O', 1 or 2 stop bits.
struct PortSettings {
  long baud = 9600;
  int data_bits = 8;
  char parity = 'N';
  int stop_bits = 1;
};

class GaugePort {
 public:
  enum class Opened {
    kOpen,
    kNoDevice,    // the path is there, but no character device or FIFO
    kCannotOpen,  // the path is not there, or cannot be opened or set
  };
  // What a read without waiting found.
  enum class Read { kBytes, kNothing, kGone };

  GaugePort() = default;
  GaugePort(const GaugePort&) = delete;
  GaugePort& operator=(const GaugePort&) = delete;
  ~GaugePort() { close(); }

  // Opens `path` for reading and, where it may, for writing, without
  // waiting and without making it the program's terminal; a serial port
  // (a terminal device) takes `settings` in raw mode, a FIFO or another
  // device none. `why` says what went wrong, with the system's words.
  Opened open(const std::string& path, const PortSettings& settings, std::string& why);
  bool is_open() const noexcept { return handle_ != kClosed; }
  void close() noexcept;
  // Appends what has arrived to `bytes`, without waiting: kGone once the
  // device went away (unplugged, its other side closed), when it closes.
  Read read(std::string& bytes);
  // Writes all of `bytes`; false when the port takes them not.
  bool write(std::string_view bytes) noexcept;
  // The handle that a wait watches: a descriptor on POSIX, a HANDLE on
  // Windows; -1 when closed.
  std::intptr_t handle() const noexcept { return handle_; }

 private:
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;
  bool pipe_ = false;  // a FIFO, or on Windows a named pipe: no settings
};

// What a wait found ready first.
enum class Ready { kInput, kPort, kTimeout };

// Waits for a byte of `in`, or of `port` when it is open, for at most
// `milliseconds` (-1: without end). `in` must be unbuffered (see
// read_unbuffered), so that no byte waits in its buffer unseen; its end
// or a failure counts as ready, for its reader to find. When both are
// ready, `in` is: a device that sends without end keeps no answer out.
Ready wait_for_input(std::FILE* in, const GaugePort& port, int milliseconds) noexcept;

// Makes `in` read each byte from the system as it is asked for, so that a
// wait on its descriptor sees every byte that a line has not taken yet.
// Before anything is read from it.
void read_unbuffered(std::FILE* in) noexcept;

// Waits `milliseconds`, for a frame to come whole.
void pause_for(int milliseconds) noexcept;

}  // namespace tubewall
