// What the program says when the C++ runtime ends it, as a program that
// links the runtime in (TUBEWALL_LEAN_PROGRAM) has it.
//
// GCC's runtime names the type of an exception that nothing caught, and so
// brings its whole demangler, whose tables the dynamic loader relocates at
// every start: about 220 relocations, some 2,900 instructions, more than
// the dialogue's own reading and printing of an answer. This handler,
// found before the runtime's own, says what the exception says of itself
// instead, and ends the program as that one does. The program is built
// without exceptions; only the runtime's own code, such as a failed
// allocation inside it, can end here.
#include <cstdio>
#include <cstdlib>
#include <exception>

#if defined(__GLIBCXX__)
namespace __gnu_cxx {

void __verbose_terminate_handler() {
  if (const std::exception_ptr pending = std::current_exception()) {
    try {
      std::rethrow_exception(pending);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tubewall: terminated by an exception: %s\n", e.what());
    } catch (...) {
      std::fputs("tubewall: terminated by an exception\n", stderr);
    }
  } else {
    std::fputs("tubewall: terminated\n", stderr);
  }
  std::abort();
}

}  // namespace __gnu_cxx
#endif
