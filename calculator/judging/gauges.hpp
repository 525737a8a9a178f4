// The laboratory's register of gauges: for each micrometer its anvil, the
// figures of its uncertainty, and when it was calibrated and is next due,
// read from CSV with the columns
//   id,anvil,anvil_diameter,resolution,mpe,repeatability,calibrated,due,unit
//   id              the gauge's name, unique in the register;
//   anvil           flat, point or ball: how the anvil meets the bore;
//   anvil_diameter  the flat anvil's or the ball's diameter, 0 or more;
//                   empty for a point anvil, whose wall is the reading;
//   resolution, mpe, repeatability
//                   lengths of 0 or more, or empty where not known;
//   calibrated, due ISO 8601 dates, YYYY-MM-DD, the first not after the
//                   second;
//   unit            the unit of its lengths, or empty.
// The separator is told from the header, as that of an input's rows is,
// and so is the decimal mark: '.' in a register separated by ',', and in
// one separated by ';' or tab the mark that the run reads numbers with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/wall.hpp"

namespace tubewall {

// A day of the civil calendar, as the number of days since 1970-01-01, so
// that days compare and subtract as numbers.
using Day = std::int64_t;

// "2026-11-02"; nothing for any other text, a day that the month does not
// have among them.
std::optional<Day> parse_day(std::string_view text) noexcept;
// The day as parse_day() reads it.
std::string day_text(Day day);

struct Gauge {
  std::string id;
  AnvilShape shape = AnvilShape::kFlat;
  std::optional<double> anvil_diameter;  // none only for a point anvil
  std::optional<double> resolution, mpe, repeatability;
  Day calibrated = 0, due = 0;
  std::string unit;
  long line = 0;  // where in the register it stands
};

// A gauge's state on a day: the calibration holds on its due day and
// lapses the day after.
enum class Calibration { kInCalibration, kDueSoon, kOverdue };
inline constexpr Day kDueSoonDays = 30;  // "due soon": due within this many days
Calibration calibration_on(const Gauge& gauge, Day today) noexcept;
// "in calibration", "due within 30 days", "overdue".
const char* calibration_words(Calibration state) noexcept;

// Each name held in place, not pointed to: constant data, which the
// dynamic loader need not relocate when the program starts.
inline constexpr char kGaugeColumns[][16] = {
    "id", "anvil", "anvil_diameter", "resolution", "mpe", "repeatability", "calibrated", "due", "unit"};

inline constexpr std::string_view kGaugeColumnsText =
    "id,anvil,anvil_diameter,resolution,mpe,repeatability,calibrated,due,unit";

class GaugeRegister {
 public:
  // Reads the register from `text`, as read from `source` (a file's name,
  // for messages), with its separator told from its header, and `decimal`
  // the decimal mark of a register not separated by ','. Returns an empty
  // text, or "SOURCE:LINE: reason" for the first fault.
  std::string read(std::string_view text, const std::string& source, char decimal = '.');
  // The same, from a file, with what went wrong in `fault`.
  enum class Loaded { kRead, kCannotRead, kMalformed };
  Loaded read_file(const std::string& path, std::string& fault, char decimal = '.');

  const std::vector<Gauge>& gauges() const noexcept { return gauges_; }
  // The gauge of `id`, matched exactly; none when no gauge has it.
  const Gauge* find(std::string_view id) const noexcept;
  // The IDs closest to `id` first, as many as `count`.
  std::vector<std::string> closest(std::string_view id, std::size_t count) const;

 private:
  std::vector<Gauge> gauges_;
};

}  // namespace tubewall
