// The report's section of a lot: a histogram of its walls with the limits
// and the fitted normal curve, its two control charts, and its figures in
// a table, worded as the text's lines. Each picture is an inline SVG with
// a <title> and a <desc>.
#pragma once

#include <string>

#include "events/events.hpp"
#include "writers/text_writer.hpp"

namespace tubewall {

// The section of the `number`th lot of the run, as XHTML.
std::string lot_section(const LotClosed& lot, const TextNumbers& numbers, long number);

}  // namespace tubewall
