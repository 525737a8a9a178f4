// The built tubewall program, run as a user runs it: on piped input, and on
// a terminal where each answer is typed only once its prompt has appeared.
//
// POSIX systems run it on pipes and pseudo-terminals. Windows has neither
// fork nor pseudo-terminals, so there the program runs on files, in text
// mode as a console user's would be, and the terminal tests are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "transcript.hpp"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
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

// One argument as the C runtime splits a command line back into argv: in
// quotes, with a quote and the backslashes before it escaped.
std::string quoted(std::string_view arg) {
  std::string q = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
    } else {
      if (c == '"') q.append(backslashes + 1, '\\');
      backslashes = 0;
    }
    q += c;
  }
  q.append(backslashes, '\\');
  return q + '"';
}

// A file for the child's standard stream, inherited as its handle.
HANDLE inherited(const std::string& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileA(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The program's exit status, or -1 when it could not be started.
int run_once(std::string command, const std::string& in, const std::string& out, const std::string& err) {
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = inherited(in, false);
  start.hStdOutput = inherited(out, true);
  start.hStdError = inherited(err, true);
  PROCESS_INFORMATION child{};
  int status = -1;
  if (start.hStdInput != INVALID_HANDLE_VALUE && start.hStdOutput != INVALID_HANDLE_VALUE &&
      start.hStdError != INVALID_HANDLE_VALUE &&
      CreateProcessA(kProgram, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child)) {
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(child.hProcess, &code)) status = static_cast<int>(code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
  }
  for (HANDLE h : {start.hStdInput, start.hStdOutput, start.hStdError})
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return status;
}

// Runs the program in the working directory with `input` as a file on its
// standard input, or an empty one, and with `args` on its command line. It
// is started directly, not through the command interpreter: a loaded wine
// now and then lost the interpreter's search for the program. The files are
// named after the test, since tests run side by side.
Finished run_piped(const std::string* input, std::vector<const char*> args = {}) {
  const std::string stem = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string in = stem + "-in.txt", out = stem + "-out.txt", err = stem + "-err.txt";
  std::ofstream(in, std::ios::binary) << (input ? *input : std::string());
  std::string command = quoted(kProgram);
  for (const char* arg : args) command += ' ' + quoted(arg);
  // A program that could not be started never ran, so it is started again.
  int status = -1;
  for (int attempt = 0; attempt < 3 && status == -1; ++attempt) status = run_once(command, in, out, err);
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

// What the program at `pid` wrote on the pipes `out` and `err`, read to
// their ends, and how it exited.
Finished collect(pid_t pid, int out, int err) {
  Finished run;
  run.out = drain(out);
  run.err = drain(err);
  close(out);
  close(err);
  run.status = exit_status(pid);
  return run;
}

// Runs the program with `input` on a pipe, or with no standard input at
// all, and with `args` on its command line. A program that ends before it
// has read all its input closes the pipe: the write then fails, which is no
// reason for the test itself to die of SIGPIPE.
Finished run_piped(const std::string* input, std::vector<const char*> args = {}) {
  std::signal(SIGPIPE, SIG_IGN);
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
  return collect(pid, out[0], err[0]);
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
// stdout and exit 0; an unknown option is refused on stderr with status 2,
// before any dialogue; "--" ends the options.
TEST(Program, CommandLine) {
  struct Case {
    std::vector<const char*> args;
    std::string out;
    std::string err;
    int status;
  };
  const std::string refused = "\nTry 'tubewall --help'.\n";
  const std::string typed =
      std::string(kTitle) + kPrompts + "\nTube wall thickness = 0.0809\nTube inside diameter = 0.8382\n";
  const Case cases[] = {
      {{"--version"}, "tubewall " TUBEWALL_VERSION "\n", "", 0},
      {{"--version", "--help"}, "tubewall " TUBEWALL_VERSION "\n", "", 0},  // the first one answers
      {{"-h"}, "", "tubewall: unrecognized argument '-h'" + refused, 2},
      {{"--verbose"}, "", "tubewall: unrecognized argument '--verbose'" + refused, 2},
      {{"--anvil2"}, "", "tubewall: unrecognized argument '--anvil2'" + refused, 2},
      {{"--"}, typed, "", 0},  // no options, no readings: the dialogue
      {{"--csv=yes"}, "", "tubewall: option '--csv' takes no value\n", 2},
      {{"-a"}, "", "tubewall: option '-a' needs a value; 'tubewall --help' lists them\n", 2},
      {{"--od"}, "", "tubewall: option '--od' needs a value; 'tubewall --help' lists them\n", 2},
      {{"--completion", "ksh"},
       "",
       "tubewall: --completion: 'ksh' is no shell whose completion this program writes: give bash, zsh or fish\n",
       2},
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

// --help names every option on one screen: at most 24 lines of at most 80
// columns.
TEST(Program, HelpListsEveryOptionOnOneScreen) {
  const std::string input;
  const Finished run = run_piped(&input, {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("Usage: tubewall [OPTION]... [READING]...")) << run.out;
  for (const char* option : {"-a, --anvil=", "-o, --od=", "--wall=", "--tolerance=", "--min-wall=", "--max-wall=",
                             "--input=", "--summary", "--csv", "--decimals=", "--units=", "--help", "--version",
                             "--standard=", "--standards-file=", "--max-variation=", "--report=", "--capability"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  std::istringstream lines(run.out);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_LE(line.size(), 80u) << line;
  }
  EXPECT_LE(count, 24);
}

// The long options that `text` names after `mark` ("--", or fish's
// " -l "), a lowercase letter then letters and dashes, outside the lines of
// comment of a script.
std::set<std::string> long_options(const std::string& text, std::string_view mark) {
  const auto name_char = [](char c, bool first) { return (c >= 'a' && c <= 'z') || (!first && c == '-'); };
  std::set<std::string> names;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line[first] == '#') continue;
    for (std::size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at + 1)) {
      std::size_t end = at + mark.size();
      while (end < line.size() && name_char(line[end], end == at + mark.size())) ++end;
      if (end > at + mark.size()) names.insert(line.substr(at + mark.size(), end - at - mark.size()));
    }
  }
  return names;
}

// The completion scripts are made from the table that --help is made from:
// each completes every long option that the help lists, and no other.
TEST(Program, CompletionCompletesTheOptionsOfTheHelp) {
  const std::string input;
  const std::set<std::string> listed = long_options(run_piped(&input, {"--help"}).out, "--");
  EXPECT_TRUE(listed.contains("completion") && listed.contains("standards-file")) << "the help lists no options";
  struct Case {
    const char* shell;
    const char* mark;  // what comes before the script's name of an option
  };
  const Case cases[] = {
      {"bash", "--"}, {"zsh", "--"}, {"fish", " -l "},  // its descriptions name options too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shell);
    const Finished run = run_piped(&input, {"--completion", c.shell});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(long_options(run.out, c.mark), listed);
  }
}

// CSV ends its records with CR LF, on every platform.
std::string csv_text(std::string text) {
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, 1, '\r');
  return text;
}

// The batch modes on the example of a 50 x 2 mm tube measured with a
// 6.35 mm anvil: a 2.220 reading is 11 % over the wall, and the readings
// that a wall within +-10 % gives are 2.0183 to 2.4221.
TEST(Program, JudgesReadingsAndLimits) {
  struct Case {
    const char* what;
    std::vector<const char*> args;
    std::string out;  // CSV when the arguments ask for it
    std::string err;
    int status;
  };
  const std::string tube[] = {"-a", "6.35", "-o", "50"};
  const auto with_tube = [&](std::vector<const char*> args) {
    args.insert(args.begin(), {tube[0].c_str(), tube[1].c_str(), tube[2].c_str(), tube[3].c_str()});
    return args;
  };
  const std::string header = "   reading        wall  inside diameter  status\n";
  const std::string sagitta = "a reading must be from 0.2025 to 25.0000";
  const std::string kTolerances =
      "give one for both sides, such as 10%, 0.2 or '10% or 0.2', or +U/-L such as +22%/-0 or +0.2/-0.1";
  const Case cases[] = {
      {"the window of +-10 %", with_tube({"--wall", "2", "--tolerance", "10%"}),
       "Minimum wall = 1.8000\nMaximum wall = 2.2000\nMinimum reading = 2.0183\nMaximum reading = 2.4221\n", "", 0},
      {"the window of +22 %/-0, as CSV",
       {"--anvil=6.35", "--od=50", "--wall=2", "--tolerance=+22%/-0", "--csv"},
       csv_text("min_wall,max_wall,min_reading,max_reading\n2.0000,2.4400,2.2202,2.6645\n"),
       "",
       0},
      {"a window with one side, in text", with_tube({"--min-wall", "1.8"}),
       "Minimum wall = 1.8000\nMinimum reading = 2.0183\n", "", 0},
      {"a window with one side", with_tube({"--max-wall=2.2", "--csv", "--decimals", "3"}),
       csv_text("min_wall,max_wall,min_reading,max_reading\n,2.200,,2.422\n"), "", 0},
      {"limits of lengths", with_tube({"--wall", "2", "--tolerance", "+0.2/-0.1", "--units", "mm"}),
       "Minimum wall = 1.9000 mm\nMaximum wall = 2.2000 mm\nMinimum reading = 2.1192 mm\nMaximum reading = 2.4221 mm\n",
       "", 0},
      {"each side of a tolerance keeps its own kind", with_tube({"--wall", "2", "--tolerance", "+10%/-0.1"}),
       "Minimum wall = 1.9000\nMaximum wall = 2.2000\nMinimum reading = 2.1192\nMaximum reading = 2.4221\n", "", 0},
      {"a window of one wall", with_tube({"--min-wall", "2", "--max-wall", "2"}),
       "Minimum wall = 2.0000\nMaximum wall = 2.0000\nMinimum reading = 2.2202\nMaximum reading = 2.2202\n", "", 0},
      // A point contact reads the wall itself, exactly: the limits are kept.
      {"a wall exactly at both limits is within them",
       {"-a", "0", "-o", "50", "--min-wall", "2", "--max-wall", "2", "--csv", "2"},
       csv_text("reading,wall,inside_diameter,status\n2.0000,2.0000,46.0000,ok\n"),
       "",
       0},
      {"a reading within", with_tube({"--wall", "2", "--tolerance", "10%", "2.220"}),
       header + "    2.2200      1.9998          46.0004  ok\n", "", 0},
      {"readings within and outside",
       with_tube({"--min-wall", "1.9", "--max-wall", "2.1", "--csv", "2.22", "2.45", "2.05"}),
       csv_text("reading,wall,inside_diameter,status\n2.2200,1.9998,46.0004,ok\n2.4500,2.2276,45.5448,above\n"
                "2.0500,1.8314,46.3372,below\n"),
       "", 3},
      {"a summary", with_tube({"--summary", "--csv", "--min-wall=1.9", "2.22", "2.3"}),
       csv_text("tube,readings,walls_computed,mean_wall,smallest_wall,largest_wall,variation,variation_percent,"
                "inside_diameter,min_wall,max_wall,max_variation,max_variation_given,status\n"
                ",2,2,2.0394,1.9998,2.0790,0.0792,3.8850,45.9212,1.9000,,,,ok\n"),
       "", 0},
      {"readings with the figures of the tube", with_tube({"2.22", "2.3"}),
       header + "    2.2200      1.9998          46.0004  ok\n    2.3000      2.0790          45.8419  ok\n\n"
                "Readings = 2\nWalls computed = 2\nMean wall = 2.0394\nSmallest wall = 1.9998\nLargest wall = 2.0790\n"
                "Variation (largest - smallest) = 0.0792\nVariation as a percentage of the mean = 3.8850 %\n"
                "Inside diameter from the mean wall (OD - 2 x mean) = 45.9212\nStatus = ok\n",
       "", 0},
      {"short options with their values joined, long ones abbreviated",
       {"-a6.35", "-o50", "--tol=10%", "--wa=2", "--csv", "2.22"},
       csv_text("reading,wall,inside_diameter,status\n2.2200,1.9998,46.0004,ok\n"),
       "",
       0},
      {"a reading at the sagitta is a wall of 0, within a limit of 0",
       {"-a", "106.60715036013869", "-o", "110.37781403653601", "--min-wall", "0", "--decimals", "9", "--csv",
        "40.88700746283388"},
       csv_text("reading,wall,inside_diameter,status\n40.887007463,0.000000000,110.377814037,ok\n"),
       "",
       0},
      // Tolerances as the standards write them.
      {"a side that is the greater of a percentage and a length",
       with_tube({"--wall", "1.5", "--tolerance", "+15% or 0.6/-10%or0.1"}),
       "Minimum wall = 1.3500\nMaximum wall = 2.1000\nMinimum reading = 1.5641\nMaximum reading = 2.3212\n", "", 0},
      {"a standard's window, whichever is greater",
       {"--standard", "ISO1127-T3", "-a", "6.35", "-o", "50", "--wall", "1.5"},
       "Rule = ISO1127-T3: +/-10% or 0.2 of the nominal wall\nMinimum wall = 1.3000\nMaximum wall = 1.7000\n"
       "Minimum reading = 1.5136\nMaximum reading = 1.9173\n",
       "",
       0},
      {"a standard's rule for the OD",
       {"--standard", "astm-a213", "--od", "25.4", "--wall", "2", "-a", "6.35"},
       "Rule = ASTM-A213, OD 25.4 mm and over: +22%/-0 of the minimum wall\nMinimum wall = 2.0000\n"
       "Maximum wall = 2.4400\nMinimum reading = 2.4819\nMaximum reading = 2.9436\n",
       "",
       0},
      {"a share written as a length, with a decimal comma",
       {"-a", "6,35", "-o", "50", "--decimal-comma", "--wall", "0,4", "--tolerance", "0,5"},
       "",
       "tubewall: the tolerance 0,5 is a length, 0,5, which leaves a minimum wall of -0,1; for a share of the wall, "
       "write 0,5%\n",
       2},
      {"a standard's variation limit in the window", with_tube({"--standard", "JIS-G3459-COLD", "--wall", "6"}),
       "Rule = JIS-G3459-COLD, wall 5.6 mm and over: +/-10% of the nominal wall, variation up to 20%\n"
       "Minimum wall = 5.4000\nMaximum wall = 6.6000\nMinimum reading = 5.6589\nMaximum reading = 6.8760\n"
       "Maximum variation = 1.2000 (20% of the nominal wall)\n",
       "", 0},
      {"a standard's limits on each CSV row",
       with_tube({"--standard", "ISO1127-T3", "--wall", "2", "--csv", "2.22", "2.5"}),
       csv_text("reading,wall,inside_diameter,status,min_wall,max_wall\n2.2200,1.9998,46.0004,ok,1.8000,2.2000\n"
                "2.5000,2.2771,45.4458,above,1.8000,2.2000\n"),
       "", 3},
      {"a standard without a rule for the tube", with_tube({"--standard", "API5L-SEAMLESS", "--wall", "30", "2.2"}), "",
       "tubewall: API5L-SEAMLESS has no rule for a wall of 30 mm: its rules are for wall up to 4 mm; wall over 4 mm "
       "up to 25 mm\n",
       1},
      {"a tube whose walls vary too much, in text",
       with_tube({"--wall", "2", "--max-variation", "5%", "--summary", "2.22", "2.3", "2.35"}),
       "Readings = 3\nWalls computed = 3\nMean wall = 2.0691\nSmallest wall = 1.9998\nLargest wall = 2.1286\n"
       "Variation (largest - smallest) = 0.1287\nVariation as a percentage of the mean = 6.2223 %\n"
       "Maximum variation = 0.1000 (5% of the nominal wall)\nInside diameter from the mean wall (OD - 2 x mean) = "
       "45.8617\nStatus = variation\n",
       "", 3},
      {"a tube above its limit and varying too much, in CSV",
       with_tube({"--max-wall", "2.1", "--max-variation", "0.1", "--summary", "--csv", "2.22", "2.3", "2.35"}),
       csv_text("tube,readings,walls_computed,mean_wall,smallest_wall,largest_wall,variation,variation_percent,"
                "inside_diameter,min_wall,max_wall,max_variation,max_variation_given,status\n"
                ",3,3,2.0691,1.9998,2.1286,0.1287,6.2223,45.8617,,2.1000,0.1000,0.1,above and variation\n"),
       "", 3},
      {"a variation within its limit", with_tube({"--max-variation", "0.2", "--summary", "--csv", "2.22", "2.35"}),
       csv_text("tube,readings,walls_computed,mean_wall,smallest_wall,largest_wall,variation,variation_percent,"
                "inside_diameter,min_wall,max_wall,max_variation,max_variation_given,status\n"
                ",2,2,2.0642,1.9998,2.1286,0.1287,6.2373,45.8716,,,0.2000,0.2,ok\n"),
       "", 0},
      {"a standard and a tolerance", with_tube({"--standard", "ISO1127-T3", "--wall", "2", "--tolerance", "1%"}), "",
       "tubewall: give either --standard or --tolerance, not both\n", 2},
      {"a standard and a wall limit", with_tube({"--standard", "ISO1127-T3", "--wall", "2", "--max-wall", "3"}), "",
       "tubewall: give either --standard or --max-wall, not both\n", 2},
      {"a standard without the wall", with_tube({"--standard", "ISO1127-T3"}), "",
       "tubewall: --standard needs the wall that its rule is of: give it with --wall\n", 2},
      {"a standard of no name known", with_tube({"--standard", "ISO1127-T5", "--wall", "2"}), "",
       "tubewall: --standard: 'ISO1127-T5' is no standard; the closest are 'ISO1127-T1', 'ISO1127-T2', "
       "'ISO1127-T3'; --standards lists them all\n",
       2},
      {"a standard in centimetres", with_tube({"--standard", "ISO1127-T3", "--wall", "2", "--units", "cm"}), "",
       "tubewall: --units: 'cm' is no unit of a standard, whose tables are in mm: give --units mm, in or inch, or "
       "none\n",
       2},
      {"a standard in inches",
       {"--standard", "ISO1127-T3", "-a", "0.25", "-o", "2", "--wall", "0.0787", "--units", "in", "--decimals", "6"},
       "Rule = ISO1127-T3: +/-10% or 0.2 of the nominal wall\nMinimum wall = 0.070826 in\n"
       "Maximum wall = 0.086574 in\nMinimum reading = 0.079272 in\nMaximum reading = 0.095167 in\n",
       "",
       0},
      {"a variation in percent without the wall", with_tube({"--max-variation", "5%", "2.2"}), "",
       "tubewall: --max-variation: a percentage is of the nominal wall: give it with --wall\n", 2},
      {"a variation without readings", with_tube({"--max-variation", "0.1"}), "",
       "tubewall: --max-variation judges the walls of a tube: give readings or --input\n", 2},
      {"rules of one's own without a standard", with_tube({"--standards-file", "mine.csv", "2.2"}), "",
       "tubewall: --standards-file needs --standard or --standards\n", 2},
      // Impossible geometry: each rule, with the values and the valid range.
      {"a reading below the sagitta", with_tube({"--csv", "2.22", "0.1"}),
       csv_text("reading,wall,inside_diameter,status\n2.2200,1.9998,46.0004,ok\n"
                "0.1000,,,\"error: the reading 0.1 is below the anvil's sagitta, where the wall would be negative: " +
                sagitta + "\"\n"),
       "tubewall: the reading 0.1 is below the anvil's sagitta, where the wall would be negative: " + sagitta + "\n",
       1},
      {"a reading above the radius", with_tube({"--csv", "26"}),
       csv_text("reading,wall,inside_diameter,status\n26.0000,,,error: the reading 26 is above the outer radius: " +
                sagitta + "\n"),
       "tubewall: the reading 26 is above the outer radius: " + sagitta + "\n", 1},
      {"an outside diameter of 0",
       {"-a", "6.35", "-o", "0", "2.2"},
       "",
       "tubewall: the outside diameter 0 must be above 0\n",
       1},
      {"an anvil as wide as the tube",
       {"-a", "50", "-o", "50", "2.2"},
       "",
       "tubewall: the anvil diameter 50 must be from 0 to below the outside diameter 50\n",
       1},
      {"a negative anvil",
       {"-a", "-1", "-o", "50", "--", "2.2"},
       "",
       "tubewall: the anvil diameter -1 must be from 0 to below the outside diameter 50\n",
       1},
      {"a length that is not finite",
       {"-a", "1e999", "-o", "50", "2.2"},
       "",
       "tubewall: the anvil diameter inf is not a finite length\n",
       1},
      {"a limit with a bore narrower than the anvil", with_tube({"--max-wall", "22"}), "",
       "tubewall: the maximum wall 22 must be from 0.0000 to 21.8250, where the bore is as wide as the anvil\n", 1},
      {"a tolerance that leaves a negative wall", with_tube({"--wall", "2", "--tolerance", "150%"}), "",
       "tubewall: the tolerance 150% leaves a minimum wall of -1: give a lower side below the wall 2\n", 2},
      // Usage errors: one line that quotes the text and says what is valid.
      {"readings without the tube", {"2.2"}, "", "tubewall: readings need --anvil and --od\n", 2},
      {"a negative reading after --", with_tube({"--csv", "--", "-1"}),
       csv_text("reading,wall,inside_diameter,status\n-1.0000,,,\"error: the reading -1 is below the anvil's "
                "sagitta, where the wall would be negative: " +
                sagitta + "\"\n"),
       "tubewall: the reading -1 is below the anvil's sagitta, where the wall would be negative: " + sagitta + "\n", 1},
      {"an ambiguous option", with_tube({"--m=2"}), "",
       "tubewall: option '--m' is ambiguous; possibilities: '--min-wall' '--max-wall' '--max-variation'\n", 2},
      {"a sign on a tolerance for both sides", with_tube({"--wall=2", "--tolerance=+10%"}), "",
       "tubewall: --tolerance: '+10%' is not a tolerance: " + kTolerances + "\n", 2},
      {"a negative side of a tolerance", with_tube({"--wall=2", "--tolerance=+10%/--5%"}), "",
       "tubewall: --tolerance: '+10%/--5%' is not a tolerance: " + kTolerances + "\n", 2},
      {"readings without the anvil",
       {"-o", "50", "2.2"},
       "",
       "tubewall: readings need the anvil diameter: give it with --anvil\n",
       2},
      {"a window without the outside diameter",
       {"-a", "6.35", "--min-wall", "1"},
       "",
       "tubewall: the reading window needs the outside diameter: give it with --od\n",
       2},
      {"text after a reading", with_tube({"0.5x"}), "",
       "tubewall: the reading '0.5x' is not a length: give one number, such as 2.22, 1,500 or 2.5 E-3\n", 2},
      {"a decimal comma", with_tube({"0,25"}), "",
       "tubewall: the reading '0,25' is not a length: give one number, such as 2.22, 1,500 or 2.5 E-3; for a "
       "decimal comma, give --decimal-comma\n",
       2},
      {"a decimal point, with --decimal-comma",
       {"-a", "6,35", "-o", "50", "--decimal-comma", "0.25"},
       "",
       "tubewall: the reading '0.25' is not a length: give one number, such as 2,22, 1.500 or 2,5 E-3; for a "
       "decimal point, leave out --decimal-comma\n",
       2},
      {"readings with a decimal comma",
       {"-a", "6,35", "-o", "50", "--decimal-comma", "--max-wall=2,1", "2,22", "2.450"},
       header + "    2,2200      1,9998          46,0004  ok\n" +
           " 2450,0000                               error: the reading 2450 is above the outer radius: a reading "
           "must be from 0,2025 to 25,0000\n\nReadings = 2\nWalls computed = 1\nMean wall = 1,9998\nSmallest wall = "
           "1,9998\n"
           "Largest wall = 1,9998\nVariation (largest - smallest) = 0,0000\n"
           "Variation as a percentage of the mean = 0,0000 %\n"
           "Inside diameter from the mean wall (OD - 2 x mean) = 46,0004\n"
           "Status = error: 1 of 2 readings could not be computed\n",
       "tubewall: the reading 2450 is above the outer radius: a reading must be from 0,2025 to 25,0000\n",
       1},
      {"a decimal comma, which CSV writes between ';'",
       {"-a", "6,35", "-o", "50", "--decimal-comma", "--csv", "2,22"},
       csv_text("reading;wall;inside_diameter;status\n2,2200;1,9998;46,0004;ok\n"),
       "",
       0},
      {"a decimal comma, with CSV separated by ','",
       {"-a", "6,35", "-o", "50", "--decimal-comma", "--csv", "--separator=,", "2,22"},
       csv_text("reading,wall,inside_diameter,status\n2.2200,1.9998,46.0004,ok\n"),
       "",
       0},
      {"CSV and JSON", with_tube({"--csv", "--json", "2.2"}), "", "tubewall: give either --csv or --json, not both\n",
       2},
      {"JSON of the dialogue",
       {"--json"},
       "",
       "tubewall: --json needs readings, --input or wall limits; the dialogue writes no JSON\n",
       2},
      {"a separator of no kind", with_tube({"--csv", "--separator", "|", "2.2"}), "",
       "tubewall: --separator: '|' is no separator: give ',', ';' or tab\n", 2},
      {"--strict outside the dialogue", with_tube({"--strict", "2.2"}), "",
       "tubewall: --strict is for the dialogue; readings, limits and --input are always checked\n", 2},
      {"inf", with_tube({"inf"}), "",
       "tubewall: the reading 'inf' is not a length: give one number, such as 2.22, 1,500 or 2.5 E-3\n", 2},
      {"an empty reading", with_tube({""}), "",
       "tubewall: the reading '' is not a length: give one number, such as 2.22, 1,500 or 2.5 E-3\n", 2},
      {"an unreadable option",
       {"--anvil=6.35mm", "-o", "50", "2.2"},
       "",
       "tubewall: --anvil: '6.35mm' is not a length: give one number, such as 2.22, 1,500 or 2.5 E-3\n",
       2},
      {"too many decimals", with_tube({"--decimals=12", "2.2"}), "",
       "tubewall: --decimals: '12' is not a whole number from 0 to 9\n", 2},
      {"a tolerance in no form", with_tube({"--wall=2", "--tolerance=10%/5%", "2.2"}), "",
       "tubewall: --tolerance: '10%/5%' is not a tolerance: " + kTolerances + "\n", 2},
      {"a wall without a tolerance", with_tube({"--wall=2"}), "",
       "tubewall: --wall needs --tolerance: give one such as --tolerance=10%\n", 2},
      {"a tolerance without a wall", with_tube({"--tolerance=10%"}), "",
       "tubewall: --tolerance needs the nominal wall: give it with --wall\n", 2},
      {"both kinds of limits", with_tube({"--wall=2", "--tolerance=10%", "--max-wall=3"}), "",
       "tubewall: give either --wall with --tolerance, or --min-wall and --max-wall, not both\n", 2},
      {"limits the wrong way round", with_tube({"--min-wall=3", "--max-wall=2"}), "",
       "tubewall: the minimum wall 3 is above the maximum wall 2\n", 2},
      // Limits that leave no wall to judge are slips of the command line.
      {"a share of the wall given without its %", with_tube({"--wall=2", "--tolerance=10", "2.2"}), "",
       "tubewall: the tolerance 10 is a length, 10, which leaves a minimum wall of -8; for a share of the wall, "
       "write 10%\n",
       2},
      {"the lower side alone, in mm", with_tube({"--wall=2", "--tolerance=+10%/-2", "--units=mm"}), "",
       "tubewall: the tolerance +10%/-2 is a length, 2 mm, which leaves a minimum wall of 0; for a share of the "
       "wall, write 2%\n",
       2},
      {"a share that takes the whole wall", with_tube({"--wall=2", "--tolerance=100%"}), "",
       "tubewall: the tolerance 100% leaves a minimum wall of 0: give a lower side below the wall 2\n", 2},
      {"a nominal wall of 0", with_tube({"--wall=0", "--tolerance=10%"}), "",
       "tubewall: --wall: the nominal wall 0 leaves no wall: give one above 0\n", 2},
      {"a negative minimum", with_tube({"--min-wall=-1"}), "",
       "tubewall: --min-wall: -1 leaves no wall below it: give 0 or more\n", 2},
      {"a maximum of 0", with_tube({"--max-wall=0"}), "",
       "tubewall: --max-wall: 0 leaves no wall: give a maximum above 0\n", 2},
      {"equal limits judge one wall", with_tube({"--min-wall=2", "--max-wall=2"}),
       "Minimum wall = 2.0000\nMaximum wall = 2.0000\nMinimum reading = 2.2202\nMaximum reading = 2.2202\n", "", 0},
      {"readings and a file", with_tube({"--input=rows.csv", "2.2"}), "",
       "tubewall: give readings on the command line or --input, not both\n", 2},
      {"a summary of nothing", {"--summary"}, "", "tubewall: --summary needs readings or --input\n", 2},
      {"a lot of nothing", with_tube({"--capability", "--min-wall=2"}), "",
       "tubewall: --capability needs the walls of a lot: give readings, --input, or a session\n", 2},
      {"CSV of the dialogue",
       {"--csv"},
       "",
       "tubewall: --csv needs readings, --input or wall limits; the dialogue writes no CSV\n",
       2},
  };
  const std::string no_input;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Finished run = run_piped(&no_input, c.args);
    const bool csv = std::find(c.args.begin(), c.args.end(), std::string_view("--csv")) != c.args.end();
    EXPECT_EQ(run.out, csv ? c.out : text_mode(c.out));
    EXPECT_EQ(run.err, text_mode(c.err));
    EXPECT_EQ(run.status, c.status);
  }
}

// The inputs of the uncertainty and the decision rule: each wrong one is
// one line and status 2, and an older option's abbreviation keeps meaning
// that option.
TEST(Program, RefusesWrongInputsOfTheUncertainty) {
  struct Case {
    const char* what;
    std::vector<const char*> args;
    std::string err;
  };
  const std::string inputs = "give --resolution, --mpe, --repeatability, --anvil-tolerance or --od-tolerance";
  const Case cases[] = {
      {"a negative input",
       {"--mpe", "-0.002"},
       "tubewall: --mpe: '-0.002' is no uncertainty: give a finite length of 0 or more\n"},
      {"an input too large to be finite",
       {"--od-tolerance", "1e999"},
       "tubewall: --od-tolerance: '1e999' is no uncertainty: give a finite length of 0 or more\n"},
      {"a coverage factor below 1",
       {"--mpe", "0.002", "--coverage", "0.95"},
       "tubewall: --coverage: '0.95' is not a coverage factor: give a number of at least 1, such as 2\n"},
      {"a rule mistyped",
       {"--mpe", "0.002", "--decision-rule", "conformence"},
       "tubewall: --decision-rule: 'conformence' is no decision rule; the closest is 'conformance': give simple, "
       "conformance or non-conformance\n"},
      {"a rule begun",
       {"--mpe", "0.002", "--decision-rule", "non"},
       "tubewall: --decision-rule: 'non' is no decision rule; the closest is 'non-conformance': give simple, "
       "conformance or non-conformance\n"},
      {"a rule that needs U without one",
       {"--decision-rule", "non-conformance"},
       "tubewall: --decision-rule non-conformance judges a wall with its U: " + inputs + "\n"},
      {"a budget of nothing", {"--budget"}, "tubewall: --budget needs the inputs of the uncertainty: " + inputs + "\n"},
      {"--m stays ambiguous among the limits",
       {"--m=2"},
       "tubewall: option '--m' is ambiguous; possibilities: '--min-wall' '--max-wall' '--max-variation'\n"},
  };
  const std::string none;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<const char*> args = {"-a", "6.35", "-o", "25", "--wall", "2", "--tolerance", "10%"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("2.5");
    const Finished run = run_piped(&none, args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, text_mode(c.err));
    EXPECT_EQ(run.status, 2);
  }
  // The bounds themselves are valid: an input of 0, which contributes
  // nothing, and a coverage factor of 1, which makes U the standard
  // uncertainty.
  const Finished bounds = run_piped(&none, {"-a", "6.35", "-o", "25", "--wall", "2", "--tolerance", "10%", "--mpe", "0",
                                            "--od-tolerance", "0.02", "--coverage", "1", "--csv", "2.5"});
  EXPECT_EQ(bounds.status, 0) << bounds.err;
  EXPECT_EQ(bounds.out,
            "reading,wall,inside_diameter,status,u,U,decision,p_c\r\n"
            "2.5000,2.0081,20.9839,ok,0.00027,0.0003,simple,1.0000\r\n");
  // Abbreviations that the older options had to themselves still mean them.
  const Finished rep = run_piped(&none, {"-a", "6.35", "-o", "25", "--rep", "/dev/null", "--co", "bash"});
  EXPECT_EQ(rep.status, 0) << rep.err;
}

// The exit status follows the rule: an inconclusive wall fails where
// conformance is to be proven, and not where non-conformance is.
TEST(Program, TheExitStatusFollowsTheDecisionRule) {
  struct Case {
    const char* rule;
    const char* reading;
    int status;
  };
  const Case cases[] = {
      {"simple", "2.283", 0},
      {"conformance", "2.283", 3},
      {"non-conformance", "2.283", 0},
      {"conformance", "2.500", 0},
      {"non-conformance", "2.250", 3},
      {"simple", "2.281", 3},  // 1.7990: below the limit, inconclusive under the other two
      {"non-conformance", "2.281", 0},
  };
  const std::string none;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " " + c.reading);
    const Finished run =
        run_piped(&none, {"-a", "6.35", "-o", "25", "--wall", "2", "--tolerance", "10%", "--resolution", "0.001",
                          "--mpe", "0.002", "--decision-rule", c.rule, c.reading});
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
  }
}

// The laboratory's run: the budget, one verdict a reading under the
// conformance rule, and exit 3 for the inconclusive wall; the window's
// zone of conformance, empty where U is wider than half the limits' span;
// and a session's settings and results under the rule.
TEST(Program, JudgesWithTheBudgetUnderTheConformanceRule) {
  const std::string none;
  const Finished run =
      run_piped(&none, {"-a", "6.35", "-o", "25", "--wall", "2", "--tolerance", "10%", "--resolution", "0.001", "--mpe",
                        "0.002", "--decision-rule", "conformance", "--budget", "2.500", "2.283", "2.250"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "");
  for (const char* line :
       {"Decision rule = conformance, U = 0.0023\n",
        "     resolution        0.0010       0.00029        0.9531       0.00028\n",
        "            mpe        0.0020       0.00115        0.9531       0.00110\n",
        "u_c = 0.00113, k = 2.00, U = 0.0023\n",
        "    2.5000      2.0081          20.9839      0.0023      1.0000  ok\n",
        "    2.2830      1.8010          21.3979      0.0023      0.8202  inconclusive (near the minimum)\n",
        "    2.2500      1.7695          21.4610      0.0023      0.0000  below\n",
        "Status = below and inconclusive\n"})
    EXPECT_NE(run.out.find(text_mode(line)), std::string::npos) << line << run.out;

  const Finished empty = run_piped(&none, {"-a", "6.35", "-o", "25", "--wall", "2", "--tolerance", "1%",
                                           "--repeatability", "0.02", "--decision-rule", "conformance"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_NE(empty.out.find(text_mode("Conformance zone = empty: U leaves no wall proven within the limits\n")),
            std::string::npos)
      << empty.out;
  const Finished zone = run_piped(&none, {"-a", "6.35", "-o", "25", "--wall", "2", "--tolerance", "10%", "--mpe",
                                          "0.002", "--decision-rule", "non-conformance", "--csv"});
  EXPECT_EQ(zone.out,
            "min_wall,max_wall,min_reading,max_reading,decision,min_wall_proven,max_wall_proven,"
            "min_reading_proven,max_reading_proven\r\n"
            "1.8000,2.2000,2.2819,2.7016,non-conformance,1.8022,2.1978,2.2842,2.6993\r\n");

  // Rows give a budget a tube's anvil and OD: again only where they change.
  const std::string rows = "tube,reading,anvil,od\nA,2.5,6.35,25\nA,2.283,6.35,25\nB,2.25,6.35,30\nC,2.3,6.35,30\n";
  const Finished by_rows =
      run_piped(&rows, {"--input", "-", "--wall", "2", "--tolerance", "10%", "--mpe", "0.002", "--budget", "--json"});
  std::vector<std::string> budgets;
  for (std::size_t at = by_rows.out.find("{\"budget\""); at != std::string::npos;
       at = by_rows.out.find("{\"budget\"", at + 1))
    budgets.push_back(by_rows.out.substr(at, by_rows.out.find('\n', at) - at));
  ASSERT_EQ(budgets.size(), 2u) << by_rows.out;
  EXPECT_NE(budgets[0].find("\"reading\":2.5000"), std::string::npos) << budgets[0];
  EXPECT_NE(budgets[1].find("\"reading\":2.2500"), std::string::npos) << budgets[1];

  const std::string typed = "A\n2.5\n2.283\n\nend\n";
  const Finished session =
      run_piped(&typed, {"-a", "6.35", "-o", "25", "--wall", "2", "--tolerance", "10%", "--resolution", "0.001",
                         "--mpe", "0.002", "--decision-rule", "conformance", "--session", "--no-edit"});
  EXPECT_EQ(session.status, 3);
  for (const char* line :
       {"; readings 2.2819 to 2.7016; U 0.0023 at the minimum, rule conformance\n", "wall 2.0081 ok, U 0.0023\n",
        "wall 1.8010 inconclusive (near the minimum), U 0.0023\n", "Tubes inconclusive = A\n", "Readings = 2\n"})
    EXPECT_NE(session.out.find(text_mode(line)), std::string::npos) << line << session.out;
}

// The greatest variation as given: a percentage of --wall, a length in the
// units given and read with their decimal mark, and in place of the rule's
// own under a standard. Only the status is compared: the figures are those
// of the summaries above.
TEST(Program, TakesTheGreatestVariationAsGiven) {
  struct Case {
    const char* what;
    std::vector<const char*> args;
    const char* status_line;
    int status;
  };
  const Case cases[] = {
      // The walls vary by 0.0792: more than 5% of a wall of 1, less than 5% of their mean.
      {"a percentage of the wall, not of the mean",
       {"-a", "6.35", "-o", "50", "--wall", "1", "--max-variation", "5%", "--summary", "2.22", "2.3"},
       "Status = variation",
       3},
      // By 0.4987, within the rule's 20% of 6 mm.
      {"the rule's own under a standard",
       {"-a", "6.35", "-o", "100", "--standard", "JIS-G3459-COLD", "--wall", "6", "--summary", "6.1", "6.6"},
       "Status = ok",
       0},
      {"in place of the rule's own",
       {"-a", "6.35", "-o", "100", "--standard", "JIS-G3459-COLD", "--wall", "6", "--max-variation", "0.3", "--summary",
        "6.1", "6.6"},
       "Status = variation",
       3},
      // By 0.0050 in.
      {"in inches, above the walls' variation",
       {"-a", "0.25", "-o", "4", "--standard", "JIS-G3459-COLD", "--wall", "0.236", "--units", "in", "--max-variation",
        "0.006", "--summary", "0.24", "0.245"},
       "Status = ok",
       0},
      {"in inches, below the walls' variation",
       {"-a", "0.25", "-o", "4", "--standard", "JIS-G3459-COLD", "--wall", "0.236", "--units", "in", "--max-variation",
        "0.004", "--summary", "0.24", "0.245"},
       "Status = variation",
       3},
      // By 0.1287.
      {"with a decimal comma",
       {"-a", "6,35", "-o", "50", "--decimal-comma", "--max-variation", "0,1", "--summary", "2,22", "2,3", "2,35"},
       "Status = variation",
       3},
      {"with a decimal comma given after it",
       {"-a", "6,35", "-o", "50", "--max-variation", "0,13", "--decimal-comma", "--summary", "2,22", "2,3", "2,35"},
       "Status = ok",
       0},
  };
  const std::string none;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Finished run = run_piped(&none, c.args);
    EXPECT_NE(run.out.find(text_mode(std::string("\n") + c.status_line + "\n")), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, c.status);
  }
}

// The rule table as the program holds it: every built-in standard, in text
// and as CSV that reads back as a table of one's own. A user's table adds
// and replaces rules; a malformed one is a wrong command line that names
// its line, and one that cannot be read is a failure.
TEST(Program, ListsTheStandardsAndTakesAUsersOwn) {
  const std::string none;
  const Finished text = run_piped(&none, {"--standards"});
  EXPECT_EQ(text.status, 0);
  for (const char* name :
       {"ISO1127-T1", "ISO1127-T2", "ISO1127-T3", "ISO1127-T4", "EN10305-1", "ASTM-A213", "ASTM-A269", "ASTM-A249",
        "ASTM-A312", "API5L-SEAMLESS", "JIS-G3459-COLD", "JIS-G3459-HOT", "DIN2391-1"})
    EXPECT_NE(text.out.find(std::string("\n") + name + " "), std::string::npos) << name;

  const Finished csv = run_piped(&none, {"--standards", "--csv"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_TRUE(csv.out.starts_with("name,od,wall,plus,minus,max_variation,basis,note\r\n")) << csv.out;
  const auto file = [](const char* name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
    return name;
  };
  const char* copy = file("standards-copy.csv", csv.out);
  EXPECT_EQ(run_piped(&none, {"--standards", "--csv", "--standards-file", copy}).out, csv.out);

  const std::string header = "name,od,wall,plus,minus,max_variation,basis,note\n";
  const char* mine =
      file("standards-mine.csv", header + "iso1127-t3,,,1%,1%,,nominal,ours\nOUR-RULE,,,0.1,0.1,,minimum,ours\n");
  const Finished own =
      run_piped(&none, {"--standard", "our-rule", "--standards-file", mine, "-a", "6.35", "-o", "50", "--wall", "2"});
  EXPECT_EQ(own.out, text_mode("Rule = OUR-RULE: +/-0.1 of the minimum wall\nMinimum wall = 1.9000\n"
                               "Maximum wall = 2.1000\nMinimum reading = 2.1192\nMaximum reading = 2.3212\n"));
  EXPECT_EQ(own.status, 0);
  const Finished replaced = run_piped(&none, {"--standards", "--standards-file", mine});
  EXPECT_NE(replaced.out.find("ours"), std::string::npos);
  EXPECT_EQ(replaced.out.find("wall class T3"), std::string::npos) << "the user's T3 replaces the built-in one";

  const char* bad = file("standards-bad.csv", header + "X,,,1%,1%,,maximum,\n");
  const Finished malformed = run_piped(&none, {"--standards", "--standards-file", bad});
  EXPECT_EQ(malformed.out, "");
  EXPECT_EQ(malformed.err,
            text_mode("tubewall: standards-bad.csv:2: the basis 'maximum' is neither nominal nor minimum\n"));
  EXPECT_EQ(malformed.status, 2);

  const Finished missing = run_piped(&none, {"--standards", "--standards-file", "no-such-rules.csv"});
  EXPECT_EQ(missing.err, text_mode("tubewall: cannot open 'no-such-rules.csv': No such file or directory\n"));
  EXPECT_EQ(missing.status, 1);
  for (const char* path : {copy, mine, bad}) std::remove(path);
}

// The local day `offset` days from today, as the register writes it.
std::string local_day(int offset) {
  std::time_t when = std::time(nullptr) + static_cast<std::time_t>(offset) * 86400;
  std::tm t{};
#if defined(_WIN32)
  localtime_s(&t, &when);
#else
  localtime_r(&when, &t);
#endif
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &t);
  return text;
}

// A register whose gauges are due yesterday, in ten days and in a year:
// the list gives each its state, and --gauge takes only the ones in
// calibration, the overdue one with --allow-overdue.
TEST(Program, TakesAGaugeOnlyInItsCalibration) {
  const std::string none;
  const std::string header = "id,anvil,anvil_diameter,resolution,mpe,repeatability,calibrated,due,unit\n";
  const std::string yesterday = local_day(-1), soon = local_day(10), later = local_day(365);
  {
    std::ofstream("gauges-lab.csv", std::ios::binary)
        << header << "M-07,flat,6.35,0.001,0.002,0.0015,2026-01-01," << later << ",mm\n"
        << "M-08,flat,6.35,,,,2026-01-01," << yesterday << ",mm\n"
        << "P-2,point,,,,,2026-01-01," << soon << ",mm\n"
        << "B-1,ball,3,,,,2026-01-01," << later << ",mm\n"
        << "I-1,flat,0.25,,,,2026-01-01," << later << ",in\n"
        << "N-1,point,,,,,2026-01-01," << later << ",\n";
    std::ofstream("gauges-bad.csv", std::ios::binary) << header << "M-07,flat,-6.35,,,,2026-01-01,2027-01-01,mm\n";
  }
  const Finished list = run_piped(&none, {"--gauges", "gauges-lab.csv", "--list-gauges"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find(text_mode("M-07  flat   6.35      2026-01-01  " + later + "  in calibration\n")),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("overdue since " + yesterday), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("due within 30 days, on " + soon), std::string::npos) << list.out;
  const Finished listed = run_piped(&none, {"--gauges", "gauges-lab.csv", "--list-gauges", "--csv"});
  EXPECT_TRUE(
      listed.out.starts_with("id,anvil,anvil_diameter,resolution,mpe,repeatability,calibrated,due,unit,state\r\n"
                             "M-07,flat,6.35,0.001,0.002,0.0015,2026-01-01," +
                             later +
                             ",mm,in calibration\r\n"
                             "M-08,flat,6.35,,,,2026-01-01," +
                             yesterday + ",mm,overdue\r\n"))
      << listed.out;

  struct Case {
    std::vector<const char*> args;
    int status;
    std::string out, err;
    std::string answers = {};  // on standard input
  };
  const Case cases[] = {
      // The register's resolution, MPE and repeatability give the wall its
      // U, and its unit is the run's where the run names none.
      {{"--gauge", "M-07", "-o", "50", "2.2"}, 0, "2.2000      1.9800               46.0400      0.0038  ok", ""},
      {{"--gauge", "P-2", "-o", "50", "2.2"}, 0, "2.2000      2.2000               45.6000  ok", ""},
      {{"--gauge", "B-1", "-o", "50", "4.2"}, 0, "4.2000      1.2000               47.6000  ok", ""},
      {{"--gauge", "M-07", "--units", "mm", "-o", "50", "2.2"}, 0, "wall (mm)", ""},
      {{"--gauge", "I-1", "--units", "inch", "-o", "2", "0.1"}, 0, "reading (inch)", ""},
      // A standard's table in mm reads a gauge in inches in inches: 0.2 mm is 0.0079 in.
      {{"--gauge", "I-1", "--standard", "ISO1127-T3", "--wall", "0.1", "-o", "2", "0.1"}, 0, "0.0914", ""},
      {{"--gauge", "N-1", "--units", "mm", "-o", "50", "2.2"}, 0, "wall (mm)", ""},
      {{"--gauge", "N-1", "-o", "50", "2.2"}, 0, "reading        wall", ""},
      // A gauge in inches with lengths in mm would read its anvil 25.4 times too large.
      {{"--gauge", "I-1", "--units", "mm", "-o", "50", "2.2"},
       2,
       "",
       "tubewall: --units: 'mm' is not the unit of gauge I-1, whose lengths are in 'in': give --units in, or none\n"},
      {{"--gauge", "M-07", "--units", "in", "-o", "2", "0.1"},
       2,
       "",
       "tubewall: --units: 'in' is not the unit of gauge M-07, whose lengths are in 'mm': give --units mm, or none\n"},
      {{"--gauge", "M-7", "-o", "50", "2.2"},
       2,
       "",
       "tubewall: --gauge: 'M-7' is no gauge of 'gauges-lab.csv'; the closest are 'M-07', 'M-08', 'P-2'\n"},
      {{"--gauge", "M-08", "-o", "50", "2.2"},
       2,
       "",
       "tubewall: --gauge: M-08 was due for calibration on " + yesterday +
           ": calibrate it, or give --allow-overdue to mark each result overdue\n"},
      {{"--gauge", "M-08", "--allow-overdue", "-o", "50", "2.2"}, 0, "1.9800", ""},
      // A session is refused before its first question, its record not made.
      {{"--gauge", "M-08", "--record", "gauges-rec.csv", "-o", "50"},
       2,
       "",
       "tubewall: --gauge: M-08 was due for calibration on " + yesterday +
           ": calibrate it, or give --allow-overdue to mark each result overdue\n",
       "A\n2.2\n\nend\n"},
      {{"--gauge", "M-08", "--allow-overdue", "--session", "-o", "50"},
       0,
       "wall 1.9800 mm ok, calibration overdue since " + yesterday,
       "",
       "A\n2.2\n\nend\n"},
      {{"--gauge", "M-07", "-a", "6.35", "-o", "50", "2.2"},
       2,
       "",
       "tubewall: give either --gauge or --anvil, not both: the register gives the gauge's anvil\n"},
      {{"--gauge", "M-07", "--anvil-shape", "flat", "-o", "50", "2.2"},
       2,
       "",
       "tubewall: give either --gauge or --anvil-shape, not both: the register gives the gauge's anvil\n"},
      {{"--gauge", "M-07", "--repeatability", "0.001", "-o", "50", "2.2"},
       2,
       "",
       "tubewall: give either --gauge or the gauge's resolution, MPE and repeatability, not both: the register gives "
       "them\n"},
      {{"--gauge", "P-2", "--resolution", "0.01", "-o", "50", "2.2"},
       2,
       "",
       "tubewall: give either --gauge or the gauge's resolution, MPE and repeatability, not both: the register gives "
       "them\n"},
      {{"--gauges", "gauges-lab.csv", "-a", "6.35", "-o", "50", "2.2"},
       2,
       "",
       "tubewall: --gauges needs --gauge or --list-gauges\n"},
      {{"--allow-overdue", "-a", "6.35", "-o", "50", "2.2"},
       2,
       "",
       "tubewall: --allow-overdue is for the gauge of --gauge\n"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args = {"--gauges", "gauges-lab.csv"};
    if (std::string_view(c.args[0]) == "--gauges" || std::string_view(c.args[0]) == "--allow-overdue") args.clear();
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Finished run = run_piped(&c.answers, args);
    SCOPED_TRACE(c.args[1]);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err, text_mode(c.err));
    if (c.out.empty())
      EXPECT_EQ(run.out, "");
    else
      EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
  }
  EXPECT_FALSE(std::ifstream("gauges-rec.csv").is_open());

  const Finished malformed = run_piped(&none, {"--gauges", "gauges-bad.csv", "--list-gauges"});
  EXPECT_EQ(malformed.err,
            text_mode("tubewall: gauges-bad.csv:2: the anvil_diameter '-6.35' is not a length of 0 or more\n"));
  EXPECT_EQ(malformed.status, 2);
  const Finished missing = run_piped(&none, {"--gauges", "gauges-none.csv", "--gauge", "M-07", "-o", "50", "2.2"});
  EXPECT_EQ(missing.err, text_mode("tubewall: cannot open the register of gauges 'gauges-none.csv': No such file "
                                   "or directory\n"));
  EXPECT_EQ(missing.status, 1);
  const Finished unregistered = run_piped(&none, {"--gauge", "M-07", "-o", "50", "2.2"});
  EXPECT_EQ(unregistered.err, text_mode("tubewall: --gauge needs the register of gauges: give it with --gauges or in "
                                        "TUBEWALL_GAUGES\n"));
  EXPECT_EQ(unregistered.status, 2);
  for (const char* path : {"gauges-lab.csv", "gauges-bad.csv", "gauges-rec.csv"}) std::remove(path);
}

// Each output gives who measured what with which gauge, quoted and
// escaped as each needs, and marks every result of a gauge used past its
// due date; a column of the input's rows of the same name keeps its own
// values.
TEST(Program, EveryOutputTellsWhoMeasuredWithWhichGauge) {
  const std::string header = "id,anvil,anvil_diameter,resolution,mpe,repeatability,calibrated,due,unit\n";
  const std::string due = local_day(-3);
  std::ofstream("trace-lab.csv", std::ios::binary) << header << "M-08,point,,,,,2026-01-01," << due << ",mm\n";
  const std::string rows = "tube,reading,lot\nA,2.2,L-9\nA,2.3,L-9\n";
  const std::vector<const char*> given = {"--gauges", "trace-lab.csv", "--gauge", "M-08",   "--allow-overdue", "-o",
                                          "50",       "--order",       "4711",    "--heat", "H,22\\91",        "--lot",
                                          "L-1",      "--input",       "-"};
  const auto run = [&](std::vector<const char*> more) {
    std::vector<const char*> args = given;
    args.insert(args.end(), more.begin(), more.end());
    const Finished f = run_piped(&rows, args);
    EXPECT_EQ(f.status, 0) << f.err;
    return f.out;
  };
  const std::string overdue = "overdue since " + due;
  EXPECT_EQ(run({"--csv"}),
            csv_text("tube,reading,lot,wall,inside_diameter,status,gauge,operator,order,heat,"
                     "calibration\n"
                     "A,2.2,L-9,2.2000,45.6000,ok,M-08,,4711,\"H,22\\91\"," +
                     overdue + "\nA,2.3,L-9,2.3000,45.4000,ok,M-08,,4711,\"H,22\\91\"," + overdue + "\n"));
  EXPECT_NE(run({"--summary", "--csv"})
                .find(",status,gauge,operator,order,heat,lot,calibration" + csv_text("\n") + "A,2,2,2.2500"),
            std::string::npos);
  EXPECT_NE(run({"--summary", "--csv"}).find(",ok,M-08,,4711,\"H,22\\91\",L-1," + overdue), std::string::npos);
  const std::string json = run({"--json"});
  EXPECT_NE(json.find("\"gauge\":\"M-08\",\"order\":\"4711\",\"heat\":\"H,22\\\\91\",\"lot\":\"L-1\","
                      "\"calibration\":\"" +
                      overdue + "\"}"),
            std::string::npos)
      << json;
  EXPECT_NE(run({"--summary", "--json"}).find("\"gauge\":\"M-08\""), std::string::npos);
  const std::string text = run({});
  EXPECT_NE(text.find(text_mode("ok, calibration " + overdue + "\n")), std::string::npos) << text;
  EXPECT_NE(run({"--summary"}).find(text_mode("Status = ok, calibration " + overdue + "\n")), std::string::npos);
  std::remove("trace-lab.csv");
}

// The whole of a file, or nothing where there is none.
std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream s;
  if (file) s << file.rdbuf();
  return s.str();
}

// The audit's question across the records of several days: which tubes
// did gauge M-07 measure since a day, and until one. Rows of another gauge,
// of other days, and of a record that keeps no gauge are left out; a tube
// measured on two days is one tube.
TEST(Program, ReadsTheRecordsOfAGaugeBetweenTwoDays) {
  const std::string none;
  const std::string header =
      "time,tube,reading_number,angle,reading,anvil,od,wall,inside_diameter,min_wall,max_wall,status,max_variation,"
      "anvil_shape,gauge,operator,order,heat,lot,calibration\n";
  const auto row = [](const char* day, const char* tube, const char* number, const char* gauge) {
    return std::string(day) + "T09:00:00+01:00," + tube + "," + number + ",,2.22,6.35,50,,,,,ok,,flat," + gauge +
           ",\"Inspector, A.\",4711,H-2291,L-1,\n";
  };
  std::ofstream("audit-lab.csv", std::ios::binary)
      << "id,anvil,anvil_diameter,resolution,mpe,repeatability,calibrated,due,unit\n"
      << "M-07,flat,6.35,,,,2026-01-01," << local_day(-1) << ",mm\n"
      << "M-08,flat,6.35,,,,2026-01-01,2099-01-01,mm\n";
  std::ofstream("audit-1.csv", std::ios::binary)
      << header << row("2026-11-01", "T1", "1", "M-07") << row("2026-11-02", "T2", "1", "M-07")
      << row("2026-11-03", "T3", "1", "M-08") << row("2026-11-05", "T4", "1", "M-07");
  std::ofstream("audit-2.csv", std::ios::binary)
      << header << row("2026-11-04", "T2", "2", "M-07") << row("2026-11-06", "T5", "1", "M-07")
      << row("2026-11-06", "T6", "1", "M-08") << row("", "T9", "1", "M-07");
  std::ofstream("audit-old.csv", std::ios::binary)
      << "time,tube,reading_number,angle,reading,anvil,od,wall,inside_diameter,min_wall,max_wall,status,max_variation\n"
      << "2026-11-04T09:00:00+01:00,T7,1,,2.22,6.35,50,,,,,ok,\r\n";
  std::ofstream("audit-rows.csv", std::ios::binary) << "tube,reading\nT8,2.22\n";
  // The tubes of a summary, in its order, with their readings.
  const auto tubes = [](const std::string& out) {
    std::string found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("T")) found += line.substr(0, line.find(',', line.find(',') + 1)) + ' ';
    return found;
  };
  struct Case {
    std::vector<const char*> args;
    const char* tubes;
  };
  const Case cases[] = {
      {{"--since", "2026-11-02"}, "T2,2 T4,1 T5,1 "},
      {{"--since", "2026-11-02", "--until", "2026-11-05"}, "T2,2 T4,1 "},
      {{"--until", "2026-11-01"}, "T1,1 "},
      {{"--since", "2026-11-05", "--until", "2026-11-05"}, "T4,1 "},
      // A row whose time gives no date is of no day: only a question without days takes it.
      {{}, "T1,1 T2,2 T4,1 T5,1 T9,1 "},
  };
  for (const Case& c : cases) {
    // The last as a shell's pattern gives it, an operand after --input.
    std::vector<const char*> args = {"--input",   "audit-1.csv",   "--input",    "audit-old.csv",
                                     "--gauges",  "audit-lab.csv", "--gauge",    "M-07",
                                     "--summary", "--csv",         "audit-2.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Finished run = run_piped(&none, args);
    SCOPED_TRACE(c.tubes);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(tubes(run.out), c.tubes) << run.out;
    // M-07 is overdue today, but its rows were taken in calibration.
    EXPECT_EQ(run.out.find("overdue"), std::string::npos) << run.out;
  }
  // Without a gauge, the days alone choose, and every record counts.
  const Finished days = run_piped(&none, {"--input", "audit-1.csv", "--input", "audit-old.csv", "--input",
                                          "audit-2.csv", "--since", "2026-11-04", "--summary", "--csv"});
  EXPECT_EQ(tubes(days.out), "T2,1 T4,1 T7,1 T5,1 T6,1 ") << days.out;
  // A report of the records names what their rows kept, in its head: each
  // gauge of the rows kept, or the one asked for with its calibration.
  const struct {
    std::vector<const char*> args;
    const char* gauge;
  } heads[] = {
      {{"--since", "2026-11-06"}, "<dt>Gauge</dt><dd>M-07, M-08</dd>"},
      {{"--gauges", "audit-lab.csv", "--gauge", "M-08"}, "<dt>Gauge</dt><dd>M-08, calibrated 2026-01-01</dd>"},
  };
  for (const auto& head : heads) {
    std::vector<const char*> args = {"--input", "audit-1.csv", "--input", "audit-2.csv", "--report", "audit.html"};
    args.insert(args.end(), head.args.begin(), head.args.end());
    const Finished reported = run_piped(&none, args);
    EXPECT_EQ(reported.status, 0) << reported.err;
    const std::string report = file_text("audit.html");
    for (const char* shown : {head.gauge, "<dt>Order</dt><dd>4711</dd>", "<dt>Heat</dt><dd>H-2291</dd>",
                              "<dt>Operator</dt><dd>Inspector, A.</dd>", "<dt>Name</dt><dd>Inspector, A.</dd>",
                              "<dt>Source</dt><dd>the files audit-1.csv and audit-2.csv</dd>"})
      EXPECT_NE(report.find(shown), std::string::npos) << shown;
  }

  struct Refusal {
    std::vector<const char*> args;
    int status;
    std::string err;
  };
  const Refusal refusals[] = {
      {{"--input", "audit-1.csv", "--since", "2026-11-31"},
       2,
       "tubewall: --since: '2026-11-31' is not a date: give one such as 2026-11-02\n"},
      {{"--input", "audit-1.csv", "--since", "2026-11-05", "--until", "2026-11-04"},
       2,
       "tubewall: --since 2026-11-05 is after --until 2026-11-04: no day is between them\n"},
      {{"-a", "6.35", "-o", "50", "--since", "2026-11-05", "2.2"},
       2,
       "tubewall: --since and --until choose the readings of records: give --input\n"},
      // A session's readings are all of its own day: a day to choose them by is a slip.
      {{"-a", "6.35", "-o", "50", "--session", "--until", "2026-11-05"},
       2,
       "tubewall: --since and --until choose the readings of records: give --input\n"},
      {{"--input", "audit-1.csv", "--input", "audit-1.csv"},
       2,
       "tubewall: --input: 'audit-1.csv' is given twice: each input is read once\n"},
      {{"--input", "audit-1.csv", "--input", "audit-rows.csv"},
       1,
       "tubewall: audit-rows.csv:1: its columns are not those of 'audit-1.csv': the inputs of one day are records, "
       "or have the same columns\n"},
      {{"-a", "6.35", "-o", "50", "--input", "audit-rows.csv", "--since", "2026-11-05"},
       1,
       "tubewall: audit-rows.csv:1: --since and --until take the readings of a session's record by their time, and "
       "this is no record\n"},
  };
  for (const Refusal& r : refusals) {
    const Finished run = run_piped(&none, r.args);
    SCOPED_TRACE(r.err);
    EXPECT_EQ(run.status, r.status);
    EXPECT_EQ(run.err, text_mode(r.err));
    EXPECT_EQ(run.out, "");
  }
  for (const char* path : {"audit-lab.csv", "audit-1.csv", "audit-2.csv", "audit-old.csv", "audit-rows.csv"})
    std::remove(path);
}

// A record's rows keep the state of their gauge when they were taken: read
// back, today, each output marks the results of a gauge that was overdue
// then, and those alone, whatever the gauge's state today. With several
// records, a row's line is given with its file.
TEST(Program, EveryOutputMarksTheRecordsRowsTakenOverdue) {
  const std::string none;
  const std::string header =
      "time,tube,reading_number,angle,reading,anvil,od,wall,inside_diameter,min_wall,max_wall,status,max_variation,"
      "anvil_shape,gauge,operator,order,heat,lot,calibration\n";
  const auto row = [](const char* tube, const char* number, const char* gauge, const char* calibration) {
    return std::string("2026-12-02T09:00:00+01:00,") + tube + "," + number + ",,2.22,6.35,50,,,,,ok,,flat," + gauge +
           ",A. Inspector,4711,H-2291,L-1," + calibration + "\n";
  };
  // T2's second and third readings were taken with M-09 and M-08 after
  // their due dates; the tube is overdue since the earlier of them.
  std::ofstream("marks-1.csv", std::ios::binary)
      << header << row("T1", "1", "M-07", "") << row("T2", "1", "M-07", "")
      << row("T2", "2", "M-09", "overdue since 2026-12-02") << row("T2", "3", "M-08", "overdue since 2026-12-01");
  std::ofstream("marks-2.csv", std::ios::binary) << header << row("T3", "1", "M-07", "");
  std::ofstream("marks-lab.csv", std::ios::binary)
      << "id,anvil,anvil_diameter,resolution,mpe,repeatability,calibrated,due,unit\n"
      << "M-08,flat,6.35,,,,2026-01-01,2099-01-01,mm\n";
  const std::string mark = "overdue since 2026-12-01";
  struct Case {
    std::vector<const char*> args;
    std::vector<std::string> marked, unmarked;  // lines that hold the mark, and lines that do not
  };
  const Case cases[] = {
      {{},
       {text_mode("marks-1.csv       5          T2      2.2200      1.9998          46.0004  ok, calibration " + mark)},
       {"marks-1.csv       3          T2", "marks-2.csv       2          T3"}},
      {{"--summary"}, {"Tube = T2"}, {"Tube = T1", "Tube = T3"}},
      {{"--csv"}, {",T2,3,"}, {",T2,1,", ",T1,1,", ",T3,1,"}},
      {{"--summary", "--csv"}, {"T2,3,"}, {"T1,1,", "T3,1,"}},
      {{"--json"},
       {"\"file\":\"marks-1.csv\",\"line\":5", "},\"calibration\":\"" + mark + "\"}"},
       {"\"line\":3", "\"file\":\"marks-2.csv\",\"line\":2"}},
      {{"--summary", "--json"}, {"\"tube\":\"T2\""}, {"\"tube\":\"T1\"", "\"tube\":\"T3\""}},
      // The audit's question: the gauge's own rows, each by its state then,
      // though the gauge is in calibration today.
      {{"--gauges", "marks-lab.csv", "--gauge", "M-08", "--summary", "--csv"}, {"T2,1,"}, {}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args = {"--input", "marks-1.csv", "--input", "marks-2.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Finished run = run_piped(&none, args);
    SCOPED_TRACE(c.args.empty() ? "text" : c.args.back());
    EXPECT_EQ(run.status, 0) << run.err;
    // A summary's block of text marks its tube in its last line, Status.
    std::vector<std::string> blocks;
    std::string block;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      block += line + '\n';
      if (c.args != std::vector<const char*>{"--summary"} || line.starts_with("Status")) {
        blocks.push_back(block);
        block.clear();
      }
    }
    const auto holding = [&](const std::string& what) {
      return std::find_if(blocks.begin(), blocks.end(), [&](const std::string& b) { return b.find(what) != b.npos; });
    };
    for (const std::string& what : c.marked) {
      const auto found = holding(what);
      ASSERT_NE(found, blocks.end()) << what << " in\n" << run.out;
      EXPECT_NE(found->find(mark), std::string::npos) << *found;
    }
    for (const std::string& what : c.unmarked) {
      const auto found = holding(what);
      ASSERT_NE(found, blocks.end()) << what << " in\n" << run.out;
      EXPECT_EQ(found->find("overdue"), std::string::npos) << *found;
    }
  }
  // One input, as scripts read it: no file named, and a summary of rows
  // all in calibration has no column for it.
  const Finished one = run_piped(&none, {"--input", "marks-2.csv", "--json"});
  EXPECT_EQ(one.out.find("\"file\""), std::string::npos) << one.out;
  EXPECT_TRUE(run_piped(&none, {"--input", "marks-2.csv"}).out.starts_with(text_mode("  line        tube")));
  EXPECT_TRUE(run_piped(&none, {"--input", "marks-2.csv", "--summary", "--csv"})
                  .out.starts_with(csv_text("tube,readings,walls_computed,mean_wall,smallest_wall,largest_wall,"
                                            "variation,variation_percent,inside_diameter,min_wall,max_wall,"
                                            "max_variation,max_variation_given,status\n")));
  for (const char* path : {"marks-1.csv", "marks-2.csv", "marks-lab.csv"}) std::remove(path);
}

// A tube of a record's rows names who measured it, and which order, heat
// and lot, as its rows do, as it is judged by its first reading's limits:
// the run's own values (none, or another operator's) are not theirs. The
// audit's summary is the list of what to recall.
TEST(Program, ASummaryOfARecordsTubesKeepsTheirOwnTrace) {
  const std::string none;
  const auto row = [](const char* tube, const char* who, const char* order) {
    return std::string("2026-12-02T09:00:00+01:00,") + tube + ",1,,2.22,6.35,50,,,,,ok,,flat,M-07," + who + "," +
           order + ",H-" + order + ",L-" + order + ",\n";
  };
  std::ofstream("own-1.csv", std::ios::binary)
      << "time,tube,reading_number,angle,reading,anvil,od,wall,inside_diameter,min_wall,max_wall,status,"
         "max_variation,anvil_shape,gauge,operator,order,heat,lot,calibration\n"
      << row("T1", "Ann", "4711") << row("T2", "Bo", "4712");
  std::ofstream("own-lab.csv", std::ios::binary)
      << "id,anvil,anvil_diameter,resolution,mpe,repeatability,calibrated,due,unit\n"
      << "M-07,flat,6.35,,,,2026-01-01,2099-01-01,mm\n";
  struct Case {
    std::vector<const char*> args;
    std::vector<std::string> shown;  // each in the output
  };
  const Case cases[] = {
      {{"--gauges", "own-lab.csv", "--gauge", "M-07", "--summary", "--csv"},
       {",M-07,Ann,4711,H-4711,L-4711,", ",M-07,Bo,4712,H-4712,L-4712,"}},
      {{"--operator", "Cy", "--summary", "--csv"}, {",Ann,4711,H-4711,L-4711,", ",Bo,4712,H-4712,L-4712,"}},
      {{"--gauges", "own-lab.csv", "--gauge", "M-07", "--summary", "--json"},
       {"\"tube\":\"T1\"", "\"gauge\":\"M-07\",\"operator\":\"Ann\",\"order\":\"4711\"",
        "\"operator\":\"Bo\",\"order\":\"4712\",\"heat\":\"H-4712\",\"lot\":\"L-4712\""}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args = {"--input", "own-1.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.back());
    const Finished run = run_piped(&none, args);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& what : c.shown)
      EXPECT_NE(run.out.find(what), std::string::npos) << what << " in\n" << run.out;
    EXPECT_EQ(run.out.find("Cy"), std::string::npos) << run.out;
  }
  for (const char* path : {"own-1.csv", "own-lab.csv"}) std::remove(path);
}

// An anvil or a ball that the bore at the nominal wall cannot take is a
// slip of the command line, as is a shape that the dialogue cannot ask.
TEST(Program, RefusesAnAnvilThatCannotMeasureTheTube) {
  const std::string none;
  struct Case {
    std::vector<const char*> args;
    const char* err;
  };
  const Case cases[] = {
      {{"-a", "6", "-o", "10", "--wall", "2", "--tolerance", "10%"},
       "tubewall: the flat anvil 6 does not fit the bore of 6 that the OD 10 leaves at the wall 2: give a smaller "
       "anvil\n"},
      {{"--anvil-shape", "ball", "-a", "6.5", "-o", "10", "--wall", "2", "--tolerance", "10%", "4"},
       "tubewall: the ball 6.5 does not fit the bore of 6 that the OD 10 leaves at the wall 2: give a smaller ball\n"},
      {{"--anvil-shape", "point"},
       "tubewall: a point anvil is for readings, --input or a session: the dialogue takes "
       "a flat anvil\n"},
      {{"--anvil-shape", "round", "-a", "6", "-o", "50", "2"},
       "tubewall: --anvil-shape: 'round' is no shape of an anvil: give flat, point or ball\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const Finished run = run_piped(&none, c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, text_mode(c.err));
    EXPECT_EQ(run.out, "");
  }
  // Just inside the bore, the anvil is taken.
  EXPECT_EQ(run_piped(&none, {"-a", "5.5", "-o", "10", "--wall", "2", "--tolerance", "10%"}).status, 0);
}

// A day's CSV with every kind of trouble: a quoted field holding a comma,
// columns to copy through, an empty od (the option's is taken), an
// unreadable field, an impossible reading, a short row, a quoted reading
// with a decimal comma and an unterminated quote. Every row is in the
// output, in order, with its status, and every fault has its line.
const std::string kDayOfReadings =
    "tube,position,reading,od,note\n"
    "A,0,2.220,,\"end A, first\"\n"
    "A,90,2.245,50,\n"
    "A,180,2.2x,,unreadable\n"
    "A,270,0.1,,impossible\n"
    "B,0,2.30,50,\"say \"\"hi\"\"\"\n"
    "B,90,2.31\n"
    "B,180,\"2.32,5\",,a quoted comma\n"
    "C,0,2.2,,\"unterminated\n"
    "C,90,2.21,,last\n";

TEST(Program, ReadsEveryRowOfACsvFile) {
  const std::string not_a_length = "is not a length: give one number, such as 2.22, 1,500 or 2.5 E-3";
  const std::string sagitta =
      "the reading 0.1 is below the anvil's sagitta, where the wall would be negative: a reading must be from "
      "0.2025 to 25.0000";
  const Finished run =
      run_piped(&kDayOfReadings, {"-a", "6.35", "-o", "50", "--wall=2", "--tolerance=10%", "--csv", "--input", "-"});
  EXPECT_EQ(run.out, csv_text("tube,position,reading,od,note,wall,inside_diameter,status\n"
                              "A,0,2.220,,\"end A, first\",1.9998,46.0004,ok\n"
                              "A,90,2.245,50,,2.0246,45.9509,ok\n"
                              "A,180,2.2x,,unreadable,,,\"error: the reading '2.2x' " +
                              not_a_length + "\"\n" + "A,270,0.1,,impossible,,,\"error: " + sagitta + "\"\n" +
                              "B,0,2.30,50,\"say \"\"hi\"\"\",2.0790,45.8419,ok\n"
                              "B,90,2.31,,,,,error: 3 fields where the header has 5\n"
                              "B,180,\"2.32,5\",,a quoted comma,,,\"error: the reading '2.32,5' " +
                              not_a_length + "\"\n" +
                              "C,0,2.2,,\"unterminated\",,,error: an unterminated quote\n"
                              "C,90,2.21,,last,1.9899,46.0202,ok\n"));
  EXPECT_EQ(run.err, text_mode("tubewall: standard input:4: the reading '2.2x' " + not_a_length + "\n" +
                               "tubewall: standard input:5: " + sagitta + "\n" +
                               "tubewall: standard input:7: 3 fields where the header has 5\n" +
                               "tubewall: standard input:8: the reading '2.32,5' " + not_a_length + "\n" +
                               "tubewall: standard input:9: an unterminated quote\n"));
  EXPECT_EQ(run.status, 1);
}

// A tube is the consecutive rows with the same tube field; its figures are
// those of the walls computed, and its status says how many were not.
TEST(Program, SummarisesEachTubeOfACsvFile) {
  const Finished run =
      run_piped(&kDayOfReadings, {"-a", "6.35", "-o", "50", "--max-wall=2.05", "--summary", "--csv", "--input=-"});
  EXPECT_EQ(run.out,
            csv_text("tube,readings,walls_computed,mean_wall,smallest_wall,largest_wall,variation,variation_percent,"
                     "inside_diameter,min_wall,max_wall,max_variation,max_variation_given,status\n"
                     "A,4,2,2.0122,1.9998,2.0246,0.0248,1.2305,45.9756,,2.0500,,,"
                     "error: 2 of 4 readings could not be computed\n"
                     "B,3,1,2.0790,2.0790,2.0790,0.0000,0.0000,45.8419,,2.0500,,,"
                     "above and error: 2 of 3 readings could not be computed\n"
                     "C,2,1,1.9899,1.9899,1.9899,0.0000,0.0000,46.0202,,2.0500,,,"
                     "error: 1 of 2 readings could not be computed\n"));
  EXPECT_EQ(run.status, 1);

  const std::string clean = "tube,reading\nA,2.22\nA,2.25\nB,2.1\nB,2.3\nA,2.2\n";
  const Finished judged = run_piped(
      &clean, {"-a", "6.35", "-o", "50", "--min-wall=1.9", "--max-wall=2.05", "--summary", "--csv", "--input=-"});
  EXPECT_EQ(judged.out,
            csv_text("tube,readings,walls_computed,mean_wall,smallest_wall,largest_wall,variation,variation_percent,"
                     "inside_diameter,min_wall,max_wall,max_variation,max_variation_given,status\n"
                     "A,2,2,2.0147,1.9998,2.0295,0.0297,1.4748,45.9707,1.9000,2.0500,,,ok\n"
                     "B,2,2,1.9800,1.8809,2.0790,0.1981,10.0045,46.0400,1.9000,2.0500,,,below and above\n"
                     "A,1,1,1.9800,1.9800,1.9800,0.0000,0.0000,46.0400,1.9000,2.0500,,,ok\n"));
  EXPECT_EQ(judged.status, 3);
}

TEST(Program, AFileThatCannotBeOpenedFails) {
  const std::string none;
  const Finished run = run_piped(&none, {"-a", "6.35", "-o", "50", "--input", "no-such-readings.csv"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, text_mode("tubewall: cannot open 'no-such-readings.csv': No such file or directory\n"));
  EXPECT_EQ(run.status, 1);
}

// The edges of a CSV file, each in a file of its own: what is copied, what
// is recognised, and how a header without a reading column fails.
TEST(Program, CsvFilesAtTheirEdges) {
  struct Case {
    const char* what;
    std::string input;
    std::vector<const char*> args;
    std::string out;
    std::string err;
    int status;
  };
  const char* kCsv[] = {"-a", "6.35", "-o", "50", "--csv", "--input=-"};
  const auto csv = [&](std::vector<const char*> more = {}) {
    std::vector<const char*> args(std::begin(kCsv), std::end(kCsv));
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const std::string summary_header =
      "tube,readings,walls_computed,mean_wall,smallest_wall,largest_wall,variation,variation_percent,"
      "inside_diameter,min_wall,max_wall,max_variation,max_variation_given,status\n";
  const Case cases[] = {
      {"a row with more fields than the header keeps the header's", "reading,x\n2.2,a,b\n", csv(),
       csv_text("reading,x,wall,inside_diameter,status\n2.2,a,,,error: 3 fields where the header has 2\n"),
       "tubewall: standard input:2: 3 fields where the header has 2\n", 1},
      {"the first of two columns of one name counts", "reading,reading\n2.22,9\n", csv(),
       csv_text("reading,reading,wall,inside_diameter,status\n2.22,9,1.9998,46.0004,ok\n"), "", 0},
      {"a computed column's name twice: the first holds the computed value, the second stands",
       "reading,wall,wall\n2.22,9,8\n", csv(),
       csv_text("reading,wall,wall,inside_diameter,status\n2.22,1.9998,8,46.0004,ok\n"), "", 0},
      {"each row's limits follow where a standard gives them", "tube,reading\nA,2.22\n",
       csv({"--standard", "ISO1127-T1", "--wall", "2"}),
       csv_text("tube,reading,wall,inside_diameter,status,min_wall,max_wall\nA,2.22,1.9998,46.0004,ok,1.4000,2.6000\n"),
       "", 0},
      {"a variation limit of the minimum wall or a length, the greater", "tube,reading\nA,6.5\nA,7.9\n",
       csv({"--standard", "ASTM-A213", "--wall", "6", "--max-variation", "10% or 0.3", "--summary"}),
       csv_text(summary_header +
                "A,2,2,6.9186,6.2295,7.6077,1.3782,19.9203,36.1627,6.0000,7.3200,0.6000,10% of the minimum wall or "
                "0.3,above and variation\n"),
       "", 3},
      {"a variation limit in words with the file's decimal mark",
       "tube;reading\nA;6,5\nA;7,9\n",
       {"-a", "6,35", "-o", "50", "--decimal-comma", "--standard", "ASTM-A213", "--wall", "6", "--max-variation",
        "10% or 0,3", "--summary", "--csv", "--input=-"},
       csv_text("tube;readings;walls_computed;mean_wall;smallest_wall;largest_wall;variation;variation_percent;"
                "inside_diameter;min_wall;max_wall;max_variation;max_variation_given;status\n"
                "A;2;2;6,9186;6,2295;7,6077;1,3782;19,9203;36,1627;6,0000;7,3200;0,6000;10% of the minimum wall or "
                "0,3;above and variation\n"),
       "",
       3},
      {"a quoted header stays quoted", "\"reading\",\"a, b\"\n2.22,x\n", csv(),
       csv_text("\"reading\",\"a, b\",wall,inside_diameter,status\n2.22,x,1.9998,46.0004,ok\n"), "", 0},
      {"the od and anvil columns over the options", "reading,od,anvil\n2.22,,\n2.22,60,\n2.22,60,0\n", csv(),
       csv_text("reading,od,anvil,wall,inside_diameter,status\n2.22,,,1.9998,46.0004,ok\n"
                "2.22,60,,2.0392,55.9217,ok\n2.22,60,0,2.2200,55.5600,ok\n"),
       "", 0},
      {"a tube of two ODs has walls of each, but no one inside diameter", "tube,reading,od\nA,2.22,50\nA,2.22,60\n",
       csv({"--summary"}), csv_text(summary_header + "A,2,2,2.0195,1.9998,2.0392,0.0393,1.9484,,,,,,ok\n"), "", 0},
      {"a tube without one wall computed has no figures", "tube,reading\nA,x\nA,0.1\n", csv({"--summary"}),
       csv_text(summary_header + "A,2,0,,,,,,,,,,,error: 2 of 2 readings could not be computed\n"),
       "tubewall: standard input:2: the reading 'x' is not a length: give one number, such as 2.22, 1,500 or 2.5 "
       "E-3\ntubewall: standard input:3: the reading 0.1 is below the anvil's sagitta, where the wall would be "
       "negative: a reading must be from 0.2025 to 25.0000\n",
       1},
      {"aligned text names each row's line and tube",
       "tube,reading\nA,2.22\nB,x\n",
       {"-a", "6.35", "-o", "50", "--input", "-"},
       "  line        tube     reading        wall  inside diameter  status\n"
       "     2           A      2.2200      1.9998          46.0004  ok\n"
       "     3           B           x                               error: the reading 'x' is not a length: give "
       "one number, such as 2.22, 1,500 or 2.5 E-3\n",
       "tubewall: standard input:3: the reading 'x' is not a length: give one number, such as 2.22, 1,500 or 2.5 "
       "E-3\n",
       1},
      // Spreadsheets of decimal-comma countries, and tab-separated files.
      {"';' with decimal commas",
       "tube;reading;note\nA;2,22;\"x; y\"\nA;2,30;a,b\n",
       {"-a", "6,35", "-o", "50", "--decimal-comma", "--csv", "--input=-"},
       csv_text("tube;reading;note;wall;inside_diameter;status\nA;2,22;\"x; y\";1,9998;46,0004;ok\n"
                "A;2,30;a,b;2,0790;45,8419;ok\n"),
       "",
       0},
      {"';' without --decimal-comma reads '.' and writes ','", "reading;note\n2.22;a,b\n2,22;\n", csv(),
       csv_text("reading,note,wall,inside_diameter,status\n2.22,\"a,b\",1.9998,46.0004,ok\n"
                "\"2,22\",,,,\"error: the reading '2,22' is not a length: give one number, such as 2.22, 1,500 or 2.5 "
                "E-3; for a decimal comma, give --decimal-comma\"\n"),
       "tubewall: standard input:3: the reading '2,22' is not a length: give one number, such as 2.22, 1,500 or 2.5 "
       "E-3; for a decimal comma, give --decimal-comma\n",
       1},
      {"tab", "tube\treading\tnote\nA\t2.22\ta, b\n", csv(),
       csv_text("tube,reading,note,wall,inside_diameter,status\nA,2.22,\"a, b\",1.9998,46.0004,ok\n"), "", 0},
      {"tab with decimal commas, written with tabs",
       "reading\tod\n2,22\t50\n",
       {"-a", "6,35", "--decimal-comma", "--separator=tab", "--csv", "--input=-"},
       csv_text("reading\tod\twall\tinside_diameter\tstatus\n2,22\t50\t1,9998\t46,0004\tok\n"),
       "",
       0},
      {"',' under --decimal-comma still reads '.', and a field with ';' is quoted",
       "reading,od,note\n2.22,50,a;b\n",
       {"-a", "6,35", "--decimal-comma", "--csv", "--input=-"},
       csv_text("reading;od;note;wall;inside_diameter;status\n2,22;50;\"a;b\";1,9998;46,0004;ok\n"),
       "",
       0},
      {"the separator given over the header's", "reading;x\n2.22\n", csv({"--separator=,"}), "",
       "tubewall: standard input:1: no column named reading among 'reading;x'\n", 1},
      {"a header without a reading column under any separator", "tube|reading\nA|2.22\n", csv(), "",
       "tubewall: standard input:1: no column named reading among 'tube|reading'\n", 1},
      {"a header without a reading column under the separator given", "tube;reading\nA;2.22\n", csv({"--separator=,"}),
       "", "tubewall: standard input:1: no column named reading among 'tube;reading'\n", 1},
      {"a header with a reading column under two separators", "reading;x,reading\n2.2;1,2.2\n", csv(), "",
       "tubewall: standard input:1: the header has a reading column when split by , and ;: give --separator\n", 1},
      {"no header at all", "", csv(), "",
       "tubewall: standard input: no header row: the first row names the columns, one of them reading\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Finished run = run_piped(&c.input, c.args);
    const bool is_csv = std::find(c.args.begin(), c.args.end(), std::string_view("--csv")) != c.args.end();
    EXPECT_EQ(run.out, is_csv ? c.out : text_mode(c.out));
    EXPECT_EQ(run.err, text_mode(c.err));
    EXPECT_EQ(run.status, c.status);
  }
}

// What --decimal-comma --csv writes, a spreadsheet of a decimal-comma
// country, reads back through --input --decimal-comma with the same figures.
TEST(Program, ADecimalCommaSpreadsheetReadsBack) {
  const std::string none;
  const Finished written = run_piped(
      &none, {"-a", "6,35", "-o", "50", "--decimal-comma", "--csv", "--decimals=6", "2,22", "2,3", "1.950,5e-3"});
  ASSERT_EQ(written.status, 0) << written.err;
  const Finished read =
      run_piped(&written.out, {"-a", "6,35", "-o", "50", "--decimal-comma", "--csv", "--decimals=6", "--input=-"});
  ASSERT_EQ(read.status, 0) << read.err;
  // Its own columns computed again, each written once where it stood, give
  // the file back as it was.
  EXPECT_EQ(read.out, written.out);
}

// A file that cannot be read, as a directory, is an error, not an empty file.
TEST(Program, AnInputThatCannotBeReadFails) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows does not open a directory as a file";
#else
  const std::string none;
  const Finished run = run_piped(&none, {"-a", "6.35", "-o", "50", "--input", "/"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "tubewall: cannot read /: Is a directory\n");
  EXPECT_EQ(run.status, 1);
#endif
}

// With the tube on the command line, the dialogue asks only the reading,
// and --units labels the prompt and the results.
TEST(Program, TheDialogueAsksOnlyWhatItIsNotGiven) {
  const std::string input = "2.22\n";
  const Finished run = run_piped(&input, {"--anvil", "6.35", "--od=50", "--units", "mm"});
  EXPECT_EQ(run.out, text_mode(std::string(kTitle) + "Micrometer measurement [0.0625 mm] ? \n" +
                               "Tube wall thickness = 1.9998 mm\nTube inside diameter = 46.0004 mm\n"));
  EXPECT_EQ(run.status, 0);
}

// --report writes a whole HTML document beside the usual output, which is
// as it would be without it; a report that cannot be written is a fault
// that leaves the usual output whole.
TEST(Program, WritesAReportBesideTheUsualOutput) {
  const std::string report = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".html";
  std::remove(report.c_str());
  const std::vector<const char*> day = {"-a", "6.35", "-o", "50", "--wall=2", "--tolerance=10%", "--input", "-"};
  const Finished plain = run_piped(&kDayOfReadings, day);
  std::vector<const char*> with_report = day;
  with_report.insert(with_report.end(), {"--report", report.c_str()});
  const Finished run = run_piped(&kDayOfReadings, with_report);
  EXPECT_EQ(run.out, plain.out);
  EXPECT_EQ(run.err, plain.err);
  EXPECT_EQ(run.status, plain.status);
  const std::string html = file_text(report);
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"")) << html.substr(0, 80);
  EXPECT_TRUE(html.ends_with("</html>\n"));
  EXPECT_NE(html.find("<h2>Tube C</h2>"), std::string::npos);
  std::remove(report.c_str());

  // A tube's section counts its readings and gives its variation limit,
  // with the words it was given in where it was a share of the wall.
  struct Variation {
    const char* given;
    const char* row;
  };
  const Variation variations[] = {
      {"5%", "<tr><th>Maximum variation</th><td>0.1000 (5% of the nominal wall)</td></tr>"},
      {"0.05", "<tr><th>Maximum variation</th><td>0.0500</td></tr>"},
  };
  const std::string tube = "tube,reading\nA,2.22\nA,2.3\n";
  for (const Variation& v : variations) {
    SCOPED_TRACE(v.given);
    run_piped(&tube, {"-a", "6.35", "-o", "50", "--wall", "2", "--tolerance", "10%", "--max-variation", v.given,
                      "--input", "-", "--report", report.c_str()});
    const std::string page = file_text(report);
    EXPECT_NE(page.find("<tr><th>Readings</th><td>2</td></tr>"), std::string::npos) << page;
    EXPECT_NE(page.find(v.row), std::string::npos) << page;
    std::remove(report.c_str());
  }

  // Where the report cannot go, the run goes on without it.
  std::vector<const char*> nowhere = day;
  nowhere.insert(nowhere.end(), {"--report", "no-such-folder/day.html"});
  const Finished unopened = run_piped(&kDayOfReadings, nowhere);
  EXPECT_EQ(unopened.out, plain.out);
  EXPECT_EQ(unopened.err, text_mode("tubewall: cannot open 'no-such-folder/day.html' for the report: No such file or "
                                    "directory\n") +
                              plain.err);
  EXPECT_EQ(unopened.status, 1);
#if !defined(_WIN32)
  if (access("/dev/full", W_OK) == 0) {
    std::vector<const char*> full = day;
    full.insert(full.end(), {"--report", "/dev/full"});
    const Finished unwritten = run_piped(&kDayOfReadings, full);
    EXPECT_EQ(unwritten.out, plain.out);
    EXPECT_EQ(unwritten.err, plain.err + "tubewall: cannot write the report to '/dev/full'\n");
    EXPECT_EQ(unwritten.status, 1);
  }
#endif

  const std::string none;
  struct Case {
    std::vector<const char*> args;
    const char* err;
  };
  const Case refused[] = {
      {{"-a", "6.35", "-o", "50", "--report", "-", "2.22"},
       "tubewall: --report: '-' is standard output, but the report needs a file of its own: give one such as "
       "day.html\n"},
      {{"-a", "6.35", "-o", "50", "--report=", "2.22"},
       "tubewall: --report: '' is no file name: give the file to write the report to\n"},
      {{"-a", "6.35", "-o", "50", "--max-wall=2.2", "--report", "r.html"},
       "tubewall: --report needs readings, --input or --session to report on\n"},
      {{"-a", "6.35", "-o", "50", "--input", "day.csv", "--report", "day.csv"},
       "tubewall: --report: 'day.csv' is the input: give another file for the report\n"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.args[5]);
    const Finished r = run_piped(&none, c.args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, text_mode(c.err));
    EXPECT_EQ(r.status, 2);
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
  return collect(pid, out[0], err[0]);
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
  std::vector<const char*> many_readings = {"-a", "6.35", "-o", "50", "--csv"};
  many_readings.insert(many_readings.end(), 2000, "2.2");
  const Case cases[] = {
      {{"--help"}, "tubewall: cannot write the help\n"},
      {{"--version"}, "tubewall: cannot write the version\n"},
      {{"--completion", "bash"}, "tubewall: cannot write the completion script\n"},
      {{}, "tubewall: cannot write the results to standard output\n"},
      {{"-a", "6.35", "-o", "50", "2.2"}, "tubewall: cannot write the results to standard output\n"},
      {{"-a", "6.35", "-o", "50", "--max-wall", "2.2"}, "tubewall: cannot write the results to standard output\n"},
      // Far more than a buffer's worth: writes fail in the middle of the run.
      {many_readings, "tubewall: cannot write the results to standard output\n"},
      // Both the results and the report, each said.
      {{"-a", "6.35", "-o", "50", "--report", "/dev/full", "2.2"},
       "tubewall: cannot write the results to standard output\ntubewall: cannot write the report to '/dev/full'\n"},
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

// One step of a conversation: the text that must end the screen, and the
// line then typed.
struct Step {
  const char* shown;
  const char* typed;
};

// The dialogue's three questions, answered 0.25, 1 and 0.1.
const std::vector<Step> kThreeAnswers = {{"Micrometer anvil diameter [0.249] ? ", "0.25\n"},
                                         {"Tube outside diameter [0.879] ? ", "1\n"},
                                         {"Micrometer measurement [0.0625] ? ", "0.1\n"}};

// Waits, for a few seconds at most, until the terminal is in raw mode, as
// the line editor puts it: what is typed before then would be echoed by
// the terminal itself.
bool wait_until_raw(int master, std::string& screen) {
  for (int i = 0; i < 500; ++i) {
    termios now{};
    if (tcgetattr(master, &now) == 0 && (now.c_lflag & ICANON) == 0) return true;
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 10) > 0) {
      char buf[512];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return false;
      screen.append(buf, static_cast<std::size_t>(n));
    }
  }
  return false;
}

// With `editing`, each answer also waits for the editor to have the
// terminal in raw mode.
Conversation converse_on_terminal(bool stdin_is_a_pipe, const std::vector<Step>& steps = kThreeAnswers,
                                  std::vector<const char*> args = {}, bool editing = false) {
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
    args.insert(args.begin(), kProgram);
    args.push_back(nullptr);
    execv(kProgram, const_cast<char* const*>(args.data()));
    _exit(127);
  }
  if (stdin_is_a_pipe) close(answers[0]);
  const int to_program = stdin_is_a_pipe ? answers[1] : master;
  for (const Step& step : steps) {
    const std::size_t n = std::strlen(step.typed);
    if (!wait_for(master, c.screen, step.shown) || (editing && !wait_until_raw(master, c.screen)) ||
        write(to_program, step.typed, n) != static_cast<ssize_t>(n))
      break;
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

// --strict on a terminal: an answer no tube can have is refused with its
// reason, the question is asked again, and the next answer is taken.
TEST(Program, StrictAsksAgainOnATerminal) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const std::vector<Step> steps = {
      {"Micrometer anvil diameter [0.249] ? ", "0.25\n"},
      {"Tube outside diameter [0.879] ? ", "0.2\n"},
      {"Tube outside diameter: out of range; give a number of at least 0.25\r\nTube outside diameter [0.879] ? ",
       "1\n"},
      {"Micrometer measurement [0.0625] ? ", "0.1\n"}};
  const Conversation c = converse_on_terminal(false, steps, {"--strict"});
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.screen, kScreenTitle +
                          "Micrometer anvil diameter [0.249] ? 0.25\r\n"
                          "Tube outside diameter [0.879] ? 0.2\r\n"
                          "Tube outside diameter: out of range; give a number of at least 0.25\r\n"
                          "Tube outside diameter [0.879] ? 1\r\n"
                          "Micrometer measurement [0.0625] ? 0.1\r\n" +
                          kScreenResults);
#endif
}

// The dialogue's options on a pipe. --strict takes one answer a question:
// the next line belongs to the next question, so a refused answer ends the
// run.
TEST(Program, DialogueOptionsOnAPipe) {
  struct Case {
    const char* what;
    std::vector<const char*> args;
    std::string input;
    std::string out;
    std::string err;
    int status;
  };
  const std::string typed = "\nTube wall thickness = 0.0809\nTube inside diameter = 0.8382\n";
  const Case cases[] = {
      {"valid answers", {"--strict"}, "0.25\n1\n0.1\n", std::string(kTitle) + kPrompts + typed, "", 0},
      {"two decimals",
       {"--decimals", "2"},
       "0.25\n1\n0.1\n",
       std::string(kTitle) + kPrompts + "\nTube wall thickness = 0.08\nTube inside diameter = 0.84\n",
       "",
       0},
      {"an anvil wider than the tube",
       {"--strict"},
       "1\n0.5\n0.1\n",
       std::string(kTitle) + "Micrometer anvil diameter [0.249] ? Tube outside diameter [0.879] ? " +
           "Tube outside diameter: out of range; give a number of at least 1\n",
       "tubewall: Tube outside diameter: no answer that this tube can have\n",
       1},
      {"a reading above the radius",
       {"--strict"},
       "0.25\n1\n0.6\n",
       std::string(kTitle) + kPrompts + "Micrometer measurement: out of range; give a number from 0.015877082 to 0.5\n",
       "tubewall: Micrometer measurement: no answer that this tube can have\n",
       1},
      {"an infinite tube",
       {"--strict"},
       "0.25\n1e999\n",
       std::string(kTitle) + "Micrometer anvil diameter [0.249] ? Tube outside diameter [0.879] ? ",
       "tubewall: Tube outside diameter: inf is not a length that this tube can have\n",
       1},
      {"a given anvil the default tube is too narrow for",
       {"--strict", "-a", "0.9"},
       "",
       std::string(kTitle) + "Tube outside diameter [0.879] ? ",
       "tubewall: Tube outside diameter: 0.879 is not a length that this tube can have\n",
       1},
      {"a decimal comma",
       {"--decimal-comma"},
       "0,25\n1\n0,1\n",
       std::string(kTitle) +
           "Micrometer anvil diameter [0,249] ? Tube outside diameter [0,879] ? Micrometer measurement [0,0625] ? " +
           "\nTube wall thickness = 0,0809\nTube inside diameter = 0,8382\n",
       "",
       0},
      {"a decimal point refused with a hint",
       {"--strict", "--decimal-comma"},
       "0.25\n",
       std::string(kTitle) + "Micrometer anvil diameter [0,249] ? " +
           "Micrometer anvil diameter: text after the number; give one number of at least 0 (with a decimal "
           "comma, as in 0,25)\n",
       "tubewall: Micrometer anvil diameter: no answer that this tube can have\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Finished run = run_piped(&c.input, c.args);
    EXPECT_EQ(run.out, text_mode(c.out));
    EXPECT_EQ(run.err, text_mode(c.err));
    EXPECT_EQ(run.status, c.status);
  }
}

}  // namespace

namespace {

// Editing is for a terminal: on a pipe, --edit and --no-edit leave the
// transcript of the dialogue and of a session as it is without them.
TEST(Program, EditingChangesNothingOnAPipe) {
  struct Case {
    std::vector<const char*> args;
    std::string input;
  };
  const std::vector<const char*> session = {"-a", "6.35", "-o", "50", "--wall", "2", "--tolerance", "10%", "--session"};
  const Case cases[] = {
      {{}, "0.25\n1\n0.1\n"},
      {{}, "\nabc\n0.0625x\n"},
      {{"--decimal-comma"}, "0,25\n"},
      {{"--strict"}, "0.25\n1\n0.1\n"},
      {{"--strict"}, "1\n0.5\n0.1\n"},
      {session, "A\n2.5\n\x1b[A\n0.1\nundo\n\nB\n2.1\nend\n"},
      {session, "\n\nA\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Finished plain = run_piped(&c.input, c.args);
    for (const char* flag : {"--edit", "--no-edit"}) {
      SCOPED_TRACE(flag);
      std::vector<const char*> args = c.args;
      args.push_back(flag);
      const Finished edited = run_piped(&c.input, args);
      EXPECT_EQ(edited.out, plain.out);
      EXPECT_EQ(edited.err, plain.err);
      EXPECT_EQ(edited.status, plain.status);
    }
  }
}

// ---------------------------------------------------------------- the session at the bench

// A session as a script, one answer a line: readings taken and refused,
// one taken back, tubes closed by an empty answer or after their count,
// the lengths asked when not given, and each ending.
TEST(Program, SessionAtTheBenchOnAPipe) {
  struct Case {
    const char* what;
    std::vector<const char*> args;
    std::string input;
    std::string out;
    int status;
  };
  const std::string figures_a7 =
      "Tube = A7\nReadings = 3\nWalls computed = 3\nMean wall = 2.0394\nSmallest wall = 1.9998\nLargest wall = 2.0889\n"
      "Variation (largest - smallest) = 0.0891\nVariation as a percentage of the mean = 4.3706 %\n"
      "Inside diameter from the mean wall (OD - 2 x mean) = 45.9212\nStatus = ok\n";
  const Case cases[] = {
      {"two tubes, a reading refused twice and one taken back",
       {"-a", "6.35", "-o", "50", "--wall", "2", "--tolerance", "10%", "--session"},
       "A7\n2.22\n2.25\n0.1\n2.2x\n2.3\nundo\n2.31\n\n\n2.0\n2.5\nend\n",
       "Anvil 6.35, OD 50; walls 1.8000 to 2.2000; readings 2.0183 to 2.4221\n"
       "Tube [1] ? A7 reading 1 ?   wall 1.9998 ok\n"
       "A7 reading 2 ?   wall 2.0295 ok\n"
       "A7 reading 3 ? A7 reading 3: out of range; give a number from 0.2025 to 25.0000\n"
       "A7 reading 3 ? A7 reading 3: text after the number; give one number from 0.2025 to 25.0000\n"
       "A7 reading 3 ?   wall 2.0790 ok\n"
       "A7 reading 4 ?   reading 3 of A7 taken back\n"
       "A7 reading 3 ?   wall 2.0889 ok\n"
       "A7 reading 4 ? \n" +
           figures_a7 +
           "Tube [A8] ? A8 reading 1 ?   wall 1.7819 below\n"
           "A8 reading 2 ?   wall 2.2771 above\n"
           "A8 reading 3 ? \n"
           "Tube = A8\nReadings = 2\nWalls computed = 2\nMean wall = 2.0295\nSmallest wall = 1.7819\nLargest wall = "
           "2.2771\n"
           "Variation (largest - smallest) = 0.4952\nVariation as a percentage of the mean = 24.4002 %\n"
           "Inside diameter from the mean wall (OD - 2 x mean) = 45.9410\nStatus = below and above\n"
           "\nTubes = 2\nReadings = 5\nReadings taken back = 1\nTubes ok = A7\nTubes below and above = A8\n",
       3},
      {"four readings a tube, at their angles, ended by the end of input",
       {"-a", "6.35", "-o", "50", "--wall", "2", "--tolerance", "10%", "--session", "--readings", "4", "--units", "mm"},
       "P1\n2.22\n2.25\n2.3\n2.31\n",
       "Anvil 6.35 mm, OD 50 mm; walls 1.8000 to 2.2000 mm; readings 2.0183 to 2.4221 mm\n"
       "Tube [1] ? P1 reading 1 of 4 (0\xC2\xB0) ?   wall 1.9998 mm ok\n"
       "P1 reading 2 of 4 (90\xC2\xB0) ?   wall 2.0295 mm ok\n"
       "P1 reading 3 of 4 (180\xC2\xB0) ?   wall 2.0790 mm ok\n"
       "P1 reading 4 of 4 (270\xC2\xB0) ?   wall 2.0889 mm ok\n"
       "\nTube = P1\nReadings = 4\nWalls computed = 4\nMean wall = 2.0493 mm\nSmallest wall = 1.9998 mm\nLargest wall "
       "= 2.0889 mm\n"
       "Variation (largest - smallest) = 0.0891 mm\nVariation as a percentage of the mean = 4.3495 %\n"
       "Inside diameter from the mean wall (OD - 2 x mean) = 45.9014 mm\nStatus = ok\n"
       "Tube [P2] ? \nTubes = 1\nReadings = 4\nReadings taken back = 0\nTubes ok = P1\n",
       0},
      {"a variation limit of a share, with units",
       {"-a", "6.35", "-o", "50", "--wall", "2", "--tolerance", "10%", "--max-variation", "5%", "--session", "--units",
        "mm"},
       "A\n2.22\n2.3\n\nend\n",
       "Anvil 6.35 mm, OD 50 mm; walls 1.8000 to 2.2000 mm; readings 2.0183 to 2.4221 mm; variation up to 0.1000 mm "
       "(5% "
       "of the nominal wall)\n"
       "Tube [1] ? A reading 1 ?   wall 1.9998 mm ok\n"
       "A reading 2 ?   wall 2.0790 mm ok\n"
       "A reading 3 ? \nTube = A\nReadings = 2\nWalls computed = 2\nMean wall = 2.0394 mm\nSmallest wall = 1.9998 mm\n"
       "Largest wall = 2.0790 mm\nVariation (largest - smallest) = 0.0792 mm\n"
       "Variation as a percentage of the mean = 3.8850 %\nMaximum variation = 0.1000 mm (5% of the nominal wall)\n"
       "Inside diameter from the mean wall (OD - 2 x mean) = 45.9212 mm\nStatus = ok\n"
       "Tube [A2] ? \nTubes = 1\nReadings = 2\nReadings taken back = 0\nTubes ok = A\n",
       0},
      {"the lengths asked, with decimal commas, and undo with nothing to take back",
       {"--session", "--decimal-comma", "--max-wall", "2,1", "--decimals", "2"},
       "6,35\n50\nA\n2,22\nundo\nundo\n2,22\n\nend\n",
       "Micrometer anvil diameter [0,249] ? Tube outside diameter [0,879] ? "
       "Anvil 6,35, OD 50; walls up to 2,10; readings up to 2,32\n"
       "Tube [1] ? A reading 1 ?   wall 2,00 ok\n"
       "A reading 2 ?   reading 1 of A taken back\n"
       "A reading 1 ? A has no reading to take back\n"
       "A reading 1 ?   wall 2,00 ok\n"
       "A reading 2 ? \nTube = A\nReadings = 1\nWalls computed = 1\nMean wall = 2,00\nSmallest wall = 2,00\nLargest "
       "wall = 2,00\n"
       "Variation (largest - smallest) = 0,00\nVariation as a percentage of the mean = 0,00 %\n"
       "Inside diameter from the mean wall (OD - 2 x mean) = 46,00\nStatus = ok\n"
       "Tube [A2] ? \nTubes = 1\nReadings = 1\nReadings taken back = 1\nTubes ok = A\n",
       0},
      {"an empty answer before the first reading is no close, and the default ID takes its number",
       {"-a", "6.35", "-o", "50", "--session"},
       "T9\n\n2.22\n\n\nend\n",
       "Anvil 6.35, OD 50; no wall limits\n"
       "Tube [1] ? T9 reading 1 ? T9 reading 1 ?   wall 1.9998 ok\n"
       "T9 reading 2 ? \nTube = T9\nReadings = 1\nWalls computed = 1\nMean wall = 1.9998\nSmallest wall = "
       "1.9998\nLargest wall = 1.9998\n"
       "Variation (largest - smallest) = 0.0000\nVariation as a percentage of the mean = 0.0000 %\n"
       "Inside diameter from the mean wall (OD - 2 x mean) = 46.0004\nStatus = ok\n"
       "Tube [T10] ? T10 reading 1 ? \nTubes = 1\nReadings = 1\nReadings taken back = 0\nTubes ok = T9\n",
       0},
      {"a reading exactly at the sagitta is a wall of 0, and taken",
       {"-a", "106.60715036013869", "-o", "110.37781403653601", "--session", "--decimals", "9"},
       "S\n40.88700746283388\n\nend\n",
       "Anvil 106.6071504, OD 110.377814; no wall limits\n"
       "Tube [1] ? S reading 1 ?   wall 0.000000000 ok\n"
       "S reading 2 ? \nTube = S\nReadings = 1\nWalls computed = 1\nMean wall = 0.000000000\n"
       "Smallest wall = 0.000000000\n"
       "Largest wall = 0.000000000\nVariation (largest - smallest) = 0.000000000\n"
       "Inside diameter from the mean wall (OD - 2 x mean) = 110.377814037\nStatus = ok\n"
       "Tube [S2] ? \nTubes = 1\nReadings = 1\nReadings taken back = 0\nTubes ok = S\n",
       0},
      {"the most readings a tube may have, a degree apart",
       {"-a", "6.35", "-o", "50", "--session", "--readings", "360"},
       "P\n2.22\n\nend\n",
       "Anvil 6.35, OD 50; no wall limits\n"
       "Tube [1] ? P reading 1 of 360 (0\xC2\xB0) ?   wall 1.9998 ok\n"
       "P reading 2 of 360 (1\xC2\xB0) ? \nTube = P\nReadings = 1\nWalls computed = 1\nMean wall = 1.9998\n"
       "Smallest wall = 1.9998\nLargest wall = 1.9998\nVariation (largest - smallest) = 0.0000\n"
       "Variation as a percentage of the mean = 0.0000 %\n"
       "Inside diameter from the mean wall (OD - 2 x mean) = 46.0004\nStatus = ok\n"
       "Tube [P2] ? \nTubes = 1\nReadings = 1\nReadings taken back = 0\nTubes ok = P\n",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Finished run = run_piped(&c.input, c.args);
    EXPECT_EQ(run.out, text_mode(c.out));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, c.status);
  }
}

// A session's lot comes after its last tube: a reading taken back is no
// wall of it, and its exit status is the session's.
TEST(Program, SessionEndsWithItsLot) {
  const std::string input = "A\n2.22\n2.9\nundo\n2.25\n2.21\n\nB\n2.3\n2.28\n2.27\n\nend\n";
  const Finished run = run_piped(&input, {"-a", "6.35", "-o", "50", "--wall", "2", "--tolerance", "10%", "--session",
                                          "--readings", "3", "--capability"});
  EXPECT_EQ(run.status, 0);
  const std::size_t lot = run.out.find(text_mode("\nLot = every reading of the run\nWalls computed = 6\nTubes = 2\n"));
  ASSERT_NE(lot, std::string::npos) << run.out;
  EXPECT_NE(run.out.find(text_mode("\nLargest wall = 2.0790\n"), lot), std::string::npos) << run.out;
  EXPECT_LT(lot, run.out.find(text_mode("\nTubes = 2\nReadings = 6\nReadings taken back = 1\n")));
}

TEST(Program, SessionRefusesWhatItCannotJudge) {
  struct Case {
    std::vector<const char*> args;
    const char* err;
    int status;
  };
  const Case cases[] = {
      {{"--session", "-a", "6.35", "-o", "50", "2.2"},
       "tubewall: a session takes its readings as they are typed: give no readings and no --input\n",
       2},
      {{"--session", "--csv"},
       "tubewall: a session writes its own lines: give --session without --csv and --json\n",
       2},
      {{"--readings", "4", "-a", "6.35", "-o", "50", "2.2"},
       "tubewall: --readings is for a session: give --session or --record\n",
       2},
      {{"--session", "--readings", "0"},
       "tubewall: --readings: '0' is not a count of readings a tube: give a whole number from 1 to 360\n",
       2},
      {{"--session", "--readings", "361"},
       "tubewall: --readings: '361' is not a count of readings a tube: give a whole number from 1 to 360\n",
       2},
      {{"--record", "-"}, "tubewall: --record: '-' is no file name: a record is a file of its own\n", 2},
      // Lengths that cannot be judged: the session never starts.
      {{"--session", "-a", "50", "-o", "50"},
       "tubewall: the anvil diameter 50 must be from 0 to below the outside diameter 50\n",
       2},
  };
  const std::string none;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const Finished run = run_piped(&none, c.args);
    EXPECT_EQ(run.err, text_mode(c.err));
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out.find("Tubes ="), std::string::npos) << "a session that never started has no day";
  }

  // The lengths offered, taken on a pipe, leave no wall the limits allow:
  // the limits are refused before the first tube, and no day is summed up.
  const std::string offered = "\n\n";
  const Finished run = run_piped(&offered, {"--session", "--wall", "2", "--tolerance", "10%"});
  EXPECT_EQ(run.out, "Micrometer anvil diameter [0.249] ? Tube outside diameter [0.879] ? ");
  EXPECT_NE(run.err.find("minimum wall"), std::string::npos) << run.err;
  EXPECT_EQ(run.status, 2);
}

}  // namespace

#if !defined(_WIN32)
#include <sys/file.h>
#include <sys/resource.h>

#include <csignal>
#endif

namespace {

#if !defined(_WIN32)

// A directory of its own for a test's records, removed with what it holds.
class Scratch {
 public:
  Scratch() {
    char name[] = "/tmp/tubewall-record-XXXXXX";
    dir_ = mkdtemp(name) ? name : "";
  }
  ~Scratch() {
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string path(const char* name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

// The header of a record of 3.0.0, whose rows end with max_variation.
const char* const kEarlierRecordHeader =
    "time,tube,reading_number,angle,reading,anvil,od,wall,inside_diameter,min_wall,max_wall,status,max_variation\r";

const char* const kRecordHeader =
    "time,tube,reading_number,angle,reading,anvil,od,wall,inside_diameter,min_wall,max_wall,status,max_variation,"
    "anvil_shape,gauge,operator,order,heat,lot,calibration,source\r";

#endif

// A record begun with an uncertainty ends its header with u, U and
// decision; a session goes on with it and --input reads it as a record. A
// record of 3.0.0 taken up with an uncertainty keeps its own 13 columns.
TEST(Program, ARecordWithTheUncertaintyReadsBackAndGoesOn) {
#if defined(_WIN32)
  GTEST_SKIP() << "the records are tested on POSIX systems, whose locks and signals the tests use";
#else
  Scratch scratch;
  const std::string record = scratch.path("lab.csv");
  const std::vector<const char*> lab = {
      "-a",          "6.35",        "-o",    "25",    "--wall",          "2",
      "--tolerance", "10%",         "--mpe", "0.002", "--decision-rule", "conformance",
      "--record",    record.c_str()};
  const std::string first = "A\n2.283\n\nend\n";
  EXPECT_EQ(run_piped(&first, lab).status, 3);
  std::ifstream kept(record, std::ios::binary);
  std::string header;
  std::getline(kept, header);
  if (header.ends_with('\r')) header.pop_back();
  EXPECT_EQ(header,
            "time,tube,reading_number,angle,reading,anvil,od,wall,inside_diameter,min_wall,max_wall,status,"
            "max_variation,anvil_shape,gauge,operator,order,heat,lot,calibration,u,U,decision,source");
  std::string row;
  std::getline(kept, row);
  if (row.ends_with('\r')) row.pop_back();
  EXPECT_NE(row.find(",inconclusive,,flat,,,,,,,0.0011"), std::string::npos) << row;
  EXPECT_TRUE(row.ends_with(",conformance,typed")) << row;

  const std::string second = "A\n2.5\n\nend\n";
  const Finished resumed = run_piped(&second, lab);
  EXPECT_EQ(resumed.out.find("Going on with the record " + record + ": 1 tube, 1 reading, the last tube A\n"), 0u)
      << resumed.out;
  const std::string none;
  const Finished back = run_piped(
      &none, {"--input", record.c_str(), "--summary", "--csv", "--mpe", "0.002", "--decision-rule", "conformance"});
  EXPECT_EQ(back.status, 3) << back.err;
  EXPECT_NE(back.out.find("\r\nA,2,2,"), std::string::npos) << back.out;
  EXPECT_NE(back.out.find(",inconclusive,0.0022,conformance\r\n"), std::string::npos) << back.out;

  // A record begun without them keeps its own columns, without u, U and
  // decision.
  const std::string old = scratch.path("old.csv");
  const std::string plain = "B\n2.5\n\nend\n";
  run_piped(&plain, {"-a", "6.35", "-o", "25", "--wall", "2", "--tolerance", "10%", "--record", old.c_str()});
  std::vector<const char*> again = lab;
  again.back() = old.c_str();
  EXPECT_EQ(run_piped(&plain, again).status, 0);
  std::ifstream reread(old, std::ios::binary);
  std::getline(reread, header);
  if (header.ends_with('\r')) header.pop_back();
  EXPECT_EQ(header,
            "time,tube,reading_number,angle,reading,anvil,od,wall,inside_diameter,min_wall,max_wall,status,"
            "max_variation,anvil_shape,gauge,operator,order,heat,lot,calibration,source");
  std::size_t rows = 0;
  for (std::string line; std::getline(reread, line);)
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 20) << ++rows;
#endif
}

// The record after a session: its header, a row a reading with the time,
// and a withdrawn row for the reading taken back; read back with --input,
// it gives the session's tubes again, without what was taken back; a
// second session on it goes on from it.
TEST(Program, SessionKeepsARecordThatReadsBack) {
#if defined(_WIN32)
  GTEST_SKIP() << "the records are tested on POSIX systems, whose locks and signals the tests use";
#else
  Scratch scratch;
  const std::string record = scratch.path("day.csv");
  const std::string day = "A7\n2.22\n2.25\nundo\n2.3\n\nB1\n2.50\n\nend\n";
  const Finished first =
      run_piped(&day, {"-a", "6.35", "-o", "50", "--wall", "2", "--tolerance", "10%", "--record", record.c_str()});
  EXPECT_EQ(first.status, 3) << first.err;
  EXPECT_NE(first.out.find("Record = " + record + "\n"), std::string::npos) << first.out;
  // A fresh record holds what this session took.
  EXPECT_NE(first.out.find("Record = " + record + "\nTubes in the record = 2\nReadings in the record = 3\n"),
            std::string::npos)
      << first.out;
  const std::vector<std::string> rows = lines_of(file_text(record));
  ASSERT_EQ(rows.size(), 6u) << file_text(record);
  EXPECT_EQ(rows[0], kRecordHeader);
  const char* const expected[] = {
      ",A7,1,,2.22,6.35,50,1.9998038051846194,46.00039238963076,1.8,2.2,ok,,flat,,,,,,,typed\r",
      ",A7,2,,2.25,6.35,50,2.0295162218990264,45.94096755620195,1.8,2.2,ok,,flat,,,,,,,typed\r",
      ",A7,2,,,,,,,,,withdrawn,,,,,,,,,\r",
      ",A7,2,,2.3,6.35,50,2.0790352515431856,45.84192949691363,1.8,2.2,ok,,flat,,,,,,,typed\r",
      // The reading as typed: its last zero tells the gauge's resolution.
      ",B1,1,,2.50,6.35,50,2.2770903051567792,45.44581938968644,1.8,2.2,above,,flat,,,,,,,typed\r",
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(rows[i + 1]);
    // Local ISO 8601 to the second, with the offset from UTC.
    ASSERT_GT(rows[i + 1].size(), 25u);
    const std::string time = rows[i + 1].substr(0, 25);
    EXPECT_EQ(time[4], '-');
    EXPECT_EQ(time[10], 'T');
    EXPECT_TRUE(time[19] == '+' || time[19] == '-') << time;
    EXPECT_EQ(time[22], ':');
    EXPECT_EQ(rows[i + 1].substr(25), expected[i]);
  }

  const std::string none;
  const Finished summaries = run_piped(&none, {"--input", record.c_str(), "--summary", "--csv"});
  EXPECT_EQ(summaries.out,
            csv_text("tube,readings,walls_computed,mean_wall,smallest_wall,largest_wall,variation,variation_percent,"
                     "inside_diameter,min_wall,max_wall,max_variation,max_variation_given,status\n"
                     "A7,2,2,2.0394,1.9998,2.0790,0.0792,3.8850,45.9212,1.8000,2.2000,,,ok\n"
                     "B1,1,1,2.2771,2.2771,2.2771,0.0000,0.0000,45.4458,1.8000,2.2000,,,above\n"));
  EXPECT_EQ(summaries.status, 3);

  // The next session's default is the tube after the last; A7 goes on
  // from its third reading, and its summary covers all three.
  const std::string more = "A7\n2.31\nend\n";
  const Finished resumed =
      run_piped(&more, {"-a", "6.35", "-o", "50", "--wall", "2", "--tolerance", "10%", "--record", record.c_str()});
  EXPECT_EQ(resumed.out.find("Going on with the record " + record + ": 2 tubes, 3 readings, the last tube B1\n"), 0u)
      << resumed.out;
  EXPECT_NE(resumed.out.find("Tube [B2] ? "), std::string::npos) << resumed.out;
  EXPECT_NE(resumed.out.find("A7 reading 3 ?   wall 2.0889 ok\n"), std::string::npos) << resumed.out;
  EXPECT_NE(resumed.out.find("Tube = A7\nReadings = 3\n"), std::string::npos) << resumed.out;
  // The day is this session's; the record holds the days before it too.
  EXPECT_NE(resumed.out.find("\nTubes = 1\nReadings = 1\n"), std::string::npos) << resumed.out;
  EXPECT_NE(resumed.out.find("Tubes in the record = 2\nReadings in the record = 4\n"), std::string::npos)
      << resumed.out;
  EXPECT_EQ(resumed.status, 0);
  const Finished again = run_piped(&none, {"--input", record.c_str(), "--summary", "--csv"});
  EXPECT_NE(again.out.find("A7,3,3,2.0559,1.9998,2.0889,0.0891,4.3355"), std::string::npos) << again.out;

  // A tube whose every reading was taken back holds none: it is no tube of
  // the record, though the next session goes on after it.
  const std::string withdrawn = "C1\n2.22\nundo\nend\n";
  ASSERT_EQ(run_piped(&withdrawn, {"-a", "6.35", "-o", "50", "--record", record.c_str()}).status, 0);
  const std::string end = "end\n";
  const Finished after_undo = run_piped(&end, {"-a", "6.35", "-o", "50", "--record", record.c_str()});
  EXPECT_EQ(after_undo.out.find("Going on with the record " + record + ": 2 tubes, 4 readings, the last tube C1\n"), 0u)
      << after_undo.out;

  // A reading typed with a decimal comma is kept with its digits as typed.
  const std::string comma = scratch.path("comma.csv");
  const std::string typed = "A\n2,50\nend\n";
  ASSERT_EQ(run_piped(&typed, {"-a", "6,35", "-o", "50", "--decimal-comma", "--record", comma.c_str()}).status, 0);
  const std::vector<std::string> comma_rows = lines_of(file_text(comma));
  ASSERT_EQ(comma_rows.size(), 2u) << file_text(comma);
  EXPECT_NE(comma_rows[1].find(",A,1,,2.50,6.35,50,"), std::string::npos) << comma_rows[1];
#endif
}

// A record that is not one is refused, untouched: another file, a device,
// a directory, a record in use by another session.
TEST(Program, SessionRefusesARecordItCannotKeep) {
#if defined(_WIN32)
  GTEST_SKIP() << "the records are tested on POSIX systems, whose locks and signals the tests use";
#else
  Scratch scratch;
  const std::string other = scratch.path("other.csv");
  std::ofstream(other, std::ios::binary) << "tube,reading\nA,2.2\n";
  const std::string locked = scratch.path("locked.csv");
  std::ofstream(locked, std::ios::binary) << std::string(kRecordHeader) + "\n";
  const int held = open(locked.c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  struct Case {
    std::string path;
    std::string err;
  };
  const Case cases[] = {
      {other, "tubewall: '" + other + "' is no record of a session: its header is not that of one\n"},
      {"/dev/null", "tubewall: the record '/dev/null' is no file: a record is a file of its own\n"},
      {scratch.path(""), "tubewall: cannot open the record '" + scratch.path("") + "': Is a directory\n"},
      {locked, "tubewall: the record '" + locked + "' is in use by another session\n"},
  };
  const std::string day = "A\n2.22\nend\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string before = file_text(c.path);
    const Finished run = run_piped(&day, {"-a", "6.35", "-o", "50", "--record", c.path.c_str()});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(file_text(c.path), before);
  }
  close(held);
#endif
}

#if !defined(_WIN32)

// Runs a session on `record`, typing each answer only once the text before
// it is shown; returns what was shown. With `kill_after`, the program is
// killed with SIGKILL once that many result lines are shown; with
// `file_limit`, its files can grow no larger, as on a full disk.
Finished bench(const std::string& record, const std::vector<std::string>& answers, int kill_after = -1,
               rlim_t file_limit = RLIM_INFINITY) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {"", "pipe failed", -1};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    const rlimit limit{file_limit, file_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails, as on a full disk, instead of killing
    execl(kProgram, kProgram, "-a", "6.35", "-o", "50", "--record", record.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  std::signal(SIGPIPE, SIG_IGN);  // a program that ends early closes its input
  Finished run;
  std::size_t next = 0;
  std::size_t answered = std::string::npos;  // the length of the screen when the last answer went
  const auto results = [&] {
    int n = 0;
    for (std::size_t at = 0; (at = run.out.find("  wall ", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  for (;;) {
    if (kill_after >= 0 && results() >= kill_after) {
      kill(pid, SIGKILL);
      break;
    }
    // Each question once: the screen grew since the last answer.
    if (run.out.ends_with("? ") && run.out.size() != answered && next < answers.size()) {
      answered = run.out.size();
      const std::string& a = answers[next++];
      if (write(in[1], a.data(), a.size()) != static_cast<ssize_t>(a.size())) break;
      if (next == answers.size()) close(in[1]);
      continue;
    }
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    char buf[512];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    run.out.append(buf, static_cast<std::size_t>(n));
  }
  if (next < answers.size()) close(in[1]);
  run.out += drain(out[0]);
  close(out[0]);
  run.status = exit_status(pid);
  return run;
}

#endif

// A reading shown is a reading kept: killed after its third result line,
// a session leaves exactly three readings in its record; on a disk too
// full for a row, it says so and stops before the reading is shown.
TEST(Program, SessionLosesNothingItShowed) {
#if defined(_WIN32)
  GTEST_SKIP() << "the records are tested on POSIX systems, whose locks and signals the tests use";
#else
  Scratch scratch;
  const std::string killed = scratch.path("killed.csv");
  const Finished run = bench(killed, {"A\n", "2.22\n", "2.25\n", "2.3\n", "2.31\n", "end\n"}, 3);
  EXPECT_EQ(run.status, 128 + SIGKILL) << run.out;
  std::vector<std::string> rows = lines_of(file_text(killed));
  ASSERT_EQ(rows.size(), 4u) << file_text(killed) << run.out;
  EXPECT_EQ(rows[0], kRecordHeader);
  EXPECT_TRUE(rows[3].ends_with(",A,3,,2.3,6.35,50,2.0790352515431856,45.84192949691363,,,ok,,flat,,,,,,,typed\r"))
      << rows[3];

  // The header and two rows fit; the third does not.
  const std::string full = scratch.path("full.csv");
  const Finished stopped = bench(full, {"A\n", "2.22\n", "2.25\n", "2.3\n", "end\n"}, -1, 395);
  EXPECT_EQ(stopped.status, 1) << stopped.out;
  EXPECT_NE(stopped.out.find("A reading 2 ?   wall 2.0295 ok\nA reading 3 ? "), std::string::npos) << stopped.out;
  EXPECT_EQ(stopped.out.find("wall 2.0790"), std::string::npos) << "the reading that was not kept is not shown";
  EXPECT_NE(stopped.out.find("tubewall: cannot write the record, so the reading is not taken: the record '" + full +
                             "': File too large\n"),
            std::string::npos)
      << stopped.out;
  // What did not fit is at most a torn last row, without its line end.
  const std::string kept = file_text(full);
  rows = lines_of(kept);
  ASSERT_GE(rows.size(), 3u) << kept;
  EXPECT_TRUE(rows[2].ends_with(",A,2,,2.25,6.35,50,2.0295162218990264,45.94096755620195,,,ok,,flat,,,,,,,typed\r"))
      << kept;
  EXPECT_TRUE(rows.size() == 3 || (rows.size() == 4 && !kept.ends_with("\n"))) << kept;

  // A row torn by a crash was never shown: it stays in the file as it is,
  // but is no reading. --input says once where it is and leaves it out;
  // the next row starts on a line of its own.
  const std::string torn = scratch.path("torn.csv");
  const std::string whole = "2026-12-25T09:59:00+01:00,A,1,,2.22,6.35,50,1.9998,46.0004,,,ok,";
  // A record of 3.0.0: it reads, and a session goes on with it in its own columns.
  std::ofstream(torn, std::ios::binary) << std::string(kEarlierRecordHeader) + "\n" + whole + "\r\n" +
                                               "2026-12-25T10:00:00+01:00,A,2,,2.2";
  const std::string none;
  const std::string notice =
      "tubewall: " + torn + ":3: the row was cut short, as by a crash, before it was shown: " + "it is left out\n";
  const Finished crashed = run_piped(&none, {"--input", torn.c_str(), "--csv"});
  EXPECT_EQ(crashed.err, notice);
  EXPECT_EQ(crashed.status, 0);
  EXPECT_EQ(lines_of(crashed.out).size(), 2u) << crashed.out;
  // A goes on after its one whole reading: undo takes that back, and the
  // two readings after it take the numbers 1 and 2, each once.
  const Finished after = bench(torn, {"A\n", "undo\n", "2.22\n", "2.25\n", "end\n"});
  EXPECT_EQ(after.status, 0) << after.out;
  EXPECT_NE(after.out.find("A reading 2 ?   reading 1 of A taken back\nA reading 1 ? "), std::string::npos)
      << after.out;
  // The reading of the record taken back counts as taken back, and no
  // more in the record; it was never among this session's readings.
  EXPECT_NE(after.out.find("\nTubes = 1\nReadings = 2\nReadings taken back = 1\n"), std::string::npos) << after.out;
  EXPECT_NE(after.out.find("\nTubes in the record = 1\nReadings in the record = 2\n"), std::string::npos) << after.out;
  rows = lines_of(file_text(torn));
  ASSERT_EQ(rows.size(), 6u) << file_text(torn);
  EXPECT_EQ(rows[2], "2026-12-25T10:00:00+01:00,A,2,,2.2\r");
  EXPECT_TRUE(rows[3].ends_with(",A,1,,,,,,,,,withdrawn,\r")) << rows[3];
  EXPECT_TRUE(rows[4].ends_with(",A,1,,2.22,6.35,50,1.9998038051846194,46.00039238963076,,,ok,\r")) << rows[4];
  EXPECT_TRUE(rows[5].ends_with(",A,2,,2.25,6.35,50,2.0295162218990264,45.94096755620195,,,ok,\r")) << rows[5];
  const Finished read = run_piped(&none, {"--input", torn.c_str(), "--summary", "--csv"});
  EXPECT_EQ(read.err, notice);
  EXPECT_EQ(read.status, 0);
  EXPECT_NE(read.out.find("\nA,2,2,2.0147,"), std::string::npos) << read.out;

  // A row with all its fields but no line end was cut short as well; a
  // record of nothing but a torn row still says so as a session opens it.
  const std::string unended = scratch.path("unended.csv");
  std::ofstream(unended, std::ios::binary) << std::string(kEarlierRecordHeader) + "\n" + whole;
  const Finished cut = run_piped(&none, {"--input", unended.c_str(), "--csv"});
  EXPECT_EQ(cut.err, "tubewall: " + unended +
                         ":2: the row was cut short, as by a crash, before it was shown: " + "it is left out\n");
  EXPECT_EQ(lines_of(cut.out).size(), 1u) << cut.out;
  const std::string only_torn = scratch.path("only-torn.csv");
  std::ofstream(only_torn, std::ios::binary) << std::string(kEarlierRecordHeader) + "\n" + whole;
  const Finished opened = bench(only_torn, {"end\n"});
  EXPECT_EQ(opened.status, 0) << opened.out;
  EXPECT_NE(opened.out.find("Going on with the record " + only_torn + ": 0 tubes, 0 readings\n"), std::string::npos)
      << opened.out;
  EXPECT_NE(opened.out.find("tubewall: " + only_torn + ":2: the row was cut short"), std::string::npos) << opened.out;

  // A row of more fields than the header is read, and judged an error.
  const std::string longer = scratch.path("longer.csv");
  std::ofstream(longer, std::ios::binary) << std::string(kEarlierRecordHeader) + "\n" + whole + ",x\r\n";
  const Finished judged = run_piped(&none, {"--input", longer.c_str(), "--csv"});
  EXPECT_EQ(judged.err, "tubewall: " + longer + ":2: 14 fields where the record has 13\n");
  EXPECT_EQ(judged.status, 1);

  // A malformed row, whole but unreadable, is no tube to go on after.
  const std::string malformed = scratch.path("malformed.csv");
  std::ofstream(malformed, std::ios::binary) << std::string(kEarlierRecordHeader) + "\n" + whole + "\r\n" +
                                                    "2026-12-25T10:00\"00+01:00,B,1,,2.22,6.35,50,,,,,ok,\r\n";
  const Finished resumed = bench(malformed, {"end\n"});
  EXPECT_NE(resumed.out.find("Going on with the record " + malformed + ": 2 tubes, 2 readings, the last tube A\n"),
            std::string::npos)
      << resumed.out;
#endif
}

// A session goes on with a damaged record from what stands in it: a row
// torn by a crash is none of its readings, withdrawals or tubes, and the
// rows after it start on lines of their own.
TEST(Program, SessionGoesOnWithADamagedRecord) {
#if defined(_WIN32)
  GTEST_SKIP() << "the records are tested on POSIX systems, whose locks and signals the tests use";
#else
  const std::string header = std::string(kEarlierRecordHeader) + "\n";
  const std::string a1 = "2026-12-25T09:00:00+01:00,A,1,,2.22,6.35,50,1.9998,46.0004,,,ok,\r\n";
  const std::string a2 = "2026-12-25T09:01:00+01:00,A,2,,2.25,6.35,50,2.0295,45.941,,,ok,\r\n";
  struct Case {
    const char* what;
    std::string record;  // after the header
    std::string answers;
    std::vector<std::string> shown;  // in the session's lines, in order
    std::size_t rows;                // of the record after the session, the header and torn rows among them
  };
  const Case cases[] = {
      {"the default tube goes on after the last whole row, not the torn one",
       a1 + "2026-12-25T09:02:00+01:00,B,1,,2.",
       "\nend\n",
       {"the last tube A\n", "Tube [A2] ? "},
       3},
      {"the numbering goes on from the readings that stand",
       a1 + "2026-12-25T09:02:00+01:00,A,2,,2.2",
       "A\n2.25\n2.3\n\nend\n",
       {"A reading 2 ?   wall 2.0295 ok\n", "A reading 3 ?   wall 2.0790 ok\n"},
       5},
      {"a torn withdrawal takes nothing back",
       a1 + a2 + "2026-12-25T09:02:00+01:00,A,2,,,,,,,,,withdr",
       "A\n\nend\n",
       {"Going on with the record", ": 1 tube, 2 readings, the last tube A\n", "A reading 3 ? "},
       4},
      {"the first reading of a record can be taken back",
       a1,
       "A\nundo\n2.3\n\nend\n",
       {"A reading 2 ?   reading 1 of A taken back\n", "A reading 1 ?   wall 2.0790 ok\n", "Readings = 1\n",
        "Readings in the record = 1\n"},
       4},
  };
  const std::string none;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    const std::string record = scratch.path("day.csv");
    std::ofstream(record, std::ios::binary) << header + c.record;
    const Finished run = run_piped(&c.answers, {"-a", "6.35", "-o", "50", "--record", record.c_str()});
    EXPECT_EQ(run.status, 0) << run.err;
    std::size_t at = 0;
    for (const std::string& line : c.shown) {
      const std::size_t found = run.out.find(line, at);
      EXPECT_NE(found, std::string::npos) << line << " in\n" << run.out;
      if (found != std::string::npos) at = found + line.size();
    }
    // Every row, the torn one and those after it, on a line of its own.
    const std::string kept = file_text(record);
    const std::vector<std::string> rows = lines_of(kept);
    EXPECT_EQ(rows.size(), c.rows) << kept;
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_TRUE(rows[i].starts_with("20")) << rows[i];
    // Read back, the record counts what the session said it holds.
    const Finished read = run_piped(&none, {"--input", record.c_str(), "--summary"});
    EXPECT_EQ(read.status, 0) << read.err;
  }
#endif
}

// A session with a gauge keeps in each row the anvil's shape, the gauge
// and who measured which order, heat and lot; --input reads the record
// back by its shape. A record of 3.0.0 has no columns for them, so a
// session with a gauge may not go on with it.
TEST(Program, SessionRecordsWhoMeasuredWithWhichGauge) {
#if defined(_WIN32)
  GTEST_SKIP() << "the records are tested on POSIX systems";
#else
  Scratch scratch;
  const std::string lab = scratch.path("lab.csv"), record = scratch.path("rec.csv"), old = scratch.path("old.csv");
  std::ofstream(lab, std::ios::binary) << "id,anvil,anvil_diameter,resolution,mpe,repeatability,calibrated,due,unit\n"
                                       << "B-1,ball,3,0.001,,,2026-01-01," << local_day(200) << ",mm\n"
                                       << "B-9,ball,3,,,,2026-01-01," << local_day(-2) << ",mm\n";
  const std::string answers = "A\n4.2\n4.25\n\nend\n";
  const Finished run =
      run_piped(&answers, {"--gauges", lab.c_str(), "--gauge", "B-1", "-o", "50", "--operator", "A. Inspector",
                           "--order", "4711", "--heat", "H-2291", "--lot", "L, 7", "--record", record.c_str()});
  EXPECT_EQ(run.status, 0) << run.err;
  // The register's unit is the session's, which names none of its own.
  EXPECT_NE(run.out.find("wall 1.2000 mm ok"), std::string::npos) << run.out;
  const std::vector<std::string> rows = lines_of(file_text(record));
  ASSERT_EQ(rows.size(), 3u) << file_text(record);
  // The gauge's resolution gives each wall its uncertainty, which the
  // record keeps after who measured what.
  EXPECT_EQ(rows[0],
            std::string(kRecordHeader).insert(std::strlen(kRecordHeader) - std::strlen(",source\r"), ",u,U,decision"));
  EXPECT_NE(rows[1].find(",A,1,,4.2,3,50,1.2000000000000002,47.6,,,ok,,ball,B-1,A. Inspector,4711,H-2291,\"L, "
                         "7\",,0.000287927403742297,0.000575854807484594,simple,typed\r"),
            std::string::npos)
      << rows[1];

  // Read back, the walls are the ball's, not a flat anvil's.
  const std::string none;
  const Finished back = run_piped(&none, {"--input", record.c_str()});
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_NE(back.out.find("1.2000"), std::string::npos) << back.out;
  EXPECT_NE(back.out.find("1.2500"), std::string::npos) << back.out;

  std::ofstream(old, std::ios::binary) << kEarlierRecordHeader << "\n"
                                       << "2026-12-25T09:00:00+01:00,A,1,,2.22,6.35,50,1.9998,46.0004,,,ok,\r\n";
  const std::string more = "A\n2.3\n\nend\n";
  const Finished refused =
      run_piped(&more, {"--gauges", lab.c_str(), "--gauge", "B-1", "-o", "50", "--record", old.c_str()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "tubewall: the record '" + old +
                             "' is of an earlier release, without the columns of the anvil's shape, the gauge, the "
                             "operator, the order, the heat and the lot: give a new record for them\n");
  EXPECT_EQ(lines_of(file_text(old)).size(), 2u) << "the record is left as it was";
  const Finished named =
      run_piped(&more, {"-a", "6.35", "-o", "50", "--operator", "A. Inspector", "--record", old.c_str()});
  EXPECT_EQ(named.status, 2) << "an operator it cannot keep";
  // A tube of the record keeps its anvil's shape.
  const Finished flat = run_piped(&answers, {"-a", "3", "-o", "50", "--record", record.c_str()});
  EXPECT_EQ(flat.status, 2);
  EXPECT_NE(flat.err.find("tube A was measured with a ball anvil, this session has a flat one: a tube keeps its "
                          "anvil; give another tube's ID"),
            std::string::npos)
      << flat.err;
  EXPECT_EQ(lines_of(file_text(record)).size(), 3u);
  // Without them, it goes on in its own columns.
  const Finished resumed = run_piped(&more, {"-a", "6.35", "-o", "50", "--record", old.c_str()});
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_TRUE(
      lines_of(file_text(old)).back().ends_with(",A,2,,2.3,6.35,50,2.0790352515431856,45.84192949691363,,,ok,\r"));

  // With --allow-overdue, the record keeps each row's state, and read
  // back without the register, the row is marked by it.
  const std::string overdue = scratch.path("overdue.csv");
  const std::string one = "A\n4.2\n\nend\n";
  const Finished allowed = run_piped(
      &one, {"--gauges", lab.c_str(), "--gauge", "B-9", "--allow-overdue", "-o", "50", "--record", overdue.c_str()});
  EXPECT_EQ(allowed.status, 0) << allowed.err;
  const std::vector<std::string> kept = lines_of(file_text(overdue));
  ASSERT_EQ(kept.size(), 2u) << file_text(overdue);
  EXPECT_TRUE(kept[1].ends_with(",ball,B-9,,,,,overdue since " + local_day(-2) + ",typed\r")) << kept[1];
  const Finished marked_back = run_piped(&none, {"--input", overdue.c_str()});
  EXPECT_NE(marked_back.out.find("ok, calibration overdue since " + local_day(-2) + "\n"), std::string::npos)
      << marked_back.out;

  // A tube taken up again is marked by a reading that the record keeps as
  // taken past its gauge's due date, though this session's gauge is in
  // calibration, and its new reading is not.
  const std::string lapsed = scratch.path("lapsed.csv");
  std::ofstream(lapsed, std::ios::binary)
      << kRecordHeader << "\n"
      << "2026-12-02T09:00:00+01:00,A,1,,4.2,3,50,1.2,47.6,,,ok,,ball,B-1,,,,,overdue since 2026-12-01,typed\r\n";
  const std::string again = "A\n4.25\n\nend\n";
  const Finished marked = run_piped(&again, {"--gauges", lab.c_str(), "--gauge", "B-1", "-o", "50", "--operator", "",
                                             "--order", "", "--heat", "", "--lot", "", "--record", lapsed.c_str()});
  EXPECT_EQ(marked.status, 0) << marked.err;
  EXPECT_NE(marked.out.find("wall 1.2500 mm ok, U 0.0006 mm\n"), std::string::npos) << marked.out;
  EXPECT_NE(marked.out.find("Status = ok, calibration overdue since 2026-12-01\n"), std::string::npos) << marked.out;
#endif
}

// On a terminal, a reading that no tube can have is asked again at once;
// one outside the tolerance is taken, and judged.
TEST(Program, SessionOnATerminalAsksAgain) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const std::vector<Step> steps = {
      {"Tube [1] ? ", "A\n"},
      {"A reading 1 ? ", "0.1\n"},
      {"A reading 1: out of range; give a number from 0.2025 to 25.0000\r\nA reading 1 ? ", "2.5\n"},
      {"  wall 2.2771 above\r\nA reading 2 ? ", "end\n"},
  };
  const Conversation c = converse_on_terminal(
      false, steps, {"-a", "6.35", "-o", "50", "--wall", "2", "--tolerance", "10%", "--session", "--no-edit"});
  EXPECT_NE(c.screen.find("Tube = A\r\nReadings = 1\r\n"), std::string::npos) << c.screen;
  EXPECT_NE(c.screen.find("Tubes above = A\r\n"), std::string::npos) << c.screen;
  EXPECT_EQ(c.status, 3) << c.screen;
#endif
}

// On a terminal, lengths that the limits cannot judge are asked again
// with the reason, though the anvil was given; the session then starts.
TEST(Program, SessionAsksOtherLengthsOnATerminal) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const std::vector<Step> steps = {
      {"Tube outside diameter [0.879] ? ", "3\n"},
      {"the minimum wall 1.8 must be from 0.0000 to 1.0000, where the bore is as wide as the anvil: give other "
       "lengths\r\n"
       "Tube outside diameter [0.879] ? ",
       "50\n"},
      {"Tube [1] ? ", "end\n"},
  };
  const Conversation c =
      converse_on_terminal(false, steps, {"-a", "1", "--wall", "2", "--tolerance", "10%", "--session", "--no-edit"});
  EXPECT_NE(c.screen.find("Anvil 1, OD 50; walls 1.8000 to 2.2000"), std::string::npos) << c.screen;
  EXPECT_EQ(c.status, 0) << c.screen;

  // The end of the input answers every question with its default again:
  // the session is refused, not asked forever.
  const std::vector<Step> ended = {
      {"Micrometer anvil diameter [0.249] ? ", "1\n"},
      {"Tube outside diameter [0.879] ? ", "3\n"},
      {"give other lengths\r\nMicrometer anvil diameter [0.249] ? ", "\x04"},
  };
  const Conversation e =
      converse_on_terminal(false, ended, {"--wall", "2", "--tolerance", "10%", "--session", "--no-edit"});
  EXPECT_EQ(e.status, 2) << e.screen;
  EXPECT_EQ(e.screen.find("Tubes ="), std::string::npos) << e.screen;
#endif
}

// A tube keeps the anvil and OD it was measured with: a session with
// another OD refuses to take a tube of the record up again, on a pipe with
// status 2 and nothing written for it, on a terminal by asking for
// another tube. A new tube takes the new OD, and --input judges each tube
// as the sessions did.
TEST(Program, SessionKeepsEachTubesAnvilAndOd) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  Scratch scratch;
  const std::string record = scratch.path("day.csv");
  const std::vector<const char*> at_50 = {"-a",          "6.35", "-o",       "50",           "--wall",   "2",
                                          "--tolerance", "10%",  "--record", record.c_str(), "--no-edit"};
  std::vector<const char*> at_60 = at_50;
  at_60[3] = "60";
  const std::string day = "T1\n2.22\n2.25\n\nend\n";
  ASSERT_EQ(run_piped(&day, at_50).status, 0);
  const std::string kept = file_text(record);
  const std::string refusal =
      "tube T1 was measured with anvil 6.35 and OD 50, this session has anvil 6.35 and OD 60: a tube keeps its "
      "anvil and OD; give another tube's ID";

  const std::string again = "T1\n2.22\nend\n";
  const Finished piped = run_piped(&again, at_60);
  EXPECT_EQ(piped.err, "tubewall: " + refusal + "\n");
  EXPECT_EQ(piped.status, 2);
  EXPECT_EQ(file_text(record), kept) << "nothing is written for a tube refused";

  const std::string asked_again = refusal + "\r\nTube [T2] ? ";
  const std::vector<Step> steps = {
      {"Tube [T2] ? ", "T1\n"},
      {asked_again.c_str(), "T2\n"},
      {"T2 reading 1 ? ", "2.5\n"},
      {"  wall 2.3173 above\r\nT2 reading 2 ? ", "end\n"},
  };
  const Conversation c = converse_on_terminal(false, steps, at_60);
  EXPECT_NE(c.screen.find("Tubes above = T2\r\n"), std::string::npos) << c.screen;
  EXPECT_EQ(c.status, 3) << c.screen;

  const std::string none;
  const Finished read = run_piped(&none, {"--input", record.c_str(), "--summary", "--csv"});
  EXPECT_NE(read.out.find("\nT1,2,2,2.0147,1.9998,2.0295,0.0297,1.4748,45.9707,"), std::string::npos) << read.out;
  EXPECT_NE(read.out.find("\nT2,1,1,2.3173,2.3173,2.3173,0.0000,0.0000,55.3654,"), std::string::npos) << read.out;
#endif
}

// A record of the first releases, without the variation limit, is read
// and taken up again in its own twelve columns, so that each of its rows
// keeps the header's count.
TEST(Program, SessionGoesOnWithARecordOfTwelveColumns) {
#if defined(_WIN32)
  GTEST_SKIP() << "the records are tested on POSIX systems, whose locks and signals the tests use";
#else
  Scratch scratch;
  const std::string record = scratch.path("old.csv");
  std::ofstream(record, std::ios::binary)
      << "time,tube,reading_number,angle,reading,anvil,od,wall,inside_diameter,min_wall,max_wall,status\r\n"
         "2026-12-25T09:59:00+01:00,A,1,,2.22,6.35,50,1.9998,46.0004,1.8,2.2,ok\r\n";
  const std::string day = "A\n2.25\nundo\n2.3\nend\n";
  const Finished resumed =
      run_piped(&day, {"-a", "6.35", "-o", "50", "--wall", "2", "--tolerance", "10%", "--record", record.c_str()});
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(resumed.out.find("Going on with the record " + record + ": 1 tube, 1 reading, the last tube A\n"), 0u)
      << resumed.out;
  const std::vector<std::string> rows = lines_of(file_text(record));
  ASSERT_EQ(rows.size(), 5u) << file_text(record);
  EXPECT_TRUE(rows[2].ends_with(",A,2,,2.25,6.35,50,2.0295162218990264,45.94096755620195,1.8,2.2,ok\r")) << rows[2];
  EXPECT_TRUE(rows[3].ends_with(",A,2,,,,,,,,,withdrawn\r")) << rows[3];
  EXPECT_TRUE(rows[4].ends_with(",A,2,,2.3,6.35,50,2.0790352515431856,45.84192949691363,1.8,2.2,ok\r")) << rows[4];
  const std::string none;
  const Finished read = run_piped(&none, {"--input", record.c_str(), "--summary", "--csv"});
  EXPECT_EQ(read.err, "");
  EXPECT_NE(read.out.find("\nA,2,2,2.0394,1.9998,2.0790,0.0792,3.8850,45.9212,1.8000,2.2000,,,ok\r\n"),
            std::string::npos)
      << read.out;
#endif
}

// A tube taken up again is judged, as --input judges it, by the limits of
// its first reading, which the record keeps with it, whatever limits the
// session that takes it up has; a variation limit of a length stays that
// length.
TEST(Program, SessionJudgesATubeTakenUpAgainByItsRecordedLimits) {
#if defined(_WIN32)
  GTEST_SKIP() << "the records are tested on POSIX systems, whose locks and signals the tests use";
#else
  Scratch scratch;
  const std::string record = scratch.path("day.csv");
  std::vector<const char*> args = {
      "-a",   "6.35",      "-o",       "50",          "--min-wall", "1.8", "--max-variation",
      "0.05", "--no-edit", "--record", record.c_str()};
  const std::string first = "A\n2.22\n\nend\n";
  ASSERT_EQ(run_piped(&first, args).status, 0);
  args[7] = "0.5";
  const std::string more = "A\n2.30\n\nend\n";
  const Finished resumed = run_piped(&more, args);
  EXPECT_NE(resumed.out.find("\nAnvil 6.35, OD 50; walls from 1.8000; readings from 2.0183; variation up to 0.5000\n"),
            std::string::npos)
      << resumed.out;
  EXPECT_NE(resumed.out.find("\nMaximum variation = 0.0500\nInside diameter from the mean wall (OD - 2 x mean) = "
                             "45.9212\nStatus = variation\n"),
            std::string::npos)
      << resumed.out;
  EXPECT_EQ(resumed.status, 3);
  const std::string none;
  const Finished read = run_piped(&none, {"--input", record.c_str(), "--summary", "--csv"});
  EXPECT_EQ(read.out,
            csv_text("tube,readings,walls_computed,mean_wall,smallest_wall,largest_wall,variation,variation_percent,"
                     "inside_diameter,min_wall,max_wall,max_variation,max_variation_given,status\n"
                     "A,2,2,2.0394,1.9998,2.0790,0.0792,3.8850,45.9212,1.8000,,0.0500,0.05,variation\n"));
  EXPECT_EQ(read.status, 3);
#endif
}

// A session edits on a terminal: the tube's default stands as a suggestion, a
// reading is corrected with Left and an insert, Up recalls the last
// reading, and Ctrl-C ends the session as "end" does, with status 130.
// A session with a gauge asks a person for who measures which order,
// heat and lot where the command line does not say; an empty answer
// leaves one out, and the session's line under its settings gives them.
TEST(Program, SessionWithAGaugeAsksWhoMeasuresWhat) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  Scratch scratch;
  const std::string lab = scratch.path("lab.csv"), record = scratch.path("rec.csv");
  std::ofstream(lab, std::ios::binary) << "id,anvil,anvil_diameter,resolution,mpe,repeatability,calibrated,due,unit\n"
                                       << "M-07,flat,6.35,,,,2026-01-01," << local_day(100) << ",mm\n";
  const std::vector<Step> steps = {
      {"Operator ? ", "A. Inspector\n"}, {"Heat ? ", "\n"},           {"Lot ? ", "L-3\n"}, {"Tube [1] ? ", "A\n"},
      {"A reading 1 ? ", "2.22\n"},      {"A reading 2 ? ", "end\n"},
  };
  const Conversation c = converse_on_terminal(false, steps,
                                              {"--gauges", lab.c_str(), "--gauge", "M-07", "-o", "50", "--order",
                                               "4711", "--record", record.c_str(), "--no-edit"});
  EXPECT_EQ(c.status, 0) << c.screen;
  EXPECT_EQ(c.screen.find("Order ? "), std::string::npos) << "the order was given";
  EXPECT_NE(c.screen.find("Gauge M-07, calibrated 2026-01-01; operator A. Inspector; order 4711; lot L-3\r\n"),
            std::string::npos)
      << c.screen;
  EXPECT_TRUE(lines_of(file_text(record)).back().ends_with(",flat,M-07,A. Inspector,4711,,L-3,,typed\r"))
      << file_text(record);
#endif
}

TEST(Program, SessionEditsOnATerminal) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  const std::vector<Step> steps = {
      {"Tube [1] ? \x1b[7m1\x1b[27m",
       "\x7f"
       "A\r"},
      {"A reading 1 ? ", "25\x1b[D.\r"},
      {"A reading 2 ? ", "\x1b[A\r"},
      {"A reading 3 ? ", "\x03"},
  };
  const Conversation c = converse_on_terminal(
      false, steps, {"-a", "6.35", "-o", "50", "--wall", "2", "--tolerance", "10%", "--session"}, true);
  EXPECT_NE(c.screen.find("  wall 2.2771 above\r\nA reading 2 ? "), std::string::npos) << c.screen;
  EXPECT_NE(c.screen.find("Tube = A\r\nReadings = 2\r\n"), std::string::npos) << c.screen;
  EXPECT_NE(c.screen.find("Tubes above = A\r\n"), std::string::npos) << c.screen;
  EXPECT_EQ(c.status, 130) << c.screen;
#endif
}

// The dialogue edits only with --edit: its defaults stand as suggestions, and
// Ctrl-C ends it with one line and status 130.
TEST(Program, TheDialogueEditsWithEdit) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  struct Case {
    const char* what;
    std::vector<const char*> args;
  };
  const Case cases[] = {{"plainly", {"--edit"}}, {"strictly", {"--edit", "--strict"}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::vector<Step> answers = {{"Micrometer anvil diameter [0.249] ? \x1b[7m0.249\x1b[27m",
                                        "\x7f\x7f"
                                        "5\r"},
                                       {"Tube outside diameter [0.879] ? \x1b[7m0.879\x1b[27m",
                                        "\x15"
                                        "1\r"},
                                       {"Micrometer measurement [0.0625] ? \x1b[7m0.0625\x1b[27m",
                                        "\x15"
                                        "0.1\r"}};
    const Conversation typed = converse_on_terminal(false, answers, k.args, true);
    EXPECT_TRUE(typed.screen.ends_with(kScreenResults)) << typed.screen;
    EXPECT_EQ(typed.status, 0);
    const Conversation stopped = converse_on_terminal(
        false, {{"Micrometer anvil diameter [0.249] ? \x1b[7m0.249\x1b[27m", "\x03"}}, k.args, true);
    EXPECT_TRUE(stopped.screen.ends_with("0.249\x1b[K\r\x1b[41C\r\ntubewall: interrupted\r\n")) << stopped.screen;
    EXPECT_EQ(stopped.status, 130);
  }
#endif
}

}  // namespace

namespace {

// The session's words and refusals at the tube question, on a terminal
// with the editor and on a pipe: the same keys make the same session, seen
// in the day's summary that ends both, and in the line of what was said.
TEST(Program, TheSameKeysMakeTheSameSessionOnATerminalAndAPipe) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoTerminals;
#else
  struct Case {
    const char* what;
    std::vector<const char*> extra;
    std::vector<Step> steps;        // on the terminal
    std::string piped;              // the same answers on a pipe
    std::vector<std::string> said;  // lines that both show
  };
  const Case cases[] = {
      {"A1 typed over the suggested 1",
       {},
       {{"Tube [1] ? \x1b[7m1\x1b[27m", "A1\r"},
        {"A1 reading 1 ? ", "2.22\r"},
        {"A1 reading 2 ? ", "\r"},
        {"Tube [A2] ? \x1b[7mA2\x1b[27m", "end\r"}},
       "A1\n2.22\n\nend\n",
       {"Tubes ok = A1\n"}},
      {"end typed over a suggested ID that takes it in",
       {},
       {{"Tube [1] ? \x1b[7m1\x1b[27m", "-lK1\r"},
        {"-lK1 reading 1 ? ", "2.22\r"},
        {"-lK1 reading 2 ? ", "\r"},
        {"Tube [-lK2] ? \x1b[7m-lK2\x1b[27m", "end\r"}},
       "-lK1\n2.22\n\nend\n",
       {"Tubes = 1\n"}},
      {"a reading at the tube question, then undo over the suggestion",
       {"--readings", "2"},
       {{"Tube [1] ? \x1b[7m1\x1b[27m", "A7\r"},
        {"A7 reading 1 of 2 (0\xC2\xB0) ? ", "2.22\r"},
        {"A7 reading 2 of 2 (180\xC2\xB0) ? ", "2.25\r"},
        {"Tube [A8] ? \x1b[7mA8\x1b[27m", "2.24\r"},
        {"Tube [A8] ? \x1b[7mA8\x1b[27m", "undo\r"},
        {"A7 reading 2 of 2 (180\xC2\xB0) ? ", "2.4\r"},
        {"Tube [A8] ? \x1b[7mA8\x1b[27m", "12\r"},
        {"12 reading 1 of 2 (0\xC2\xB0) ? ", "end\r"}},
       "A7\n2.22\n2.25\n2.24\nundo\n2.4\n12\nend\n",
       {"2.24 looks like a reading; tube A7 has its 2 readings: give the next tube's ID, or undo\n",
        "\nTubes = 1\nReadings = 2\nReadings taken back = 1\n", "Largest wall = 2.1781\n"}},
      {"Up after an undo recalls the reading, not the undo",
       {},
       {{"Tube [1] ? \x1b[7m1\x1b[27m", "A\r"},
        {"A reading 1 ? ", "2.22\r"},
        {"A reading 2 ? ", "2.25\r"},
        {"A reading 3 ? ", "undo\r"},
        {"A reading 2 ? ", "\x1b[A\r"},
        {"A reading 3 ? ", "end\r"}},
       "A\n2.22\n2.25\nundo\n2.25\nend\n",
       {"Readings taken back = 1\n"}},
      {"a reading before any tube, one after a tube closed early, and IDs with digits",
       {},
       {{"Tube [1] ? \x1b[7m1\x1b[27m", "2.24\r"},
        {"Tube [1] ? \x1b[7m1\x1b[27m", "12\r"},
        {"12 reading 1 ? ", "2.22\r"},
        {"12 reading 2 ? ", "\r"},
        {"Tube [13] ? \x1b[7m13\x1b[27m", "1.5\r"},
        {"Tube [13] ? \x1b[7m13\x1b[27m", "1.5A\r"},
        {"1.5A reading 1 ? ", "2.22\r"},
        {"1.5A reading 2 ? ", "\r"},
        {"Tube [1.5A2] ? \x1b[7m1.5A2\x1b[27m", "end\r"}},
       "2.24\n12\n2.22\n\n1.5\n1.5A\n2.22\n\nend\n",
       {"2.24 looks like a reading: give the tube's ID first\n",
        "1.5 looks like a reading; tube 12 is closed: give the next tube's ID, or undo\n", "Tubes ok = 12 1.5A\n"}},
      {"a tube closed before its readings, a decimal comma, and a tube above its limit opened again",
       {"--readings", "2"},
       {{"Tube [1] ? \x1b[7m1\x1b[27m", "A\r"},
        {"A reading 1 of 2 (0\xC2\xB0) ? ", "2.22\r"},
        {"A reading 2 of 2 (180\xC2\xB0) ? ", "\r"},
        {"Tube [A2] ? \x1b[7mA2\x1b[27m", "1,5\r"},
        {"Tube [A2] ? \x1b[7mA2\x1b[27m", "B\r"},
        {"B reading 1 of 2 (0\xC2\xB0) ? ", "2.22\r"},
        {"B reading 2 of 2 (180\xC2\xB0) ? ", "2.5\r"},
        {"Tube [B2] ? \x1b[7mB2\x1b[27m", "undo\r"},
        {"B reading 2 of 2 (180\xC2\xB0) ? ", "2.25\r"},
        {"Tube [B2] ? \x1b[7mB2\x1b[27m", "end\r"}},
       "A\n2.22\n\n1,5\nB\n2.22\n2.5\nundo\n2.25\nend\n",
       {"1,5 looks like a reading; tube A is closed: give the next tube's ID, or undo\n", "Tubes ok = A B\n"}},
  };
  const auto plain = [](const std::string& text) {
    std::string lines;
    for (const char c : text)
      if (c != '\r') lines += c;
    return lines;
  };
  const auto summary = [&](const std::string& text) {
    const std::string lines = plain(text);
    const std::size_t at = lines.rfind("\nTubes = ");
    return at == std::string::npos ? std::string("(no summary)") : lines.substr(at);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<const char*> args = {"-a", "6.35", "-o", "50", "--wall", "2", "--tolerance", "10%", "--session"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Conversation typed = converse_on_terminal(false, c.steps, args, true);
    const Finished piped = run_piped(&c.piped, args);
    EXPECT_EQ(summary(typed.screen), summary(piped.out)) << typed.screen << "\n----\n" << piped.out;
    for (const std::string& line : c.said) {
      EXPECT_NE(piped.out.find(line), std::string::npos) << line << piped.out;
      EXPECT_NE(plain(typed.screen).find(line), std::string::npos) << line << typed.screen;
    }
    // Every wall that stands is within the limits: a tube opened again
    // leaves no count of it outside them.
    EXPECT_EQ(piped.status, 0) << piped.out;
    EXPECT_EQ(typed.status, piped.status) << typed.screen;
  }
#endif
}

}  // namespace
