// How a print reaches its stream: one write a print, flushed only where a
// person watches, long texts in pieces and in order.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdio>
#include <string>

#include "streams.hpp"
#include "valueio/valueio.hpp"

namespace {

// A stream that keeps what reaches its write function, and counts the calls.
// It needs the C library's custom streams (fopencookie, in glibc and musl);
// elsewhere it is a plain file and the tests that count skip themselves.
#if defined(__linux__)
constexpr const char* kCannotCount = nullptr;
#else
constexpr const char* kCannotCount = "counting a stream's writes needs fopencookie";
#endif

class CountingStream {
 public:
  explicit CountingStream(int mode) {
#if !defined(__linux__)
    file_ = testing_streams::temporary_file();
#else
    cookie_io_functions_t io{};
    io.write = [](void* cookie, const char* data, std::size_t n) -> ssize_t {
      auto* self = static_cast<CountingStream*>(cookie);
      ++self->writes;
      self->text.append(data, n);
      return static_cast<ssize_t>(n);
    };
    file_ = fopencookie(this, "w", io);
#endif
    std::setvbuf(file_, nullptr, mode, BUFSIZ);
  }
  ~CountingStream() { std::fclose(file_); }
  CountingStream(const CountingStream&) = delete;
  CountingStream& operator=(const CountingStream&) = delete;

  std::FILE* get() const { return file_; }

  long writes = 0;
  std::string text;

 private:
  std::FILE* file_;
};

TEST(PrintBuffer, AFullyBufferedStreamIsLeftToItsBuffer) {
  if (kCannotCount) GTEST_SKIP() << kCannotCount;
  CountingStream out(_IOFBF);
  double v = 0.0625;
  for (int i = 0; i < 1000; ++i) valueio::vpr(out.get(), "Wall", &v, "lf\n");
  std::fflush(out.get());
  const std::string line = "Wall = 0.0625\n";
  EXPECT_EQ(out.text.size(), 1000 * line.size());
  EXPECT_LE(out.writes, static_cast<long>(out.text.size() / BUFSIZ + 2));
}

// A line-buffered stream, as C stdio makes a terminal, gets each print as
// it is made, with a newline or without one.
TEST(PrintBuffer, ALineBufferedStreamGetsOneWriteAPrint) {
  if (kCannotCount) GTEST_SKIP() << kCannotCount;
  for (const char* conversion : {"lf", "lf\n", "le mm\n"}) {
    SCOPED_TRACE(conversion);
    CountingStream out(_IOLBF);
    double v = 0.0625;
    for (int i = 0; i < 1000; ++i) valueio::vpr(out.get(), "Wall", &v, conversion);
    EXPECT_EQ(out.writes, 1000);
  }
}

// Whatever the stream's buffering, a prompt reaches it in one write and
// is flushed before the answer is read: a program that drives the dialogue
// sees the whole prompt, and a terminal never shows half of one.
TEST(PrintBuffer, APromptIsOneWriteAndFlushedOnAnyStream) {
  if (kCannotCount) GTEST_SKIP() << kCannotCount;
  struct Mode {
    const char* name;
    int mode;
  };
  for (const Mode m : {Mode{"fully buffered", _IOFBF}, Mode{"line-buffered", _IOLBF}, Mode{"unbuffered", _IONBF}}) {
    SCOPED_TRACE(m.name);
    {
      CountingStream out(m.mode);
      testing_streams::InputFile in("2\n");
      double v = 0;
      valueio::vin(in.get(), out.get(), "Length", &v, "le", 2.5e-3, "mm");
      EXPECT_EQ(out.writes, 1);
      EXPECT_EQ(out.text, "Length [2.5 E-3 mm] ? ");
      EXPECT_EQ(v, 2.0);
    }
    {
      CountingStream out(m.mode);
      testing_streams::InputFile in("Bob\n");
      char name[40] = "Alice";
      valueio::vin(in.get(), out.get(), "Name", name, "s", 0, "");
      EXPECT_EQ(out.writes, 1);
      EXPECT_EQ(out.text, "Name [Alice] ? ");
      EXPECT_STREQ(name, "Bob");
    }
  }
}

// Texts longer than the assembly buffer go out in pieces, in order.
TEST(PrintBuffer, LongTextsGoOutWholeAndInOrder) {
  if (kCannotCount) GTEST_SKIP() << kCannotCount;
  const std::string name(5000, 'n');
  const std::string conversion = "d" + std::string(3000, 't') + "\n";
  CountingStream out(_IONBF);
  std::int16_t v = 1234;
  valueio::vpr(out.get(), name.c_str(), &v, conversion.c_str());
  EXPECT_EQ(out.text, name + " = 1,234" + conversion.substr(1));
  EXPECT_LE(out.writes, 9);  // 1024 bytes a piece at the least

  CountingStream short_out(_IONBF);
  valueio::vpr(short_out.get(), "Count", &v, "d mm\n");
  EXPECT_EQ(short_out.writes, 1);
}

}  // namespace
