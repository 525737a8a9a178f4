// JSON Lines, a line assembled and handed to the stream in one write.
#include "writers/json_writer.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "formats/json.hpp"
#include "judging/standards.hpp"
#include "writers/lot_writers.hpp"

namespace tubewall {

namespace {

// Appends `"key":`, after a comma where the object holds members already.
void key(std::string& line, std::string_view name) {
  if (line.back() != '{') line += ',';
  json::append_string(line, name);
  line += ':';
}

void number(std::string& line, std::string_view name, std::optional<double> value, int decimals) {
  key(line, name);
  json::append_number(line, value, decimals);
}

void string(std::string& line, std::string_view name, std::string_view value) {
  key(line, name);
  json::append_string(line, value);
}

// "status":"...", and "error":"..." with an error's reason.
void status(std::string& line, Status s, const std::string& fault) {
  string(line, "status", status_word(s));
  if (has(s, Status::kError)) string(line, "error", fault);
}

void rule(std::string& line, const Limits& limits) {
  if (limits.rule != nullptr) string(line, "rule", rule_words(*limits.rule));
}

}  // namespace

void JsonWriter::start(const Start& e) {
  origin_ = e.origin;
  tube_column_ = e.tube_column;
  by_rule_ = e.by_rule;
  if (origin_ == Origin::kRows) {
    // Every column but the two that have keys of their own.
    bool tube = false, reading = false;
    const std::vector<csv::Field>& header = e.header->fields;
    for (std::size_t i = 0; i < header.size(); ++i) {
      const std::string& name = header[i].text;
      bool& own = name == "tube" ? tube : reading;
      if ((name == "tube" || name == "reading") && !own) {
        own = true;
        continue;
      }
      const bool seen = std::any_of(fields_.begin(), fields_.end(), [&](const auto& f) { return f.second == name; });
      if (!seen) fields_.emplace_back(i, name);
    }
  }
  if (origin_ != Origin::kWindow) return;
  const Window& w = *e.window;
  line_.clear();
  line_ += '{';
  number(line_, "min_wall", w.min_wall, decimals_);
  number(line_, "max_wall", w.max_wall, decimals_);
  number(line_, "min_reading", w.min_reading, decimals_);
  number(line_, "max_reading", w.max_reading, decimals_);
  rule(line_, e.limits);
  line_ += "}\n";
  put(line_);
}

void JsonWriter::reading(const Reading& e) {
  const Verdict& v = e.verdict;
  const auto computed = [&](double value) { return v.computed() ? std::optional(value) : std::nullopt; };
  line_.clear();
  line_ += '{';
  if (origin_ == Origin::kRows) {
    if (tube_column_) string(line_, "tube", e.tube);
    key(line_, "line");
    line_ += std::to_string(e.line);
  }
  number(line_, "reading", v.read ? std::optional(v.reading) : std::nullopt, decimals_);
  number(line_, "wall", computed(v.wall.thickness), decimals_);
  number(line_, "inside_diameter", computed(v.wall.inside_diameter), decimals_);
  status(line_, v.status, v.fault);
  if (by_rule_) {
    number(line_, "min_wall", e.limits.min, decimals_);
    number(line_, "max_wall", e.limits.max, decimals_);
  }
  if (origin_ == Origin::kRows) {
    key(line_, "fields");
    line_ += '{';
    const std::vector<csv::Field>& row = e.row->fields;
    for (const auto& [column, name] : fields_)
      if (column < row.size()) string(line_, name, row[column].text);
    line_ += '}';
  }
  line_ += "}\n";
  put(line_);
}

void JsonSummaryWriter::tube(const TubeClosed& e) {
  const TubeFigures& f = e.figures;
  const auto figure = [&](double value) { return f.any() ? std::optional(value) : std::nullopt; };
  std::string line = "{";
  key(line, "tube");
  if (named_)
    json::append_string(line, e.id);
  else
    line += "null";
  key(line, "readings");
  line += std::to_string(f.readings());
  number(line, "mean_wall", figure(f.mean()), decimals_);
  number(line, "min_wall", figure(f.smallest()), decimals_);
  number(line, "max_wall", figure(f.largest()), decimals_);
  number(line, "variation", figure(f.variation()), decimals_);
  number(line, "variation_percent", f.variation_percent(), decimals_);
  number(line, "inside_diameter", figure(f.inside_diameter()), decimals_);
  status(line, e.verdict.status, e.verdict.fault);
  rule(line, e.limits);
  line += "}\n";
  put(line);
}

void JsonSummaryWriter::lot(const LotClosed& e) { put(lot_json(e, decimals_)); }

}  // namespace tubewall
