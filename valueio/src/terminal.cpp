// The terminal calls of the line editor: raw mode, the signals that must
// find the terminal restored, and the width of a row.
//   - POSIX: termios on the input's descriptor. SIGTERM, SIGHUP and
//     SIGTSTP restore the settings and then take the caller's action for
//     them, by default the end of the program or a stop; when the program
//     goes on (SIGCONT, or the caller's handler returned), raw mode comes
//     back and the editor is asked to redraw. The handlers are installed
//     only while a line is read, and not for a signal the caller ignores;
//     the ones found are put back after.
//   - Windows: the console's input mode without line input, echo and
//     processed input, and with virtual-terminal input, so that keys come
//     as the same escape sequences; the output's mode with virtual-terminal
//     processing. Console control events are left to the program.
#include "terminal.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#endif

namespace valueio::detail {

namespace {

bool dumb_terminal() noexcept {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::strcmp(term, "dumb") == 0;
}

}  // namespace

#if defined(_WIN32)

struct RawTerminal::Saved {
  HANDLE in;
  HANDLE out;
  DWORD in_mode;
  DWORD out_mode;
};

namespace {
RawTerminal::Saved& saved_of(unsigned char* storage) noexcept {
  return *std::launder(reinterpret_cast<RawTerminal::Saved*>(storage));
}
}  // namespace

RawTerminal::RawTerminal(std::FILE* in, std::FILE* out) noexcept {
  static_assert(sizeof(Saved) <= sizeof saved_);
  Saved& s = *new (saved_) Saved{};
  in_fd_ = _fileno(in);
  out_fd_ = _fileno(out);
  if (in_fd_ < 0 || out_fd_ < 0 || dumb_terminal()) return;
  s.in = reinterpret_cast<HANDLE>(_get_osfhandle(in_fd_));
  s.out = reinterpret_cast<HANDLE>(_get_osfhandle(out_fd_));
  if (s.in == INVALID_HANDLE_VALUE || s.out == INVALID_HANDLE_VALUE) return;
  if (!GetConsoleMode(s.in, &s.in_mode) || !GetConsoleMode(s.out, &s.out_mode)) return;
  const DWORD raw_in = (s.in_mode & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT)) |
                       ENABLE_VIRTUAL_TERMINAL_INPUT;
  if (!SetConsoleMode(s.in, raw_in)) return;
  if (!SetConsoleMode(s.out, s.out_mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    SetConsoleMode(s.in, s.in_mode);
    return;
  }
  active_ = true;
}

RawTerminal::~RawTerminal() {
  if (!active_) return;
  Saved& s = saved_of(saved_);
  SetConsoleMode(s.in, s.in_mode);
  SetConsoleMode(s.out, s.out_mode);
}

int RawTerminal::read_byte() noexcept {
  unsigned char byte = 0;
  DWORD got = 0;
  if (!ReadFile(saved_of(saved_).in, &byte, 1, &got, nullptr)) {
    failed_ = true;
    return kEnd;
  }
  return got == 1 ? byte : kEnd;
}

namespace {

// Whether a key's byte waits in the console. Its other events (a key let
// go, a Shift alone, focus) signal the handle as well, and ReadFile would
// wait past them for the next key while the feed stood unseen: they are
// dropped here. A character made with Alt and the keypad comes as Alt is
// let go, and is a key.
bool key_waiting(HANDLE in) noexcept {
  INPUT_RECORD r;
  DWORD n = 0;
  while (PeekConsoleInputW(in, &r, 1, &n) && n == 1) {
    const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
    if (r.EventType == KEY_EVENT && k.uChar.UnicodeChar != 0 && (k.bKeyDown || k.wVirtualKeyCode == VK_MENU))
      return true;
    if (!ReadConsoleInputW(in, &r, 1, &n)) return true;  // read_byte finds the failure
  }
  return false;
}

}  // namespace

// A console cannot be waited on together with a serial port or a pipe,
// so the feed is looked at every 50 ms while no key comes.
int RawTerminal::read_byte_or_fed(std::intptr_t& feed, bool more) noexcept {
  if (feed == -1 && !more) return read_byte();
  const HANDLE in = saved_of(saved_).in;
  if (key_waiting(in)) return read_byte();
  if (WaitForSingleObject(in, more ? 0 : 50) == WAIT_OBJECT_0 && key_waiting(in)) return read_byte();
  return kFed;
}

int RawTerminal::columns() const noexcept {
  CONSOLE_SCREEN_BUFFER_INFO info;
  Saved& s = saved_of(const_cast<unsigned char*>(saved_));
  if (!GetConsoleScreenBufferInfo(s.out, &info)) return 80;
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  return width > 0 ? width : 80;
}

void RawTerminal::write(const char* text, std::size_t size) noexcept {
  DWORD written = 0;
  WriteFile(saved_of(saved_).out, text, static_cast<DWORD>(size), &written, nullptr);
}

void RawTerminal::suspend() noexcept {}  // a console has no job control

#else

struct RawTerminal::Saved {
  int fd;
  termios found;
  termios raw;
  struct sigaction term, hup, tstp;
};

namespace {

RawTerminal::Saved& saved_of(unsigned char* storage) noexcept {
  return *std::launder(reinterpret_cast<RawTerminal::Saved*>(storage));
}

// The terminal that a handler restores: set only while a line is read.
// A handler can reach nothing else; the library keeps no state between
// calls, and two threads do not read one terminal at once. A handler may
// read a pointer only as a lock-free atomic; a volatile one is not enough.
std::atomic<RawTerminal::Saved*> borrowed{nullptr};
static_assert(std::atomic<RawTerminal::Saved*>::is_always_lock_free);
volatile std::sig_atomic_t resumed = 0;
// Whether raw mode comes back after a stop: not once the terminal is being
// given back, where a stop between its settings and its handlers would
// otherwise leave it raw after the line.
volatile std::sig_atomic_t raw_after_stop = 0;

// What the caller had for `signal_number` when the line began: the action
// the signal takes once the terminal is restored.
struct sigaction callers_action(const RawTerminal::Saved* s, int signal_number) noexcept {
  if (s != nullptr) {
    if (signal_number == SIGTERM) return s->term;
    if (signal_number == SIGHUP) return s->hup;
    if (signal_number == SIGTSTP) return s->tstp;
  }
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  return plain;
}

// Restores the terminal, and the signal takes the action that the caller
// had for it: by default, for SIGTERM and SIGHUP the end of the program,
// for SIGTSTP a stop; a handler of the caller's runs as it would have. When
// the program goes on (after the stop, or after the caller's handler),
// raw mode comes back and the line is drawn again.
extern "C" void on_signal(int signal_number) {
  const int saved_errno = errno;
  RawTerminal::Saved* s = borrowed;
  if (s != nullptr) tcsetattr(s->fd, TCSANOW, &s->found);
  const struct sigaction theirs = callers_action(s, signal_number);
  struct sigaction ours {};
  sigaction(signal_number, &theirs, &ours);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(signal_number);
  // Here only when the program goes on: continued, or the caller's handler
  // returned.
  sigaction(signal_number, &ours, nullptr);
  if (s != nullptr && raw_after_stop != 0) tcsetattr(s->fd, TCSANOW, &s->raw);
  resumed = 1;
  errno = saved_errno;
}

// Puts `ours` in for `signal_number` and keeps the handler found in
// `found`; a signal the caller ignores (nohup's SIGHUP) is left ignored:
// it neither ends nor stops the program, so it finds nothing to restore.
void take_signal(int signal_number, const struct sigaction& ours, struct sigaction& found) noexcept {
  sigaction(signal_number, nullptr, &found);
  if ((found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_IGN) return;
  sigaction(signal_number, &ours, nullptr);
}

bool same_terminal(int in_fd, int out_fd) noexcept {
  struct stat a, b;
  if (fstat(in_fd, &a) != 0 || fstat(out_fd, &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_rdev == b.st_rdev;
}

}  // namespace

RawTerminal::RawTerminal(std::FILE* in, std::FILE* out) noexcept {
  static_assert(sizeof(Saved) <= sizeof saved_);
  Saved& s = *new (saved_) Saved{};
  in_fd_ = fileno(in);
  out_fd_ = fileno(out);
  if (in_fd_ < 0 || out_fd_ < 0 || dumb_terminal()) return;
  if (isatty(in_fd_) != 1 || !same_terminal(in_fd_, out_fd_)) return;
  if (tcgetattr(in_fd_, &s.found) != 0) return;
  s.fd = in_fd_;
  s.raw = s.found;
  // No line discipline, echo, signal keys or translation of input; output
  // keeps its own processing, so "\n" stays a new line for the program.
  s.raw.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  s.raw.c_cflag |= CS8;
  s.raw.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
  s.raw.c_cc[VMIN] = 1;
  s.raw.c_cc[VTIME] = 0;
  // Handlers first, so that no signal finds the terminal raw without them.
  struct sigaction ours {};
  ours.sa_handler = on_signal;
  sigemptyset(&ours.sa_mask);
  borrowed = &s;
  resumed = 0;
  raw_after_stop = 1;
  take_signal(SIGTERM, ours, s.term);
  take_signal(SIGHUP, ours, s.hup);
  take_signal(SIGTSTP, ours, s.tstp);
  // A terminal may take part of the settings and still answer success:
  // only the settings read back say whether it is raw.
  termios now{};
  if (tcsetattr(in_fd_, TCSADRAIN, &s.raw) != 0 || tcgetattr(in_fd_, &now) != 0 || (now.c_lflag & ICANON) != 0) {
    raw_after_stop = 0;
    tcsetattr(in_fd_, TCSADRAIN, &s.found);
    sigaction(SIGTERM, &s.term, nullptr);
    sigaction(SIGHUP, &s.hup, nullptr);
    sigaction(SIGTSTP, &s.tstp, nullptr);
    borrowed = nullptr;
    return;
  }
  active_ = true;
}

RawTerminal::~RawTerminal() {
  if (!active_) return;
  Saved& s = saved_of(saved_);
  raw_after_stop = 0;
  tcsetattr(in_fd_, TCSADRAIN, &s.found);
  sigaction(SIGTERM, &s.term, nullptr);
  sigaction(SIGHUP, &s.hup, nullptr);
  sigaction(SIGTSTP, &s.tstp, nullptr);
  borrowed = nullptr;
}

int RawTerminal::read_byte() noexcept {
  for (;;) {
    if (resumed != 0) {
      resumed = 0;
      return kResumed;
    }
    unsigned char byte = 0;
    const ssize_t n = ::read(in_fd_, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    failed_ = n < 0;
    return kEnd;
  }
}

int RawTerminal::read_byte_or_fed(std::intptr_t& feed, bool more) noexcept {
  while (feed >= 0 || more) {
    if (resumed != 0) break;  // read_byte answers it
    // poll passes over a negative descriptor: a feed that ended.
    pollfd watched[2] = {{in_fd_, POLLIN, 0}, {feed >= 0 ? static_cast<int>(feed) : -1, POLLIN, 0}};
    const int n = poll(watched, 2, more ? 0 : -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;  // read_byte finds the terminal's failure, if it is one
    // A key first: a device that sends without end must not keep the
    // person's keys from the line.
    if (watched[0].revents != 0) break;
    if (n == 0) return kFed;  // more, and no key waiting
    if ((watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (watched[1].revents & POLLIN) == 0) feed = -1;
    return kFed;
  }
  return read_byte();
}

int RawTerminal::columns() const noexcept {
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}

void RawTerminal::write(const char* text, std::size_t size) noexcept {
  while (size > 0) {
    const ssize_t n = ::write(out_fd_, text, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

// The handler that SIGTSTP finds, the editor's, gives the terminal back
// and takes the caller's action for it, as a stop sent from outside does.
void RawTerminal::suspend() noexcept { raise(SIGTSTP); }

#endif

}  // namespace valueio::detail
