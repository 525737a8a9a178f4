// A lot's capability and charts: the figures of a day's file against a
// script of their own in every output, the chart constants against the
// distributions they come from, and the lots that the formulas must not
// take at their word.
#include "judging/capability.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "formats/csv.hpp"
#include "options.hpp"
#include "run.hpp"
#include "streams.hpp"

#ifndef TUBEWALL_CAPABILITY_DAY
#error "the build names the day of 25 tubes of 4 readings in TUBEWALL_CAPABILITY_DAY"
#endif

namespace tubewall {
namespace {

// ---------------------------------------------------------------- a day's file

std::string file_text(const char* path) {
  std::stringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

// The program's output for the day's file with its limits of 2 +- 10 %.
struct Ran {
  int status;
  std::string out;
};

Options day_options() {
  Options o;
  o.anvil = 6.35;
  o.outside = 50;
  o.min_wall = 1.8;
  o.max_wall = 2.2;
  o.input = "-";
  o.capability = true;
  return o;
}

Ran run_lot(const Options& o, const std::string& input) {
  testing_streams::InputFile in(input);
  testing_streams::OutputFile out, err;
  const int status = run_batch(o, in.get(), out.get(), err.get());
  return {status, out.text()};
}

Ran run_day(bool csv, bool json, const std::string& input = file_text(TUBEWALL_CAPABILITY_DAY)) {
  Options o = day_options();
  o.csv = csv;
  o.json = json;
  return run_lot(o, input);
}

// The record of a lot in CSV, by column.
std::map<std::string, std::string> csv_record(const std::string& out) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = out.find(csv::kLineEnd, at)) != std::string::npos;
       at = end + csv::kLineEnd.size())
    lines.push_back(out.substr(at, end - at));
  std::map<std::string, std::string> record;
  if (lines.size() != 2) return record;
  std::istringstream titles(lines[0]), values(lines[1]);
  for (std::string title, value; std::getline(titles, title, ',') && std::getline(values, value, ',');)
    record[title] = value;
  return record;
}

// What tests/capability/lot_figures.py prints for the day, with Python's
// statistics module and the walls from the anvil's geometry:
//   python3 lot_figures.py day.csv 6.35 50 1.8 2.2
// Each figure by its CSV column, its JSON key, and its line in the text
// where it has one of its own.
struct Expected {
  const char* column;
  const char* key;
  const char* line;  // null: on the line of the row before
  const char* text;  // the line's value
  const char* value;
};
constexpr Expected kDay[] = {
    {"readings", "readings", "Walls computed", "100", "100"},
    {"tubes", "tubes", "Tubes", "25", "25"},
    {"mean_wall", "mean_wall", "Mean wall", "2.0060", "2.0060"},
    {"smallest_wall", "smallest_wall", "Smallest wall", "1.8889", "1.8889"},
    {"largest_wall", "largest_wall", "Largest wall", "2.1226", "2.1226"},
    {"sd", "sd", "Standard deviation (overall, n - 1)", "0.0499", "0.0499"},
    {"pp", "pp", "Pp", "1.337", "1.337"},
    {"ppk", "ppk", "Ppk", "1.297", "1.297"},
    {"ppl", "ppl", "Ppl", "1.377", "1.377"},
    {"ppu", "ppu", "Ppu", "1.297", "1.297"},
    {"sigma_within", "sigma_within", "Within-tube sigma (R-bar / d2)", "0.0430", "0.0430"},
    {"cp", "cp", "Cp", "1.550", "1.550"},
    {"cpk", "cpk", "Cpk", "1.503", "1.503"},
    {"cpl", "cpl", "Cpl", "1.596", "1.596"},
    {"cpu", "cpu", "Cpu", "1.503", "1.503"},
    {"ppm_below", "ppm_below", "Expected below the minimum wall", "18.13 ppm", "18.13"},
    {"ppm_above", "ppm_above", "Expected above the maximum wall", "50.16 ppm", "50.16"},
    {"lower_95", "lower_95", "Cpk, lower 95 % bound (Bissell)", "1.319", "1.319"},
    {"centre", "centre", "X-bar centre line", "2.0060", "2.0060"},
    {"lower_limit", "lower", "X-bar control limits", "1.9414 to 2.0706", "1.9414"},
    {"upper_limit", "upper", nullptr, nullptr, "2.0706"},
    {"spread_centre", "spread_centre", "R centre line", "0.0886", "0.0886"},
    {"spread_lower", "spread_lower", "R control limits", "0.0000 to 0.2021", "0.0000"},
    {"spread_upper", "spread_upper", nullptr, nullptr, "0.2021"},
};

// The value of the text's line "name = value".
std::string text_value(const std::string& out, const std::string& name) {
  const std::size_t at = out.find("\n" + name + " = ");
  if (at == std::string::npos) return "(no line)";
  const std::size_t from = at + name.size() + 4;
  return out.substr(from, out.find('\n', from) - from);
}

TEST(Capability, TheDayAgreesWithAScriptOfItsOwnInEveryOutput) {
  const Ran text = run_day(false, false);
  const Ran csv = run_day(true, false);
  const Ran json = run_day(false, true);
  for (const Ran* r : {&text, &csv, &json}) EXPECT_EQ(r->status, kDone);

  // The CSV: a header and one record, by column.
  std::map<std::string, std::string> record = csv_record(csv.out);
  ASSERT_FALSE(record.empty()) << csv.out;
  // The JSON: the lot's line, after the tubes'.
  const std::size_t lot = json.out.find("{\"lot\":{");
  ASSERT_NE(lot, std::string::npos) << json.out;
  const std::string line = json.out.substr(lot);
  // The text: the lot's block, after the tubes'.
  const std::size_t from = text.out.find("\nLot = every reading of the run\n");
  ASSERT_NE(from, std::string::npos) << text.out;
  const std::string block = text.out.substr(from);

  for (const Expected& e : kDay) {
    SCOPED_TRACE(e.column);
    if (e.line != nullptr) {
      EXPECT_EQ(text_value(block, e.line), e.text);
    }
    EXPECT_EQ(record[e.column], e.value);
    // A number is followed by the next key or the end of its object.
    const std::string member = "\"" + std::string(e.key) + "\":" + e.value;
    const std::size_t at = line.find(member);
    EXPECT_TRUE(at != std::string::npos && (line[at + member.size()] == ',' || line[at + member.size()] == '}'))
        << member << " in " << line;
  }
  // The method, the chart and the tube summaries before the lot.
  EXPECT_EQ(text_value(block, "Chart"), "X-bar and R");
  EXPECT_EQ(text_value(block, "Beyond the control limits"), "none");
  EXPECT_EQ(record["sigma_method"], "R-bar / d2");
  EXPECT_NE(text.out.substr(0, from).find("\nTube = T25\n"), std::string::npos);
  // 100 readings in 25 tubes is the least study the indices are trusted on.
  EXPECT_EQ(text_value(block, "Warning"), "(no line)");
  EXPECT_EQ(text_value(block, "Readings left out, not computed"), "(no line)");
  EXPECT_EQ(text_value(block, "Tubes not plotted"), "(no line)");
  EXPECT_EQ(record["warning"], "");
}

// The lot's figures are only shown: the tubes' blocks and the exit status
// are those of the same run without them, a reading that could not be
// computed is left out of the lot and counted, and its tube is no point.
TEST(Capability, AReadingNotComputedIsLeftOutAndChangesNoVerdict) {
  std::string day = file_text(TUBEWALL_CAPABILITY_DAY);
  const std::size_t at = day.find("T03,");
  day.replace(at, day.find('\r', at) - at, "T03,2.2x");
  Options o = day_options();
  o.capability = false;
  o.summary = true;
  testing_streams::InputFile in(day);
  testing_streams::OutputFile out, err;
  const int without = run_batch(o, in.get(), out.get(), err.get());
  const Ran with = run_day(false, false, day);
  EXPECT_EQ(with.status, without);
  EXPECT_EQ(with.status, kFailed);
  EXPECT_EQ(with.out.substr(0, out.text().size()), out.text());
  // The lot's own count, after the tubes' blocks, which count theirs.
  EXPECT_EQ(text_value(with.out.substr(with.out.find("\nLot = ")), "Walls computed"), "99");
  EXPECT_EQ(text_value(with.out, "Readings left out, not computed"), "1");
  EXPECT_EQ(text_value(with.out, "Tubes not plotted"), "T03 (1 of 4 readings not computed)");
  // Fewer than 100 walls computed, in 24 whole tubes.
  EXPECT_NE(text_value(with.out, "Warning").find("a study of 99 readings in 24 tubes"), std::string::npos);
}

// Each value of a lot column is a lot of its own, in the order first read.
TEST(Capability, EachLotHasItsOwnFigures) {
  const std::string rows = "lot,tube,reading\nB,1,2.2\nB,1,2.25\nA,2,2.3\nA,2,2.3\nB,3,2.21\nB,3,2.27\n,4,2.2\n";
  const Ran r = run_day(false, false, rows);
  const std::size_t b = r.out.find("Lot = B\n"), a = r.out.find("Lot = A\n");
  ASSERT_NE(b, std::string::npos) << r.out;
  ASSERT_NE(a, std::string::npos) << r.out;
  EXPECT_LT(b, a);
  EXPECT_EQ(text_value(r.out.substr(b, a - b), "Tubes"), "2");
  EXPECT_EQ(text_value(r.out.substr(a), "Tubes"), "1");
  EXPECT_EQ(text_value(r.out.substr(a), "Pp"), "not defined: the walls do not spread: a sigma of 0 gives no index");
  // An empty lot field is a lot of its own, named by it, as a tube is.
  EXPECT_NE(r.out.find("\nLot = \nWalls computed = 1\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("every reading of the run"), std::string::npos);
}

// A minimum wall alone: the text and the CSV show the lower indices alone,
// and the bound is of Cpl.
TEST(Capability, AMinimumWallAloneShowsOnlyItsIndices) {
  Options o = day_options();
  o.max_wall.reset();
  const Ran text = run_lot(o, file_text(TUBEWALL_CAPABILITY_DAY));
  const std::string block = text.out.substr(text.out.find("\nLot = "));
  for (const char* shown : {"Ppl", "Cpl", "Expected below the minimum wall", "Cpl, lower 95 % bound (Bissell)"})
    EXPECT_NE(text_value(block, shown), "(no line)") << shown;
  for (const char* absent : {"Pp", "Ppk", "Ppu", "Cp", "Cpk", "Cpu", "Expected above the maximum wall", "Maximum wall"})
    EXPECT_EQ(text_value(block, absent), "(no line)") << absent;
  o.csv = true;
  std::map<std::string, std::string> record = csv_record(run_lot(o, file_text(TUBEWALL_CAPABILITY_DAY)).out);
  EXPECT_EQ(record["lower_95_of"], "Cpl");
  EXPECT_EQ(record["cpk"], "");
  EXPECT_EQ(record["ppm_above"], "");
  EXPECT_NE(record["cpl"], "");
}

// A tube far off the others is named beyond its limit in every output.
TEST(Capability, ATubeBeyondItsControlLimitIsNamedInEveryOutput) {
  std::string rows = "tube,reading\n";
  for (int t = 1; t <= 20; ++t)
    for (const char* r : {"2.22", "2.23", "2.21", "2.24"}) {
      std::string reading = r;
      if (t == 8) reading[2] = '4';   // 2.42, a wall 0.2 thicker
      if (t == 15) reading[2] = '0';  // 2.02, a wall 0.2 thinner
      rows += "T" + std::to_string(t) + "," + reading + "\n";
    }
  Options o = day_options();
  o.max_wall = 2.4;
  o.min_wall = 1.7;
  EXPECT_EQ(text_value(run_lot(o, rows).out, "Beyond the control limits"), "T8 (X-bar above); T15 (X-bar below)");
  o.json = true;
  EXPECT_NE(run_lot(o, rows).out.find("\"beyond\":[{\"tube\":\"T8\",\"chart\":\"X-bar\",\"side\":\"above\"},"
                                      "{\"tube\":\"T15\",\"chart\":\"X-bar\",\"side\":\"below\"}]"),
            std::string::npos);
  o.json = false;
  o.csv = true;
  EXPECT_EQ(csv_record(run_lot(o, rows).out)["beyond"], "T8 (X-bar above); T15 (X-bar below)");
}

// One reading a tube is charted as individuals, and the text names the
// charts and the method so.
TEST(Capability, OneReadingATubeIsShownAsIndividuals) {
  const Ran r = run_lot(day_options(), "tube,reading\nA,2.22\nB,2.25\nC,2.21\nD,2.24\nE,2.23\n");
  EXPECT_EQ(text_value(r.out, "Chart"), "I and MR");
  for (const char* line : {"Within-tube sigma (MR-bar / 1.128)", "I centre line", "I control limits", "MR centre line",
                           "MR control limits"})
    EXPECT_NE(text_value(r.out, line), "(no line)") << line;
  EXPECT_EQ(text_value(r.out, "Walls a whole tube"), "1");
}

// Limits that a standard gives by OD differ within the lot: no index.
TEST(Capability, LimitsThatDifferWithinTheLotGiveNoIndex) {
  Options o = day_options();
  o.min_wall.reset();
  o.max_wall.reset();
  o.outside.reset();
  o.wall = 2;
  o.standard = "ASTM-A213";
  o.rules = RuleTable::built_in();
  const Ran r = run_lot(o, "tube,od,reading\nA,20,2.3\nA,20,2.32\nB,30,2.3\nB,30,2.33\n");
  EXPECT_EQ(text_value(r.out, "Pp, Ppk"), "not defined: the lot's readings were judged against different limits");
  EXPECT_EQ(text_value(r.out, "Cp, Cpk"), "not defined: the lot's readings were judged against different limits");
  EXPECT_EQ(text_value(r.out, "Minimum wall"), "(no line)");
}

// ---------------------------------------------------------------- the constants

// The distribution of the range of n standard normal readings, by the
// midpoint rule: d2 = E[R] = int 1 - F^n - (1 - F)^n, and E[R^2] = 2 int int
// over x < y of 1 - F(y)^n - (1 - F(x))^n + (F(y) - F(x))^n.
struct RangeMoments {
  double d2, d3;
};

RangeMoments range_moments(long n) {
  constexpr double h = 0.02, from = -7, to = 7;
  const auto F = [](double x) { return 0.5 * std::erfc(-x / std::numbers::sqrt2); };
  const int steps = static_cast<int>((to - from) / h);
  std::vector<double> f(static_cast<std::size_t>(steps));
  for (int i = 0; i < steps; ++i) f[static_cast<std::size_t>(i)] = F(from + (i + 0.5) * h);
  const double m = static_cast<double>(n);
  double mean = 0, square = 0;
  for (int i = 0; i < steps; ++i) {
    const double fi = f[static_cast<std::size_t>(i)];
    mean += (1 - std::pow(fi, m) - std::pow(1 - fi, m)) * h;
    // The cells on the diagonal are half below it.
    for (int j = i; j < steps; ++j) {
      const double fj = f[static_cast<std::size_t>(j)];
      const double cell = (1 - std::pow(fj, m) - std::pow(1 - fi, m) + std::pow(fj - fi, m)) * h * h;
      square += j == i ? cell / 2 : cell;
    }
  }
  return {mean, std::sqrt(2 * square - mean * mean)};
}

TEST(Capability, TheConstantsAreThoseOfTheirDistributions) {
  ASSERT_EQ(chart_constants().size(), 9u);
  EXPECT_EQ(chart_constants(1), nullptr);
  EXPECT_EQ(chart_constants(11), nullptr);
  for (long n = 2; n <= 10; ++n) {
    SCOPED_TRACE(n);
    const ChartConstants* c = chart_constants(n);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->n, n);
    const RangeMoments r = range_moments(n);
    const double m = static_cast<double>(n);
    const double c4 = std::sqrt(2 / (m - 1)) * std::tgamma(m / 2) / std::tgamma((m - 1) / 2);
    // The tables give d2 to 3 decimals and c4 to 4; the factors are formed
    // from d2 and d3 as tabled, so their last digit may be one off.
    EXPECT_NEAR(c->d2, r.d2, 0.0006);
    EXPECT_NEAR(c->c4, c4, 0.00006);
    EXPECT_NEAR(c->a2, 3 / (r.d2 * std::sqrt(m)), 0.0011);
    EXPECT_NEAR(c->d3, std::max(0.0, 1 - 3 * r.d3 / r.d2), 0.0011);
    EXPECT_NEAR(c->d4, 1 + 3 * r.d3 / r.d2, 0.0011);
    EXPECT_EQ(c4_of(n), c->c4);
  }
  // Past the table, c4 by its closed form, which goes on rising to 1.
  EXPECT_NEAR(c4_of(11), 0.9754, 0.00005);
  EXPECT_NEAR(c4_of(25), 0.9896, 0.00005);
  EXPECT_GT(c4_of(11), c4_of(10));
}

// ---------------------------------------------------------------- lots of every shape

// A lot of these tubes' walls, within `min` and `max`.
LotSample lot_of(const std::vector<std::vector<double>>& tubes, std::optional<double> min, std::optional<double> max) {
  LotSample s;
  s.limits.min = min;
  s.limits.max = max;
  for (std::size_t i = 0; i < tubes.size(); ++i) {
    s.walls.insert(s.walls.end(), tubes[i].begin(), tubes[i].end());
    s.subgroups.push_back(subgroup_of("T" + std::to_string(i + 1), tubes[i], 0));
  }
  return s;
}

double mean(const std::vector<double>& v) {
  double sum = 0;
  for (const double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

double sd(const std::vector<double>& v) {
  double squares = 0;
  for (const double x : v) squares += (x - mean(v)) * (x - mean(v));
  return std::sqrt(squares / static_cast<double>(v.size() - 1));
}

// A minimum wall alone (ASTM A213's kind of limit) gives Cpl and Ppl, and
// no index that needs a maximum.
TEST(Capability, AMinimumWallAloneGivesOnlyTheLowerIndices) {
  const std::vector<std::vector<double>> tubes = {{2.0, 2.1, 1.95}, {2.05, 2.0, 2.02}, {1.98, 2.04, 2.01}};
  const LotFigures f = lot_figures(lot_of(tubes, 1.8, std::nullopt));
  for (const Index* i : {&f.performance.both, &f.performance.worst, &f.performance.upper, &f.capability.both,
                         &f.capability.worst, &f.capability.upper})
    EXPECT_FALSE(i->exists);
  ASSERT_TRUE(f.performance.lower.value && f.capability.lower.value);
  std::vector<double> all;
  double ranges = 0;
  for (const auto& t : tubes) {
    all.insert(all.end(), t.begin(), t.end());
    ranges += *std::max_element(t.begin(), t.end()) - *std::min_element(t.begin(), t.end());
  }
  EXPECT_NEAR(*f.performance.lower.value, (mean(all) - 1.8) / (3 * sd(all)), 1e-12);
  EXPECT_NEAR(*f.capability.lower.value, (mean(all) - 1.8) / (3 * (ranges / 3 / 1.693)), 1e-12);
  EXPECT_TRUE(f.ppm_below.has_value());
  EXPECT_FALSE(f.ppm_above.has_value());
  // The bound is of Cpl, the one index of the lot's worst side.
  ASSERT_TRUE(f.worst_lower_95.has_value());
  EXPECT_LT(*f.worst_lower_95, *f.capability.lower.value);
}

// One wall a tube: I and MR, sigma from the moving range of the tubes.
TEST(Capability, OneWallATubeMakesAnIndividualsChart) {
  const LotFigures f = lot_figures(lot_of({{2.00}, {2.02}, {1.99}, {2.01}}, 1.8, 2.2));
  EXPECT_EQ(f.chart, ChartKind::kIndividuals);
  EXPECT_EQ(f.method, SigmaMethod::kMovingRange);
  const double mr = (0.02 + 0.03 + 0.02) / 3;
  ASSERT_TRUE(f.sigma_within.has_value());
  EXPECT_NEAR(*f.sigma_within, mr / 1.128, 1e-12);
  ASSERT_EQ(f.limits.size(), 1u);
  EXPECT_NEAR(f.limits[0].centre, 2.005, 1e-12);
  EXPECT_NEAR(f.limits[0].upper, 2.005 + 3 * mr / 1.128, 1e-12);
  EXPECT_NEAR(f.limits[0].lower, 2.005 - 3 * mr / 1.128, 1e-12);
  EXPECT_NEAR(f.limits[0].spread_upper, 3.267 * mr, 1e-12);
  EXPECT_EQ(f.limits[0].spread_lower, 0);
  ASSERT_EQ(f.points.size(), 4u);
  EXPECT_FALSE(f.points[0].spread.has_value());  // the first tube has no moving range
  EXPECT_NEAR(*f.points[2].spread, 0.03, 1e-12);
}

// Tubes of unequal sizes: X-bar and s, sigma the mean of s / c4(n), and
// limits for each size.
TEST(Capability, UnequalTubesMakeAMeanAndDeviationChartWithLimitsForEachSize) {
  const std::vector<std::vector<double>> tubes = {
      {2.0, 2.1, 1.95}, {2.05, 2.0, 2.02, 1.97, 2.03}, {1.98, 2.04, 2.01}, {2.02, 1.99, 2.06, 2.0, 1.96}};
  const LotFigures f = lot_figures(lot_of(tubes, 1.8, 2.2));
  EXPECT_EQ(f.chart, ChartKind::kMeanDeviation);
  EXPECT_EQ(f.method, SigmaMethod::kDeviation);
  EXPECT_EQ(f.smallest_size, 3);
  EXPECT_EQ(f.largest_size, 5);
  const double sigma =
      (sd(tubes[0]) / 0.8862 + sd(tubes[1]) / 0.9400 + sd(tubes[2]) / 0.8862 + sd(tubes[3]) / 0.9400) / 4;
  ASSERT_TRUE(f.sigma_within.has_value());
  EXPECT_NEAR(*f.sigma_within, sigma, 1e-12);
  double sum = 0;
  for (const auto& t : tubes) sum += mean(t) * static_cast<double>(t.size());
  const double grand = sum / 16;
  ASSERT_EQ(f.limits.size(), 2u);
  struct Size {
    std::size_t at;
    long n;
    double c4;
  };
  for (const Size& s : {Size{0, 3, 0.8862}, Size{1, 5, 0.9400}}) {
    SCOPED_TRACE(s.n);
    const ControlLimits& l = f.limits[s.at];
    EXPECT_EQ(l.size, s.n);
    EXPECT_NEAR(l.upper, grand + 3 * sigma / std::sqrt(static_cast<double>(s.n)), 1e-12);
    EXPECT_NEAR(l.lower, grand - 3 * sigma / std::sqrt(static_cast<double>(s.n)), 1e-12);
    EXPECT_NEAR(l.spread_centre, s.c4 * sigma, 1e-12);
    EXPECT_NEAR(l.spread_upper, (s.c4 + 3 * std::sqrt(1 - s.c4 * s.c4)) * sigma, 1e-12);
    EXPECT_EQ(l.spread_lower, 0);  // negative for n below 6
  }
  EXPECT_EQ(f.points[1].limits, 1u);
  EXPECT_EQ(f.points[2].limits, 0u);
  // A tube of one wall among larger ones has no s: it is a point of the
  // X-bar chart alone, and leaves sigma to the others.
  std::vector<std::vector<double>> with_one = tubes;
  with_one.push_back({2.3});
  const LotFigures one = lot_figures(lot_of(with_one, 1.8, 2.4));
  ASSERT_TRUE(one.sigma_within.has_value());
  EXPECT_NEAR(*one.sigma_within, sigma, 1e-12);
  ASSERT_EQ(one.limits.size(), 3u);
  EXPECT_EQ(one.limits[0].size, 1);
  EXPECT_FALSE(one.points.back().spread.has_value());
  EXPECT_EQ(one.points.back().limits, 0u);
  // Tubes of more than 10 walls, all of one size, are charted with s too.
  EXPECT_EQ(lot_figures(lot_of({std::vector<double>(11, 2.0), std::vector<double>(11, 2.1)}, 1.8, 2.2)).chart,
            ChartKind::kMeanDeviation);
}

// Equal tubes up to 10 walls are charted with R, D3 above 0 from 7 on.
TEST(Capability, EqualTubesOfUpToTenWallsAreChartedWithTheirRange) {
  for (const long n : {7L, 10L}) {
    SCOPED_TRACE(n);
    std::vector<std::vector<double>> tubes;
    for (int t = 0; t < 3; ++t) {
      tubes.emplace_back();
      for (long i = 0; i < n; ++i) tubes.back().push_back(2.0 + 0.01 * static_cast<double>((i * 7 + t) % 5));
    }
    double ranges = 0;
    for (const auto& g : tubes) ranges += *std::max_element(g.begin(), g.end()) - *std::min_element(g.begin(), g.end());
    const LotFigures f = lot_figures(lot_of(tubes, 1.8, 2.2));
    EXPECT_EQ(f.chart, ChartKind::kMeanRange);
    ASSERT_EQ(f.limits.size(), 1u);
    EXPECT_NEAR(f.limits[0].spread_lower, chart_constants(n)->d3 * ranges / 3, 1e-12);
    EXPECT_GT(f.limits[0].spread_lower, 0);
  }
}

// The within-tube figures take the whole tubes alone, their grand mean and
// their sigma; the overall ones every wall computed.
TEST(Capability, APartTubeCountsOverallButNotWithin) {
  LotSample s = lot_of({{2.0, 2.04, 1.98}, {2.02, 2.0, 2.06}, {2.1, 2.12}}, 1.8, 2.2);
  s.subgroups[2] = subgroup_of("T3", std::vector<double>{2.1, 2.12}, 1);
  const LotFigures f = lot_figures(s);
  const std::vector<double> all = {2.0, 2.04, 1.98, 2.02, 2.0, 2.06, 2.1, 2.12};
  const double grand = (2.0 + 2.04 + 1.98 + 2.02 + 2.0 + 2.06) / 6, sigma = (0.06 + 0.06) / 2 / 1.693;
  EXPECT_NEAR(*f.performance.lower.value, (mean(all) - 1.8) / (3 * sd(all)), 1e-12);
  EXPECT_NEAR(*f.capability.lower.value, (grand - 1.8) / (3 * sigma), 1e-12);
  EXPECT_EQ(f.unplotted, std::vector<std::size_t>{2});
  EXPECT_EQ(f.points.size(), 2u);
}

// The AIAG manual's least study is 100 readings and 20 tubes: either too
// few warns.
TEST(Capability, TooFewReadingsOrTooFewTubesWarn) {
  struct Case {
    int tubes, walls;
    bool warns;
  };
  for (const Case c : {Case{10, 10, true}, Case{25, 3, true}, Case{20, 5, false}, Case{19, 6, true}}) {
    SCOPED_TRACE(std::to_string(c.tubes) + " tubes of " + std::to_string(c.walls));
    std::vector<std::vector<double>> tubes(static_cast<std::size_t>(c.tubes));
    for (auto& t : tubes)
      for (int i = 0; i < c.walls; ++i) t.push_back(2.0 + 0.01 * i);
    EXPECT_EQ(!lot_figures(lot_of(tubes, 1.8, 2.2)).warning.empty(), c.warns);
  }
}

// Data too thin or too even for an index: each is not defined, with why,
// never infinite or NaN.
TEST(Capability, ThinOrEvenDataGiveNoIndexButAReason) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> tubes;
    const char* overall;
    const char* within;
  };
  const Case cases[] = {
      {"walls of one value", {{2.0, 2.0}, {2.0, 2.0}}, "the walls do not spread", "the walls do not spread"},
      // Three of 1.9998 sum to a mean one unit in the last place off, which
      // must not pass for a spread of 1e-16 and an index of 1e15.
      {"walls of one value whose mean rounds",
       {{1.9998, 1.9998, 1.9998},
        {1.9998, 1.9998, 1.9998, 1.9998, 1.9998, 1.9998, 1.9998, 1.9998, 1.9998, 1.9998, 1.9998}},
       "the walls do not spread",
       "the walls do not spread"},
      {"a single reading", {{2.0}}, "fewer than 2 walls were computed", "a moving range needs 2 tubes"},
      {"no reading at all", {}, "fewer than 2 walls were computed", "no tube has every wall computed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LotFigures f = lot_figures(lot_of(c.tubes, 1.8, 2.2));
    for (const Index* i : {&f.performance.both, &f.performance.worst, &f.capability.both, &f.capability.worst}) {
      EXPECT_TRUE(i->exists);
      EXPECT_FALSE(i->value.has_value());
    }
    EXPECT_NE(f.performance.why.find(c.overall), std::string::npos) << f.performance.why;
    EXPECT_NE(f.capability.why.find(c.within), std::string::npos) << f.capability.why;
    EXPECT_FALSE(f.ppm_below || f.ppm_above || f.worst_lower_95);
    EXPECT_FALSE(f.warning.empty());
  }
  // Limits that differ within the lot, as a standard's may by OD, leave
  // the lot no one pair of limits to be held against.
  LotSample differ = lot_of({{2.0, 2.1}, {1.9, 2.05}}, 1.8, 2.2);
  differ.limits_differ = true;
  const LotFigures f = lot_figures(differ);
  EXPECT_FALSE(f.min || f.max || f.capability.worst.exists || f.ppm_below);
  EXPECT_EQ(f.performance.why, "the lot's readings were judged against different limits");
}

// A tube beyond its control limits is listed on the side it stands, on the
// chart that it leaves; a point on a limit is within it.
TEST(Capability, ATubeBeyondItsControlLimitIsFound) {
  std::vector<std::vector<double>> tubes;
  for (int i = 0; i < 20; ++i) tubes.push_back({2.00, 2.02, 1.99, 2.01});
  tubes[7] = {2.20, 2.22, 2.19, 2.21};   // its mean far above
  tubes[12] = {1.90, 2.10, 2.00, 2.00};  // its range far above, its mean at the centre
  const LotFigures f = lot_figures(lot_of(tubes, 1.8, 2.4));
  ASSERT_EQ(f.points.size(), 20u);
  for (std::size_t i = 0; i < f.points.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.points[i].location_beyond, i == 7 ? 1 : 0);
    EXPECT_EQ(f.points[i].spread_beyond, i == 12 ? 1 : 0);
  }
  // One tube low: below.
  tubes[7] = {1.80, 1.82, 1.79, 1.81};
  EXPECT_EQ(lot_figures(lot_of(tubes, 1.7, 2.3)).points[7].location_beyond, -1);
}

// The histogram holds every wall, the largest in the last bin.
TEST(Capability, TheHistogramHoldsEveryWall) {
  const LotFigures f = lot_figures(lot_of({{1.9, 2.0, 2.1, 2.0}, {1.95, 2.05, 2.1, 1.9}}, 1.8, 2.2));
  long total = 0;
  for (const long c : f.histogram.counts) total += c;
  EXPECT_EQ(total, 8);
  EXPECT_EQ(f.histogram.counts.size(), 5u);
  EXPECT_EQ(f.histogram.counts.back(), 2);
  EXPECT_EQ(f.histogram.counts.front(), 2);
  EXPECT_DOUBLE_EQ(f.histogram.start, 1.9);
}

}  // namespace
}  // namespace tubewall
