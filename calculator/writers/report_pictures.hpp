// The report's pictures, as inline SVG: a tube's section with each
// reading's wall at its angle, the bar of a tube's walls against its limits
// in the overview, and the mark of each status, a colour and a shape, so
// that a print in black and white keeps it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "judging/judging.hpp"
#include "writers/report_writer.hpp"
#include "writers/text_writer.hpp"

namespace tubewall {

// The mark of a status: a reading's, or a tube's.
enum class Mark { kOk, kBelow, kAbove, kVariation, kError, kInconclusive };

// The mark that shows `status`: an error first, then the first limit failed.
Mark mark_of(Status status) noexcept;

// A small picture of the mark alone, to stand before a status in a table.
std::string mark_icon(Mark mark);

// How a section draws the walls. The wall is small beside the OD, so the
// ring of `ring` (the nominal wall) is drawn at a width that reads well,
// and each wall's deviation from it magnified by `factor`, a round number.
struct WallScale {
  double per_unit = 1;  // the picture's units per length unit of the OD
  double ring = 0;      // the wall that the ring stands for
  double ring_width = 0;
  double factor = 1;

  // How far from the centre a wall of `wall` puts the bore: a thinner wall
  // further out. Kept inside the outer circle.
  double radius(double wall) const noexcept;
};

// The scale of a section whose outer circle is the OD `outside`, for the
// walls `walls` (the readings' and the limits') around `ring`: the
// greatest round factor that keeps every wall in the picture.
WallScale wall_scale(double outside, double ring, const std::vector<double>& walls) noexcept;

// What a section's picture shows.
struct Section {
  std::string name;                            // "tube A", in its title
  const std::vector<ReportReading>* readings;  // in their order
  std::optional<double> outside;               // none where no wall was computed
  double ring = 0;                             // the wall the dashed ring is drawn at
  std::string ring_words;                      // what that wall is: "the nominal wall"
  Limits limits;
  const TextNumbers* numbers;
  // Under a rule that uses U: the width of the guard bands inside the
  // limits, the largest U of the tube's walls, so that no wall judged
  // inconclusive is drawn outside them.
  std::optional<double> guard;
};

// The section as an <svg> element, with its <title> and <desc>, and a
// <title> for each reading drawn: its number in the tube, its reading, its
// wall and its status.
std::string section_picture(const Section& section);

// The overview's bar of a tube: its smallest to largest wall, a tick at its
// mean, on the band of its limits, which fills the middle half of the bar
// when it has both.
std::string walls_bar(const TubeFigures& figures, const Limits& limits, const TextNumbers& numbers);

}  // namespace tubewall
