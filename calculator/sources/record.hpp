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
#include "formats/record_format.hpp"
#include "geometry/wall.hpp"
#include "judging/judging.hpp"

namespace tubewall {

// The number of a row's reading within its tube, or 0 where it has none.
long reading_number(const csv::Record& row);

// The due date that a row of a record of `columns` columns keeps in its
// calibration column, "overdue since 2026-12-01", for a reading taken with
// a gauge past it; empty for one in calibration, and in a record of an
// earlier release, which has no such column.
std::string_view overdue_since(const csv::Record& row, std::size_t columns);

// Whether a header is a record's: its columns, exactly, or those of a
// record of the first releases.
bool is_record_header(const csv::Record& header);

// A tube of a record.
struct RecordedTube {
  std::string id;
  std::vector<std::size_t> readings;  // its rows still standing, in the record's order
  long next_number = 1;               // the number its next reading takes
};

// A record's rows after its header, and what they say.
struct RecordContents {
  std::size_t columns = std::size(kRecordColumns);  // its header's
  std::vector<csv::Record> rows;                    // in the record's order
  std::vector<RecordedTube> tubes;                  // in the order they first appear
  std::string last_tube;                            // the tube of the last whole row, the one a session resumes after
  std::vector<long> torn;                           // the lines of rows cut short, as by a crash, which count nowhere
  long readings = 0;                                // the readings standing, in every tube

  const RecordedTube* find(std::string_view id) const;
};

// Reads the rest of a record from `reader`, whose header, of `columns`
// columns, it was. A withdrawal takes back the latest reading of its tube
// and number before it. A row cut short (no line end, or fewer fields than
// the header) was torn by a crash before it was ever shown: it is no
// reading, no withdrawal and no tube to go on after, and is kept apart in
// `torn`.
RecordContents read_record(csv::Reader& reader, std::size_t columns);

// What a resumed record says of a torn row: "rec.csv:7: the row was cut
// short, as by a crash, before it was shown: it is left out".
std::string torn_notice(std::string_view name, long line);

// The verdict on a row of a record: its reading, anvil and od, judged
// against `limits` where given, or else against its own min_wall,
// max_wall and max_variation, with the uncertainty and the rule of
// `judged_with` (the run's own, not the record's, whose u, U and decision
// columns tell what the session that kept it showed). Numbers in a fault
// are shown in `form`. `lengths` and `used` are what it was judged with.
Verdict judge_recorded(const csv::Record& row, std::size_t columns, const std::optional<Limits>& limits,
                       NumberForm form, const Limits& judged_with, Tube& lengths, Limits& used);

}  // namespace tubewall
