// The register of gauges as the program holds it, for --list-gauges:
// aligned text for a person, or CSV with the register's columns and the
// state of each gauge's calibration after them.
#pragma once

#include <cstdio>

#include "judging/gauges.hpp"

namespace tubewall {

// Writes every gauge of `gauges` on `out`, a row a gauge, with its state
// on `today`; true when it was all written.
bool write_gauges(const GaugeRegister& gauges, Day today, bool csv, std::FILE* out);

}  // namespace tubewall
