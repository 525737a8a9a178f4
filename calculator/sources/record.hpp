// The record of a session at the bench, as it is read back: to resume a
// session on it, and for --input. It is CSV with the columns kRecordColumns;
// a reading is a row, and a reading taken back is a later row of its tube
// and number with the status "withdrawn". The rows are only ever appended,
// so a tube's rows may stand apart, after other tubes', when it was taken
// up again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/csv.hpp"
#include "geometry/wall.hpp"
#include "judging/judging.hpp"

namespace tubewall {

inline constexpr const char* kRecordColumns[] = {"time", "tube", "reading_number",  "angle",    "reading",  "anvil",
                                                 "od",   "wall", "inside_diameter", "min_wall", "max_wall", "status"};
// Where each column stands.
namespace record_column {
enum Column : std::size_t {
  kTime,
  kTube,
  kNumber,
  kAngle,
  kReading,
  kAnvil,
  kOutside,
  kWall,
  kInside,
  kMinWall,
  kMaxWall,
  kStatus,
};
}  // namespace record_column
inline constexpr std::string_view kWithdrawn = "withdrawn";

// The number of a row's reading within its tube, or 0 where it has none.
long reading_number(const csv::Record& row);

// Whether a header is a record's: its columns, exactly.
bool is_record_header(const csv::Record& header);

// A tube of a record.
struct RecordedTube {
  std::string id;
  std::vector<std::size_t> readings;  // its rows still standing, in the record's order
  long next_number = 1;               // the number its next reading takes
};

// A record's rows after its header, and what they say.
struct RecordContents {
  std::vector<csv::Record> rows;    // in the record's order
  std::vector<RecordedTube> tubes;  // in the order they first appear
  std::string last_tube;            // the tube of the last row, the one a session resumes after

  const RecordedTube* find(std::string_view id) const;
};

// Reads the rest of a record from `reader`, whose header it was. A
// withdrawal takes back the latest reading of its tube and number before
// it; a row torn by a crash stays, to be reported.
RecordContents read_record(csv::Reader& reader);

// The verdict on a row of a record: its reading, anvil and od, judged
// against `limits` where given, or else against its own min_wall and
// max_wall. `lengths` and `used` are what it was judged with.
Verdict judge_recorded(const csv::Record& row, const std::optional<Limits>& limits, char mark, Tube& lengths,
                       Limits& used);

}  // namespace tubewall
