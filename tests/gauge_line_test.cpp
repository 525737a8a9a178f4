// The session with a gauge's data line: the real tubewall on pipes, with a
// pseudo-terminal pair standing in for the gauge. Its slave side is the
// port, reached through a symbolic link, so that a gauge unplugged and
// plugged in again is the link pointed at a new pair.
//
// Windows has no pseudo-terminals: there the port's code is built, and
// these tests are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#endif

namespace {

[[maybe_unused]] constexpr const char* kNoPorts =
    "Windows has no pseudo-terminals to stand in for a gauge; the port's code is built, and runs on a real COM port";

#if !defined(_WIN32)

constexpr const char* kProgram = TUBEWALL_EXE;

std::string file_text(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

// The lines of a file, their CR LF ends dropped.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream s(text);
  for (std::string line; std::getline(s, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The last field of each row of a record after its header.
std::vector<std::string> sources_of(const std::string& record) {
  std::vector<std::string> sources;
  const std::vector<std::string> rows = lines_of(file_text(record));
  for (std::size_t i = 1; i < rows.size(); ++i) sources.push_back(rows[i].substr(rows[i].rfind(',') + 1));
  return sources;
}

// A gauge on a pseudo-terminal pair, the session that reads it, and a
// scratch directory for its link and the record.
class Bench {
 public:
  Bench() {
    std::signal(SIGPIPE, SIG_IGN);
    char name[] = "/tmp/tubewall-gauge-XXXXXX";
    dir_ = mkdtemp(name) ? name : "";
    plug_in();
  }
  ~Bench() {
    if (pid_ > 0) finish();
    unplug();
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  std::string port() const { return path("gauge"); }
  int slave() const { return slave_; }

  // A new pair, the link pointed at its slave.
  void plug_in() {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    unlink(port().c_str());
    symlink(ttyname(slave_), port().c_str());
  }
  // The gauge's side closed: the port hangs up.
  void unplug() {
    for (int* fd : {&master_, &slave_})
      if (*fd >= 0) close(*fd);
    master_ = slave_ = -1;
  }

  // Starts the session with `args` after the tube's lengths and limits.
  void start(std::vector<std::string> args) {
    std::vector<std::string> all = {kProgram, "-a",          "6.35", "-o",           "50",  "--wall",
                                    "2",      "--tolerance", "10%",  "--gauge-port", port()};
    all.insert(all.end(), args.begin(), args.end());
    // With a decimal comma, the anvil's too.
    if (std::find(args.begin(), args.end(), "--decimal-comma") != args.end()) all[2] = "6,35";
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(out[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], master_, slave_}) close(fd);
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(kProgram, argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  void type(const char* text) {
    EXPECT_EQ(write(in_, text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
  }
  void send(const std::string& bytes) {
    EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Waits, a few seconds at most, until the output holds `text` from
  // where an earlier wait found its text on; false if it never does.
  bool shows(const std::string& text) {
    for (;;) {
      const std::size_t at = shown_.find(text, seen_);
      if (at != std::string::npos) {
        seen_ = at;
        return true;
      }
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) return false;
      char buf[512];
      const ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return false;
      shown_.append(buf, static_cast<std::size_t>(n));
    }
  }
  // What the session wrote to the gauge, read for a few seconds at most
  // until it holds `text`.
  bool asked(const std::string& text) {
    std::string got;
    while (got.find(text) == std::string::npos) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) return false;
      char buf[64];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return false;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }
  // Ends standard input and the session; its status.
  int finish() {
    close(in_);
    char buf[512];
    for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;) shown_.append(buf, static_cast<std::size_t>(n));
    close(out_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& output() const { return shown_; }
  // Ends a session that hangs, so that finish() finds its end.
  void stop() {
    if (pid_ > 0) kill(pid_, SIGKILL);
  }

 private:
  std::string dir_;
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string shown_;
  std::size_t seen_ = 0;
};

// A short pause between the pieces of a frame, so that they come in
// separate reads.
void pause() { usleep(50 * 1000); }

#endif

// Frames of each kind, in pieces or together, at a session's first
// reading: what the session shows, and where the record says each reading
// came from.
TEST(GaugeLine, FramesBecomeReadingsOnAPipe) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoPorts;
#else
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> pieces;  // written to the gauge's side one after the other
    std::vector<std::string> shown;   // in order, after "A reading 1 ? "
    std::vector<std::string> sources;
  };
  const Case cases[] = {
      {"a plain frame", {}, {"+002.220\r\n"}, {"A reading 1 ? 2.220\n  wall 1.9998 ok\n"}, {"gauge"}},
      {"a plain frame with a decimal comma and its unit",
       {"--units", "mm"},
       {"2,250 mm\r"},
       {"A reading 1 ? 2.250\n  wall 2.0295 mm ok\n"},
       {"gauge"}},
      {"a framed frame", {"--gauge-format", "framed"}, {"01A+00002.220\r"}, {"2.220\n  wall 1.9998 ok"}, {"gauge"}},
      {"a run with a decimal comma",
       {"--decimal-comma"},
       {"+002.220\r\n"},
       {"A reading 1 ? 2,220\n  wall 1,9998 ok\n"},
       {"gauge"}},
      {"a frame in three pieces",
       {"--gauge-format", "framed"},
       {"01A+0", "0002.", "220\r"},
       {"A reading 1 ? 2.220\n  wall 1.9998 ok\n"},
       {"gauge"}},
      {"two frames in one write",
       {"--gauge-format", "framed"},
       {"01A+00002.220\r01A+00002.250\r"},
       {"A reading 1 ? 2.220\n  wall 1.9998 ok\n", "A reading 2 ? 2.250\n  wall 2.0295 ok\n"},
       {"gauge", "gauge"}},
      {"an error frame, then a reading",
       {"--gauge-format", "framed"},
       {"912\r", "01A+00002.220\r"},
       // The fault's line stands on its own, after the question's.
       {"A reading 1 ? \ngauge: the gauge sent its error 2 ('912'): measure again, or type the reading\n",
        "A reading 1 ? 2.220\n  wall 1.9998 ok\n"},
       {"gauge"}},
      {"a plain line that is no reading",
       {},
       {"E-01\r\n", "2.220\r\n"},
       {"gauge: 'E-01' is no reading: measure again, or type the reading\n", "A reading 1 ? 2.220\n"},
       {"gauge"}},
      {"noise, then a reading",
       {"--gauge-format", "framed", "--gauge-line", "4800,7E1"},
       {"\x81\x92\xfe\r", "01A+00002.220\r"},
       {"gauge: 3 bytes of noise on the line: check --gauge-line (4800,7E1) and the port, or type the reading\n",
        "A reading 1 ? 2.220\n"},
       {"gauge"}},
      {"a frame cut short",
       {"--gauge-format", "framed"},
       {"01A+000\r"},
       {"gauge: the frame '01A+000' was cut short"},
       {}},
      {"inches in a run in millimetres",
       {"--gauge-format", "framed", "--units", "mm"},
       {"01B+0000.0874\r"},
       {"A reading 1 ? 2.2200\n  wall 1.9998 mm ok\n"},
       {"gauge"}},
      {"inches converted in a run with a decimal comma",
       {"--gauge-format", "framed", "--units", "mm", "--decimal-comma"},
       {"01B+0000.0874\r"},
       {"A reading 1 ? 2,2200\n  wall 1,9998 mm ok\n"},
       {"gauge"}},
      {"millimetres in a run in inches", {"--units", "in"}, {"2.220 mm\r\n"}, {"A reading 1 ? 0.0874\n"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bench bench;
    const std::string record = bench.path("day.csv");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--record", record});
    bench.start(args);
    bench.type("A\n");
    ASSERT_TRUE(bench.shows("A reading 1 ? ")) << bench.output();
    for (const std::string& piece : c.pieces) {
      bench.send(piece);
      pause();
    }
    for (const std::string& line : c.shown) EXPECT_TRUE(bench.shows(line)) << line << "\n----\n" << bench.output();
    bench.type("end\n");
    bench.finish();
    if (!c.sources.empty()) {
      EXPECT_EQ(sources_of(record), c.sources) << file_text(record);
    }
  }
#endif
}

// The keyboard and the gauge at the same questions: a reading typed
// between two of the gauge's is marked typed, the others gauge, and
// --input gives the column back in its CSV.
TEST(GaugeLine, TheRecordSaysWhereEachReadingCameFrom) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoPorts;
#else
  Bench bench;
  const std::string record = bench.path("day.csv");
  bench.start({"--gauge-format", "framed", "--record", record});
  bench.type("A\n");
  ASSERT_TRUE(bench.shows("A reading 1 ? "));
  bench.send("01A+00002.220\r");
  ASSERT_TRUE(bench.shows("A reading 2 ? ")) << bench.output();
  bench.type("2.25\n");
  ASSERT_TRUE(bench.shows("A reading 3 ? ")) << bench.output();
  bench.send("01A+00002.230\r");
  ASSERT_TRUE(bench.shows("A reading 4 ? ")) << bench.output();
  bench.type("\nend\n");
  EXPECT_EQ(bench.finish(), 0) << bench.output();
  EXPECT_EQ(sources_of(record), (std::vector<std::string>{"gauge", "typed", "gauge"})) << file_text(record);
  const std::vector<std::string> rows = lines_of(file_text(record));
  ASSERT_FALSE(rows.empty());
  EXPECT_TRUE(rows[0].ends_with(",calibration,source")) << rows[0];
  // The gauge's digits are kept as it sent them, its last zero too.
  EXPECT_NE(rows[1].find(",A,1,,2.220,"), std::string::npos) << rows[1];

  // --input reads it as a record, and its CSV keeps the column.
  const std::string csv = bench.path("out.csv");
  const std::string command = std::string(kProgram) + " --input '" + record + "' --csv > '" + csv + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  const std::vector<std::string> out = lines_of(file_text(csv));
  ASSERT_EQ(out.size(), 4u) << file_text(csv);
  const std::size_t column = std::string(out[0]).find("source");
  EXPECT_NE(column, std::string::npos) << out[0];
  EXPECT_NE(out[1].find(",gauge"), std::string::npos) << out[1];
  EXPECT_NE(out[2].find(",typed"), std::string::npos) << out[2];

  // A second session goes on with it in its columns.
  Bench again;
  again.start({"--gauge-format", "framed", "--record", record});
  again.type("A\n");
  ASSERT_TRUE(again.shows("A reading 4 ? ")) << again.output();
  again.send("01A+00002.240\r");
  ASSERT_TRUE(again.shows("A reading 5 ? ")) << again.output();
  again.type("end\n");
  EXPECT_EQ(again.finish(), 0) << again.output();
  EXPECT_EQ(sources_of(record), (std::vector<std::string>{"gauge", "typed", "gauge", "gauge"})) << file_text(record);
#endif
}

// A record of the builds before the source column goes on in its own
// columns, a gauge's readings in it unmarked.
TEST(GaugeLine, ARecordWithoutTheSourceColumnGoesOnInItsOwn) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoPorts;
#else
  Bench bench;
  const std::string record = bench.path("old.csv");
  std::ofstream(record, std::ios::binary)
      << "time,tube,reading_number,angle,reading,anvil,od,wall,inside_diameter,min_wall,max_wall,status,"
         "max_variation,anvil_shape,gauge,operator,order,heat,lot,calibration\r\n"
         "2026-12-01T08:00:00+00:00,A,1,,2.22,6.35,50,1.9998038051846194,46.00039238963076,1.8,2.2,ok,,flat,,,,,,\r\n";
  bench.start({"--gauge-format", "framed", "--record", record});
  bench.type("A\n");
  ASSERT_TRUE(bench.shows("A reading 2 ? ")) << bench.output();
  bench.send("01A+00002.230\r");
  ASSERT_TRUE(bench.shows("A reading 3 ? ")) << bench.output();
  bench.type("end\n");
  EXPECT_EQ(bench.finish(), 0) << bench.output();
  const std::vector<std::string> rows = lines_of(file_text(record));
  ASSERT_EQ(rows.size(), 3u) << file_text(record);
  EXPECT_TRUE(rows[0].ends_with(",calibration")) << rows[0];
  EXPECT_TRUE(rows[2].ends_with(",ok,,flat,,,,,,")) << rows[2];
#endif
}

// The gauge's side closed in the middle of a session: one line, the
// keyboard goes on, and the port is opened again at the next reading once
// it is back.
TEST(GaugeLine, AGaugeUnpluggedAndPluggedInAgain) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoPorts;
#else
  Bench bench;
  const std::string record = bench.path("day.csv");
  bench.start({"--gauge-format", "framed", "--record", record});
  bench.type("A\n");
  ASSERT_TRUE(bench.shows("A reading 1 ? "));
  bench.send("01A+0000");  // cut short by the unplugging
  pause();
  bench.unplug();
  EXPECT_TRUE(bench.shows("gauge: the frame '01A+0000' was cut short: measure again, or type the reading\n"))
      << bench.output();
  EXPECT_TRUE(bench.shows("gauge: '" + bench.port() +
                          "' went away: type the readings; it is opened again at the next reading once it is back\n"))
      << bench.output();
  bench.type("2.25\n");
  ASSERT_TRUE(bench.shows("  wall 2.0295 ok\nA reading 2 ? ")) << bench.output();
  // Still gone at this question: nothing more is said.
  bench.type("2.26\n");
  ASSERT_TRUE(bench.shows("A reading 3 ? ")) << bench.output();
  bench.plug_in();
  bench.type("2.27\n");
  EXPECT_TRUE(bench.shows("gauge: '" + bench.port() + "' is back: its readings are taken again\n")) << bench.output();
  bench.send("01A+00002.220\r");
  EXPECT_TRUE(bench.shows("A reading 4 ? 2.220\n  wall 1.9998 ok\n")) << bench.output();
  bench.type("end\n");
  EXPECT_EQ(bench.finish(), 0) << bench.output();
  EXPECT_EQ(sources_of(record), (std::vector<std::string>{"typed", "typed", "typed", "gauge"})) << file_text(record);
  EXPECT_EQ(bench.output().find("went away", bench.output().find("went away") + 1), std::string::npos)
      << "said once: " << bench.output();
#endif
}

// request: an empty answer sends "1" and CR, and the answer is the
// reading; without one in time, one line, and the question stands.
TEST(GaugeLine, ARequestAndItsAnswer) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoPorts;
#else
  Bench bench;
  const std::string record = bench.path("day.csv");
  bench.start({"--gauge-format", "request", "--gauge-timeout", "0.3", "--record", record});
  bench.type("A\n");
  ASSERT_TRUE(bench.shows("A reading 1 ? "));
  bench.type("\n");
  ASSERT_TRUE(bench.asked("1\r"));
  bench.send("01A+00002.220\r");
  EXPECT_TRUE(bench.shows("A reading 1 ? 2.220\n  wall 1.9998 ok\n")) << bench.output();
  // No answer: the request gives up after its timeout.
  bench.type("\n");
  ASSERT_TRUE(bench.asked("1\r"));
  EXPECT_TRUE(bench.shows("gauge: no answer from the gauge within 0.3 s: press the key again, or type the reading\n"))
      << bench.output();
  // An answer that stops short is a frame cut short.
  bench.type("\n");
  ASSERT_TRUE(bench.asked("1\r"));
  bench.send("01A+00");
  EXPECT_TRUE(bench.shows("gauge: the frame '01A+00' was cut short")) << bench.output();
  // The keyboard still answers; an empty answer asks, so "close" closes.
  bench.type("2.25\nclose\n");
  EXPECT_TRUE(bench.shows("Tube = A\nReadings = 2\n")) << bench.output();
  // A gauge gone cannot be asked: one line, and the question stands.
  bench.type("B\n");
  ASSERT_TRUE(bench.shows("B reading 1 ? ")) << bench.output();
  bench.unplug();
  ASSERT_TRUE(bench.shows("went away")) << bench.output();
  bench.type("\n");
  EXPECT_TRUE(bench.shows("gauge: '" + bench.port() + "' is gone, so the gauge cannot be asked: type the reading\n"))
      << bench.output();
  bench.type("end\n");
  EXPECT_EQ(bench.finish(), 0) << bench.output();
  EXPECT_EQ(sources_of(record), (std::vector<std::string>{"gauge", "typed"})) << file_text(record);
#endif
}

// --gauge-confirm on a pipe: the gauge's reading waits for the next line,
// which takes it when empty and is the answer itself otherwise.
TEST(GaugeLine, AConfirmedReadingWaitsForEnter) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoPorts;
#else
  Bench bench;
  const std::string record = bench.path("day.csv");
  bench.start({"--gauge-confirm", "--record", record});
  bench.type("A\n");
  ASSERT_TRUE(bench.shows("A reading 1 ? "));
  bench.send("2.220\r\n");
  ASSERT_TRUE(bench.shows("A reading 1 ? 2.220")) << bench.output();
  pause();
  EXPECT_EQ(bench.output().find("  wall"), std::string::npos) << "not taken before Enter: " << bench.output();
  bench.type("\n");
  EXPECT_TRUE(bench.shows("  wall 1.9998 ok\nA reading 2 ? ")) << bench.output();
  bench.send("2.230\r\n");
  ASSERT_TRUE(bench.shows("A reading 2 ? 2.230")) << bench.output();
  bench.type("2.25\n");
  EXPECT_TRUE(bench.shows("  wall 2.0295 ok\n")) << bench.output();
  bench.type("end\n");
  EXPECT_EQ(bench.finish(), 0) << bench.output();
  EXPECT_EQ(sources_of(record), (std::vector<std::string>{"gauge", "typed"})) << file_text(record);
#endif
}

// The settings of --gauge-line, as the port's slave side has them once
// the session has opened it. A pseudo-terminal keeps 8 data bits and no
// parity bit whatever it is asked (Linux clears CSIZE and PARENB in its
// settings), so the parity is seen in its checking of input (INPCK) and
// its sense (PARODD), which it keeps, and the data bits not at all.
TEST(GaugeLine, TheLineSettingsAreApplied) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoPorts;
#else
  struct Case {
    const char* line;
    speed_t speed;
    bool parity, odd, two_stops;
  };
  const Case cases[] = {
      {"9600,8N1", B9600, false, false, false},
      {"4800,7E2", B4800, true, false, true},
      {"115200,8O1", B115200, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Bench bench;
    bench.start({"--session", "--gauge-line", c.line});
    ASSERT_TRUE(bench.shows("Tube [1] ? ")) << bench.output();
    termios t{};
    ASSERT_EQ(tcgetattr(bench.slave(), &t), 0);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ((t.c_iflag & INPCK) != 0, c.parity);
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.two_stops);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw";
    EXPECT_EQ(t.c_oflag & OPOST, 0u) << "raw";
    EXPECT_NE(t.c_cflag & CLOCAL, 0u);
    bench.type("end\n");
    EXPECT_EQ(bench.finish(), 0) << bench.output();
  }
#endif
}

// A command line that the gauge's options make wrong: one line on stderr
// that quotes it and says what would do, and status 2; a port that cannot
// be opened, status 1.
TEST(GaugeLine, RefusesWhatCannotBeAGaugesLine) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoPorts;
#else
  Bench bench;
  const std::string file = bench.path("notes.txt");
  std::ofstream(file) << "no port\n";
  const std::string missing = bench.path("ttyUSB9");
  const std::string folder = bench.path("dev");
  mkdir(folder.c_str(), 0700);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::string port = bench.port();
  const Case cases[] = {
      {{"--session", "--gauge-port", file},
       2,
       "tubewall: --gauge-port: '" + file +
           "': it is no serial port, character device or FIFO: give the gauge's serial port, such as /dev/ttyUSB0\n"},
      {{"--session", "--gauge-port", folder},
       2,
       "tubewall: --gauge-port: '" + folder +
           "': it is no serial port, character device or FIFO: give the gauge's serial port, such as /dev/ttyUSB0\n"},
      {{"--session", "--gauge-port", missing},
       1,
       "tubewall: cannot open the gauge's port '" + missing + "': No such file or directory\n"},
      {{"--session", "--gauge-port", port, "--gauge-line", "9600,9N1"},
       2,
       "tubewall: --gauge-line: '9600,9N1' is no line setting: give the baud rate, the data bits, the parity and the "
       "stop bits, such as 9600,8N1: 1200 to 115200 baud, 7 or 8 bits, N, E or O, 1 or 2 stop bits\n"},
      {{"--session", "--gauge-port", port, "--gauge-format", "ascii"},
       2,
       "tubewall: --gauge-format: 'ascii' is no format of a gauge's frames: give plain, framed or request\n"},
      {{"--session", "--gauge-port", port, "--gauge-format", "request", "--gauge-timeout", "0"},
       2,
       "tubewall: --gauge-timeout: '0' is no time to wait: give the seconds, above 0 and at most 60, such as 2\n"},
      {{"--session", "--gauge-port", port, "--gauge-timeout", "1"},
       2,
       "tubewall: --gauge-timeout is how long a request's answer may take: give --gauge-format=request\n"},
      {{"--gauge-port", port}, 2, "tubewall: --gauge-port is for a session: give --session or --record\n"},
      {{"--session", "--gauge-confirm"},
       2,
       "tubewall: --gauge-confirm is for the gauge of --gauge-port: give its port\n"},
      {{"--session", "--gauge-line", "9600,8N1"},
       2,
       "tubewall: --gauge-line is for the gauge of --gauge-port: give its port\n"},
  };
  for (const Case& c : cases) {
    std::string command = std::string(kProgram) + " -a 6.35 -o 50";
    for (const std::string& a : c.args) command += " '" + a + "'";
    SCOPED_TRACE(command);
    const std::string err = bench.path("err.txt");
    const int status = std::system((command + " < /dev/null > /dev/null 2> '" + err + "'").c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status);
    EXPECT_EQ(file_text(err), c.err);
  }
#endif
}

// On a terminal, the gauge's reading appears in the line edited and is
// taken at once; an error frame is one line above the question, which
// stands for the keyboard; with --gauge-confirm, Enter takes the reading.
TEST(GaugeLine, OnATerminalTheReadingAppearsInTheLine) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoPorts;
#else
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "at once");
    Bench bench;
    const std::string record = bench.path("day.csv");
    std::vector<std::string> all = {kProgram, "-a",          "6.35", "-o",           "50",         "--wall",
                                    "2",      "--tolerance", "10%",  "--gauge-port", bench.port(), "--gauge-format",
                                    "framed", "--record",    record};
    if (confirm) all.push_back("--gauge-confirm");
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("TERM", "xterm", 1);
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(kProgram, argv.data());
      _exit(127);
    }
    std::string screen;
    // Reads the terminal until it shows `text` past `from`, and is raw.
    const auto shown = [&](const std::string& text, std::size_t from) {
      for (int i = 0; i < 500; ++i) {
        termios now{};
        if (screen.find(text, from) != std::string::npos && tcgetattr(terminal, &now) == 0 &&
            (now.c_lflag & ICANON) == 0)
          return true;
        pollfd p{terminal, POLLIN, 0};
        if (poll(&p, 1, 10) > 0) {
          char buf[512];
          const ssize_t n = read(terminal, buf, sizeof buf);
          if (n <= 0) return false;
          screen.append(buf, static_cast<std::size_t>(n));
        }
      }
      return false;
    };
    const auto key = [&](const char* keys) {
      EXPECT_EQ(write(terminal, keys, std::strlen(keys)), static_cast<ssize_t>(std::strlen(keys)));
    };
    ASSERT_TRUE(shown("Tube [1] ? ", 0)) << screen;
    key("\x15"
        "A\r");
    ASSERT_TRUE(shown("A reading 1 ? ", 0)) << screen;
    std::size_t from = screen.size();
    bench.send("01A+00002.220\r");
    if (confirm) {
      ASSERT_TRUE(shown("2.220", from)) << screen;
      pause();
      EXPECT_EQ(screen.find("wall 1.9998", from), std::string::npos) << "not before Enter: " << screen;
      key("\r");
    }
    ASSERT_TRUE(shown("  wall 1.9998 ok\r\nA reading 2 ? ", from)) << screen;
    from = screen.size();
    bench.send("912\r");
    // The row is cleared for the line, and the question drawn again below.
    ASSERT_TRUE(
        shown("\r\x1b[Kgauge: the gauge sent its error 2 ('912'): measure again, or type the reading\r\n\r"
              "A reading 2 ? ",
              from))
        << screen;
    key("2.25\r");
    ASSERT_TRUE(shown("  wall 2.0295 ok\r\nA reading 3 ? ", from)) << screen;
    std::vector<std::string> sources = {"gauge", "typed"};
    if (confirm) {
      // A reading of the gauge edited before Enter is the inspector's.
      from = screen.size();
      bench.send("01A+00002.240\r");
      ASSERT_TRUE(shown("2.240", from)) << screen;
      key("\x7f"
          "5\r");
      ASSERT_TRUE(shown("  wall 2.0246 ok\r\nA reading 4 ? ", from)) << screen;
      sources.push_back("typed");
    }
    key("end\r");
    for (pollfd p{terminal, POLLIN, 0}; poll(&p, 1, 2000) > 0;) {
      char buf[512];
      if (read(terminal, buf, sizeof buf) <= 0) break;
    }
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;
    EXPECT_EQ(sources_of(record), sources) << file_text(record);
  }
#endif
}

// A named pipe stands in for a port: no line settings, the frames as any
// port's.
TEST(GaugeLine, ANamedPipeIsAPort) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoPorts;
#else
  Bench bench;
  const std::string fifo = bench.path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string record = bench.path("day.csv");
  bench.start({"--gauge-port", fifo, "--gauge-line", "4800,7E2", "--record", record});
  bench.type("A\n");
  ASSERT_TRUE(bench.shows("A reading 1 ? ")) << bench.output();
  const int writer = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "2.22", 4), 4);
  pause();
  ASSERT_EQ(write(writer, "0\n", 2), 2);
  EXPECT_TRUE(bench.shows("A reading 1 ? 2.220\n  wall 1.9998 ok\n")) << bench.output();
  // Its writer may come and go: the port stays open.
  close(writer);
  pause();
  bench.type("2.25\nend\n");
  EXPECT_EQ(bench.finish(), 0) << bench.output();
  EXPECT_EQ(bench.output().find("went away"), std::string::npos) << bench.output();
  EXPECT_EQ(sources_of(record), (std::vector<std::string>{"gauge", "typed"})) << file_text(record);
#endif
}

// A device that sends without end, with or without line ends, keeps
// neither the answers of standard input out nor the memory growing: the
// session reads what it shows, and the keyboard has its turn between.
TEST(GaugeLine, ADeviceThatSendsWithoutEndKeepsNoAnswerOut) {
#if defined(_WIN32)
  GTEST_SKIP() << kNoPorts;
#else
  for (const char* device : {"/dev/zero", "/dev/urandom"}) {
    SCOPED_TRACE(device);
    Bench bench;
    const std::string record = bench.path("day.csv");
    bench.start({"--gauge-port", device, "--record", record});
    bench.type("A\n2.25\nend\n");
    const bool answered = bench.shows("A reading 1 ? ") && bench.shows("wall 2.0295 ok\n");
    if (!answered) bench.stop();
    EXPECT_TRUE(answered) << bench.output().substr(0, 2000);
    EXPECT_EQ(bench.finish(), answered ? 0 : 128 + SIGKILL);
    EXPECT_EQ(sources_of(record), (std::vector<std::string>{"typed"})) << file_text(record);
  }
#endif
}

}  // namespace
