// The capability of a lot and its control charts: what a customer's quality
// department asks of a process beyond "every tube in tolerance". Each tube
// is a rational subgroup of the lot's walls. The formulas are those of
// ISO 22514-2 (process performance and capability indices) and of the AIAG
// SPC manual (the charts, their constants, and the sizes a study needs).
// Everything here computes; nothing writes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "judging/judging.hpp"

namespace tubewall {

// ---------------------------------------------------------------- constants

// The constants of the charts for subgroups of n readings.
struct ChartConstants {
  long n;
  double d2;  // the mean range of n normal readings, in sigmas
  double c4;  // the mean standard deviation (n - 1) of n normal readings, in sigmas
  double a2;  // X-bar limits: X-double-bar +- A2 R-bar
  double d3;  // R chart: lower limit D3 R-bar
  double d4;  // R chart: upper limit D4 R-bar
};

// The constants for n = 2 to 10, in order of n.
std::span<const ChartConstants> chart_constants() noexcept;

// The constants for subgroups of `n`, or null outside 2 to 10.
const ChartConstants* chart_constants(long n) noexcept;

// c4 for any n of 2 or more: the table's, and past it its closed form
// sqrt(2 / (n - 1)) Gamma(n / 2) / Gamma((n - 1) / 2).
double c4_of(long n) noexcept;

// The standard normal distribution's lower tail, P(Z <= z).
double normal_below(double z) noexcept;

// The density of a normal distribution of `mean` and `sd` at `x`: the curve
// fitted to a histogram.
double normal_density(double x, double mean, double sd) noexcept;

// ---------------------------------------------------------------- a lot's walls

// One tube of a lot: the figures of its computed walls.
struct Subgroup {
  std::string tube;  // its tube field; empty without one
  long size = 0;     // the walls computed
  long faults = 0;   // its readings that were not
  double mean = 0;
  double range = 0;  // largest - smallest wall
  double sd = 0;     // the standard deviation, n - 1; 0 for one wall

  // Whether every reading of the tube gave a wall: only such a tube is a
  // point of the charts, since a part of a tube is no subgroup of its size.
  bool whole() const noexcept { return faults == 0 && size > 0; }
};

// The subgroup of the walls `walls` of tube `tube`, with `faults` readings
// that gave none.
Subgroup subgroup_of(std::string tube, std::span<const double> walls, long faults);

// Everything of a lot that its figures need: its walls in the order read,
// its tubes, and the limits its readings were judged against.
struct LotSample {
  std::string name;    // the lot field
  bool named = false;  // the rows have a lot column; else the lot is the whole run
  std::vector<double> walls;
  std::vector<Subgroup> subgroups;
  Limits limits;               // its first reading's
  bool limits_differ = false;  // some reading had other limits than the first
  long faults = 0;             // readings that gave no wall
};

// ---------------------------------------------------------------- its figures

// A capability index: absent where the limits give it no meaning (Cpu
// with a minimum wall only), else a value, or none where the data do not
// define it (the family's reason says why).
struct Index {
  bool exists = false;
  std::optional<double> value;
};

// How the within-tube sigma was estimated.
enum class SigmaMethod {
  kNone,         // it could not be
  kRange,        // R-bar / d2, equal tubes of 2 to 10 walls
  kDeviation,    // s-bar / c4, tubes larger or unequal
  kMovingRange,  // MR-bar / 1.128 of the tube means, one wall a tube
};

// The words of a method: "R-bar / d2".
const char* method_words(SigmaMethod method) noexcept;

// The indices against the limits for one estimate of sigma: Pp and its
// kin for the overall deviation, Cp and its kin for the within-tube one.
struct Indices {
  Index both;       // Cp, Pp: (max - min) / 6 sigma
  Index worst;      // Cpk, Ppk: the smaller of the two below
  Index lower;      // Cpl, Ppl: (mean - min) / 3 sigma
  Index upper;      // Cpu, Ppu: (max - mean) / 3 sigma
  std::string why;  // empty, or why the indices that exist have no value
};

// Which chart the tubes make.
enum class ChartKind {
  kNone,           // no tube, or none whole
  kMeanRange,      // X-bar and R: equal tubes of 2 to 10 walls
  kMeanDeviation,  // X-bar and s: larger or unequal tubes
  kIndividuals,    // I and MR: one wall a tube
};

// The words of a chart: "X-bar and R"; and of its two halves: "X-bar", "R".
const char* chart_words(ChartKind kind) noexcept;
const char* location_words(ChartKind kind) noexcept;
const char* spread_words(ChartKind kind) noexcept;

// The centre lines and control limits for the tubes of one size. A lower
// limit below 0 for a spread is 0, as a spread cannot be less.
struct ControlLimits {
  long size = 0;  // walls a tube; 1 for I-MR
  double centre = 0, lower = 0, upper = 0;
  double spread_centre = 0, spread_lower = 0, spread_upper = 0;
};

// A point of the charts: one whole tube.
struct ChartPoint {
  std::size_t subgroup = 0;      // its place in the lot's subgroups
  std::size_t limits = 0;        // its place in the chart's limits
  double location = 0;           // its mean (or its one wall)
  std::optional<double> spread;  // R, s or MR; none for the first of I-MR
  // -1 below the lower control limit, +1 above the upper, 0 within: the
  // first of the Western Electric rules, a point beyond 3 sigma.
  int location_beyond = 0;
  int spread_beyond = 0;
};

// A histogram of the walls: `counts` bins of `width` from `start`, the last
// bin closed at its top so that the largest wall is in it.
struct Histogram {
  double start = 0, width = 0;
  std::vector<long> counts;
};

// The figures of a lot, computed once for every output to show.
struct LotFigures {
  long readings = 0;  // walls computed
  long faults = 0;    // readings left out, that gave none
  long tubes = 0;
  long smallest_size = 0, largest_size = 0;  // walls of the tubes
  double mean = 0, smallest = 0, largest = 0;
  std::optional<double> min, max;  // the limits, where the lot has one set
  std::optional<double> sd;        // overall, n - 1; none for fewer than 2 walls

  Indices performance;  // Pp, Ppk, Ppl, Ppu
  SigmaMethod method = SigmaMethod::kNone;
  std::optional<double> sigma_within;
  Indices capability;  // Cp, Cpk, Cpl, Cpu

  // The expected share outside each limit, in parts per million, under the
  // normal distribution of the mean and the overall deviation.
  std::optional<double> ppm_below, ppm_above;
  // A lower 95 % confidence bound of Cpk, or of Cpl or Cpu where only one
  // exists, by Bissell's approximation.
  std::optional<double> worst_lower_95;

  // Empty, or why the study is too small for the indices to be trusted.
  std::string warning;

  ChartKind chart = ChartKind::kNone;  // none where no sigma could be estimated
  std::vector<ControlLimits> limits;   // one a size of tube, by size
  std::vector<ChartPoint> points;
  std::vector<std::size_t> unplotted;  // the subgroups that are no point: a reading gave no wall

  Histogram histogram;
};

// The lot's figures. The overall deviation and Pp take every wall; the
// within-tube sigma, Cp and the charts take the whole tubes, and Cp their
// grand mean. None of this changes a verdict.
LotFigures lot_figures(const LotSample& sample);

// The constants of the one-sided normal quantile and of Bissell's bound.
inline constexpr double kZ95 = 1.6448536269514722;  // P(Z <= kZ95) = 0.95
// The AIAG manual's least study: 100 readings in 20 or more subgroups.
inline constexpr long kLeastReadings = 100;
inline constexpr long kLeastTubes = 20;

}  // namespace tubewall
