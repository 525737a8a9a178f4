// The public operations, called exactly as other programs call them, on
// the process's own stdin and stdout (in a child process, so that the
// test's streams stay untouched).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "valueio/valueio.hpp"

namespace {

// Runs `body` in a child whose stdin reads `input` and whose stdout is
// returned.
template <class Body>
std::string on_standard_streams(const std::string& input, Body body) {
  char in_path[] = "/tmp/valueio-in-XXXXXX";
  char out_path[] = "/tmp/valueio-out-XXXXXX";
  close(mkstemp(in_path));
  close(mkstemp(out_path));
  std::ofstream(in_path, std::ios::binary) << input;
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(in_path, "r", stdin) || !std::freopen(out_path, "w", stdout)) _exit(2);
    body();
    // On a file, vpr leaves stdout's buffering alone, as printf does.
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::stringstream out;
  out << std::ifstream(out_path, std::ios::binary).rdbuf();
  unlink(in_path);
  unlink(out_path);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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
