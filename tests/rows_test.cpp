// The rows of a CSV file as a source: what each reading's event carries
// besides its verdict, recorded by a writer that keeps everything.
#include "sources/rows.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "streams.hpp"

namespace tubewall {
namespace {

struct Seen {
  std::string tube;
  std::optional<double> angle;
  std::string note;
  bool computed;
};

class Recorder final : public Writer {
 public:
  void reading(const Reading& e) override {
    seen.push_back({std::string(e.tube), e.angle, std::string(e.note), e.verdict.computed()});
  }
  std::vector<Seen> seen;
};

// An angle places a reading and a note goes with it, whatever the row's
// verdict; an angle that is no number places nothing and fails nothing.
TEST(Rows, GiveEachReadingItsAngleAndNote) {
  testing_streams::InputFile in(
      "tube,angle,reading,note\n"
      "A,90,2.22,\"end A, <top>\"\n"
      "A,-45.5,2.2x,smudged\n"
      "A,north,2.23,\n"
      "A,,2.21,x\n"
      "A,1e999,2.21,\n");
  RowSettings settings;
  settings.path = "-";
  settings.anvil = 6.35;
  settings.outside = 50;
  Recorder recorder;
  read_rows(settings, in.get(), recorder);
  struct Case {
    std::optional<double> angle;
    const char* note;
    bool computed;
  };
  const Case cases[] = {
      {90, "end A, <top>", true}, {-45.5, "smudged", false}, {std::nullopt, "", true},
      {std::nullopt, "x", true},  {std::nullopt, "", true},
  };
  ASSERT_EQ(recorder.seen.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(recorder.seen[i].angle, cases[i].angle);
    EXPECT_EQ(recorder.seen[i].note, cases[i].note);
    EXPECT_EQ(recorder.seen[i].computed, cases[i].computed);
    EXPECT_EQ(recorder.seen[i].tube, "A");
  }
}

}  // namespace
}  // namespace tubewall
