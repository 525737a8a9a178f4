// The public operations, called exactly as other programs call them, on
// the process's own stdin and stdout, which are pointed at files for the
// call and given back afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "valueio/valueio.hpp"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// A copy of the descriptor under `stream`, and the way back to it: the C
// runtime's names on Windows, POSIX's elsewhere.
int save_descriptor(std::FILE* stream) {
#if defined(_WIN32)
  return _dup(_fileno(stream));
#else
  return dup(fileno(stream));
#endif
}

void restore_descriptor(int saved, std::FILE* stream) {
#if defined(_WIN32)
  _dup2(saved, _fileno(stream));
  _close(saved);
#else
  dup2(saved, fileno(stream));
  close(saved);
#endif
}

// A file of this test's own in the temporary directory: the tests may run
// side by side.
std::string temporary_path(const char* role) {
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  return (std::filesystem::temp_directory_path() / ("valueio-" + test + "-" + role + ".txt")).string();
}

// Runs `body` with stdin reading `input` and returns what it printed on
// stdout. Both files are in text mode, as the standard streams are, so on
// Windows the line ends go through the C runtime's translation both ways.
template <class Body>
std::string on_standard_streams(const std::string& input, Body body) {
  const std::string in_path = temporary_path("in");
  const std::string out_path = temporary_path("out");
  std::ofstream(in_path) << input;
  std::fflush(stdout);
  const int saved_in = save_descriptor(stdin);
  const int saved_out = save_descriptor(stdout);
  const bool redirected = std::freopen(in_path.c_str(), "r", stdin) && std::freopen(out_path.c_str(), "w", stdout);
  if (redirected) body();
  // On a file, vpr leaves stdout's buffering alone, as printf does.
  std::fflush(stdout);
  restore_descriptor(saved_in, stdin);
  restore_descriptor(saved_out, stdout);
  std::clearerr(stdin);
  EXPECT_TRUE(redirected);
  std::stringstream out;
  out << std::ifstream(out_path).rdbuf();
  std::filesystem::remove(in_path);
  std::filesystem::remove(out_path);
  return out.str();
}

TEST(PublicApi, CallsAsOtherProgramsCallIt) {
  const std::string out = on_standard_streams("3\n", [] {
    double x = 0.0625;
    const signed char code = valueio::cf("lf");
    const int n = valueio::ndig(&x, "lf");
    std::printf("%d %d|", code, n);
    valueio::vpr("Wall", &x, "lf\n");
    valueio::vin("Length", &x, "lf", 2.5, "mm");
    std::printf("|%g|", x);
    std::int16_t count = 1500;
    valueio::vpr("Count", &count, "d");
    valueio::cf("x");
  });
  EXPECT_EQ(out, "9 4|Wall = 0.0625\nLength [2.5 mm] ? |3|Count = 1,500cf ERROR\n");
}

TEST(PublicApi, TypedFormsOnTheStandardStreams) {
  const std::string out = on_standard_streams("2500\n\n", [] {
    std::int16_t count = 0;
    double length = 0;
    char name[40] = "abc";
    valueio::vin("Count", count, 1500, "");
    valueio::vin("Length", length, "lf", 2.5, "mm");
    valueio::vpr("Count", count, "d\n");
    valueio::vpr("Length", length);
    valueio::vpr("Name", name, valueio::runtime("s\n"));
  });
  EXPECT_EQ(out, "Count [1,500] ? Length [2.5 mm] ? Count = 2,500\nLength = 2.5Name = abc\n");
}

// The stdout forms take options as the stream forms do.
TEST(PublicApi, TypedPrintsWithOptionsOnStdout) {
  const std::string out = on_standard_streams("", [] {
    valueio::options comma;
    comma.decimal = ',';
    double d = 1234567.25;
    std::int16_t count = 1500;
    valueio::vpr("D", d, "lf\n", comma);
    valueio::vpr("D", d, comma);
    valueio::vpr("|Count", count, "d mm\n", comma);
  });
  EXPECT_EQ(out, "D = 1.234.567,25\nD = 1.234.567,25|Count = 1.500 mm\n");
}

TEST(PublicApi, NullTextsCountAsEmpty) {
  const std::string out = on_standard_streams("", [] {
    double x = 1.5;
    valueio::vpr(nullptr, &x, "lf");
    valueio::vin(nullptr, &x, "lf", 2.5, nullptr);
    valueio::vpr("x", &x, nullptr);
  });
  EXPECT_EQ(out, "1.5 [2.5] ? cf ERROR\nvpr ERROR\n");
}

}  // namespace
