// The headers that read as a session's record: each release's columns,
// with and without the uncertainty's and the source column, and no other.
#include "sources/record.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tubewall {
namespace {

// Splits at every comma and knows no quoting, so a header given here must not hold a quoted comma.
// An empty text gives one empty field, not none.
csv::Record header_of(const std::string& text) {
  csv::Record r;
  std::size_t from = 0;
  for (std::size_t comma; (comma = text.find(',', from)) != std::string::npos; from = comma + 1)
    r.fields.push_back({text.substr(from, comma - from)});
  // The last name has no comma after it, so the loop leaves it for this line.
  r.fields.push_back({text.substr(from)});
  return r;
}

TEST(Record, HeadersOfEachRelease) {
  const std::string first =
      "time,tube,reading_number,angle,reading,anvil,od,wall,inside_diameter,min_wall,max_wall,status";
  // 12 columns and 8 more make 20; the three of the judged header make 23.
  const std::string traced = first + ",max_variation,anvil_shape,gauge,operator,order,heat,lot,calibration";
  const std::string judged = traced + ",u,U,decision";
  struct Case {
    std::string header;
    bool record;
  };
  // Some refused headers are as long as accepted ones, so a count alone cannot pass: traced with
  // "source,u,U" has 23 columns, as judged has.
  const Case cases[] = {
      {first, true},
      {first + ",max_variation", true},
      {traced, true},
      {judged, true},
      {traced + ",source", true},
      {judged + ",source", true},
      {traced + ",u", false},
      {traced + ",sauce", false},
      {judged + ",sauce", false},
      {traced + ",source,u,U", false},
      {judged + ",source,extra", false},
      {"reading", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(is_record_header(header_of(c.header)), c.record);
  }
  // Only the number of columns is passed: 21 puts the source at index 20, counted from zero.
  EXPECT_EQ(source_column(header_of(traced + ",source").fields.size()), 20u);
  EXPECT_EQ(source_column(header_of(judged + ",source").fields.size()), 23u);
  // Zero stands for no source column; index 0 is the time's.
  EXPECT_EQ(source_column(header_of(judged).fields.size()), 0u);
}

}  // namespace
}  // namespace tubewall
