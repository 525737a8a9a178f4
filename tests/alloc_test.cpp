// The operations allocate nothing, whatever they are handed. The test binary
// replaces the C allocator with one that counts (operator new allocates
// through it too) and forwards to glibc's own.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "valueio/valueio.hpp"

#if !defined(_WIN32)
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif
#include "variables.hpp"

// A sanitizer that replaces the allocator would meet a second replacement
// here before main, so the counter exists only where it can work: with
// glibc's own entry points to forward to, and no sanitizer.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_HWADDRESS__)
#define NO_ALLOCATION_COUNTER "a sanitizer replaces the allocator"
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(hwaddress_sanitizer)
#define NO_ALLOCATION_COUNTER "a sanitizer replaces the allocator"
#endif
#endif
#if !defined(NO_ALLOCATION_COUNTER) && !defined(__GLIBC__)
#define NO_ALLOCATION_COUNTER "the counter forwards to glibc's __libc_malloc"
#endif

namespace {

bool counting = false;
long allocations = 0;

}  // namespace

#if defined(NO_ALLOCATION_COUNTER)
#define SKIP_UNLESS_COUNTING() GTEST_SKIP() << "allocations cannot be counted here: " NO_ALLOCATION_COUNTER
#else
#define SKIP_UNLESS_COUNTING() static_cast<void>(0)

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

void* counted(void* p) {
  if (counting) ++allocations;
  return p;
}

}  // namespace

extern "C" {
void* malloc(std::size_t n) { return counted(__libc_malloc(n)); }
void* calloc(std::size_t n, std::size_t size) { return counted(__libc_calloc(n, size)); }
void* realloc(void* p, std::size_t n) { return counted(__libc_realloc(p, n)); }
void* memalign(std::size_t align, std::size_t n) { return counted(__libc_memalign(align, n)); }
void* aligned_alloc(std::size_t align, std::size_t n) { return counted(__libc_memalign(align, n)); }
int posix_memalign(void** out, std::size_t align, std::size_t n) {
  *out = counted(__libc_memalign(align, n));
  return *out ? 0 : 12;  // ENOMEM
}
void free(void* p) { __libc_free(p); }
}
#endif

namespace {

using testing_variables::Variable;

// A stream over a temporary file with a buffer of its own, so that stdio
// allocates nothing for it once it is open. The small buffer puts line
// ends and carriage returns across buffer refills.
class Stream {
 public:
  explicit Stream(const std::string& content = {}) : file_(std::tmpfile()) {
    std::setvbuf(file_, buffer_, _IOFBF, sizeof buffer_);
    std::fwrite(content.data(), 1, content.size(), file_);
    std::rewind(file_);
  }
  ~Stream() { std::fclose(file_); }
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
  char buffer_[64];
};

struct Call {
  const char* conversion;
  Variable variable;
  std::string answer;
};

std::vector<Call> calls() {
  const std::string long_line = std::string(10000, ' ') + "12345\n";
  const std::string long_number = std::string(3000, '9') + "." + std::string(3000, '1') + "e-2999\n";
  const std::string hostile = std::string("\0\r\r\n", 4) + std::string(63, 'x') + "\r\n";
  const std::vector<std::string> answers = {"\n",        "",      "42\n",           "-7 mm\n", "1e999\n", long_line,
                                            long_number, hostile, "  two words \n", "inf\n",   "0x1p3\n"};
  const Variable values[] = {Variable::of(0.0625),
                             Variable::of(DBL_MAX),
                             Variable::of(-DBL_TRUE_MIN),
                             Variable::of(std::numeric_limits<double>::quiet_NaN()),
                             Variable::of(1e-6f),
                             Variable::of(std::int32_t{INT32_MIN}),
                             Variable::text(std::string(64, 'z'))};
  // clang-format off
  const char* conversions[] = {"c", "s", "hd", "hu", "d", "u", "ld", "lu", "f", "e", "g", "lf", "le", "lg",
                               "lf\n", "lf degree", "%.99lf", "%-+#099.99le", "%99s", "%#o d", "%n%s%*d%1$ls%%",
                               "lf cm", "hf", "x", "l", ""};
  // clang-format on
  std::vector<Call> all;
  for (const char* conversion : conversions)
    for (const Variable& v : values)
      for (const std::string& answer : answers) all.push_back({conversion, v, answer});
  return all;
}

TEST(Allocation, NoOperationAllocates) {
  SKIP_UNLESS_COUNTING();
  Stream out;
  for (const Call& call : calls()) {
    SCOPED_TRACE(call.conversion);
    Stream in(call.answer);
    Stream again(call.answer);  // for ask, opened before the counting starts
    Stream line(call.answer);   // and for ask_line
    Variable v = call.variable;
    allocations = 0;
    counting = true;
    valueio::vpr(out.get(), "Name", v.bytes, call.conversion);
    valueio::vin(in.get(), out.get(), "Prompt", v.bytes, call.conversion, 1500.5, "mm");
    char buffer[16];
    valueio::snvpr(buffer, sizeof buffer, "Name", v.bytes, call.conversion);
    const int n = valueio::ndig(v.bytes, call.conversion);
    valueio::snvin(call.answer.data(), call.answer.size(), v.bytes, call.conversion);
    valueio::options comma;
    comma.decimal = ',';
    comma.min = 0;
    comma.max = 10;
    valueio::ask(again.get(), out.get(), "Prompt", v.bytes, call.conversion, 1500.5, "mm", comma);
    valueio::snvpr(buffer, sizeof buffer, "Name", v.bytes, call.conversion, comma);
    valueio::ask_line(line.get(), out.get(), call.conversion, buffer, sizeof buffer, comma);
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_LE(n, 10);
  }
}

#if !defined(_WIN32) && !defined(NO_ALLOCATION_COUNTER)

// Runs `asking` in a child on a pseudo-terminal, counting its allocations,
// types `keys` once the terminal is raw, and returns the count; -1 when the
// run went wrong.
long allocations_while_editing(void (*asking)(), const char* keys) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(master);
    setsid();
    dup2(slave, 0);
    dup2(slave, 1);
    setenv("TERM", "xterm", 1);
    allocations = 0;
    counting = true;
    asking();
    counting = false;
    _exit(allocations > 100 ? 100 : static_cast<int>(allocations));
  }
  bool raw = false;
  for (int i = 0; i < 500 && !raw; ++i) {
    termios now{};
    raw = tcgetattr(slave, &now) == 0 && (now.c_lflag & ICANON) == 0;
    if (!raw) usleep(10000);
  }
  if (!raw || write(master, keys, std::strlen(keys)) < 0) kill(pid, SIGKILL);
  // The terminal's output is drained so that the child never waits on it.
  char screen[4096];
  pollfd p{master, POLLIN, 0};
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0)
    if (poll(&p, 1, 20) > 0 && read(master, screen, sizeof screen) < 0) break;
  close(master);
  close(slave);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

// The line editor, its history and its signal handlers allocate nothing
// either, whatever is typed.
TEST(Allocation, EditingAllocatesNothing) {
  SKIP_UNLESS_COUNTING();
#if defined(_WIN32) || defined(NO_ALLOCATION_COUNTER)
  GTEST_SKIP() << "editing needs a pseudo-terminal";
#else
  const auto ask_number = [] {
    static valueio::history h{};
    std::strcpy(h.answers[0], "2.5");
    h.count = 1;
    h.next = 1;
    valueio::options o;
    o.edit = true;
    o.history = &h;
    double value = 0;
    valueio::ask(stdin, stdout, "Prompt", value, 0.249, "mm", o);
  };
  EXPECT_EQ(allocations_while_editing(ask_number,
                                      "\x1b[A\x1b[D\x7f"
                                      "1\x01\x1b[3~\x1b[15~\x15"
                                      "3.5\r"),
            0);
  const auto ask_text = [] {
    valueio::options o;
    o.edit = true;
    char line[300] =
        "Gr\xC3\xB6\xC3\x9F"
        "e";
    valueio::ask_line(stdin, stdout, "Name ? ", line, sizeof line, o);
  };
  EXPECT_EQ(
      allocations_while_editing(
          ask_text,
          "\x1b[D\x7f\x17\x0b xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\x03"),
      0);
  // A feed's text, a notice among it, waited on with the keys.
  const auto ask_fed = [] {
    static int ready[2];
    if (pipe(ready) != 0 || write(ready[1], "nt", 2) != 2) return;
    valueio::feed feed;
    feed.handle = ready[0];
    feed.take = [](void*, char* text, std::size_t, std::size_t* length) noexcept {
      char kind = 0;
      *length = 0;
      if (read(ready[0], &kind, 1) != 1) return valueio::fed::nothing;
      *length = 3;
      std::memcpy(text, "2.5", 3);
      return kind == 'n' ? valueio::fed::notice : valueio::fed::text;
    };
    valueio::options o;
    o.edit = true;
    char line[32] = "";
    valueio::ask_line(stdin, stdout, "Reading ? ", line, sizeof line, o, feed);
  };
  EXPECT_EQ(allocations_while_editing(ask_fed,
                                      "\x7f"
                                      "0\r"),
            0);
#endif
}

TEST(Allocation, TypedFormsAllocateNothing) {
  SKIP_UNLESS_COUNTING();
  Stream out;
  Stream in("2500\n1.5e3 mm\nwords\n");
  std::int16_t count = 0;
  double length = 0;
  char name[40] = "abc";
  char buffer[8];
  allocations = 0;
  counting = true;
  valueio::vin(in.get(), out.get(), "Count", count, 1500, "");
  valueio::vin(in.get(), out.get(), "Length", length, "le", 2.5, "mm");
  valueio::vin(in.get(), out.get(), "Name", name, valueio::runtime("s"), 0, "");
  valueio::vpr(out.get(), "Count", count, valueio::runtime("d\n"));
  valueio::vpr(out.get(), "Name", name);
  valueio::snvpr(buffer, sizeof buffer, "Length", length, "lf mm");
  counting = false;
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(length, 1500.0);
}

// The counter itself works: otherwise the test above proves nothing. The
// pointers escape through a volatile, so that the compiler cannot elide the
// allocations.
TEST(Allocation, TheCounterSeesAllocations) {
  SKIP_UNLESS_COUNTING();
  static void* volatile escape;
  allocations = 0;
  counting = true;
  auto* v = new std::vector<int>(100);
  escape = v;
  escape = std::malloc(10);
  counting = false;
  std::free(escape);
  delete v;
  EXPECT_EQ(allocations, 3);
}

}  // namespace
