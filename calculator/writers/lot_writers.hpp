// A lot's figures in each output: a block of text a figure a line, a CSV
// record of the capability columns, and a JSON Lines object under "lot".
// Each shows the figures that judging computed; none computes one.
#pragma once

#include <cstdio>
#include <string>

#include "events/events.hpp"
#include "writers/csv_writer.hpp"
#include "writers/stream_writer.hpp"
#include "writers/text_writer.hpp"

namespace tubewall {

// Capability indices are shown at 3 decimals, the parts per million at 2,
// whatever the decimals of the lengths: an index is no length, and 1.33
// against 1.329 is a customer's decision.
inline constexpr int kIndexDecimals = 3;
inline constexpr int kPpmDecimals = 2;

// The name of the lot's tube `index` in lists: its ID, or "#n", its place
// in the lot from 1, where it has none.
std::string lot_tube_name(const LotSample& sample, std::size_t index);

// The lot as text, a line a figure ("Cpk = 1.412"), "Lot = NAME" first.
std::string lot_text(const TextNumbers& numbers, const LotClosed& lot);

// The lot as one JSON Lines line, {"lot":{...}}, with its "\n".
std::string lot_json(const LotClosed& lot, int decimals);

// The CSV of the lots alone, for --capability --csv: a header of the
// capability columns, then a record a lot. A CSV file holds one table, so
// the readings' records are not written with it.
class CsvLotWriter final : public StreamWriter {
 public:
  CsvLotWriter(std::FILE* out, std::string what, CsvForm form) : StreamWriter(out, std::move(what)), form_(form) {}

  void start(const Start& e) override;
  void lot(const LotClosed& e) override;

 private:
  CsvForm form_;
};

}  // namespace tubewall
