// The listing of the register of gauges.
#include "writers/gauge_list.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "formats/csv.hpp"
#include "formats/lengths.hpp"
#include "writers/stream_writer.hpp"

namespace tubewall {

namespace {

// Prints the gauge register as an aligned text table or as CSV. write_gauges picks the form; both
// writers walk the register in its own order and work out each gauge's calibration state for the
// given day. They leave write errors to the stream, which write_gauges checks once at the end.
constexpr std::size_t kTextColumns = 6;

std::string diameter_of(const Gauge& g) { return g.anvil_diameter ? shown(*g.anvil_diameter) : std::string(); }

std::string state_of(const Gauge& g, Day today) {
  const Calibration state = calibration_on(g, today);
  std::string words = calibration_words(state);
  // The date is what a person acts on: when to send it, since when it lapsed.
  if (state == Calibration::kOverdue) words += " since " + day_text(g.due);
  if (state == Calibration::kDueSoon) words += ", on " + day_text(g.due);
  return words;
}

void write_text(const GaugeRegister& gauges, Day today, std::FILE* out) {
  std::vector<std::array<std::string, kTextColumns>> rows = {{"id", "anvil", "diameter", "calibrated", "due", "state"}};
  for (const Gauge& g : gauges.gauges())
    rows.push_back(
        {g.id, shape_name(g.shape), diameter_of(g), day_text(g.calibrated), day_text(g.due), state_of(g, today)});
  const std::string text = aligned(rows);
  std::fwrite(text.data(), 1, text.size(), out);
}

void write_csv(const GaugeRegister& gauges, Day today, std::FILE* out) {
  std::string record;
  const auto write = [&](const std::vector<std::string>& fields) {
    record.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) record += ',';
      csv::append_field(record, fields[i]);
    }
    record += csv::kLineEnd;
    std::fwrite(record.data(), 1, record.size(), out);
  };
  std::vector<std::string> header(std::begin(kGaugeColumns), std::end(kGaugeColumns));
  header.push_back("state");
  // The state is no column of kGaugeColumns, so its name is added here, last, to match the last
  // value of each row below.
  write(header);
  // A length that was not given becomes an empty field, so that the columns after it keep their
  // place.
  const auto length = [](const std::optional<double>& v) { return v ? shown(*v) : std::string(); };
  for (const Gauge& g : gauges.gauges())
    write({g.id, shape_name(g.shape), diameter_of(g), length(g.resolution), length(g.mpe), length(g.repeatability),
           day_text(g.calibrated), day_text(g.due), g.unit, calibration_words(calibration_on(g, today))});
}

}  // namespace

bool write_gauges(const GaugeRegister& gauges, Day today, bool csv, std::FILE* out) {
  if (csv)
    write_csv(gauges, today, out);
  else
    write_text(gauges, today, out);
  // Flushing brings out an error that shows only when the buffer is written, such as a full disk;
  // ferror catches one from an earlier write.
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}

}  // namespace tubewall
