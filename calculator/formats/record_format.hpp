// The columns of a session's record, which the record's writer writes and
// its reader reads: one list, so that the two cannot drift apart. A
// reading is a row; a reading taken back is a later row of its tube and
// number with the status kWithdrawn.
#pragma once

#include <cstddef>
#include <string_view>

namespace tubewall {

// Each name held in place, not pointed to: constant data, which the
// dynamic loader need not relocate when the program starts.
inline constexpr char kRecordColumns[][16] = {"time",
                                              "tube",
                                              "reading_number",
                                              "angle",
                                              "reading",
                                              "anvil",
                                              "od",
                                              "wall",
                                              "inside_diameter",
                                              "min_wall",
                                              "max_wall",
                                              "status",
                                              "max_variation",
                                              "anvil_shape",
                                              "gauge",
                                              "operator",
                                              "order",
                                              "heat",
                                              "lot",
                                              "calibration",
                                              "u",
                                              "U",
                                              "decision",
                                              "source"};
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
  kMaxVariation,
  kShape,     // flat, point or ball
  kGauge,     // the gauge's ID, or empty
  kOperator,  // who measured
  kOrder,     // the order, the heat and the lot measured
  kHeat,
  kLot,
  kCalibration,  // empty, or "overdue since DATE" for a gauge used past its due date
  // A record of a run with a wall's uncertainty only: what the session
  // showed of it, which a read-back judges anew.
  kU,
  kExpanded,
  kDecision,
  // "gauge" for a reading that the gauge's data line gave, "typed" for one
  // typed. A record without a wall's uncertainty has it straight after
  // kCalibration, in kU's place: see source_column.
  kSource,
};
}  // namespace record_column
// The columns of the records that the first releases wrote, without the
// variation limit; such a record is read, and resumed in its own columns.
inline constexpr std::size_t kFirstRecordColumns = 12;
// The columns of the records of the first 3.0.0 builds, with the variation
// limit but without the anvil's shape and who measured what with which
// gauge: their anvils were flat.
inline constexpr std::size_t kVariationRecordColumns = 13;
// The columns of a record of a run without a wall's uncertainty, which
// has no u, U and decision to keep.
inline constexpr std::size_t kTracedRecordColumns = 20;
// The columns of the records of the builds before the source column, with
// and without a wall's uncertainty; such a record is read, and resumed in
// its own columns.
inline constexpr std::size_t kUnsourcedRecordColumns = 23;
// Where a record of `columns` columns has its source column: last, after
// the uncertainty's or after kCalibration; 0 for a record without one.
constexpr std::size_t source_column(std::size_t columns) noexcept {
  return columns == kTracedRecordColumns + 1 || columns == kUnsourcedRecordColumns + 1 ? columns - 1 : 0;
}
inline constexpr std::string_view kWithdrawn = "withdrawn";
// The calibration column of a reading taken with a gauge past its due
// date: this, and the date, "overdue since 2026-12-01".
inline constexpr std::string_view kOverdueSince = "overdue since ";

// Whether a column of this name, in a record or any input, holds numbers
// that the program knows: lengths, an angle, a wall's uncertainty. Every
// output gives such a number in its own form.
constexpr bool is_number_column(std::string_view name) noexcept {
  for (const std::string_view known : {"reading", "angle", "anvil", "od", "max_variation", "u", "U"})
    if (name == known) return true;
  return false;
}

}  // namespace tubewall
