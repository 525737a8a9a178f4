// A lot's capability and control charts, in four phases: the walls'
// overall figures, the within-tube sigma and its chart, the indices of
// each sigma, and the histogram.
#include "judging/capability.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tubewall {

namespace {

// ---------------------------------------------------------------- the table

// The constants as the AIAG SPC manual (2nd edition, appendix E) tables
// them, the same as ASTM E2587's: d2 and c4 from the distribution of the
// range and of s in normal samples, A2 = 3 / (d2 sqrt(n)), D3 and D4 =
// 1 -+ 3 d3 / d2, with D3 0 where that is negative. The indices are only as
// good as the tables' digits, which every statistics program shares.
constexpr ChartConstants kConstants[] = {
    {2, 1.128, 0.7979, 1.880, 0.000, 3.267},  //
    {3, 1.693, 0.8862, 1.023, 0.000, 2.574},  //
    {4, 2.059, 0.9213, 0.729, 0.000, 2.282},  //
    {5, 2.326, 0.9400, 0.577, 0.000, 2.114},  //
    {6, 2.534, 0.9515, 0.483, 0.000, 2.004},  //
    {7, 2.704, 0.9594, 0.419, 0.076, 1.924},  //
    {8, 2.847, 0.9650, 0.373, 0.136, 1.864},  //
    {9, 2.970, 0.9693, 0.337, 0.184, 1.816},  //
    {10, 3.078, 0.9727, 0.308, 0.223, 1.777},
};

double mean_of(std::span<const double> values) {
  double sum = 0;
  for (const double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

// The standard deviation (n - 1), in two passes so that walls of nearly one
// value lose no digits to a sum of squares; 0 for fewer than two. Walls all
// of one value are 0 exactly: their mean may be a unit in the last place
// off, whose squares would pass for a spread and an index of 1e15.
double sd_of(std::span<const double> values, double mean) {
  if (values.size() < 2) return 0;
  if (std::all_of(values.begin(), values.end(), [&](double v) { return v == values.front(); })) return 0;
  double squares = 0;
  for (const double v : values) squares += (v - mean) * (v - mean);
  return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

}  // namespace

std::span<const ChartConstants> chart_constants() noexcept { return kConstants; }

const ChartConstants* chart_constants(long n) noexcept {
  if (n < 2 || n > 10) return nullptr;
  return &kConstants[n - 2];
}

double c4_of(long n) noexcept {
  if (const ChartConstants* c = chart_constants(n)) return c->c4;
  const double m = static_cast<double>(n);
  return std::sqrt(2 / (m - 1)) * std::exp(std::lgamma(m / 2) - std::lgamma((m - 1) / 2));
}

double normal_below(double z) noexcept { return 0.5 * std::erfc(-z / std::numbers::sqrt2); }

double normal_density(double x, double mean, double sd) noexcept {
  const double z = (x - mean) / sd;
  return std::exp(-z * z / 2) / (sd * std::sqrt(2 * std::numbers::pi));
}

const char* method_words(SigmaMethod method) noexcept {
  switch (method) {
    case SigmaMethod::kRange: return "R-bar / d2";
    case SigmaMethod::kDeviation: return "s-bar / c4";
    case SigmaMethod::kMovingRange: return "MR-bar / 1.128";
    case SigmaMethod::kNone: break;
  }
  return "none";
}

const char* chart_words(ChartKind kind) noexcept {
  switch (kind) {
    case ChartKind::kMeanRange: return "X-bar and R";
    case ChartKind::kMeanDeviation: return "X-bar and s";
    case ChartKind::kIndividuals: return "I and MR";
    case ChartKind::kNone: break;
  }
  return "none";
}

const char* location_words(ChartKind kind) noexcept { return kind == ChartKind::kIndividuals ? "I" : "X-bar"; }

const char* spread_words(ChartKind kind) noexcept {
  return kind == ChartKind::kIndividuals ? "MR" : kind == ChartKind::kMeanDeviation ? "s" : "R";
}

Subgroup subgroup_of(std::string tube, std::span<const double> walls, long faults) {
  Subgroup g;
  g.tube = std::move(tube);
  g.size = static_cast<long>(walls.size());
  g.faults = faults;
  if (walls.empty()) return g;
  const auto [smallest, largest] = std::minmax_element(walls.begin(), walls.end());
  g.mean = mean_of(walls);
  g.range = *largest - *smallest;
  g.sd = sd_of(walls, g.mean);
  return g;
}

namespace {

// ---------------------------------------------------------------- the indices

// The indices of ISO 22514-2 for `mean` and `sigma` against the limits:
// (max - min) / 6 sigma, (mean - min) / 3 sigma, (max - mean) / 3 sigma
// and the smaller of the last two. Only those that the limits give exist;
// `why` is the reason they have no value, where there is one.
Indices indices_of(const LotFigures& f, double mean, std::optional<double> sigma, std::string why) {
  Indices x;
  x.both.exists = x.worst.exists = f.min && f.max;
  x.lower.exists = f.min.has_value();
  x.upper.exists = f.max.has_value();
  if (why.empty() && sigma && *sigma <= 0) why = "the walls do not spread: a sigma of 0 gives no index";
  if (!why.empty() || !sigma) {
    x.why = std::move(why);
    return x;
  }
  const double s = *sigma;
  if (f.min) x.lower.value = (mean - *f.min) / (3 * s);
  if (f.max) x.upper.value = (*f.max - mean) / (3 * s);
  if (f.min && f.max) {
    x.both.value = (*f.max - *f.min) / (6 * s);
    x.worst.value = std::min(*x.lower.value, *x.upper.value);
  }
  return x;
}

// ---------------------------------------------------------------- the charts

// The subgroups that make points, in order: the whole tubes.
std::vector<std::size_t> whole_tubes(const LotSample& s) {
  std::vector<std::size_t> whole;
  for (std::size_t i = 0; i < s.subgroups.size(); ++i)
    if (s.subgroups[i].whole()) whole.push_back(i);
  return whole;
}

// I and MR, one wall a tube: sigma is MR-bar / d2 of 2, the mean moving
// range of consecutive tubes; the limits are the AIAG manual's, X-bar +-
// 3 MR-bar / d2 and D4 MR-bar for the moving range.
void individuals(const LotSample& s, const std::vector<std::size_t>& whole, LotFigures& f, std::string& why) {
  if (whole.size() < 2) {
    why = "a moving range needs 2 tubes or more of one wall";
    return;
  }
  f.chart = ChartKind::kIndividuals;
  f.method = SigmaMethod::kMovingRange;
  double sum = 0, ranges = 0;
  for (std::size_t k = 0; k < whole.size(); ++k) {
    const double x = s.subgroups[whole[k]].mean;
    sum += x;
    ChartPoint p{whole[k], 0, x, std::nullopt, 0, 0};
    if (k > 0) {
      p.spread = std::fabs(x - s.subgroups[whole[k - 1]].mean);
      ranges += *p.spread;
    }
    f.points.push_back(p);
  }
  const ChartConstants& two = *chart_constants(2);
  const double centre = sum / static_cast<double>(whole.size());
  const double mr = ranges / static_cast<double>(whole.size() - 1);
  f.sigma_within = mr / two.d2;
  f.limits.push_back({1, centre, centre - 3 * *f.sigma_within, centre + 3 * *f.sigma_within, mr, 0, two.d4 * mr});
}

// X-bar and R, equal tubes of 2 to 10 walls: sigma is R-bar / d2, and the
// limits X-double-bar +- A2 R-bar, D3 R-bar and D4 R-bar.
void mean_range(const LotSample& s, const std::vector<std::size_t>& whole, LotFigures& f) {
  f.chart = ChartKind::kMeanRange;
  f.method = SigmaMethod::kRange;
  const ChartConstants& c = *chart_constants(s.subgroups[whole.front()].size);
  double means = 0, ranges = 0;
  for (const std::size_t i : whole) {
    means += s.subgroups[i].mean;
    ranges += s.subgroups[i].range;
    f.points.push_back({i, 0, s.subgroups[i].mean, s.subgroups[i].range, 0, 0});
  }
  const double centre = means / static_cast<double>(whole.size());
  const double r = ranges / static_cast<double>(whole.size());
  f.sigma_within = r / c.d2;
  f.limits.push_back({c.n, centre, centre - c.a2 * r, centre + c.a2 * r, r, c.d3 * r, c.d4 * r});
}

// X-bar and s, tubes of more than 10 walls or of unequal sizes: sigma is
// the mean of s / c4(n) over the tubes of 2 walls or more, which is
// s-bar / c4 for equal ones. Each size has its limits, as the AIAG manual
// draws them for unequal subgroups: X-double-bar +- 3 sigma / sqrt(n), and
// c4 sigma +- 3 sigma sqrt(1 - c4^2) for s. A tube of one wall is a point of
// the X-bar chart alone.
void mean_deviation(const LotSample& s, const std::vector<std::size_t>& whole, LotFigures& f, std::string& why) {
  double walls = 0, sum = 0, ratios = 0;
  long spread = 0;
  for (const std::size_t i : whole) {
    const Subgroup& g = s.subgroups[i];
    walls += static_cast<double>(g.size);
    sum += g.mean * static_cast<double>(g.size);
    if (g.size < 2) continue;
    ratios += g.sd / c4_of(g.size);
    ++spread;
  }
  if (spread == 0) {
    why = "no tube has 2 walls or more";
    return;
  }
  f.chart = ChartKind::kMeanDeviation;
  f.method = SigmaMethod::kDeviation;
  const double sigma = ratios / static_cast<double>(spread);
  const double centre = sum / walls;
  f.sigma_within = sigma;
  for (const std::size_t i : whole) {
    const Subgroup& g = s.subgroups[i];
    auto at = std::find_if(f.limits.begin(), f.limits.end(), [&](const ControlLimits& l) { return l.size == g.size; });
    if (at == f.limits.end()) {
      ControlLimits l{g.size, centre, 0, 0, 0, 0, 0};
      const double half = 3 * sigma / std::sqrt(static_cast<double>(g.size));
      l.lower = centre - half;
      l.upper = centre + half;
      if (g.size >= 2) {
        const double c = c4_of(g.size);
        l.spread_centre = c * sigma;
        l.spread_lower = std::max(0.0, (c - 3 * std::sqrt(1 - c * c)) * sigma);
        l.spread_upper = (c + 3 * std::sqrt(1 - c * c)) * sigma;
      }
      at = f.limits.insert(
          std::upper_bound(f.limits.begin(), f.limits.end(), l,
                           [](const ControlLimits& a, const ControlLimits& b) { return a.size < b.size; }),
          l);
    }
    f.points.push_back({i, 0, g.mean, g.size >= 2 ? std::optional(g.sd) : std::nullopt, 0, 0});
  }
}

// Each point's limits, and where it stands against them: beyond only when
// strictly outside, as a point on a limit is within 3 sigma.
void place_points(const LotSample& s, LotFigures& f) {
  for (ChartPoint& p : f.points) {
    const long size = s.subgroups[p.subgroup].size;
    for (std::size_t k = 0; k < f.limits.size(); ++k)
      if (f.limits[k].size == size || f.chart == ChartKind::kIndividuals) p.limits = k;
    const ControlLimits& l = f.limits[p.limits];
    p.location_beyond = p.location < l.lower ? -1 : p.location > l.upper ? 1 : 0;
    if (p.spread) p.spread_beyond = *p.spread < l.spread_lower ? -1 : *p.spread > l.spread_upper ? 1 : 0;
  }
}

// The histogram's bins: about the square root of the walls, from 5 to 25,
// over the walls' span; walls of one value make one bin.
Histogram histogram_of(const LotSample& s, const LotFigures& f) {
  Histogram h;
  if (s.walls.empty()) return h;
  h.start = f.smallest;
  const double span = f.largest - f.smallest;
  const long bins =
      span > 0 ? std::clamp(static_cast<long>(std::ceil(std::sqrt(static_cast<double>(f.readings)))), 5L, 25L) : 1;
  h.width = span / static_cast<double>(bins);
  h.counts.assign(static_cast<std::size_t>(bins), 0);
  for (const double w : s.walls) {
    const double at = h.width > 0 ? std::floor((w - h.start) / h.width) : 0;
    ++h.counts[static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(bins - 1)))];
  }
  return h;
}

}  // namespace

LotFigures lot_figures(const LotSample& s) {
  LotFigures f;
  // The walls, all of them.
  f.readings = static_cast<long>(s.walls.size());
  f.faults = s.faults;
  f.tubes = static_cast<long>(s.subgroups.size());
  if (!s.walls.empty()) {
    const auto [smallest, largest] = std::minmax_element(s.walls.begin(), s.walls.end());
    f.smallest = *smallest;
    f.largest = *largest;
    f.mean = mean_of(s.walls);
  }
  if (s.walls.size() >= 2) f.sd = sd_of(s.walls, f.mean);
  if (!s.limits_differ) {
    f.min = s.limits.min;
    f.max = s.limits.max;
  }
  std::string limits_why;
  if (s.limits_differ)
    limits_why = "the lot's readings were judged against different limits";
  else if (!f.min && !f.max)
    limits_why = "the lot has no wall limits";

  // The overall performance: every wall, the deviation n - 1.
  std::string overall_why = limits_why;
  if (overall_why.empty() && !f.sd) overall_why = "fewer than 2 walls were computed";
  f.performance = indices_of(f, f.mean, f.sd, overall_why);

  // The within-tube sigma, by the sizes of the whole tubes, and the chart.
  const std::vector<std::size_t> whole = whole_tubes(s);
  for (std::size_t i = 0; i < s.subgroups.size(); ++i)
    if (!s.subgroups[i].whole()) f.unplotted.push_back(i);
  std::string within_why;
  double grand = 0, walls = 0;
  if (whole.empty()) {
    within_why = "no tube has every wall computed";
  } else {
    const auto [small, large] = std::minmax_element(whole.begin(), whole.end(), [&](std::size_t a, std::size_t b) {
      return s.subgroups[a].size < s.subgroups[b].size;
    });
    f.smallest_size = s.subgroups[*small].size;
    f.largest_size = s.subgroups[*large].size;
    for (const std::size_t i : whole) {
      grand += s.subgroups[i].mean * static_cast<double>(s.subgroups[i].size);
      walls += static_cast<double>(s.subgroups[i].size);
    }
    grand /= walls;
    if (f.largest_size == 1)
      individuals(s, whole, f, within_why);
    else if (f.smallest_size == f.largest_size && f.largest_size <= 10)
      mean_range(s, whole, f);
    else
      mean_deviation(s, whole, f, within_why);
    place_points(s, f);
  }
  f.capability = indices_of(f, grand, f.sigma_within, limits_why.empty() ? within_why : limits_why);

  // The expected shares outside, of the normal distribution of every wall.
  if (f.sd && *f.sd > 0 && limits_why.empty()) {
    if (f.min) f.ppm_below = 1e6 * normal_below((*f.min - f.mean) / *f.sd);
    if (f.max) f.ppm_above = 1e6 * normal_below((f.mean - *f.max) / *f.sd);
  }

  // Bissell's approximate lower bound of Cpk, for the walls of the whole
  // tubes: Cpk - z(0.95) sqrt(1 / 9N + Cpk^2 / 2(N - 1)).
  const Indices& c = f.capability;
  const Index& worst = c.worst.exists ? c.worst : c.lower.exists ? c.lower : c.upper;
  if (worst.value && walls >= 2) {
    const double k = *worst.value;
    f.worst_lower_95 = k - kZ95 * std::sqrt(1 / (9 * walls) + k * k / (2 * (walls - 1)));
  }

  // The AIAG manual's least study.
  const long tubes = static_cast<long>(whole.size());
  if (f.readings < kLeastReadings || tubes < kLeastTubes) {
    f.warning = "a study of " + std::to_string(f.readings) + (f.readings == 1 ? " reading" : " readings") + " in " +
                std::to_string(tubes) + (tubes == 1 ? " tube" : " tubes") +
                " is too small to trust the indices: the AIAG manual asks for 100 readings or more in 20 tubes or "
                "more";
  }
  f.histogram = histogram_of(s, f);
  return f;
}

}  // namespace tubewall
