// The gauge's port. POSIX: open with O_NONBLOCK and O_NOCTTY, termios in
// raw mode for a terminal device, poll on the port and the keyboard
// together. Windows: CreateFile, SetCommState and SetCommTimeouts that
// make a read return at once, and waits in short steps, since a console,
// a pipe and a serial port cannot all be waited on in one call.
#include "platform/gauge_port.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#endif

namespace tubewall {

void read_unbuffered(std::FILE* in) noexcept { std::setvbuf(in, nullptr, _IONBF, 0); }

#if defined(_WIN32)

namespace {

std::string system_words(DWORD error) {
  char text[256] = {};
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                 sizeof text, nullptr);
  std::string words(text, n);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.')) words.pop_back();
  return words.empty() ? "error " + std::to_string(error) : words;
}

HANDLE as_handle(std::intptr_t h) noexcept { return reinterpret_cast<HANDLE>(h); }

// The bytes waiting on a pipe or a serial port; -1 when it is gone.
long waiting(HANDLE h, bool pipe) noexcept {
  if (pipe) {
    DWORD available = 0;
    if (!PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr)) return -1;
    return static_cast<long>(available);
  }
  DWORD errors = 0;
  COMSTAT status{};
  if (!ClearCommError(h, &errors, &status)) return -1;
  return static_cast<long>(status.cbInQue);
}

// Whether a key waits on the console `in`. Its other events (a key let go,
// a Shift alone, focus) signal the handle as well, while a read of a line
// waits past them for a key, and the gauge would stand unseen meanwhile:
// they are dropped. A character made with Alt and the keypad comes as Alt
// is let go. A character device that is no console counts as ready.
bool console_key_waiting(HANDLE in) noexcept {
  DWORD mode = 0;
  if (!GetConsoleMode(in, &mode)) return WaitForSingleObject(in, 0) == WAIT_OBJECT_0;
  INPUT_RECORD r;
  DWORD n = 0;
  while (PeekConsoleInputW(in, &r, 1, &n) && n == 1) {
    const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
    if (r.EventType == KEY_EVENT && k.uChar.UnicodeChar != 0 && (k.bKeyDown || k.wVirtualKeyCode == VK_MENU))
      return true;
    if (!ReadConsoleInputW(in, &r, 1, &n)) return true;  // its reader finds the failure
  }
  return false;
}

}  // namespace

GaugePort::Opened GaugePort::open(const std::string& path, const PortSettings& settings, std::string& why) {
  close();
  // COM10 and above open only by their device name, \\.\COM10; COM1 to
  // COM9 open by it as well.
  const bool com = path.size() > 3 && (path.rfind("COM", 0) == 0 || path.rfind("com", 0) == 0) &&
                   path.find_first_of("\\/:") == std::string::npos;
  const std::string name = com ? "\\\\.\\" + path : path;
  // A directory opens not at all without backup semantics, which would
  // read as a port that cannot be opened rather than as no port.
  const DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    why = "it is no serial port, character device or named pipe";
    return Opened::kNoDevice;
  }
  HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    why = system_words(GetLastError());
    return Opened::kCannotOpen;
  }
  const DWORD type = GetFileType(h);
  if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE) {
    CloseHandle(h);
    why = "it is no serial port, character device or named pipe";
    return Opened::kNoDevice;
  }
  pipe_ = type == FILE_TYPE_PIPE;
  if (!pipe_) {
    DCB line{};
    line.DCBlength = sizeof line;
    if (!GetCommState(h, &line)) {
      why = system_words(GetLastError());
      CloseHandle(h);
      return Opened::kCannotOpen;
    }
    line.BaudRate = static_cast<DWORD>(settings.baud);
    line.ByteSize = static_cast<BYTE>(settings.data_bits);
    line.Parity = settings.parity == 'E' ? EVENPARITY : settings.parity == 'O' ? ODDPARITY : NOPARITY;
    line.fParity = settings.parity != 'N';
    line.StopBits = settings.stop_bits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    line.fBinary = TRUE;
    line.fOutxCtsFlow = FALSE;
    line.fOutxDsrFlow = FALSE;
    line.fOutX = FALSE;
    line.fInX = FALSE;
    // A read returns at once with what has arrived.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    if (!SetCommState(h, &line) || !SetCommTimeouts(h, &timeouts)) {
      why = system_words(GetLastError());
      CloseHandle(h);
      return Opened::kCannotOpen;
    }
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
  return Opened::kOpen;
}

void GaugePort::close() noexcept {
  if (handle_ == kClosed) return;
  CloseHandle(as_handle(handle_));
  handle_ = kClosed;
}

GaugePort::Read GaugePort::read(std::string& bytes) {
  if (handle_ == kClosed) return Read::kGone;
  const long n = waiting(as_handle(handle_), pipe_);
  if (n < 0) {
    close();
    return Read::kGone;
  }
  if (n == 0) return Read::kNothing;
  char buffer[512];
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(n < static_cast<long>(sizeof buffer) ? n : sizeof buffer);
  if (!ReadFile(as_handle(handle_), buffer, want, &got, nullptr)) {
    close();
    return Read::kGone;
  }
  bytes.append(buffer, got);
  return got > 0 ? Read::kBytes : Read::kNothing;
}

bool GaugePort::write(std::string_view bytes) noexcept {
  DWORD written = 0;
  return handle_ != kClosed &&
         WriteFile(as_handle(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

Ready wait_for_input(std::FILE* in, const GaugePort& port, int milliseconds) noexcept {
  const HANDLE input = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(in)));
  const DWORD type = GetFileType(input);
  constexpr int kStep = 20;
  for (int waited = 0; milliseconds < 0 || waited <= milliseconds; waited += kStep) {
    if (type == FILE_TYPE_PIPE) {
      DWORD available = 0;
      if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) || available > 0) return Ready::kInput;
    } else if (type == FILE_TYPE_CHAR) {
      if (console_key_waiting(input)) return Ready::kInput;
    } else {
      return Ready::kInput;  // a file is always ready
    }
    if (port.is_open()) {
      DWORD errors = 0;
      COMSTAT status{};
      DWORD available = 0;
      const HANDLE h = as_handle(port.handle());
      if (PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr)) {
        if (available > 0) return Ready::kPort;
      } else if (ClearCommError(h, &errors, &status)) {
        if (status.cbInQue > 0) return Ready::kPort;
      } else {
        return Ready::kPort;  // gone: its reader finds out
      }
    }
    Sleep(kStep);
  }
  return Ready::kTimeout;
}

void pause_for(int milliseconds) noexcept { Sleep(static_cast<DWORD>(milliseconds)); }

#else

namespace {

// The termios speed of a baud rate; B0 for one that has none.
speed_t speed_of(long baud) noexcept {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
  }
}

// Raw mode at `s`: no line discipline, echo or translation either way, no
// flow control, the receiver on and the modem's lines ignored.
bool set_line(int fd, const PortSettings& s) noexcept {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
  t.c_oflag &= ~tcflag_t(OPOST);
  t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= tcflag_t(CREAD | CLOCAL) | (s.data_bits == 7 ? CS7 : CS8);
  if (s.parity != 'N') t.c_cflag |= PARENB | (s.parity == 'O' ? PARODD : 0);
  if (s.parity != 'N') t.c_iflag |= INPCK;
  if (s.stop_bits == 2) t.c_cflag |= CSTOPB;
  // A read without a byte then answers EAGAIN, as O_NONBLOCK has it; with
  // VMIN 0 a terminal answers 0, which could not be told from a hangup.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  const speed_t speed = speed_of(s.baud);
  if (speed == B0 || cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0) return false;
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

}  // namespace

GaugePort::Opened GaugePort::open(const std::string& path, const PortSettings& settings, std::string& why) {
  close();
  struct stat s {};
  if (::stat(path.c_str(), &s) != 0) {
    why = std::strerror(errno);
    return Opened::kCannotOpen;
  }
  if (!S_ISCHR(s.st_mode) && !S_ISFIFO(s.st_mode)) {
    why = "it is no serial port, character device or FIFO";
    return Opened::kNoDevice;
  }
  pipe_ = S_ISFIFO(s.st_mode);
  // Read and write, for a request; a FIFO opened so has a writer of its
  // own, and reads no end while the test's writer comes and goes.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && (errno == EACCES || errno == EROFS))
    fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return Opened::kCannotOpen;
  }
  if (!pipe_ && isatty(fd) == 1 && !set_line(fd, settings)) {
    why = std::string("cannot set its line: ") + std::strerror(errno);
    ::close(fd);
    return Opened::kCannotOpen;
  }
  // A device whose other side is gone may still open, and hang up at once:
  // a pseudo-terminal's slave, while its master is being closed.
  pollfd now{fd, POLLIN, 0};
  if (!pipe_ && poll(&now, 1, 0) == 1 && (now.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
      (now.revents & POLLIN) == 0) {
    why = "it hung up";
    ::close(fd);
    return Opened::kCannotOpen;
  }
  handle_ = fd;
  return Opened::kOpen;
}

void GaugePort::close() noexcept {
  if (handle_ == kClosed) return;
  ::close(static_cast<int>(handle_));
  handle_ = kClosed;
}

GaugePort::Read GaugePort::read(std::string& bytes) {
  if (handle_ == kClosed) return Read::kGone;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
      return Read::kBytes;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Read::kNothing;
    // The end (a device gone, a pipe without writers) or EIO, as a
    // pseudo-terminal's slave reads once its master is closed.
    close();
    return Read::kGone;
  }
}

bool GaugePort::write(std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    if (handle_ == kClosed) return false;
    const ssize_t n = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

Ready wait_for_input(std::FILE* in, const GaugePort& port, int milliseconds) noexcept {
  pollfd watched[2] = {{fileno(in), POLLIN, 0}, {static_cast<int>(port.handle()), POLLIN, 0}};
  const nfds_t count = port.is_open() ? 2 : 1;
  for (;;) {
    const int n = poll(watched, count, milliseconds);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Ready::kInput;  // its reader finds the failure
    if (n == 0) return Ready::kTimeout;
    // The keyboard first: a device that sends without end must not keep
    // the person's answers out.
    if (watched[0].revents != 0) return Ready::kInput;
    return Ready::kPort;
  }
}

void pause_for(int milliseconds) noexcept {
  timespec t{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

#endif

}  // namespace tubewall
