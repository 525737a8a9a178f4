// The whole dialogue on temporary files: its transcript, and what ends it
// early.
#include "dialogue/dialogue.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "streams.hpp"
#include "transcript.hpp"

namespace tubewall {
namespace {

using testing_streams::InputFile;
using testing_streams::OutputFile;
using testing_transcript::kPrompts;
using testing_transcript::kTitle;

// Each case feeds one input to run_dialogue and compares standard output byte for byte, so
// prompts, spacing and four-decimal rounding are all pinned. Status 0 and an empty error stream
// show that a missing or unreadable answer falls back to its default without complaint.
TEST(Dialogue, PrintsTheWholeTranscript) {
  struct Case {
    const char* name;
    std::string input;
    std::string output;
  };
  // Shared by three cases that must end alike: blank lines, no input at all, and words that give
  // no usable number. strtod would accept inf and nan, yet here they count as unreadable.
  const std::string defaults = std::string(kTitle) + kPrompts +
                               "\nTube wall thickness = 0.0425\n"
                               "Tube inside diameter = 0.7941\n";
  // Text after a number is dropped: "0.3125 in" and "2x" are taken as 0.3125 and 2, and the
  // results agree, 2 - 2 * 0.2339 = 1.5322. The 10000 blanks must not be split into several
  // answers, or the later prompts would take the wrong lines.
  const Case cases[] = {
      {"empty answers", "\n\n\n", defaults},
      {"input ended at once", "", defaults},
      {"unreadable answers", "abc\ninf\nnan\n", defaults},
      {"typed answers", "0.25\n1\n0.1\n",
       std::string(kTitle) + kPrompts + "\nTube wall thickness = 0.0809\nTube inside diameter = 0.8382\n"},
      {"trailing text and CRLF", "0.3125 in\r\n2x\r\n  0.25\r\n",
       std::string(kTitle) + kPrompts + "\nTube wall thickness = 0.2339\nTube inside diameter = 1.5322\n"},
      {"an overlong answer", std::string(10000, ' ') + "0.25\n1\n0.1\n",
       std::string(kTitle) + kPrompts + "\nTube wall thickness = 0.0809\nTube inside diameter = 0.8382\n"},
      // Answers in the forms the library shows: 1,000 is a thousand, not 1.
      {"grouped and engineering answers", "250 E-3\n1,000\n0.1\n",
       std::string(kTitle) + kPrompts + "\nTube wall thickness = 0.1000\nTube inside diameter = 999.8000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputFile in(c.input);
    OutputFile out;
    OutputFile err;
    EXPECT_EQ(run_dialogue(in.get(), out.get(), err.get()), 0);
    EXPECT_EQ(out.text(), c.output);
    EXPECT_EQ(err.text(), "");
  }
}

TEST(Dialogue, TooLargeLengthsEndWithOneErrorLine) {
  // 1e200 is a finite double, so it is accepted as an answer, but its square would pass the
  // largest double, about 1.8e308.
  InputFile in("1e200\n\n\n");
  OutputFile out;
  OutputFile err;
  EXPECT_EQ(run_dialogue(in.get(), out.get(), err.get()), 1);
  // All three questions are asked before the failure, and no result line follows them.
  EXPECT_EQ(out.text(), std::string(kTitle) +
                            "Micrometer anvil diameter [0.249] ? Tube outside diameter [0.879] ? "
                            "Micrometer measurement [0.0625] ? ");
  EXPECT_EQ(err.text(), "tubewall: the lengths are too large to compute\n");
}

TEST(Dialogue, AFailedWriteIsNotSuccess) {
  // Opening /dev/full succeeds and writing to it fails. As stdio buffers, the failure may show
  // only at a flush, so run_dialogue must notice it before returning; the fclose below comes too
  // late to count.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
  InputFile in("\n\n\n");
  OutputFile err;
  EXPECT_EQ(run_dialogue(in.get(), full, err.get()), 1);
  EXPECT_EQ(err.text(), "tubewall: cannot write the results to standard output\n");
  std::fclose(full);
}

// A read that fails, as on a directory, is not the end of input: the
// dialogue stops at the question it could not ask, with one line.
TEST(Dialogue, AnAnswerThatCannotBeReadIsAnError) {
  std::FILE* directory = std::fopen(".", "r");
  if (directory == nullptr) GTEST_SKIP() << "this system does not open a directory as a stream";
  OutputFile out;
  OutputFile err;
  EXPECT_EQ(run_dialogue(directory, out.get(), err.get()), 1);
  EXPECT_EQ(out.text(), std::string(kTitle) + "Micrometer anvil diameter [0.249] ? ");
  const std::string line = err.text();
  EXPECT_TRUE(line.starts_with("tubewall: cannot read standard input")) << line;
  // The first newline is also the last character, so there is exactly one line. Empty text would
  // pass here, npos on both sides, and is caught by the prefix check above.
  EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
  std::fclose(directory);
}

}  // namespace
}  // namespace tubewall
