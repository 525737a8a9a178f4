// The listing of the rules.
#include "writers/rule_list.hpp"

#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "formats/csv.hpp"
#include "writers/stream_writer.hpp"

namespace tubewall {

namespace {

constexpr std::size_t kTextColumns = 6;

// A row of the listing in text: name, od, wall, rule, basis, note, the
// conditions as the table writes them.
std::array<std::string, kTextColumns> text_row(const Rule& r) {
  return {r.name, r.fields[1], r.fields[2], tolerance_words(r), r.fields[6], r.note};
}

void write_text(const RuleTable& table, std::FILE* out) {
  std::vector<std::array<std::string, kTextColumns>> rows = {{"name", "od", "wall", "rule", "basis", "note"}};
  for (const Rule& r : table.rules()) rows.push_back(text_row(r));
  const std::string text = aligned(rows);
  std::fwrite(text.data(), 1, text.size(), out);
}

void write_csv(const RuleTable& table, std::FILE* out) {
  std::string record;
  const auto write = [&](const auto& fields) {
    record.clear();
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      if (i > 0) record += ',';
      csv::append_field(record, fields[i]);
    }
    record += csv::kLineEnd;
    std::fwrite(record.data(), 1, record.size(), out);
  };
  write(kRuleColumns);
  for (const Rule& r : table.rules()) write(r.fields);
}

}  // namespace

bool write_rules(const RuleTable& table, bool csv, std::FILE* out) {
  if (csv)
    write_csv(table, out);
  else
    write_text(table, out);
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}

}  // namespace tubewall
