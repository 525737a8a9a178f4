// The session run in process on temporary streams, its record kept by a
// record writer whose calls to the disk are counted: what a writer shows
// of a reading or a withdrawal is already synced.
#include "sources/session.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "events/events.hpp"
#include "formats/record_format.hpp"
#include "streams.hpp"
#include "writers/record_writer.hpp"

namespace tubewall {
namespace {

// The calls to the disk so far, and the record's size at each; a stand-in
// for the system's call that still makes it.
long syncs = 0;
std::vector<long> synced_sizes;

bool counted_sync(std::FILE* file) noexcept {
  ++syncs;
  const bool synced = sync_to_disk(file);
  synced_sizes.push_back(std::ftell(file));
  return synced;
}

// Stands where the screen and the report stand: it notes, for each row
// that it is shown, how many calls to the disk came before.
class Shown final : public Writer {
 public:
  void reading(const Reading&) override { seen.push_back(syncs); }
  void withdrawal(const Withdrawal&) override { seen.push_back(syncs); }
  std::vector<long> seen;
};

TEST(Session, EachRowIsOnTheDiskBeforeItIsShown) {
  syncs = 0;
  synced_sizes.clear();
  testing_streams::OutputFile record, screen;
  RecordWriter journal(record.get(), "day.csv", true, false, std::size(kRecordColumns), counted_sync);
  Shown shown;
  SessionSettings s;
  s.anvil = 6.35;
  s.outside = 50;
  s.record = "day.csv";
  // Two readings, one taken back, one more, then a second tube of one.
  testing_streams::InputFile in("A\n2.22\n2.25\nundo\n2.3\n\nB\n2.4\nend\n");
  run_session(s, in.get(), screen.get(), journal, shown);
  EXPECT_EQ(journal.failure(), "");
  // The header is synced first; then each row once, before it is shown.
  EXPECT_EQ(shown.seen, (std::vector<long>{2, 3, 4, 5, 6}));
  EXPECT_EQ(syncs, 6);
  // Each call found the whole record so far in the file, the last one all of it.
  ASSERT_FALSE(synced_sizes.empty());
  EXPECT_EQ(synced_sizes.back(), static_cast<long>(record.text().size()));
}

}  // namespace
}  // namespace tubewall
