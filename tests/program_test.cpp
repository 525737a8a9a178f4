// The built tubewall program, run as a user runs it: on piped input, and on
// a terminal where each answer is typed only once its prompt has appeared.
//
// POSIX systems run it on pipes and pseudo-terminals. Windows has neither
// fork nor pseudo-terminals, so there the program runs through the command
// interpreter on files, in text mode as a console user's would be, and the
// terminal tests are skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "transcript.hpp"

#if !defined(_WIN32)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

constexpr const char* kProgram = TUBEWALL_EXE;

struct Finished {
  std::string out;
  std::string err;
  int status;
};

// What the program writes for `text` in text mode: the platform's own line
// ends.
std::string text_mode(std::string text) {
#if defined(_WIN32)
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, 1, '\r');
#endif
  return text;
}

#if defined(_WIN32)

std::string contents(const char* path) {
  std::stringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

// Runs the program in the working directory with `input` as a file on its
// standard input, or an empty one, and with `args` on its command line.
// The files are named after the test, since tests run side by side.
Finished run_piped(const std::string* input, std::vector<const char*> args = {}) {
  const std::string stem = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string in = stem + "-in.txt", out = stem + "-out.txt", err = stem + "-err.txt";
  std::ofstream(in, std::ios::binary) << (input ? *input : std::string());
  std::string command = kProgram;
  for (const char* arg : args) command += std::string(" \"") + arg + "\"";
  command += " < " + in + " > " + out + " 2> " + err;
  const int status = std::system(command.c_str());
  Finished run{contents(out.c_str()), contents(err.c_str()), status};
  for (const std::string& path : {in, out, err}) std::remove(path.c_str());
  return run;
}

#else

// Reads everything from `fd` until its end.
std::string drain(int fd) {
  std::string s;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
  return s;
}

int exit_status(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the program with `input` on a pipe, or with no standard input at
// all, and with `args` on its command line.
Finished run_piped(const std::string* input, std::vector<const char*> args = {}) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {"", "pipe failed", -1};
  const pid_t pid = fork();
  if (pid == 0) {
    if (input)
      dup2(in[0], 0);
    else
      close(0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    args.insert(args.begin(), kProgram);
    args.push_back(nullptr);
    execv(kProgram, const_cast<char* const*>(args.data()));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (input) {
    for (std::size_t done = 0; done < input->size();) {
      const ssize_t n = write(in[1], input->data() + done, input->size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  close(in[1]);
  Finished run;
  run.out = drain(out[0]);
  run.err = drain(err[0]);
  close(out[0]);
  close(err[0]);
  run.status = exit_status(pid);
  return run;
}

#endif

using testing_transcript::kPrompts;
using testing_transcript::kTitle;

TEST(Program, RunsTheDialogueOnPipedInput) {
  struct Case {
    const char* name;
    std::string input;
    std::string results;
  };
  const Case cases[] = {
      {"defaults", "\n\n\n", "\nTube wall thickness = 0.0425\nTube inside diameter = 0.7941\n"},
      {"typed", "0.25\n1\n0.1\n", "\nTube wall thickness = 0.0809\nTube inside diameter = 0.8382\n"},
      {"long lines", std::string(100000, ' ') + "0.25\n1\n0.1" + std::string(100000, 'x') + "\n",
       "\nTube wall thickness = 0.0809\nTube inside diameter = 0.8382\n"},
      {"CR LF line ends", "0.25\r\n1\r\n0.1\r\n", "\nTube wall thickness = 0.0809\nTube inside diameter = 0.8382\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Finished run = run_piped(&c.input);
    EXPECT_EQ(run.out, text_mode(std::string(kTitle) + kPrompts + c.results));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

TEST(Program, RunsWithNoStandardInput) {
#if defined(_WIN32)
  GTEST_SKIP() << "starting a program without a standard input needs fork; an empty one is tested above";
#endif
  const Finished run = run_piped(nullptr);
  EXPECT_EQ(run.out,
            std::string(kTitle) + kPrompts + "\nTube wall thickness = 0.0425\nTube inside diameter = 0.7941\n");
  EXPECT_EQ(run.status, 0);
}

TEST(Program, TooLargeLengthsFailWithOneLine) {
  const std::string input = "1e300\n";
  const Finished run = run_piped(&input);
  EXPECT_EQ(run.out, text_mode(std::string(kTitle) + kPrompts));
  EXPECT_EQ(run.err, text_mode("tubewall: the lengths are too large to compute\n"));
  EXPECT_EQ(run.status, 1);
}

// The command line, as GNU tools have it: --help and --version answer on
// stdout and exit 0; anything else is refused on stderr with status 2,
// before any dialogue.
TEST(Program, CommandLine) {
  struct Case {
    std::vector<const char*> args;
    std::string out;
    std::string err;
    int status;
  };
  const std::string refused = "\nTry 'tubewall --help'.\n";
  const Case cases[] = {
      {{"--help"},
       "Usage: tubewall [--help] [--version]\nAsks three lengths and prints a tube's true wall thickness, corrected "
       "for the micrometer's flat anvil, and its inside diameter.\n",
       "",
       0},
      {{"--version"}, "tubewall " TUBEWALL_VERSION "\n", "", 0},
      {{"--version", "--help"}, "tubewall " TUBEWALL_VERSION "\n", "", 0},
      {{"-h"}, "", "tubewall: unrecognized argument '-h'" + refused, 2},
      {{"--verbose"}, "", "tubewall: unrecognized argument '--verbose'" + refused, 2},
      {{"0.25"}, "", "tubewall: unrecognized argument '0.25'" + refused, 2},
      {{""}, "", "tubewall: unrecognized argument ''" + refused, 2},
      {{"--"}, "", "tubewall: unrecognized argument '--'" + refused, 2},
  };
  const std::string input = "0.25\n1\n0.1\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Finished run = run_piped(&input, c.args);
    EXPECT_EQ(run.out, text_mode(c.out));
    EXPECT_EQ(run.err, text_mode(c.err));
    EXPECT_EQ(run.status, c.status);
  }
}

#if !defined(_WIN32)

// Runs the program with its standard input opened from `in_path` and, when
// `out_path` is given, its standard output opened on it; what reaches
// stdout otherwise, and stderr, are kept.
Finished run_on_files(const char* in_path, const char* out_path, std::vector<const char*> args = {}) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {"", "pipe failed", -1};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(open(in_path, O_RDONLY), 0);
    dup2(out_path ? open(out_path, O_WRONLY) : out[1], 1);
    dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    args.insert(args.begin(), kProgram);
    args.push_back(nullptr);
    execv(kProgram, const_cast<char* const*>(args.data()));
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Finished run;
  run.out = drain(out[0]);
  run.err = drain(err[0]);
  close(out[0]);
  close(err[0]);
  run.status = exit_status(pid);
  return run;
}

#endif

// Text that cannot reach stdout is a failure with a line that says so,
// never a quiet success.
TEST(Program, OutputThatCannotBeWrittenFails) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no device that refuses every write, as /dev/full does";
#else
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "this system has no /dev/full";
  struct Case {
    std::vector<const char*> args;
    const char* err;
  };
  const Case cases[] = {
      {{"--help"}, "tubewall: cannot write the help\n"},
      {{"--version"}, "tubewall: cannot write the version\n"},
      {{}, "tubewall: cannot write the results to standard output\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "the dialogue" : c.args[0]);
    const Finished run = run_on_files("/dev/null", "/dev/full", c.args);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 1);
  }
#endif
}

// `tubewall < /`: reading fails, which is not the end of input.
TEST(Program, InputThatCannotBeReadFails) {
#if defined(_WIN32)
  GTEST_SKIP() << "the command interpreter cannot give a program a directory as its input";
#else
  const Finished run = run_on_files("/", nullptr);
  EXPECT_EQ(run.out, std::string(kTitle) + "Micrometer anvil diameter [0.249] ? ");
  EXPECT_TRUE(run.err.starts_with("tubewall: cannot read standard input")) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_EQ(run.status, 1);
#endif
}

#if !defined(_WIN32)

// Reads from the terminal until `text` ends what was shown, for at most
// a few seconds: a prompt that is not flushed never appears.
bool wait_for(int master, std::string& screen, std::string_view text) {
  while (!std::string_view(screen).ends_with(text)) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return false;
    char buf[512];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return false;
    screen.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

// Runs the program with stdout and stderr on a terminal, and stdin on the
// terminal too, or on a pipe that stays open and empty until an answer is
// due. Each answer is written only once its prompt is on the screen; a
// prompt that was not flushed never appears. Returns the screen.
struct Conversation {
  std::string screen;
  int status = -1;
};

Conversation converse_on_terminal(bool stdin_is_a_pipe) {
  Conversation c;
  int answers[2] = {-1, -1};
  if (stdin_is_a_pipe && pipe(answers) != 0) return c;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return c;
  if (pid == 0) {
    if (stdin_is_a_pipe) {
      dup2(answers[0], 0);
      close(answers[0]);
      close(answers[1]);
    }
    execl(kProgram, kProgram, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (stdin_is_a_pipe) close(answers[0]);
  const int to_program = stdin_is_a_pipe ? answers[1] : master;
  const char* prompts[] = {"Micrometer anvil diameter [0.249] ? ", "Tube outside diameter [0.879] ? ",
                           "Micrometer measurement [0.0625] ? "};
  const char* typed[] = {"0.25\n", "1\n", "0.1\n"};
  for (int i = 0; i < 3; ++i) {
    const std::size_t n = std::strlen(typed[i]);
    if (!wait_for(master, c.screen, prompts[i]) || write(to_program, typed[i], n) != static_cast<ssize_t>(n)) break;
  }
  if (stdin_is_a_pipe) close(answers[1]);
  // Read on until the program has closed the terminal, so that closing it
  // here cannot hang it up first.
  wait_for(master, c.screen, "(never shown)");
  close(master);
  c.status = exit_status(pid);
  return c;
}

// What a terminal shows around the prompts, its line ends as CR LF.
const std::string kScreenTitle = "MEASURING TUBE WALL THICKNESS WITH OUTSIDE MICROMETER\r\n\r\n";
const std::string kScreenResults = "\r\nTube wall thickness = 0.0809\r\nTube inside diameter = 0.8382\r\n";

#endif

[[maybe_unused]] constexpr const char* kNoTerminals = "Windows has no pseudo-terminals to run the program on";

TEST(Program, AnswersEachPromptOnATerminal) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const Conversation c = converse_on_terminal(false);
  EXPECT_EQ(c.status, 0);
  // The terminal echoes each answer and its Enter key.
  EXPECT_EQ(c.screen, kScreenTitle +
                          "Micrometer anvil diameter [0.249] ? 0.25\r\n"
                          "Tube outside diameter [0.879] ? 1\r\n"
                          "Micrometer measurement [0.0625] ? 0.1\r\n" +
                          kScreenResults);
#endif
}

// Reading a pipe makes C stdio flush nothing by itself, so each prompt is
// on the screen only if vin flushed it: the test above cannot see that,
// because reading from a terminal flushes the terminal's output.
TEST(Program, FlushesEachPromptWhenStdinIsAPipe) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const Conversation c = converse_on_terminal(true);
  EXPECT_EQ(c.status, 0);
  // Nothing echoes a pipe, so the prompts share one line.
  EXPECT_EQ(c.screen, kScreenTitle + kPrompts + kScreenResults);
#endif
}

}  // namespace
