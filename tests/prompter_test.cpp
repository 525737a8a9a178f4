// vin by type code: the default it shows and what each answer stores.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include "streams.hpp"
#include "valueio/valueio.h"
#include "valueio/valueio.hpp"
#include "variables.hpp"

#if !defined(_WIN32)
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using testing_streams::InputFile;
using testing_streams::OutputFile;
using testing_variables::Variable;

struct Case {
  const char* conversion;
  double fallback;
  const char* units;
  std::string answer;
  std::string prompt_line;  // what is printed after "P ["
  Variable stored;          // every byte past the variable's own stays zero
};

TEST(Vin, ShowsTheDefaultAndStoresTheAnswerForEachTypeCode) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"lf", 0.0625, "", "\n", "0.0625] ? ", Variable::of(0.0625)},
      {"lf", 0.249, "", "", "0.249] ? ", Variable::of(0.249)},  // input already ended
      {"lf", 2.5, "mm", "3\n", "2.5 mm] ? ", Variable::of(3.0)},
      {"lf", 1.0, "", "abc\n", "1] ? ", Variable::of(1.0)},
      {"lf", 1.0, "", " 1.5e1\n", "1] ? ", Variable::of(15.0)},
      {"lf", 1.0, "", "2,5\n", "1] ? ", Variable::of(2.0)},
      {"lf", 1.0, "", ".5\n", "1] ? ", Variable::of(0.5)},
      {"lf", 1.0, "", "inf\n", "1] ? ", Variable::of(1.0)},
      {"lf", 1.0, "", "0x1p3\n", "1] ? ", Variable::of(0.0)},
      {"lf", 1.0, "", "1e999\n", "1] ? ", Variable::of(std::numeric_limits<double>::infinity())},
      {"lf", 1.0, "", std::string(45, ' ') + "0.25\n", "1] ? ", Variable::of(0.25)},
      // The plain "2.5" ends one byte before a piece of the line does: what
      // follows it is not read yet, and " E3" belongs to it.
      {"lf", 1.0, "", std::string(124, ' ') + "2.5 E3\n", "1] ? ", Variable::of(2500.0)},
      {"lf", 1.0, "", std::string(252, ' ') + "2.5 E3\n", "1] ? ", Variable::of(2500.0)},
      {"lf", 1.0, "", std::string(380, ' ') + "2.5 E3\n", "1] ? ", Variable::of(2500.0)},
      {"lf\n", 1.5, "", "2\n", "1.5\n] ? ", Variable::of(2.0)},  // still read as lf
      {"%.3lf", 2.0, "", "\n", "2.000] ? ", Variable::of(2.0)},
      {"f", 0.1, "", "\n", "0.1] ? ", Variable::of(0.1f)},
      {"f", 1.0, "", "1.0000001788139343261718749\n", "1] ? ", Variable::of(1.0f + 0x1p-23f)},
      {"f", 1e300, "", "x\n", "inf] ? ", Variable::of(std::numeric_limits<float>::infinity())},
      {"e", 2.5e6, "", "\n", "2.5 E6] ? ", Variable::of(2.5e6f)},
      {"d", 1500, "", "\n", "1,500] ? ", Variable::of(std::int16_t{1500})},
      {"d", 1500, "", "42\n", "1,500] ? ", Variable::of(std::int16_t{42})},
      {"d", 1500, "", "-7\n", "1,500] ? ", Variable::of(std::int16_t{-7})},
      {"d", 1500, "", "70000\n", "1,500] ? ", Variable::of(std::int16_t{4464})},
      {"d", -2.9, "", "x\n", "-2] ? ", Variable::of(std::int16_t{-2})},  // truncated toward zero
      {"i", 0, "", "010\n", "0] ? ", Variable::of(std::int16_t{10})},    // decimal, whatever the letter
      {"u", 0, "", "-7\n", "0] ? ", Variable::of(std::uint16_t{65529})},
      {"hu", 300, "", "\n", "44] ? ", Variable::of(std::uint8_t{44})},
      {"hu", 300, "", "300\n", "44] ? ", Variable::of(std::uint8_t{44})},
      {"hu", -1, "", "\n", "255] ? ", Variable::of(std::uint8_t{255})},
      {"hd", 0, "", "-129\n", "0] ? ", Variable::of(std::int8_t{127})},
      {"ld", 0, "", "99999999999\n", "0] ? ", Variable::of(std::int32_t{1215752191})},
      {"lu", 3000000000.0, "", "\n", "3,000,000,000] ? ", Variable::of(std::uint32_t{3000000000u})},
      {"lu", 1e20, "", "\n", "1,661,992,960] ? ", Variable::of(std::uint32_t{1661992960u})},  // 10^20 mod 2^32
      {"lu", -1e20, "", "\n", "2,632,974,336] ? ", Variable::of(std::uint32_t{2632974336u})},
      {"lu", kNaN, "", "\n", "0] ? ", Variable::of(std::uint32_t{0})},
      {"c", 89, "", "\n", "Y] ? ", Variable::of('Y')},
      {"c", 89, "", " x\n", "Y] ? ", Variable::of(' ')},  // blanks count
      {"c", 89, "", "\r\n", "Y] ? ", Variable::of('Y')},  // a line of CRLF is empty
      {"c", 89, "", "xyz", "Y] ? ", Variable::of('x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.substr(0, 50));
    SCOPED_TRACE(c.conversion);
    InputFile in(c.answer);
    OutputFile out;
    Variable v;
    valueio::vin(in.get(), out.get(), "P", v.bytes, c.conversion, c.fallback, c.units);
    EXPECT_EQ(out.text(), "P [" + c.prompt_line);
    EXPECT_EQ(std::memcmp(v.bytes, c.stored.bytes, sizeof v.bytes), 0);
    EXPECT_EQ(in.rest(), "");

    // snvin reads the same line as vin does: what it takes it stores as vin
    // stores it, and where vin fell back on the default it takes nothing.
    Variable w;
    const std::size_t taken = valueio::snvin(c.answer.data(), c.answer.size(), w.bytes, c.conversion);
    EXPECT_EQ(std::memcmp(w.bytes, (taken ? c.stored : Variable()).bytes, sizeof w.bytes), 0) << taken;
  }
}

// Where snvin stops: just past the last character that belongs to the
// value, so that a caller can tell a whole value from one with text after
// it. A reader that looks ahead and gives up takes none of what it saw.
TEST(Snvin, TakesTheValueAndNothingAfterIt) {
  struct TakenCase {
    const char* conversion;
    std::string text;
    std::size_t taken;
    Variable stored;  // untouched (all zero) when nothing is taken
  };
  const std::int16_t wrapped = static_cast<std::int16_t>(1500000 & 0xFFFF);
  const TakenCase cases[] = {
      {"lf", "2.5", 3, Variable::of(2.5)},
      {"lf", "  2.5  ", 5, Variable::of(2.5)},  // leading blanks are taken, trailing ones not
      {"lf", "1,500 mm", 5, Variable::of(1500.0)},
      {"lf", "1,500.25", 8, Variable::of(1500.25)},
      {"lf", "1,500,5", 5, Variable::of(1500.0)},  // a short group after good ones ends the number there
      {"lf", "2.5 E-3", 7, Variable::of(2.5e-3)},
      {"lf", "2.5 E", 3, Variable::of(2.5)},  // an exponent needs digits
      {"lf", "2.5 Eh", 3, Variable::of(2.5)},
      {"lf", "2.5e+", 3, Variable::of(2.5)},
      {"lf", "5.", 2, Variable::of(5.0)},
      {"lf", "0,25", 1, Variable::of(0.0)},  // the ',' ends the number
      {"lf", "1,5", 1, Variable::of(1.0)},
      {"lf", "1,5.5", 1, Variable::of(1.0)},
      {"lf", "1,5 E3", 1, Variable::of(1.0)},
      {"lf", "0.5x", 3, Variable::of(0.5)},
      {"lf", "12\n34", 2, Variable::of(12.0)},  // a newline ends the text, as it ends a line
      {"lf", "\n1.5", 0, Variable()},           // so a text that starts with one is an empty line
      {"lf", "\r\n1.5", 0, Variable()},
      {"f", "\n1.5", 0, Variable()},
      {"lf", "", 0, Variable()},
      {"lf", ",500", 0, Variable()},
      {"lf", ".", 0, Variable()},
      {"lf", "inf", 0, Variable()},
      {"lf", "-", 0, Variable()},
      {"d", "1,500,000", 9, Variable::of(wrapped)},
      {"d", "-7 items", 2, Variable::of(std::int16_t{-7})},
      {"d", "1,50", 1, Variable::of(std::int16_t{1})},
      {"c", " x", 1, Variable::of(' ')},
      {"c", "", 0, Variable()},
      {"s", "two words\r\n", 9, Variable::text("two words")},
      {"s", std::string(50, 'w'), 39, Variable::text(std::string(39, 'w'))},
      {"s", "", 0, Variable()},
      {"x", "2.5", 0, Variable()},  // no variable: nothing read, nothing printed
  };
  for (const TakenCase& c : cases) {
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(c.conversion);
    Variable v;
    EXPECT_EQ(valueio::snvin(c.text.data(), c.text.size(), v.bytes, c.conversion), c.taken);
    EXPECT_EQ(std::memcmp(v.bytes, c.stored.bytes, sizeof v.bytes), 0);
  }
  // The length bounds the text: nothing past it is read.
  Variable v;
  EXPECT_EQ(valueio::snvin("2.55", 3, v.bytes, "lf"), 3u);
  EXPECT_EQ(v.as<double>(), 2.5);
  EXPECT_EQ(valueio::snvin(nullptr, 0, v.bytes, "lf"), 0u);
  EXPECT_EQ(valueio::snvin("2", 1, nullptr, "lf"), 0u);
}

TEST(Vin, TextVariableShowsItsTextAndKeepsItOnAnEmptyAnswer) {
  struct TextCase {
    std::string answer;
    std::string printed;
    std::string text;
  };
  const TextCase cases[] = {
      {"\n", "Name [abc] ? ", "abc"},
      {"", "Name [abc] ? ", "abc"},
      {"  two words \n", "Name [abc] ? ", "  two words "},
      {std::string(100, 'w') + "\n", "Name [abc] ? ", std::string(39, 'w')},
      {std::string("\0zz\n", 4), "Name [abc] ? ", "abc"},  // nothing before the NUL
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.answer.substr(0, 50));
    InputFile in(c.answer);
    OutputFile out;
    Variable v = Variable::text("abc");
    valueio::vin(in.get(), out.get(), "Name", v.bytes, "s", 1.0, "units");
    EXPECT_EQ(out.text(), c.printed);
    EXPECT_EQ(v.as_text(), c.text);
  }
}

TEST(Vin, InvalidConversionTextReadsNothing) {
  InputFile in("42\n");
  OutputFile out;
  Variable v = Variable::of(std::int16_t{7});
  valueio::vin(in.get(), out.get(), "Count", v.bytes, "x", 1.0, "");
  EXPECT_EQ(out.text(), "Count [cf ERROR\nVIN ERROR\n");
  EXPECT_EQ(v.as<std::int16_t>(), 7);
  EXPECT_EQ(in.rest(), "42\n");

  OutputFile null_out;
  valueio::vin(in.get(), null_out.get(), "Count", nullptr, "d", 1.0, "");
  EXPECT_EQ(null_out.text(), "Count [VIN ERROR\n");
}

// Each answer is one line: an overlong line, a NUL or a carriage return in
// one answer never moves the next answer.
TEST(Vin, AnswersNeverShiftIntoTheNextPrompt) {
  const std::string inputs[] = {
      std::string(5000, '1') + "\n7\n",
      std::string(39, ' ') + "12345678901234567890\n7\n",
      std::string("1\0"
                  "99\n7\n",
                  6),
      "1\r99\n7\n",
      "1\r\n7\r\n",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.substr(0, 50));
    InputFile in(input);
    OutputFile out;
    Variable first;
    Variable second;
    valueio::vin(in.get(), out.get(), "A", first.bytes, "ld", 0, "");
    valueio::vin(in.get(), out.get(), "B", second.bytes, "ld", 0, "");
    EXPECT_EQ(second.as<std::int32_t>(), 7);
  }
}

// ask on a pipe: one answer line, taken only as one whole value within the
// range; anything else is refused with one line, the default is stored,
// and the next line stays for the next question, whatever the attempts.
TEST(Ask, TakesOnlyAWholeValueWithinTheRange) {
  using valueio::answer;
  valueio::options plain;
  valueio::options comma;
  comma.decimal = ',';
  valueio::options to_ten;
  to_ten.min = 0;
  to_ten.max = 10;
  to_ten.attempts = 3;  // a pipe gets one all the same
  valueio::options at_least_0;
  at_least_0.min = 0;
  valueio::options at_most_100;
  at_most_100.max = 100;
  struct AskCase {
    const char* conversion;
    const valueio::options& rules;
    std::string line;
    std::string printed;  // after the prompt line
    Variable stored;
    valueio::answer result;
  };
  const std::string point_hint = " (with a decimal point, as in 0.25)\n";
  const AskCase cases[] = {
      {"lf", plain, "0.25\n", "", Variable::of(0.25), answer::typed},
      {"lf", plain, "  1,500  \n", "", Variable::of(1500.0), answer::typed},
      {"lf", plain, "2.5 E-3\n", "", Variable::of(2.5e-3), answer::typed},
      {"lf", plain, "0,25\n", "P: text after the number; give one number" + point_hint, Variable::of(2.5),
       answer::refused},
      {"lf", plain, "0.5x\n", "P: text after the number; give one number\n", Variable::of(2.5), answer::refused},
      {"lf", plain, "1,5\n", "P: text after the number; give one number" + point_hint, Variable::of(2.5),
       answer::refused},
      {"lf", plain, "abc\n", "P: not a number; give a number\n", Variable::of(2.5), answer::refused},
      {"lf", plain, ",5\n", "P: not a number; give a number" + point_hint, Variable::of(2.5), answer::refused},
      {"lf", plain, "\n", "", Variable::of(2.5), answer::defaulted},
      {"lf", plain, " \t \r\n", "", Variable::of(2.5), answer::defaulted},
      {"lf", plain, "", "", Variable::of(2.5), answer::ended},
      {"lf", plain, "0.25", "", Variable::of(0.25), answer::typed},  // a last line without its newline
      {"lf", comma, "0,25\n", "", Variable::of(0.25), answer::typed},
      {"lf", comma, "1.500\n", "", Variable::of(1500.0), answer::typed},
      {"lf", comma, "1.234.567,25\n", "", Variable::of(1234567.25), answer::typed},
      {"lf", comma, "0.25\n", "P: text after the number; give one number (with a decimal comma, as in 0,25)\n",
       Variable::of(2.5), answer::refused},
      {"lf", comma, ".5\n", "P: not a number; give a number (with a decimal comma, as in 0,25)\n", Variable::of(2.5),
       answer::refused},
      {"lf", to_ten, "10\n", "", Variable::of(10.0), answer::typed},
      {"lf", to_ten, "10.5\n", "P: out of range; give a number from 0 to 10\n", Variable::of(2.5), answer::refused},
      {"lf", at_least_0, "-1\n", "P: out of range; give a number of at least 0\n", Variable::of(2.5), answer::refused},
      {"lf", at_least_0, "0\n", "", Variable::of(0.0), answer::typed},  // the range is closed at both ends
      {"lf", to_ten, "0\n", "", Variable::of(0.0), answer::typed},
      {"d", at_most_100, "70000\n", "P: out of range; give a number of at most 100\n",  // 70000 is 4464 here
       Variable::of(std::int16_t{2}), answer::refused},
      {"d", at_most_100, "-7\n", "", Variable::of(std::int16_t{-7}), answer::typed},
      {"f", to_ten, "0.1\n", "", Variable::of(0.1f), answer::typed},
      {"c", to_ten, "x\n", "", Variable::of('x'), answer::typed},  // no range for a character
      {"c", plain, "xy\n", "P: give one character\n", Variable::of('\x02'), answer::refused},
  };
  for (const AskCase& c : cases) {
    SCOPED_TRACE(c.line);
    SCOPED_TRACE(c.conversion);
    const bool whole_line = !c.line.empty() && c.line.back() == '\n';
    InputFile in(c.line + (whole_line ? "next\n" : ""));
    OutputFile out;
    Variable v;
    const answer result = valueio::ask(in.get(), out.get(), "P", v.bytes, c.conversion, 2.5, "", c.rules);
    char prompt[64];
    valueio::snvpr(prompt, sizeof prompt, "", Variable::of(2.5).bytes, "lf", c.rules);
    const std::string prompt_line = std::string("P [") +
                                    (c.conversion[0] == 'c'   ? "\x02"
                                     : c.conversion[0] == 'd' ? "2"
                                                              : prompt) +
                                    "] ? ";
    EXPECT_EQ(out.text(), prompt_line + c.printed);
    EXPECT_EQ(std::memcmp(v.bytes, c.stored.bytes, sizeof v.bytes), 0);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(in.rest(), whole_line ? "next\n" : "");
  }
}

TEST(Ask, TextsAndDefaultsOutsideTheRange) {
  using valueio::answer;
  valueio::options unit;
  unit.min = 0;
  unit.max = 1;
  {
    InputFile in("\n");
    OutputFile out;
    double v = 0;
    EXPECT_EQ(valueio::ask(in.get(), out.get(), "P", v, 5, "", unit), answer::defaulted);
    EXPECT_EQ(v, 5.0);  // the caller's default, as given
  }
  {
    InputFile in(std::string(40, 'w') + "\n");
    OutputFile out;
    char text[40] = "abc";
    EXPECT_EQ(valueio::ask(in.get(), out.get(), "Name", text, 0, "", unit), answer::refused);
    EXPECT_EQ(out.text(), "Name [abc] ? Name: give at most 39 characters\n");
    EXPECT_STREQ(text, "abc");
  }
  {
    InputFile in("two words\n");
    OutputFile out;
    char text[40] = "abc";
    EXPECT_EQ(valueio::ask(in.get(), out.get(), "Name", text, 0, "", unit), answer::typed);
    EXPECT_STREQ(text, "two words");
  }
  {
    OutputFile out;
    double v = 0;
    EXPECT_EQ(valueio::ask(stdin, out.get(), "P", &v, "x", 5, "", unit), answer::failed);
    EXPECT_EQ(out.text(), "P [cf ERROR\nVIN ERROR\n");
    EXPECT_EQ(v, 0.0);
  }
}

#if !defined(_WIN32)
// Runs `asking` in a child whose input and output are a pseudo-terminal,
// types `typed` into it, and returns what the child wrote to its pipe, or
// "" when it wrote nothing.
std::string asked_on_terminal(std::string (*asking)(int attempts), int attempts, const char* typed) {
  int master = -1, slave = -1, result[2] = {-1, -1};
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || pipe(result) != 0) return "no terminal";
  const pid_t pid = fork();
  if (pid == 0) {
    close(master);
    close(result[0]);
    setsid();
    dup2(slave, 0);
    dup2(slave, 1);
    const std::string said = asking(attempts);
    _exit(write(result[1], said.data(), said.size()) < 0 ? 1 : 0);
  }
  close(result[1]);
  if (write(master, typed, std::strlen(typed)) < 0) kill(pid, SIGKILL);
  // The echo and the prompts are drained, so that the child never waits on them.
  char screen[4096];
  pollfd p{master, POLLIN, 0};
  int status = 0;
  for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    if (poll(&p, 1, 20) > 0 && read(master, screen, sizeof screen) < 0) break;
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  std::string said;
  for (ssize_t n; (n = read(result[0], screen, sizeof screen)) > 0;) said.append(screen, static_cast<std::size_t>(n));
  close(result[0]);
  close(master);
  close(slave);
  return said;
}

std::string asked_in_c(int attempts) {
  valueio_options o = valueio_default_options();
  o.attempts = attempts;
  double v = 0;
  const valueio_answer a = valueio_ask(stdin, stdout, "P", &v, "lf", 0.25, "", &o);
  char said[64];
  std::snprintf(said, sizeof said, "%d %g", static_cast<int>(a), v);
  return said;
}

std::string asked_in_cpp(int attempts) {
  valueio::options o;
  o.attempts = attempts;
  double v = 0;
  const valueio::answer a = valueio::ask(stdin, stdout, "P", v, 0.25, "", o);
  char said[64];
  std::snprintf(said, sizeof said, "%d %g", static_cast<int>(a), v);
  return said;
}
#endif

// On a terminal a refused answer is asked for again while attempts are
// left, from the C form as from the C++ one: the C options carry theirs.
TEST(Ask, ATerminalAsksAgainWhileAttemptsAreLeft) {
#if defined(_WIN32)
  GTEST_SKIP() << "needs a pseudo-terminal";
#else
  struct AttemptsCase {
    const char* what;
    std::string (*asking)(int attempts);
    int attempts;
    const char* typed;
    std::string said;  // the answer as a number, and the value stored
  };
  const std::string typed = std::to_string(VALUEIO_TYPED), refused = std::to_string(VALUEIO_REFUSED);
  const AttemptsCase cases[] = {
      {"C, taken at the second attempt", asked_in_c, 2, "x\n1.5\n", typed + " 1.5"},
      {"C, refused at the last attempt", asked_in_c, 2, "x\ny\n1.5\n", refused + " 0.25"},
      {"C, one attempt", asked_in_c, 1, "x\n1.5\n", refused + " 0.25"},
      {"C++, taken at the third attempt", asked_in_cpp, 3, "x\ny\n1.5\n", typed + " 1.5"},
  };
  for (const AttemptsCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(asked_on_terminal(c.asking, c.attempts, c.typed), c.said);
  }
#endif
}

// A read that fails, as on a directory, is not the end of input.
TEST(Ask, AReadErrorFails) {
  std::FILE* directory = std::fopen(".", "r");
  if (directory == nullptr) GTEST_SKIP() << "this system does not open a directory as a stream";
  OutputFile out;
  double v = 0;
  EXPECT_EQ(valueio::ask(directory, out.get(), "P", v, 2.5, "", valueio::options()), valueio::answer::failed);
  EXPECT_EQ(v, 2.5);
  EXPECT_EQ(out.text(), "P [2.5] ? ");
  std::fclose(directory);
}

// A read that fails after part of a line is no answer either: what came
// before the error is not taken.
TEST(Ask, AReadErrorAfterPartOfALineFails) {
#if defined(TESTING_STREAMS_CAN_FAIL)
  std::FILE* in = testing_streams::failing_after("5");
  ASSERT_NE(in, nullptr);
  OutputFile out;
  double v = 0;
  EXPECT_EQ(valueio::ask(in, out.get(), "P", v, 2.5, "", valueio::options()), valueio::answer::failed);
  EXPECT_EQ(v, 2.5);
  EXPECT_EQ(out.text(), "P [2.5] ? ");
  std::fclose(in);
#else
  GTEST_SKIP() << "streams that fail part of the way need glibc's fopencookie";
#endif
}

// The reader holds the stream's lock for the whole line, so it waits for
// another thread that holds it, and no other thread's read lands inside
// its line.
TEST(Vin, WaitsForAnotherThreadThatHoldsTheInputsLock) {
#if defined(_WIN32)
  GTEST_SKIP() << "flockfile is POSIX; the Windows runtime locks with _lock_file";
#else
  InputFile in("42\n");
  OutputFile out;
  std::int16_t v = 0;
  std::atomic<bool> done = false;
  flockfile(in.get());
  std::thread reader([&] {
    valueio::vin(in.get(), out.get(), "P", v, 1, "");
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(done);
  funlockfile(in.get());
  reader.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(v, 42);
#endif
}

// ---------------------------------------------------------------- ask_line

// One line of text into a buffer: its first size - 1 bytes up to a NUL,
// the rest of the line discarded, so that the next call reads the next
// line. Bytes past the text's NUL are never written.
TEST(AskLine, KeepsTheLineItsBufferHolds) {
  using valueio::answer;
  struct LineCase {
    std::string input;
    std::size_t size;
    std::string text;
    answer result;
  };
  const std::string next = "next\n";
  const LineCase cases[] = {
      {"two words\n" + next, 40, "two words", answer::typed},
      {"abcdefgh\n" + next, 4, "abc", answer::typed},  // cut at size - 1, the rest discarded
      {"abc\n" + next, 4, "abc", answer::typed},
      {"abc\n" + next, 1, "", answer::typed},
      {std::string(5000, 'x') + "\n" + next, 16, std::string(15, 'x'), answer::typed},
      {std::string(200, 'x') + "\n" + next, 200, std::string(199, 'x'), answer::typed},
      {"\n" + next, 40, "", answer::defaulted},
      {"\r\n" + next, 40, "", answer::defaulted},  // CR LF ends a line as LF does
      {"ab\r\n" + next, 40, "ab", answer::typed},
      {std::string(127, 'x') + "\r\n" + next, 200, std::string(127, 'x'), answer::typed},  // CR at a piece's end
      {"a\rb\n" + next, 40, "a\rb", answer::typed},               // a CR within the line is the line's
      {"   \n" + next, 40, "   ", answer::typed},                 // blanks are text
      {std::string("a\0b\n", 4) + next, 40, "a", answer::typed},  // a NUL ends the text, not the line
      {std::string("\0b\n", 3) + next, 40, "", answer::typed},
      {"", 40, "", answer::ended},
      {"partial", 40, "partial", answer::typed},  // a last line without its newline is a line
      {"part\r", 40, "part", answer::typed},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.size);
    SCOPED_TRACE(c.input.substr(0, 50));
    InputFile in(c.input);
    OutputFile out;
    char buffer[256];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(valueio::ask_line(in.get(), out.get(), "Name? ", buffer, c.size, valueio::options()), c.result);
    EXPECT_EQ(std::string(buffer), c.text);
    EXPECT_EQ(std::string(buffer + c.text.size() + 1, buffer + sizeof buffer),
              std::string(sizeof buffer - c.text.size() - 1, '#'));
    EXPECT_EQ(out.text(), "Name? ");
    const bool more = c.input.ends_with(next);
    EXPECT_EQ(valueio::ask_line(in.get(), out.get(), "", buffer, c.size, valueio::options()),
              more ? answer::typed : answer::ended);
    EXPECT_EQ(std::string(buffer), more ? std::string("next").substr(0, c.size - 1) : "");
  }
}

// The prompt is printed as it stands, never as a format, and with no
// buffer to fill the line is read and answered all the same.
TEST(AskLine, PrintsThePromptAsGivenAndReadsWithoutABuffer) {
  using valueio::answer;
  InputFile in("abc\n\n");
  OutputFile out;
  char untouched[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(valueio::ask_line(in.get(), out.get(), "%d %s%n [", untouched, 0, valueio::options()), answer::typed);
  EXPECT_EQ(std::string(untouched, sizeof untouched), "####");
  EXPECT_EQ(valueio::ask_line(in.get(), out.get(), nullptr, nullptr, 0, valueio::options()), answer::defaulted);
  EXPECT_EQ(valueio::ask_line(in.get(), out.get(), "? ", nullptr, 10, valueio::options()), answer::ended);
  EXPECT_EQ(out.text(), "%d %s%n [? ");
}

// A read that fails, before a line or within one, answers failed and
// leaves the buffer empty.
TEST(AskLine, AReadErrorFails) {
  using valueio::answer;
  char buffer[16] = "old";
  std::FILE* directory = std::fopen(".", "r");
  if (directory != nullptr) {
    OutputFile out;
    EXPECT_EQ(valueio::ask_line(directory, out.get(), "? ", buffer, sizeof buffer, valueio::options()), answer::failed);
    EXPECT_STREQ(buffer, "");
    std::fclose(directory);
  }
#if defined(TESTING_STREAMS_CAN_FAIL)
  std::FILE* in = testing_streams::failing_after("abc");
  ASSERT_NE(in, nullptr);
  OutputFile out;
  std::strcpy(buffer, "old");
  EXPECT_EQ(valueio::ask_line(in, out.get(), "? ", buffer, sizeof buffer, valueio::options()), answer::failed);
  EXPECT_STREQ(buffer, "");
  std::fclose(in);
#else
  if (directory == nullptr) GTEST_SKIP() << "no stream here fails a read";
#endif
}

}  // namespace

namespace {

// Edit asks for a terminal: on a file the same calls print and store
// exactly what they do without it, and no answer joins a history.
TEST(Edit, OnAFileReadsAsWithoutIt) {
  const char* const inputs[] = {"0.5\n", "\n", "abc\n0.75\n", "1,5\n", "", "\x1b[D5\n", "2.5 mm\n"};
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    valueio::history h{};
    std::string printed[2];
    double stored[2];
    valueio::answer answered[2];
    char line[2][64];
    valueio::answer lined[2];
    for (int edit = 0; edit < 2; ++edit) {
      InputFile in(std::string(input) + input);
      OutputFile out;
      valueio::options o;
      o.edit = edit == 1;
      o.history = &h;
      o.attempts = 3;
      stored[edit] = 0;
      answered[edit] = valueio::ask(in.get(), out.get(), "Anvil", stored[edit], 0.249, "mm", o);
      std::strcpy(line[edit], "start");
      lined[edit] = valueio::ask_line(in.get(), out.get(), "Name ? ", line[edit], sizeof line[edit], o);
      printed[edit] = out.text();
    }
    EXPECT_EQ(printed[1], printed[0]);
    EXPECT_EQ(stored[1], stored[0]);
    EXPECT_EQ(answered[1], answered[0]);
    EXPECT_STREQ(line[1], line[0]);
    EXPECT_EQ(lined[1], lined[0]);
    EXPECT_EQ(h.count, 0u);
  }
}

}  // namespace
