// The source of a CSV file: a header that names the columns, one of them
// reading, then a row a reading. A tube is a run of consecutive rows with
// the same tube field.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "events/events.hpp"
#include "judging/gauges.hpp"
#include "judging/judging.hpp"
#include "judging/standards.hpp"

namespace tubewall {

struct RowSettings {
  std::string path;                      // "-" for `in`
  std::optional<double> anvil;           // for rows without an anvil field
  std::optional<double> outside;         // for rows without an od field
  WallLimits limits;                     // each row's, by its OD
  char mark = '.';                       // the decimal mark of the numbers in faults
  int decimals = -1;                     // of the bounds in faults; -1 for ten significant digits
  std::optional<char> separator;         // ',', ';' or '\t'; none: told from the header
  char decimal = '.';                    // the decimal mark of a file not separated by ','
  AnvilShape shape = AnvilShape::kFlat;  // of every row's anvil
  Trace trace;                           // who measured what with which gauge
  // The inputs after the first, read after it as one day: records all, or
  // files of the same columns.
  std::vector<std::string> more_paths;
  // Of records, only the rows of this gauge, taken from `since` to `until`
  // (local dates, both included).
  std::optional<std::string> gauge;
  std::optional<Day> since, until;
};

// Reports every row of the file to `to`, in order, each with its verdict;
// no fault in a row stops the rows after it. Without a separator given, it
// is the one of ',', ';' and tab under which the header has a reading
// column. Numbers of a file separated by ',' are read with '.'; of one
// separated by ';' or tab, with `decimal`. A file that cannot be opened,
// or a header that is missing, malformed or without a reading column, is
// an End alone with its failure; a read error after the header ends the run
// after the rows before it, with its failure.
void read_rows(const RowSettings& settings, std::FILE* in, Writer& to);

}  // namespace tubewall
