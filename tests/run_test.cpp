// The modes that write results, run in process on streams that fail part
// of the way, where the program on pipes cannot be made to fail.
#include "run.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "formats/csv.hpp"
#include "options.hpp"
#include "streams.hpp"

namespace tubewall {
namespace {

// `text` with its line ends as CSV writes them. Built anew rather than
// replaced in place, which GCC 12 takes for an overlapping copy where the
// line end is one byte (its bug 105329). This and the next are used only
// by the tests of streams that fail, which not every C library can make.
[[maybe_unused]] std::string csv_lines(std::string_view text) {
  std::string lines;
  for (const char c : text) c == '\n' ? lines.append(csv::kLineEnd) : lines.append(1, c);
  return lines;
}

[[maybe_unused]] Options rows_of_a_tube() {
  Options o;
  o.anvil = 6.35;
  o.outside = 50;
  o.input = "-";
  return o;
}

// A read error after the header is no end of input: the rows before it are
// written, in every form, and then one line says that the input failed.
TEST(Run, AReadErrorAfterTheHeaderEndsAfterTheRowsBeforeIt) {
#if !defined(TESTING_STREAMS_CAN_FAIL)
  GTEST_SKIP() << "this C library cannot make a stream that fails part of the way";
#else
  struct Case {
    const char* what;
    bool csv;
    bool summary;
    std::string out;
  };
  const Case cases[] = {
      {"CSV rows", true, false,
       csv_lines("reading,wall,inside_diameter,status\n2.22,1.9998,46.0004,ok\n2.3,2.0790,45.8419,ok\n")},
      {"text rows", false, false,
       "  line     reading        wall  inside diameter  status\n"
       "     2      2.2200      1.9998          46.0004  ok\n"
       "     3      2.3000      2.0790          45.8419  ok\n"},
      {"a CSV summary, of the tube so far", true, true,
       csv_lines("tube,readings,walls_computed,mean_wall,smallest_wall,largest_wall,variation,variation_percent,"
                 "inside_diameter,min_wall,max_wall,max_variation,max_variation_given,status\n"
                 ",2,2,2.0394,1.9998,2.0790,0.0792,3.8850,45.9212,,,,,ok\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options o = rows_of_a_tube();
    o.csv = c.csv;
    o.summary = c.summary;
    std::FILE* in = testing_streams::failing_after("reading\n2.22\n2.3\n");
    ASSERT_NE(in, nullptr);
    testing_streams::OutputFile out, err;
    const int status = run_batch(o, in, out.get(), err.get());
    std::fclose(in);
    EXPECT_EQ(out.text(), c.out);
    EXPECT_EQ(err.text(), "tubewall: cannot read standard input: " + std::string(std::strerror(EIO)) + "\n");
    EXPECT_EQ(status, kFailed);
  }
#endif
}

}  // namespace
}  // namespace tubewall
