// The line editor on a pseudo-terminal: ask and ask_line with edit, run in
// a child whose standard input and output are the terminal, the keys typed
// once the terminal is raw, and the answer reported back on a pipe.
//
// Windows has neither fork nor pseudo-terminals; there these tests skip.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "valueio/valueio.h"
#include "valueio/valueio.hpp"

#if !defined(_WIN32)
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

[[maybe_unused]] constexpr const char* kNoTerminals = "Windows has no pseudo-terminals to edit on";

#if !defined(_WIN32)

// What one editing run gave.
struct Edited {
  std::string reported;   // what the child wrote on its pipe
  std::string screen;     // what the terminal showed
  bool restored = false;  // the terminal's settings after are those before
  int status = -1;        // waitpid's
};

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Reads what the terminal shows for up to `ms` milliseconds of quiet.
void read_screen(int master, std::string& screen, int ms) {
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    char buf[512];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return;
    screen.append(buf, static_cast<std::size_t>(n));
  }
}

// Waits, for a few seconds at most, until the terminal is in raw mode.
bool wait_until_raw(int slave, int master, std::string& screen) {
  for (int i = 0; i < 500; ++i) {
    termios now{};
    if (tcgetattr(slave, &now) == 0 && (now.c_lflag & ICANON) == 0) return true;
    read_screen(master, screen, 10);
  }
  return false;
}

// Waits, for a few seconds at most, until the terminal has shown `text`
// past the first `from` bytes of the screen.
bool wait_until_shown(int master, std::string& screen, const char* text, std::size_t from) {
  for (int i = 0; i < 500; ++i) {
    if (screen.find(text, from) != std::string::npos) return true;
    read_screen(master, screen, 10);
  }
  return false;
}

// The terminal's settings before the line is read, for a test that
// compares them with what a stop leaves.
termios settings_before{};

// What the test does once the keys are typed, with the child, the
// terminal's two ends and the screen so far.
using Then = std::function<void(pid_t, int master, int slave, std::string& screen)>;

// Waits for the child `pid` of an edited run, then takes what it left:
// the rest of the screen, its report, whether the terminal's settings are
// those found; and closes what the run opened.
Edited finish_edited(Edited run, pid_t pid, int master, int slave, int report, const termios& before) {
  waitpid(pid, &run.status, 0);
  read_screen(master, run.screen, 50);
  char buf[512];
  ssize_t n;
  while ((n = read(report, buf, sizeof buf)) > 0) run.reported.append(buf, static_cast<std::size_t>(n));
  termios after{};
  tcgetattr(slave, &after);
  run.restored = same_settings(before, after);
  close(report);
  close(master);
  close(slave);
  return run;
}

// Runs `asking` in a child on a new pseudo-terminal with TERM=xterm, types
// `keys` once the editor has the terminal, and then does `then`.
Edited edit_on_terminal(const std::function<std::string()>& asking, const std::string& keys, const Then& then = {}) {
  Edited run;
  int master = -1, slave = -1;
  int report[2];
  winsize size{};
  size.ws_col = 40;
  size.ws_row = 24;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0 || pipe(report) != 0) return run;
  termios before{};
  tcgetattr(slave, &before);
  settings_before = before;
  // What the tests' own output holds back would otherwise be written a
  // second time, by the child, on its terminal, when stdout is no terminal.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // A group of its own, whose parent is in another group of the session,
    // so that the group is not orphaned: the kernel discards a stop sent to
    // an orphaned group, which is what the tests' runner may well be in.
    setpgid(0, 0);
    close(master);
    close(report[0]);
    dup2(slave, 0);
    dup2(slave, 1);
    setenv("TERM", "xterm", 1);
    const std::string said = asking();
    termios after{};
    tcgetattr(0, &after);
    const std::string text = said + (same_settings(before, after) ? "|same" : "|changed");
    if (write(report[1], text.data(), text.size()) < 0) _exit(2);
    _exit(0);
  }
  close(report[1]);
  if (wait_until_raw(slave, master, run.screen)) {
    if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) kill(pid, SIGKILL);
    if (then) then(pid, master, slave, run.screen);
  } else {
    kill(pid, SIGKILL);
  }
  return finish_edited(std::move(run), pid, master, slave, report[0], before);
}

// The signal that a caller's handler of the tests saw last.
volatile sig_atomic_t signal_noted = 0;
extern "C" void note_signal(int signal_number) { signal_noted = signal_number; }

// Runs `asking` on a new pseudo-terminal that refuses raw mode, and types
// nothing. The terminal is the controlling one of a session in which
// `asking` runs in a background group: there tcgetattr answers, but
// tcsetattr sends the group SIGTTOU, which a handler takes, so that the
// call fails (EINTR) and the settings stay. Reading the terminal fails too,
// with SIGTTIN ignored (EIO): no key can be typed and no stop can hang.
Edited ask_on_refusing_terminal(const std::function<std::string()>& asking) {
  Edited run;
  int master = -1, slave = -1;
  int report[2];
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || pipe(report) != 0) return run;
  termios before{};
  tcgetattr(slave, &before);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The session's leader, whose group is the terminal's foreground.
    close(master);
    close(report[0]);
    if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) _exit(2);
    const pid_t asker = fork();
    if (asker == 0) {
      setpgid(0, 0);
      dup2(slave, 0);
      dup2(slave, 1);
      setenv("TERM", "xterm", 1);
      struct sigaction taken {};
      taken.sa_handler = note_signal;  // without SA_RESTART, so that tcsetattr fails
      sigemptyset(&taken.sa_mask);
      sigaction(SIGTTOU, &taken, nullptr);
      signal(SIGTTIN, SIG_IGN);
      const std::string said = asking();
      termios after{};
      tcgetattr(0, &after);
      const std::string text = said + (same_settings(before, after) ? "|same" : "|changed");
      if (write(report[1], text.data(), text.size()) < 0) _exit(2);
      _exit(0);
    }
    int status = 0;
    waitpid(asker, &status, 0);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 3);
  }
  close(report[1]);
  return finish_edited(std::move(run), pid, master, slave, report[0], before);
}

// An asking run in the child, the keys typed, and what it must report.
struct Asked {
  const char* what;
  std::function<std::string()> asking;
  std::string keys;
  std::string reported;
};

void expect_asked(std::span<const Asked> cases) {
  for (const Asked& c : cases) {
    SCOPED_TRACE(c.what);
    const Edited run = edit_on_terminal(c.asking, c.keys);
    EXPECT_EQ(run.reported, c.reported) << run.screen;
    EXPECT_TRUE(run.restored);
  }
}

const char* name_of(valueio::answer a) {
  switch (a) {
    case valueio::answer::typed: return "typed";
    case valueio::answer::defaulted: return "defaulted";
    case valueio::answer::refused: return "refused";
    case valueio::answer::ended: return "ended";
    case valueio::answer::failed: return "failed";
    case valueio::answer::interrupted: return "interrupted";
  }
  return "?";
}

// ask for a double, 0.249 the default, with edit: "answer value".
std::string ask_length(valueio::history* h = nullptr) {
  valueio::options o;
  o.edit = true;
  o.history = h;
  double value = 0;
  const valueio::answer a = valueio::ask(stdin, stdout, "Anvil", value, 0.249, "mm", o);
  char shown[64];
  valueio::snvpr(shown, sizeof shown, nullptr, value);
  return std::string(name_of(a)) + " " + shown;
}

// ask_line with edit, the buffer holding `start` on the call: "answer text".
std::string ask_text(const char* start, const char* prompt = "Name ? ") {
  valueio::options o;
  o.edit = true;
  char line[64];
  std::strcpy(line, start);
  const valueio::answer a = valueio::ask_line(stdin, stdout, prompt, line, sizeof line, o);
  return std::string(name_of(a)) + " " + line;
}

// A text answer edited: the buffer's text on the call, the keys typed, and
// what ask_text reports.
struct TextEdit {
  const char* what;
  const char* start;
  const char* keys;
  const char* reported;
};

void expect_text_edits(std::span<const TextEdit> cases) {
  for (const TextEdit& c : cases) {
    SCOPED_TRACE(c.what);
    const Edited run = edit_on_terminal([&] { return ask_text(c.start); }, c.keys);
    EXPECT_EQ(run.reported, c.reported) << run.screen;
  }
}

// The rows that a terminal of `width` columns shows for `bytes`, as xterm
// does it: a character written in the last column leaves the cursor there,
// and the next one goes on to the next row; a carriage return goes back to
// the start of the cursor's row. The cursor ends in `row` and `column`.
struct Rows {
  std::vector<std::string> shown{""};
  std::size_t row = 0, column = 0;

  Rows(std::string_view bytes, std::size_t width) {
    bool waiting_to_wrap = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\r' || c == '\n') {
        if (c == '\r')
          column = 0;
        else
          next_row();
        waiting_to_wrap = false;
      } else if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t n = 0;
        for (i += 2; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
          n = n * 10 + static_cast<std::size_t>(bytes[i] - '0');
        if (i < bytes.size() && bytes[i] == 'C') column = column + n < width ? column + n : width - 1;
        if (i < bytes.size() && bytes[i] == 'K' && shown[row].size() > column) shown[row].resize(column);
        waiting_to_wrap = false;
      } else {
        if (waiting_to_wrap) {
          next_row();
          column = 0;
          waiting_to_wrap = false;
        }
        std::string& line = shown[row];
        if (line.size() <= column) line.resize(column + 1, ' ');
        line[column] = c;
        if (column + 1 < width)
          ++column;
        else
          waiting_to_wrap = true;
      }
    }
  }
  void next_row() {
    if (++row == shown.size()) shown.emplace_back();
  }
};

#endif

// The keys on a number whose default 0.249 stands pre-filled.
TEST(Editing, KeysOnThePrefilledDefault) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  struct Case {
    const char* what;
    const char* keys;
    const char* reported;
  };
  const Case cases[] = {
      {"Enter on the default unchanged", "\r", "defaulted 0.249|same"},
      {"Left twice, then an insert in the middle",
       "\x1b[D\x1b[D"
       "5\r",
       "typed 0.2549|same"},
      {"Backspace twice, then a digit",
       "\x7f\x7f"
       "5\r",
       "typed 0.25|same"},
      {"Ctrl-U clears what is before the cursor",
       "\x15"
       "1.5\r",
       "typed 1.5|same"},
      {"Home, Delete, then a digit",
       "\x1b[H\x1b[3~"
       "1\r",
       "typed 1.249|same"},
      {"Ctrl-A, Ctrl-F, Ctrl-K, then digits",
       "\x01\x06\x0b"
       ".5\r",
       "typed 0.5|same"},
      {"Ctrl-W removes the word before the cursor",
       "\x17"
       "2\r",
       "typed 2|same"},
      {"the keys of F5, F1 and Ctrl-Right change nothing", "\x1b[15~\x1bOP\x1b[1;5Q\r", "defaulted 0.249|same"},
      {"a change typed back is the default",
       "\x7f"
       "9\r",
       "defaulted 0.249|same"},
      {"an answer erased is the default", "\x15\r", "defaulted 0.249|same"},
      {"Left and Backspace at the start change nothing",
       "\x01\x1b[D\x7f"
       "1\r",
       "typed 10.249|same"},
      {"F6 moves nothing: a digit after it goes at the end",
       "\x05\x1b[17~"
       "1\r",
       "typed 0.2491|same"},
      {"the Home keys of other terminals, each with a Delete after it",
       "\x1b[1~\x1b[3~\x05\x1b[7~\x1b[3~\x05\x1bOH\x1b[3~\r", "typed 49|same"},
      {"the End keys of other terminals",
       "\x01\x1b[4~"
       "1\x01\x1b[8~"
       "2\x01\x1b[F"
       "3\r",
       "typed 0.249123|same"},
      {"Ctrl-C stores the default",
       "\x01"
       "7\x03",
       "interrupted 0.249|same"},
      // The default stands as a suggestion: a printable key replaces it,
      // a key that moves or deletes makes it text first.
      {"a digit replaces the suggestion",
       "5"
       "\r",
       "typed 5|same"},
      {"Left, then a digit, inserts",
       "\x1b[D"
       "5\r",
       "typed 0.2459|same"},
      {"Backspace removes one character", "\x7f\r", "typed 0.24|same"},
      {"Ctrl-H is Backspace", "\x08\r", "typed 0.24|same"},
      {"Ctrl-B is Left",
       "\x02"
       "5\r",
       "typed 0.2459|same"},
      {"Delete at its end makes it text",
       "\x1b[3~"
       "1\r",
       "typed 0.2491|same"},
      {"Ctrl-D on it deletes, as Delete does",
       "\x04"
       "1\r",
       "typed 0.2491|same"},
      {"a key that edits nothing leaves it to be replaced",
       "\x1b[15~"
       "7\r",
       "typed 7|same"},
      {"LF ends the line as CR does",
       "\x05"
       "1\n",
       "typed 0.2491|same"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Edited run = edit_on_terminal([] { return ask_length(); }, c.keys);
    EXPECT_EQ(run.reported, c.reported) << run.screen;
    EXPECT_TRUE(run.restored);
  }
#endif
}

// The prompt is written as ever, the default after it in reverse video, a
// suggestion, and Enter ends the line with the default drawn plain.
TEST(Editing, TheDefaultStandsAfterThePrompt) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const Edited run = edit_on_terminal([] { return ask_length(); }, "\r");
  EXPECT_EQ(run.screen, "Anvil [0.249 mm] ? \x1b[7m0.249\x1b[27m\r\x1b[19C0.249\x1b[K\r\x1b[24C\r\n");
#endif
}

// Up recalls the answers of the history, newest first; Down goes back to
// the line being typed; a typed answer joins the history.
TEST(Editing, UpAndDownGoThroughTheHistory) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  struct Case {
    const char* what;
    const char* keys;
    const char* reported;  // with " +1" when the answer joined the history
  };
  const Case cases[] = {
      {"Up recalls the last answer, which does not join again", "\x1b[A\r", "typed 2.5 +0|same"},
      {"Up twice the one before", "\x1b[A\x1b[A\r", "typed 1.5 +1|same"},
      {"Up past the oldest stays there", "\x1b[A\x1b[A\x1b[A\r", "typed 1.5 +1|same"},
      {"Down comes back to the default", "\x1b[A\x1b[B\r", "defaulted 0.249 +0|same"},
      {"a recalled answer edited",
       "\x1b[A\x7f"
       "75\r",
       "typed 2.75 +1|same"},
      {"Ctrl-P is Up", "\x10\x10\r", "typed 1.5 +1|same"},
      {"Ctrl-N is Down", "\x10\x0e\r", "defaulted 0.249 +0|same"},
      {"the newest answer typed again does not join again", "2.5\r", "typed 2.5 +0|same"},
      {"a prefix of the newest joins", "2.\r", "typed 2 +1|same"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Edited run = edit_on_terminal(
        [] {
          valueio::history h{};
          std::strcpy(h.answers[0], "1.5");
          std::strcpy(h.answers[1], "2.5");
          h.count = 2;
          h.next = 2;
          const std::string said = ask_length(&h);
          return said + (h.count == 3 ? " +1" : " +0");
        },
        c.keys);
    EXPECT_EQ(run.reported, c.reported) << run.screen;
  }
#endif
}

// A history that holds its 32 answers gives up its oldest for the next:
// the slots go round, and the count stays 32.
TEST(Editing, AFullHistoryGivesUpItsOldest) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const Edited run = edit_on_terminal(
      [] {
        valueio::history h{};
        for (std::size_t i = 0; i < valueio::history::kAnswers; ++i)
          std::strcpy(h.answers[i], std::to_string(i + 1).c_str());
        h.count = valueio::history::kAnswers;
        h.next = 0;
        const std::string said = ask_length(&h);
        return said + " " + std::to_string(h.count) + " " + std::to_string(h.next) + " " + h.answers[0];
      },
      "\x1b[A\x1b[A\r");
  EXPECT_EQ(run.reported, "typed 31 32 1 31|same") << run.screen;
#endif
}

// An answer refused is edited again from the default, while attempts are
// left; only the answer taken joins the history.
TEST(Editing, ARefusedAnswerIsAskedAgain) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  struct Case {
    const char* what;
    const char* keys;
    const char* reported;  // with the count of the history after
  };
  const Case cases[] = {
      {"the second attempt taken",
       "\x15x\r\x15"
       "1.5\r",
       "typed 1.5 1|same"},
      {"both attempts refused",
       "\x15x\r\x15y\r\x15"
       "1.5\r",
       "refused 0.249 0|same"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Edited run = edit_on_terminal(
        [] {
          valueio::history h{};
          valueio::options o;
          o.edit = true;
          o.history = &h;
          o.attempts = 2;
          double value = 0;
          const valueio::answer a = valueio::ask(stdin, stdout, "Anvil", value, 0.249, "mm", o);
          char shown[64];
          valueio::snvpr(shown, sizeof shown, nullptr, value);
          return std::string(name_of(a)) + " " + shown + " " + std::to_string(h.count);
        },
        c.keys);
    EXPECT_EQ(run.reported, c.reported) << run.screen;
  }
#endif
}

// The C names edit with the C history: Up finds what it holds, and the
// answer typed is in it after the call.
TEST(Editing, TheCNamesKeepTheCallersHistory) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const Edited run = edit_on_terminal(
      [] {
        valueio_history h = {};
        std::strcpy(h.answers[0], "1.5");
        h.count = 1;
        h.next = 1;
        valueio_options o = valueio_default_options();
        o.edit = 1;
        o.history = &h;
        char line[16] = "";
        const valueio_answer a = valueio_ask_line(stdin, stdout, "Reading ? ", line, sizeof line, &o);
        return std::string(name_of(static_cast<valueio::answer>(a))) + " " + line + " " + std::to_string(h.count) +
               " " + h.answers[1];
      },
      "\x1b[A5\r");
  EXPECT_EQ(run.reported, "typed 1.55 2 1.55|same") << run.screen;
#endif
}

// A text is edited by code point, not by byte.
TEST(Editing, AUtf8TextIsEditedByCodePoint) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const char* const grosse =
      "Gr\xC3\xB6\xC3\x9F"
      "e";
  const TextEdit cases[] = {
      {"the buffer's text stands unchanged", grosse, "\r",
       "defaulted Gr\xC3\xB6\xC3\x9F"
       "e|same"},
      {"Left over e, Backspace over the sharp s", grosse,
       "\x1b[D\x7f"
       "ss\r",
       "typed Gr\xC3\xB6sse|same"},
      {"Left twice, Delete the o umlaut, an o", grosse, "\x1b[D\x1b[D\x1b[D\x1b[3~o\r",
       "typed Gro\xC3\x9F"
       "e|same"},
      {"a four-byte letter put in is one step of Left", grosse, "\x05\xF0\x9F\x94\xA7\x1b[Dx\r",
       "typed Gr\xC3\xB6\xC3\x9F"
       "ex\xF0\x9F\x94\xA7|same"},
      {"a Greek letter put in at the start", grosse, "\x01\xCE\xB1-\r",
       "typed \xCE\xB1-Gr\xC3\xB6\xC3\x9F"
       "e|same"},
  };
  expect_text_edits(cases);
#endif
}

// The keys that take words and lines on a text, and what an emptied line
// leaves in the buffer.
TEST(Editing, KeysOnTheBuffersText) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const TextEdit cases[] = {
      {"Ctrl-W takes the blanks before the cursor and the word before them", "one two  ", "\x17\r", "typed one |same"},
      {"Ctrl-W in the first word takes it to the start", "ab cd", "\x01\x06\x06\x17\r", "typed  cd|same"},
      {"a blank typed goes in", "ab", "\x05 c\r", "typed ab c|same"},
      {"a text erased is the default, and leaves the buffer empty", "kept", "\x15\r", "defaulted |same"},
      {"Ctrl-D on a line emptied is the end, and leaves the buffer empty", "ab", "\x15\x04", "ended |same"},
  };
  expect_text_edits(cases);
#endif
}

// A byte that cannot go on the sequence before it, a code point's or an
// escape's, is a key of its own: it is neither lost nor put in.
TEST(Editing, AByteThatEndsASequenceIsAKeyOfItsOwn) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const TextEdit cases[] = {
      {"Enter after a lead byte cut short still ends the line", "", "x\xE9\ry\r", "typed x\xE9|same"},
      {"a letter after a lead byte cut short goes in", "", "x\xC3y\r", "typed x\xC3y|same"},
      {"Enter after a lone ESC ends the line", "", "ab\x1b\rc\r", "typed ab|same"},
      {"Enter after an unfinished CSI ends the line", "", "ab\x1b[1\rc\r", "typed ab|same"},
      {"a letter after ESC goes in whole", "", "a\x1b\xC3\xA9\r", "typed a\xC3\xA9|same"},
  };
  expect_text_edits(cases);
#endif
}

// A buffer's text longer than an answer is cut to whole code points: 150
// two-byte letters are 300 bytes, of which the line holds 127 letters.
TEST(Editing, ALongTextIsCutBetweenCodePoints) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  std::string letters;
  for (int i = 0; i < 150; ++i) letters += "\xC3\xA9";
  const Edited run = edit_on_terminal(
      [&] {
        valueio::options o;
        o.edit = true;
        char line[512];
        std::strcpy(line, letters.c_str());
        const valueio::answer a = valueio::ask_line(stdin, stdout, "Name ? ", line, sizeof line, o);
        return std::string(name_of(a)) + " " + line;
      },
      "\x01\x1b[3~\r");
  EXPECT_EQ(run.reported, "typed " + letters.substr(0, 126 * 2) + "|same");
#endif
}

// The line holds as many bytes as an answer, 255: a letter goes in while
// it fits whole, and a text cut to them keeps a letter that ends there.
TEST(Editing, TheLineHoldsTheBytesOfAnAnswer) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  std::string letters;
  for (int i = 0; i < 150; ++i) letters += "\xC3\xA9";
  struct Case {
    const char* what;
    std::string start;
    const char* keys;
    std::string reported;
  };
  const Case cases[] = {
      {"the last byte takes a letter, and none goes past it", std::string(254, 'x'),
       "\x05"
       "ab\r",
       "typed " + std::string(254, 'x') + "a|same"},
      {"a two-byte letter that ends on the last byte is kept", "x" + letters, "\x01\x1b[3~\r",
       "typed " + letters.substr(0, 127 * 2) + "|same"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Edited run = edit_on_terminal(
        [&] {
          valueio::options o;
          o.edit = true;
          char line[512];
          std::strcpy(line, c.start.c_str());
          const valueio::answer a = valueio::ask_line(stdin, stdout, "Name ? ", line, sizeof line, o);
          return std::string(name_of(a)) + " " + line;
        },
        c.keys);
    EXPECT_EQ(run.reported, c.reported);
  }
#endif
}

// Ctrl-D ends the input only on an empty line; elsewhere it deletes.
TEST(Editing, CtrlDOnAnEmptyLineIsTheEnd) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  EXPECT_EQ(edit_on_terminal([] { return ask_text(""); }, "\x04").reported, "ended |same");
  EXPECT_EQ(edit_on_terminal([] { return ask_text("ab"); }, "\x01\x04\r").reported, "typed b|same");
#endif
}

// A line wider than the terminal scrolls in its one row: the row never
// holds more than the terminal's 40 columns, and the whole line is read.
TEST(Editing, ALongLineScrollsSideways) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const std::string typed(50, 'x');
  const Edited run = edit_on_terminal([] { return ask_text(""); }, typed +
                                                                       "\x01"
                                                                       "a\r");
  EXPECT_EQ(run.reported, "typed a" + typed + "|same");
  EXPECT_EQ(run.screen.find("\r\n"), run.screen.size() - 2) << "one row: " << run.screen;
  EXPECT_EQ(run.screen.find(std::string(40, 'x')), std::string::npos) << run.screen;
#endif
}

// What the 40 columns show once the line is read: the prompt as written,
// the line's start after it in the prompt's last row, as the terminal's
// own line discipline leaves a line taken, and the cursor on a free column
// after it, wherever the prompt ends.
TEST(Editing, TheRowHoldsTheLineAfterThePrompt) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  // Letters all different, so that a row that shows the wrong ones fails.
  std::string typed;
  for (int i = 0; i < 50; ++i) typed += static_cast<char>('A' + i % 26 + (i / 26) * ('a' - 'A'));
  const std::string wide = std::string(48, '-') + "? ";     // ends in the second row
  const std::string filling = std::string(38, '-') + "? ";  // fills the first
  struct Case {
    const char* what;
    std::string prompt;
    std::string keys;
    std::vector<std::string> rows;
    std::size_t column;
  };
  const Case cases[] = {
      {"a long line after a short prompt", "Name ? ", typed + "\r", {"Name ? " + typed.substr(0, 32)}, 39},
      {"a long line after a prompt of two rows",
       wide,
       typed + "\r",
       {wide.substr(0, 40), wide.substr(40) + typed.substr(0, 29)},
       39},
      {"a line after a prompt that fills its row", filling, "ab\r", {filling, "ab"}, 2},
      {"Home, then Enter, on a long line", "Name ? ", typed + "\x01\r", {"Name ? " + typed.substr(0, 32)}, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Edited run = edit_on_terminal([&] { return ask_text("", c.prompt.c_str()); }, c.keys);
    ASSERT_TRUE(run.screen.ends_with("\r\n")) << run.screen;
    const Rows shown(std::string_view(run.screen).substr(0, run.screen.size() - 2), 40);
    EXPECT_EQ(shown.shown, c.rows) << run.screen;
    EXPECT_EQ(shown.row, c.rows.size() - 1) << run.screen;
    EXPECT_EQ(shown.column, c.column) << run.screen;
    EXPECT_LE(shown.shown[shown.row].size(), shown.column) << "the cursor covers a character: " << run.screen;
  }
#endif
}

// A byte of no UTF-8 sequence, as a Latin-1 "\xB5" (micro) is, shows as
// one replacement mark: it takes a column and is one step of the cursor.
TEST(Editing, BytesOfNoCodePointAreOneColumnEach) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  // 50 of them scroll as 50 letters do, the row showing its last 32.
  const std::string micros(50, '\xB5');
  const Edited run = edit_on_terminal([&] { return ask_text(micros.c_str()); }, "\r");
  EXPECT_EQ(run.reported, "defaulted " + micros + "|same");
  EXPECT_EQ(run.screen.find(std::string(40, '\xB5')), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find(std::string(32, '\xB5')), std::string::npos) << run.screen;

  const TextEdit cases[] = {
      {"Backspace takes one of them", "5\xB5m\xB1", "\x7f\x7f\r", "typed 5\xB5|same"},
      {"Left steps over one of them", "\xB1\xB1", "\x1b[Dx\r", "typed \xB1x\xB1|same"},
      {"a letter takes only its own continuation bytes", "\xC3\xA9\xA9", "\x7f\r", "typed \xC3\xA9|same"},
      {"a lead cut short joined by a deletion", "\xC3x\xA9", "\x1b[D\x7f\x1b[Dy\r", "typed y\xC3\xA9|same"},
      {"a letter typed after such a join goes after the letter joined", "\xC3x\xA9", "\x1b[D\x7fy\r",
       "typed \xC3\xA9y|same"},
      {"F8 leads nothing", "", "\xF8\x80\x80\x80\x1b[Dx\r", "typed \xF8\x80\x80x\x80|same"},
      {"FF leads nothing", "", "\xFF\x80\x1b[Dx\r", "typed \xFFx\x80|same"},
  };
  expect_text_edits(cases);
#endif
}

// Where the editor does not apply though a person types, the terminal is
// never made raw and reads its own lines: the erase key is its line
// discipline's, which erases nothing of an empty line, so an editor that
// came in anyway would be seen by Backspace taking the default's last digit.
TEST(Editing, NoEditorUnlessBothStreamsAreATerminalThatCanTakeIt) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  struct Case {
    const char* what;
    bool output_on_a_pipe;
    const char* term;
  };
  const Case cases[] = {
      {"the output is a pipe, as with tubewall --edit > file", true, "xterm"},
      {"the terminal is a dumb one", false, "dumb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int master = -1, slave = -1, output[2], report[2];
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(pipe(output), 0);
    ASSERT_EQ(pipe(report), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      close(master);
      dup2(slave, 0);
      dup2(c.output_on_a_pipe ? output[1] : slave, 1);
      setenv("TERM", c.term, 1);
      const std::string said = ask_length();
      if (write(report[1], said.data(), said.size()) < 0) _exit(2);
      _exit(0);
    }
    close(output[1]);
    close(report[1]);
    // The prompt, then a while in which an editor would have made the
    // terminal raw, then the keys.
    std::string shown;
    const int prompt_from = c.output_on_a_pipe ? output[0] : master;
    for (int i = 0; i < 500 && shown.find("? ") == std::string::npos; ++i) read_screen(prompt_from, shown, 10);
    bool went_raw = false;
    for (int i = 0; i < 30 && !went_raw; ++i) {
      termios now{};
      went_raw = tcgetattr(slave, &now) == 0 && (now.c_lflag & ICANON) == 0;
      read_screen(prompt_from, shown, 10);
    }
    EXPECT_EQ(write(master, "\x7f\n", 2), 2);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string reported;
    read_screen(report[0], reported, 50);
    EXPECT_FALSE(went_raw);
    EXPECT_EQ(reported, "defaulted 0.249") << shown;
    EXPECT_NE(shown.find("Anvil [0.249 mm] ? "), std::string::npos) << shown;
    for (const int fd : {master, slave, output[0], report[0]}) close(fd);
  }
#endif
}

// Ctrl-C answers interrupted and leaves the terminal's settings as found.
TEST(Editing, CtrlCAnswersInterruptedAndRestoresTheTerminal) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const Edited run = edit_on_terminal([] { return ask_text("kept"); }, "x\x03");
  EXPECT_EQ(run.reported, "interrupted kept|same");
  EXPECT_TRUE(run.restored);
  EXPECT_TRUE(run.screen.ends_with("\r\n")) << run.screen;
#endif
}

// SIGTERM and SIGHUP while a line is edited restore the terminal and then
// end the program, as their default action does.
TEST(Editing, EndingSignalsLeaveTheTerminalRestored) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    const Edited run = edit_on_terminal([] { return ask_length(); }, "12",
                                        [&](pid_t pid, int master, int, std::string& screen) {
                                          read_screen(master, screen, 100);
                                          kill(pid, signal_number);
                                        });
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal_number) << run.status;
    EXPECT_EQ(run.reported, "");
    EXPECT_TRUE(run.restored);
  }
#endif
}

// SIGTSTP restores the terminal before the program stops; once it is
// continued the terminal is raw again, the line is drawn anew, and the
// editing goes on where it was.
TEST(Editing, AStopRestoresTheTerminalAndAContinueRedraws) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  // Twice, as a second stop must find the editor's handler back in place.
  bool stopped = true, restored_while_stopped = true, raw_again = true, redrawn = true;
  const Edited run = edit_on_terminal([] { return ask_length(); },
                                      "\x05"
                                      "12",
                                      [&](pid_t pid, int master, int slave, std::string& screen) {
                                        read_screen(master, screen, 100);
                                        for (int round = 0; round < 2; ++round) {
                                          kill(pid, SIGTSTP);
                                          int status = 0;
                                          stopped &= waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
                                          termios now{};
                                          tcgetattr(slave, &now);
                                          restored_while_stopped &= (now.c_lflag & ICANON) != 0;
                                          read_screen(master, screen, 50);
                                          const std::size_t shown_before_continuing = screen.size();
                                          kill(pid, SIGCONT);
                                          raw_again &= wait_until_raw(slave, master, screen);
                                          // The redraw after the continue shows the whole line
                                          // again, before any key.
                                          redrawn &=
                                              wait_until_shown(master, screen, "0.24912", shown_before_continuing);
                                        }
                                        const char more[] = "3\r";
                                        if (write(master, more, 2) != 2) kill(pid, SIGKILL);
                                      });
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(restored_while_stopped);
  EXPECT_TRUE(raw_again);
  EXPECT_TRUE(redrawn) << run.screen;
  EXPECT_EQ(run.reported, "typed 0.249123|same") << run.screen;
  EXPECT_TRUE(run.restored);
#endif
}

// A signal that the caller ignores, as nohup has SIGHUP ignored, stays
// ignored while a line is edited: it neither ends nor stops the program.
TEST(Editing, AnIgnoredSignalStaysIgnored) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  for (const int signal_number : {SIGTERM, SIGHUP, SIGTSTP}) {
    SCOPED_TRACE(strsignal(signal_number));
    bool stopped = false, untouched = false;
    const Edited run = edit_on_terminal(
        [&] {
          signal(signal_number, SIG_IGN);
          return ask_length();
        },
        "\x05"
        "12",
        [&](pid_t pid, int master, int, std::string& screen) {
          read_screen(master, screen, 100);
          const std::size_t shown = screen.size();
          kill(pid, signal_number);
          read_screen(master, screen, 100);
          // Nothing to restore, so nothing to draw again.
          untouched = screen.size() == shown;
          int status = 0;
          if (waitpid(pid, &status, WNOHANG | WUNTRACED) == pid && WIFSTOPPED(status)) {
            stopped = true;
            kill(pid, SIGCONT);
          }
          const char more[] = "3\r";
          if (write(master, more, 2) != 2) kill(pid, SIGKILL);
        });
    EXPECT_FALSE(stopped);
    EXPECT_TRUE(untouched) << run.screen;
    EXPECT_EQ(run.reported, "typed 0.249123|same") << run.screen;
  }
#endif
}

// The handlers are the caller's again once the line is read: the editor
// leaves an ignored signal alone and takes one left to its default, and
// a terminal that refuses raw mode has it give back every one it took.
TEST(Editing, TheCallersSignalHandlersComeBack) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  struct Case {
    const char* what;
    int signal_number;
    void (*action)(int);  // the caller's: SIG_IGN, SIG_DFL or a handler
    bool refuses_raw;     // the terminal refuses raw mode
    const char* reported;
  };
  const Case cases[] = {
      {"SIGTERM ignored", SIGTERM, SIG_IGN, false, "defaulted 0.249 kept|same"},
      {"SIGTERM by default", SIGTERM, SIG_DFL, false, "defaulted 0.249 kept|same"},
      {"SIGHUP ignored", SIGHUP, SIG_IGN, false, "defaulted 0.249 kept|same"},
      {"SIGHUP by default", SIGHUP, SIG_DFL, false, "defaulted 0.249 kept|same"},
      {"SIGTSTP ignored", SIGTSTP, SIG_IGN, false, "defaulted 0.249 kept|same"},
      {"SIGTSTP by default", SIGTSTP, SIG_DFL, false, "defaulted 0.249 kept|same"},
      // The line is then read without the editor, where it fails too.
      {"a handler of SIGTERM, raw mode refused", SIGTERM, note_signal, true, "failed 0.249 kept|same"},
      {"a handler of SIGHUP, raw mode refused", SIGHUP, note_signal, true, "failed 0.249 kept|same"},
      {"a handler of SIGTSTP, raw mode refused", SIGTSTP, note_signal, true, "failed 0.249 kept|same"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto asking = [&] {
      signal(c.signal_number, c.action);
      const std::string said = ask_length();
      struct sigaction now {};
      sigaction(c.signal_number, nullptr, &now);
      return said + (now.sa_handler == c.action ? " kept" : " replaced");
    };
    const Edited run = c.refuses_raw ? ask_on_refusing_terminal(asking) : edit_on_terminal(asking, "\r");
    EXPECT_EQ(run.reported, c.reported) << run.screen;
    EXPECT_TRUE(run.restored);
  }
#endif
}

#if !defined(_WIN32)
// What the caller's own SIGTERM handler saw: 1 with the terminal in its
// settings, 2 with it raw.
volatile sig_atomic_t terminal_seen = 0;
extern "C" void note_terminal(int) {
  termios now{};
  tcgetattr(0, &now);
  terminal_seen = (now.c_lflag & ICANON) != 0 ? 1 : 2;
}
#endif

// A handler of the caller's runs, with the terminal given back, as it would
// have without the editor; then the line goes on, raw again.
TEST(Editing, TheCallersOwnHandlerRunsOnTheRestoredTerminal) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  bool raw_again = false;
  const Edited run = edit_on_terminal(
      [] {
        signal(SIGTERM, note_terminal);
        const std::string said = ask_length();
        const char* seen = terminal_seen == 1 ? " cooked" : terminal_seen == 2 ? " raw" : " not run";
        return said + seen;
      },
      "\x05"
      "5",
      [&](pid_t pid, int master, int slave, std::string& screen) {
        read_screen(master, screen, 100);
        kill(pid, SIGTERM);
        read_screen(master, screen, 100);
        raw_again = wait_until_raw(slave, master, screen);
        if (write(master, "\r", 1) != 1) kill(pid, SIGKILL);
      });
  EXPECT_TRUE(raw_again);
  EXPECT_EQ(run.reported, "typed 0.2495 cooked|same") << run.screen;
#endif
}

// The suggestion is drawn in reverse video, and once a key has made it
// typed text or replaced it, never again; a default wider than the row is
// drawn so too, and the line taken is drawn plain from its start.
TEST(Editing, TheSuggestionIsDrawnApart) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  struct Case {
    const char* what;
    std::string start;
    const char* keys;
    std::string suggested;  // what stands in reverse video first
    std::string row;        // what the row shows after
  };
  const std::string wide(50, 'x');
  const Case cases[] = {
      {"a letter replaces it", "0.249", "5\r", "0.249", "Name ? 5"},
      {"Left makes it text", "0.249", "\x1b[D\r", "0.249", "Name ? 0.249"},
      {"a wide one shows its end", wide, "\r", std::string(32, 'x'), "Name ? " + std::string(32, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Edited run = edit_on_terminal([&] { return ask_text(c.start.c_str()); }, c.keys);
    const std::string on = "\x1b[7m" + c.suggested + "\x1b[27m";
    const std::size_t at = run.screen.find(on);
    EXPECT_NE(at, std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find("\x1b[7m", at + 1), std::string::npos) << run.screen;
    ASSERT_TRUE(run.screen.ends_with("\r\n")) << run.screen;
    const Rows shown(std::string_view(run.screen).substr(0, run.screen.size() - 2), 40);
    EXPECT_EQ(shown.shown.back(), c.row) << run.screen;
  }
#endif
}

// The bounds of the line and of the caller's buffer: nothing is written
// past either, and the terminal is given back whatever the sizes.
TEST(Editing, TheLineAndTheBufferKeepTheirBounds) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const auto line_of = [](std::string start, char* buffer, std::size_t size) {
    valueio::options o;
    o.edit = true;
    if (buffer != nullptr) std::strcpy(buffer, start.c_str());
    const valueio::answer a = valueio::ask_line(stdin, stdout, "Name ? ", buffer, size, o);
    return std::string(name_of(a)) + " " + (buffer != nullptr ? buffer : "(none)");
  };
  const Asked cases[] = {
      {"a two-byte letter after 254 bytes does not fit",
       [&] {
         char line[512];
         return line_of(std::string(254, 'x'), line, sizeof line);
       },
       "\x05\xC3\xA9\r", "defaulted " + std::string(254, 'x') + "|same"},
      {"a buffer of 4 takes 3 of 6 letters",
       [&] {
         char line[4];
         return line_of("", line, sizeof line);
       },
       "abcdef\r", "typed abc|same"},
      {"no buffer at all", [&] { return line_of("", nullptr, 0); }, "ab\r", "typed (none)|same"},
      {"a default printed wider than an answer, its text after the number 300 bytes, is the default",
       [] {
         valueio::options o;
         o.edit = true;
         double value = 0;
         const std::string conversion = "lf " + std::string(300, 'm');
         const valueio::answer a = valueio::ask(stdin, stdout, "Wide", &value, conversion.c_str(), 1.5, "", o);
         char shown[16];
         valueio::snvpr(shown, sizeof shown, nullptr, value);
         return std::string(name_of(a)) + " " + shown;
       },
       "\r", "defaulted 1.5|same"},
  };
  expect_asked(cases);
#endif
}

// An answer of 255 bytes, an answer's longest, joins the history whole and
// comes back whole at the next question; the same answer does not join again.
TEST(Editing, TheLongestAnswerIsRecalledWhole) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const std::string longest(255, 'y');
  const Edited run = edit_on_terminal(
      [] {
        valueio::history h{};
        valueio::options o;
        o.edit = true;
        o.history = &h;
        char first[512] = "", second[512] = "";
        valueio::ask_line(stdin, stdout, "One ? ", first, sizeof first, o);
        const valueio::answer a = valueio::ask_line(stdin, stdout, "Two ? ", second, sizeof second, o);
        return std::string(name_of(a)) + " " + std::to_string(std::strlen(second)) + " " +
               std::to_string(std::strlen(h.answers[0])) + " " + std::to_string(h.count) + " " +
               (std::strcmp(first, second) == 0 ? "same" : "other");
      },
      longest + "\r",
      [&](pid_t pid, int master, int slave, std::string& screen) {
        const bool asked = wait_until_shown(master, screen, "Two ? ", 0) && wait_until_raw(slave, master, screen);
        if (!asked || write(master, "\x1b[A\r", 4) != 4) kill(pid, SIGKILL);
      });
  EXPECT_EQ(run.reported, "typed 255 255 1 same|same") << run.screen;
#endif
}

// What stands pre-filled: a text's blanks, not its control characters; a
// number without the units that its conversion prints after it; and a
// default that Enter takes is stored as given, not as it was shown.
TEST(Editing, WhatStandsPrefilled) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const auto ask_word = [] {
    valueio::options o;
    o.edit = true;
    char word[40] = "a b\tc";
    const valueio::answer a = valueio::ask(stdin, stdout, "Word", word, "s", 0, "", o);
    return std::string(name_of(a)) + " " + word;
  };
  const auto ask_with = [](const char* conversion, double fallback) {
    return [=] {
      valueio::options o;
      o.edit = true;
      double value = 0;
      const valueio::answer a = valueio::ask(stdin, stdout, "Length", &value, conversion, fallback, "", o);
      char shown[32];
      std::snprintf(shown, sizeof shown, "%.17g", value);
      return std::string(name_of(a)) + " " + shown;
    };
  };
  const Asked cases[] = {
      {"a text's blanks stand, its tab does not", ask_word,
       "\x05"
       "d\r",
       "typed a bcd|same"},
      {"a text taken by Enter keeps its tab", ask_word, "\r", "defaulted a b\tc|same"},
      {"0.1 + 0.2 taken by Enter is stored exactly", ask_with("lf", 0.1 + 0.2), "\r",
       "defaulted 0.30000000000000004|same"},
      {"a number with units after it is edited as a number", ask_with("lf mm", 1.5),
       "\x7f"
       "7\r",
       "typed 1.7|same"},
  };
  expect_asked(cases);
#endif
}

// The C forms edit with the C history, and valueio_ask asks again while
// attempts remain; only the answer taken joins.
TEST(Editing, TheCFormsEditWithTheCHistory) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  // The history holds "1.5"; the report is the value, the count and the
  // newest answer.
  const auto with_history = [](bool asking) {
    return [=] {
      valueio_history h = {};
      std::strcpy(h.answers[0], "1.5");
      h.count = 1;
      h.next = 1;
      valueio_options o = valueio_default_options();
      o.edit = 1;
      o.history = &h;
      o.attempts = 2;
      double value = 0;
      if (asking)
        valueio_ask(stdin, stdout, "Anvil", &value, "lf", 0.249, "mm", &o);
      else
        valueio_fvin_with(stdin, stdout, "Anvil", &value, "lf", 0.249, "mm", &o);
      char shown[64];
      valueio::snvpr(shown, sizeof shown, nullptr, value);
      return std::string(shown) + " " + std::to_string(h.count) + " " + h.answers[(h.next + 31) % 32];
    };
  };
  const Asked cases[] = {
      {"valueio_fvin_with recalls and joins", with_history(false),
       "\x1b[A"
       "5\r",
       "1.55 2 1.55|same"},
      {"valueio_ask recalls and joins", with_history(true),
       "\x1b[A"
       "5\r",
       "1.55 2 1.55|same"},
      {"valueio_ask's second attempt, the refused one left out", with_history(true),
       "x\r"
       "2.5\r",
       "2.5 2 2.5|same"},
  };
  expect_asked(cases);
#endif
}

// Ctrl-Z stops the program as SIGTSTP does: the terminal is as it was
// before the line while stopped, raw again after the continue, and the
// prompt and the line drawn anew and edited on.
TEST(Editing, CtrlZStopsAndAContinueRedraws) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const std::string wide = std::string(48, '-') + "? ";  // ends in the second of the 40 columns' rows
  struct Case {
    const char* what;
    std::function<std::string()> asking;
    const char* keys;
    std::string redrawn;  // what the continue draws: the prompt's last row, then the line
    const char* reported;
  };
  const Case cases[] = {
      {"a prompt of one row", [] { return ask_length(); },
       "\x05"
       "12\x1a",
       "\rAnvil [0.249 mm] ? \r\x1b[19C0.24912", "typed 0.249123|same"},
      {"a prompt of two rows, of which only the last is drawn", [&] { return ask_text("", wide.c_str()); }, "12\x1a",
       "\r--------? \r\x1b[10C12", "typed 123|same"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool stopped = false, as_before = false, raw_again = false, redrawn = false;
    const Edited run = edit_on_terminal(c.asking, c.keys, [&](pid_t pid, int master, int slave, std::string& screen) {
      int status = 0;
      stopped = waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
      termios now{};
      tcgetattr(slave, &now);
      as_before = same_settings(now, settings_before);
      read_screen(master, screen, 50);
      const std::size_t shown_before_continuing = screen.size();
      kill(pid, SIGCONT);
      raw_again = wait_until_raw(slave, master, screen);
      // The shell has written its lines meanwhile: the prompt is drawn
      // again too, before the line.
      redrawn = wait_until_shown(master, screen, c.redrawn.c_str(), shown_before_continuing);
      if (write(master, "3\r", 2) != 2) kill(pid, SIGKILL);
    });
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(as_before);
    EXPECT_TRUE(raw_again);
    EXPECT_TRUE(redrawn) << run.screen;
    EXPECT_EQ(run.reported, c.reported) << run.screen;
    EXPECT_TRUE(run.restored);
  }
#endif
}

// Ctrl-S is a key, which edits nothing, and not the terminal's stop of the
// output: with that stop the editor's next write would wait for a Ctrl-Q.
TEST(Editing, CtrlSIsAKeyNotAStopOfTheOutput) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  bool stalled = false;
  const Edited run = edit_on_terminal([] { return ask_length(); },
                                      "\x13"
                                      "7\r",
                                      [&](pid_t pid, int master, int, std::string& screen) {
                                        int status = 0;
                                        for (int i = 0; i < 300; ++i) {
                                          if (waitpid(pid, &status, WNOHANG) == pid) return;
                                          read_screen(master, screen, 10);
                                        }
                                        stalled = true;
                                        if (write(master, "\x11", 1) != 1) kill(pid, SIGKILL);
                                      });
  EXPECT_FALSE(stalled) << run.screen;
  EXPECT_EQ(run.reported, "typed 7|same") << run.screen;
#endif
}

// Each signal takes the caller's action for it, and no other signal's: a
// SIGHUP ends the program though SIGTERM has a handler, and a handler of
// SIGTSTP runs, for Ctrl-Z too, in place of the stop.
TEST(Editing, EachSignalTakesItsOwnAction) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  struct Case {
    const char* what;
    int handled;  // the signal the caller has a handler for
    int sent;     // 0: Ctrl-Z is typed
    int ended_by;
    const char* reported;
  };
  const Case cases[] = {
      {"SIGHUP with a handler of SIGTERM", SIGTERM, SIGHUP, SIGHUP, ""},
      {"SIGTSTP with a handler of it", SIGTSTP, SIGTSTP, 0, "typed 0.249123 noted|same"},
      {"Ctrl-Z with a handler of SIGTSTP", SIGTSTP, 0, 0, "typed 0.249123 noted|same"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool went_on = true;
    const Edited run = edit_on_terminal(
        [&] {
          signal(c.handled, note_signal);
          const std::string said = ask_length();
          return said + (signal_noted == SIGTSTP ? " noted" : " not noted");
        },
        c.sent == 0 ? "\x05"
                      "12\x1a"
                    : "\x05"
                      "12",
        [&](pid_t pid, int master, int slave, std::string& screen) {
          read_screen(master, screen, 100);
          if (c.sent != 0) kill(pid, c.sent);
          read_screen(master, screen, 100);
          if (c.ended_by != 0) return;  // reaped after, with the signal that ended it
          int status = 0;
          if (waitpid(pid, &status, WNOHANG | WUNTRACED) == pid && WIFSTOPPED(status)) {
            went_on = false;
            kill(pid, SIGCONT);
          }
          if (!wait_until_raw(slave, master, screen) || write(master, "3\r", 2) != 2) kill(pid, SIGKILL);
        });
    EXPECT_TRUE(went_on);
    if (c.ended_by != 0) {
      EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.ended_by) << run.status;
    }
    EXPECT_EQ(run.reported, c.reported) << run.screen;
    EXPECT_TRUE(run.restored);
  }
#endif
}

// ---------------------------------------------------------------- a feed

#if !defined(_WIN32)

// A feed on a pipe for the tests: each write to it is one message, its
// first byte the kind (t text, e enter, n notice) and the rest its text.
valueio::fed take_message(void* context, char* text, std::size_t size, std::size_t* length) noexcept {
  const int fd = *static_cast<int*>(context);
  char message[512];
  const ssize_t n = read(fd, message, sizeof message);
  *length = 0;
  if (n <= 0) return valueio::fed::nothing;
  const std::size_t rest = static_cast<std::size_t>(n) - 1;
  *length = rest < size ? rest : size;
  std::memcpy(text, message + 1, *length);
  switch (message[0]) {
    case 'e': return valueio::fed::enter;
    case 'n': return valueio::fed::notice;
    default: return valueio::fed::text;
  }
}

// ask_line, edited, with `feed`, the line starting with `line`:
// "<answer> <line>".
std::string ask_with(const valueio::feed& feed, const char* line = "") {
  valueio::options o;
  o.edit = true;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s", line);
  const valueio::answer a = valueio::ask_line(stdin, stdout, "Reading ? ", buffer, sizeof buffer, o, feed);
  return std::string(name_of(a)) + " " + buffer;
}

// ask_with a feed of messages on the pipe `fd`.
std::string ask_fed_line(int fd, const char* line) {
  static int feed_fd;
  feed_fd = fd;
  valueio::feed feed;
  feed.handle = fd;
  feed.take = take_message;
  feed.context = &feed_fd;
  return ask_with(feed, line);
}

#endif

// The feed's text goes into the line as if typed: taken at once with
// enter, edited with text, and a notice shown on a row of its own, the
// line drawn again after it.
TEST(Editing, AFeedFillsTheLine) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  struct Case {
    const char* what;
    const char* line;                   // the suggestion
    std::vector<std::string> messages;  // written to the feed, each after the last is shown
    const char* keys;                   // typed after them
    const char* reported;
    const char* shown;  // on the screen, after the prompt
  };
  const Case cases[] = {
      {"entered", "", {"e2.220"}, "", "typed 2.220|same", "2.220"},
      {"text, then Enter", "", {"t2.220"}, "\r", "typed 2.220|same", "2.220"},
      {"text edited before Enter",
       "",
       {"t2.220"},
       "\x7f"
       "5\r",
       "typed 2.225|same",
       "2.225"},
      {"after keys typed",
       "",
       {"t20"},
       "\x01"
       "1.\r",
       "typed 1.20|same",
       "1.20"},
      {"over the suggestion", "A7", {"e2.5"}, "", "typed 2.5|same", "2.5"},
      {"a second reading in place of the first", "", {"t2.2", "e2.230"}, "", "typed 2.230|same", "2.230"},
      {"a notice, then keys", "", {"ngauge: error 2"}, "1.5\r", "typed 1.5|same", "gauge: error 2\r\n"},
      {"control bytes dropped",
       "",
       {"e2.2\x07"
        "5"},
       "",
       "typed 2.25|same",
       "2.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int feed[2];
    ASSERT_EQ(pipe(feed), 0);
    const Edited run = edit_on_terminal(
        [&] {
          close(feed[1]);
          return ask_fed_line(feed[0], c.line);
        },
        "",
        [&](pid_t pid, int master, int, std::string& screen) {
          close(feed[0]);
          for (const std::string& m : c.messages) {
            const std::size_t from = screen.size();
            if (write(feed[1], m.data(), m.size()) != static_cast<ssize_t>(m.size())) kill(pid, SIGKILL);
            if (!wait_until_shown(master, screen, m.substr(1, 3).c_str(), from)) kill(pid, SIGKILL);
          }
          const std::size_t n = std::strlen(c.keys);
          if (write(master, c.keys, n) != static_cast<ssize_t>(n)) kill(pid, SIGKILL);
          read_screen(master, screen, 50);
          close(feed[1]);
        });
    EXPECT_EQ(run.reported, c.reported) << run.screen;
    EXPECT_NE(run.screen.find(c.shown), std::string::npos) << run.screen;
    EXPECT_TRUE(run.restored);
  }
#endif
}

// Text that came before the question is taken as the line starts; a feed
// that ends is asked once more and then no longer watched, and one that is
// always ready keeps no key out.
TEST(Editing, AFeedIsAskedAsTheLineStartsAndLeftWhenItEnds) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  // A feed that has its text ready but nothing to wait on: only the call
  // as the line starts can find it.
  int quiet[2];
  ASSERT_EQ(pipe(quiet), 0);
  Edited run = edit_on_terminal(
      [&] {
        static bool given;
        given = false;
        valueio::feed feed;
        feed.handle = quiet[0];
        feed.take = [](void*, char* text, std::size_t, std::size_t* length) noexcept {
          *length = given ? 0 : 3;
          std::memcpy(text, "3.0", *length);
          const bool first = !given;
          given = true;
          return first ? valueio::fed::text : valueio::fed::nothing;
        };
        return ask_with(feed);
      },
      "\r");
  EXPECT_EQ(run.reported, "typed 3.0|same") << run.screen;
  close(quiet[0]);
  close(quiet[1]);

  int ended[2];
  ASSERT_EQ(pipe(ended), 0);
  close(ended[1]);
  run = edit_on_terminal([&] { return ask_fed_line(ended[0], ""); }, "9\r");
  EXPECT_EQ(run.reported, "typed 9|same") << run.screen;
  close(ended[0]);

  // A feed that is always ready and never gives anything keeps no key out.
  int chatty[2];
  ASSERT_EQ(pipe(chatty), 0);
  ASSERT_EQ(write(chatty[1], "x", 1), 1);
  run = edit_on_terminal(
      [&] {
        valueio::feed feed;
        feed.handle = chatty[0];
        feed.take = [](void*, char*, std::size_t, std::size_t* length) noexcept {
          *length = 0;
          return valueio::fed::nothing;
        };
        return ask_with(feed);
      },
      "7\r");
  EXPECT_EQ(run.reported, "typed 7|same") << run.screen;
  close(chatty[0]);
  close(chatty[1]);
#endif
}

// What a feed has after a notice is asked for at once: a device's error
// and its next reading come in one read, and the reading must not wait
// for a key or for the device's next byte.
TEST(Editing, AFeedIsAskedAgainAfterANotice) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  int once[2];
  ASSERT_EQ(pipe(once), 0);
  ASSERT_EQ(write(once[1], "x", 1), 1);
  const Edited run = edit_on_terminal(
      [&] {
        static int fd;
        static int calls;
        fd = once[0];
        calls = 0;
        valueio::feed feed;
        feed.handle = fd;
        // The one byte on the pipe brings both: the notice, then the text.
        feed.take = [](void*, char* text, std::size_t, std::size_t* length) noexcept {
          char byte;
          if (calls == 0 && read(fd, &byte, 1) != 1) return valueio::fed::nothing;
          const char* what[] = {"gauge: error 2", "2.220"};
          if (calls > 1) {
            *length = 0;
            return valueio::fed::nothing;
          }
          *length = std::strlen(what[calls]);
          std::memcpy(text, what[calls], *length);
          return calls++ == 0 ? valueio::fed::notice : valueio::fed::enter;
        };
        return ask_with(feed);
      },
      "",
      [&](pid_t pid, int master, int, std::string& screen) {
        if (!wait_until_shown(master, screen, "2.220", 0)) kill(pid, SIGKILL);
      });
  EXPECT_EQ(run.reported, "typed 2.220|same") << run.screen;
  EXPECT_NE(run.screen.find("gauge: error 2\r\n"), std::string::npos) << run.screen;
  close(once[0]);
  close(once[1]);
#endif
}

// Where the editor does not apply, the fed form reads as ask_line does and
// never calls the feed: its caller waits on both.
TEST(Editing, AFeedIsNotReadOnAPipe) {
  struct Case {
    const char* input;
    valueio::answer answer;
    const char* line;
  };
  const Case cases[] = {
      {"2.25\n", valueio::answer::typed, "2.25"},
      {"\n", valueio::answer::defaulted, ""},
      {"", valueio::answer::ended, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    ASSERT_TRUE(in && out);
    std::fputs(c.input, in);
    std::rewind(in);
    static bool called;
    called = false;
    valueio::feed feed;
    feed.handle = 0;
    feed.take = [](void*, char*, std::size_t, std::size_t* length) noexcept {
      called = true;
      *length = 0;
      return valueio::fed::nothing;
    };
    valueio::options o;
    o.edit = true;
    char line[32] = "x";
    EXPECT_EQ(valueio::ask_line(in, out, "Reading ? ", line, sizeof line, o, feed), c.answer);
    EXPECT_STREQ(line, c.line);
    EXPECT_FALSE(called);
    // The C twin reads the same.
    std::rewind(in);
    valueio_feed c_feed = {0, nullptr, nullptr};
    char c_line[32] = "x";
    EXPECT_EQ(static_cast<int>(valueio_ask_line_fed(in, out, "Reading ? ", c_line, sizeof c_line, nullptr, &c_feed)),
              static_cast<int>(c.answer));
    EXPECT_STREQ(c_line, c.line);
    std::fclose(in);
    std::fclose(out);
  }
}

// The C twin's feed on a terminal: the same text, through the C callback.
TEST(Editing, TheCFormTakesAFeed) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  int feed[2];
  ASSERT_EQ(pipe(feed), 0);
  const Edited run = edit_on_terminal(
      [&] {
        static int fd;
        fd = feed[0];
        valueio_feed f;
        f.handle = fd;
        f.context = &fd;
        f.take = [](void* context, char* text, size_t size, size_t* length) {
          return static_cast<valueio_fed>(take_message(context, text, size, length));
        };
        valueio_options o = valueio_default_options();
        o.edit = 1;
        char line[32] = "";
        const valueio_answer a = valueio_ask_line_fed(stdin, stdout, "Reading ? ", line, sizeof line, &o, &f);
        return std::string(a == VALUEIO_TYPED ? "typed " : "other ") + line;
      },
      "",
      [&](pid_t pid, int, int, std::string&) {
        if (write(feed[1], "e4.5", 4) != 4) kill(pid, SIGKILL);
      });
  EXPECT_EQ(run.reported, "typed 4.5|same") << run.screen;
  close(feed[0]);
  close(feed[1]);
#endif
}

}  // namespace
