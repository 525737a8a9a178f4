// The lot's figures as text, CSV and JSON: each output words the same
// figures its own way, and leaves out or nulls those that do not exist.
#include "writers/lot_writers.hpp"

#include <array>
#include <initializer_list>
#include <string_view>

#include "formats/csv.hpp"
#include "formats/json.hpp"
#include "formats/lengths.hpp"

namespace tubewall {

namespace {

// The four indices of a family by their names, in the order shown.
struct Named {
  const char* name;
  // Points into the Indices given to family(), which must therefore outlive the array.
  const Index* index;
};

std::array<Named, 4> family(const Indices& x, bool within) {
  // The order is fixed: both, worst, lower, upper. The CSV lot record writes these by position
  // under pp, ppk, ppl, ppu and cp, cpk, cpl, cpu, so a change here must be made in kColumns too.
  if (within) return {{{"Cp", &x.both}, {"Cpk", &x.worst}, {"Cpl", &x.lower}, {"Cpu", &x.upper}}};
  return {{{"Pp", &x.both}, {"Ppk", &x.worst}, {"Ppl", &x.lower}, {"Ppu", &x.upper}}};
}

// The name of the index that Bissell's bound is of: Cpk, or the one of a
// one-sided limit.
const char* bound_name(const LotFigures& f) {
  // The first that exists wins, so a lot with only the upper index gives Cpu. Cpu is also the
  // answer where none exists, so callers ask only when worst_lower_95 holds a value.
  return f.capability.worst.exists ? "Cpk" : f.capability.lower.exists ? "Cpl" : "Cpu";
}

std::string fixed(double value, int decimals, char mark) {
  std::string s;
  append_fixed(s, value, decimals, mark);
  return s;
}

// "above" or "below" for a point beyond a limit.
const char* side(int beyond) { return beyond < 0 ? "below" : "above"; }

// The tubes beyond their control limits, as text lists them: "T07 (X-bar
// above), T12 (R above)"; empty for none.
std::string beyond_list(const LotClosed& e) {
  const LotFigures& f = e.figures;
  std::string list;
  for (const ChartPoint& p : f.points) {
    std::string what;
    if (p.location_beyond != 0) what = std::string(location_words(f.chart)) + " " + side(p.location_beyond);
    // A tube can be beyond on both charts and still gets one entry, the two joined by a comma, as
    // in "T07 (X-bar above, R below)".
    if (p.spread_beyond != 0)
      what += (what.empty() ? "" : ", ") + std::string(spread_words(f.chart)) + " " + side(p.spread_beyond);
    if (what.empty()) continue;
    if (!list.empty()) list += "; ";
    list += lot_tube_name(e.sample, p.subgroup) + " (" + what + ")";
  }
  return list;
}

// The tubes that are no point, with why: "T09 (1 of 4 readings not computed)".
std::string unplotted_list(const LotClosed& e) {
  std::string list;
  // These are places in sample.subgroups, not tube names, so both lists must come from the same
  // lot.
  for (const std::size_t i : e.figures.unplotted) {
    const Subgroup& g = e.sample.subgroups[i];
    if (!list.empty()) list += "; ";
    // The total is the faults plus the walls that count: 1 fault and a size of 3 give "1 of 4
    // readings". The singular goes by the total, not by the faults.
    list += lot_tube_name(e.sample, i) + " (" + std::to_string(g.faults) + " of " + std::to_string(g.faults + g.size) +
            (g.faults + g.size == 1 ? " reading" : " readings") + " not computed)";
  }
  return list;
}

// ---------------------------------------------------------------- text

void line(std::string& block, std::string_view name, const std::string& value, std::string_view after = {}) {
  ((block += name) += " = ") += value;
  block += after;
  block += '\n';
}

void index_lines(std::string& block, const Indices& x, bool within, char mark) {
  // Without a limit no index exists, and the reason stands alone.
  if (!x.lower.exists && !x.upper.exists) return line(block, within ? "Cp, Cpk" : "Pp, Ppk", "not defined: " + x.why);
  for (const auto& [name, index] : family(x, within)) {
    // A one-sided limit leaves some indices without meaning, and those get no line. One that
    // exists but has no value is still listed, with the reason in place of the number.
    if (!index->exists) continue;
    line(block, name, index->value ? fixed(*index->value, kIndexDecimals, mark) : "not defined: " + x.why);
  }
}

}  // namespace

// Text, CSV and JSON all name a tube through here, so one without an id is called the same in
// each. The index must lie within sample.subgroups; it is not checked.
std::string lot_tube_name(const LotSample& sample, std::size_t index) {
  const std::string& id = sample.subgroups[index].tube;
  if (!id.empty()) return id;
  // Appended, not added: GCC 12 warns falsely of overlapping copies in
  // "#" + a string at -O2 (its bug 105329).
  std::string name = "#";
  // The index counts from 0 and the name from 1: index 0 becomes "#1".
  name += std::to_string(index + 1);
  return name;
}

// Builds the block a line at a time and leaves out the lines of most figures that do not exist.
// The within-tube sigma and the indices give a reason instead, as their absence needs explaining.
std::string lot_text(const TextNumbers& n, const LotClosed& e) {
  const LotFigures& f = e.figures;
  const auto length = [&](double v) { return n.fixed(v); };
  std::string b;
  // A lot is named even by an empty field, as a tube is.
  line(b, "Lot", e.sample.named ? e.sample.name : std::string("every reading of the run"));
  line(b, "Walls computed", std::to_string(f.readings));
  if (f.faults > 0) line(b, "Readings left out, not computed", std::to_string(f.faults));
  line(b, "Tubes", std::to_string(f.tubes));
  // A smallest size of 0 means there is no size to show. Equal sizes give one number, while 3 and
  // 5 give "3 to 5".
  if (f.smallest_size > 0)
    line(b, "Walls a whole tube",
         f.smallest_size == f.largest_size ? std::to_string(f.smallest_size)
                                           : std::to_string(f.smallest_size) + " to " + std::to_string(f.largest_size));
  // The mean and the extremes are plain doubles, so the count of readings tells whether they mean
  // anything; the optional figures below carry that themselves.
  if (f.readings > 0) {
    line(b, "Mean wall", length(f.mean), n.after());
    line(b, "Smallest wall", length(f.smallest), n.after());
    line(b, "Largest wall", length(f.largest), n.after());
  }
  if (f.min) line(b, "Minimum wall", length(*f.min), n.after());
  if (f.max) line(b, "Maximum wall", length(*f.max), n.after());
  if (f.sd) line(b, "Standard deviation (overall, n - 1)", length(*f.sd), n.after());
  index_lines(b, f.performance, false, n.mark);
  if (f.sigma_within)
    line(b, std::string("Within-tube sigma (") + method_words(f.method) + ")", length(*f.sigma_within), n.after());
  else
    line(b, "Within-tube sigma", "not defined: " + f.capability.why);
  index_lines(b, f.capability, true, n.mark);
  if (f.ppm_below) line(b, "Expected below the minimum wall", fixed(*f.ppm_below, kPpmDecimals, n.mark), " ppm");
  if (f.ppm_above) line(b, "Expected above the maximum wall", fixed(*f.ppm_above, kPpmDecimals, n.mark), " ppm");
  if (f.worst_lower_95)
    line(b, std::string(bound_name(f)) + ", lower 95 % bound (Bissell)",
         fixed(*f.worst_lower_95, kIndexDecimals, n.mark));
  if (!f.warning.empty()) line(b, "Warning", f.warning);
  if (!f.limits.empty()) {
    line(b, "Chart", chart_words(f.chart));
    // The size is named only where several sets of limits must be told apart: the lines for size 4
    // then read "... centre line, tubes of 4".
    const bool sizes = f.limits.size() > 1;
    for (const ControlLimits& l : f.limits) {
      const std::string of = sizes ? ", tubes of " + std::to_string(l.size) : std::string();
      const std::string x = location_words(f.chart), r = spread_words(f.chart);
      line(b, x + " centre line" + of, length(l.centre), n.after());
      line(b, x + " control limits" + of, length(l.lower) + " to " + length(l.upper), n.after());
      // An individuals chart is the exception: its size is 1, yet its spread lines are shown.
      if (l.size == 1 && f.chart != ChartKind::kIndividuals) continue;  // a tube of one wall has no s
      line(b, r + " centre line" + of, length(l.spread_centre), n.after());
      line(b, r + " control limits" + of, length(l.spread_lower) + " to " + length(l.spread_upper), n.after());
    }
    const std::string beyond = beyond_list(e);
    // "none" appears only inside the chart's block, so it means that limits exist and no tube is
    // beyond them, not that there was no chart.
    line(b, "Beyond the control limits", beyond.empty() ? std::string("none") : beyond);
  }
  // Stands outside the chart's block, so that tubes left off are named even when no limits could
  // be set.
  if (!f.unplotted.empty()) line(b, "Tubes not plotted", unplotted_list(e));
  return b;
}

// ---------------------------------------------------------------- JSON

namespace {

void key(std::string& out, std::string_view name) {
  // No comma follows an opening bracket. The text must not be empty, since back() reads its last
  // character.
  if (out.back() != '{' && out.back() != '[') out += ',';
  json::append_string(out, name);
  out += ':';
}

void number(std::string& out, std::string_view name, std::optional<double> value, int decimals) {
  key(out, name);
  json::append_number(out, value, decimals);
}

void count(std::string& out, std::string_view name, long value) {
  key(out, name);
  out += std::to_string(value);
}

// A string, or null for an empty one.
void text(std::string& out, std::string_view name, std::string_view value) {
  key(out, name);
  if (value.empty())
    out += "null";
  else
    json::append_string(out, value);
}

void indices(std::string& out, const Indices& x, bool within, const char* reason) {
  for (const auto& [name, index] : family(x, within)) {
    std::string lower = name;
    // Turns "Cpk" into "cpk" by arithmetic on A to Z alone, so the locale has no say in the key.
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // An index without a value is written as null rather than left out, unlike in the text; the
    // family's reason follows its four keys.
    number(out, lower, index->value, kIndexDecimals);
  }
  text(out, reason, x.why);
}

}  // namespace

// Writes the same top-level keys for every lot, with null where a figure does not exist, so a
// script need not test for a key. Lists without entries are empty arrays. The result is one whole
// line with its line end.
std::string lot_json(const LotClosed& e, int decimals) {
  const LotFigures& f = e.figures;
  const auto wall = [&](double v) { return f.readings > 0 ? std::optional(v) : std::nullopt; };
  std::string out = "{\"lot\":{";
  key(out, "name");
  // A lot named by an empty field gives "", and one without a name null; text() would turn both
  // into null.
  if (e.sample.named)
    json::append_string(out, e.sample.name);
  else
    out += "null";
  count(out, "readings", f.readings);
  count(out, "not_computed", f.faults);
  count(out, "tubes", f.tubes);
  count(out, "smallest_size", f.smallest_size);
  count(out, "largest_size", f.largest_size);
  number(out, "mean_wall", wall(f.mean), decimals);
  number(out, "smallest_wall", wall(f.smallest), decimals);
  number(out, "largest_wall", wall(f.largest), decimals);
  number(out, "min_wall", f.min, decimals);
  number(out, "max_wall", f.max, decimals);
  number(out, "sd", f.sd, decimals);
  indices(out, f.performance, false, "overall_reason");
  // The method is named only where it gave a sigma; the empty string makes text() write null.
  text(out, "sigma_method", f.sigma_within ? method_words(f.method) : "");
  number(out, "sigma_within", f.sigma_within, decimals);
  indices(out, f.capability, true, "within_reason");
  number(out, "ppm_below", f.ppm_below, kPpmDecimals);
  number(out, "ppm_above", f.ppm_above, kPpmDecimals);
  number(out, "lower_95", f.worst_lower_95, kIndexDecimals);
  text(out, "lower_95_of", f.worst_lower_95 ? bound_name(f) : "");
  text(out, "warning", f.warning);
  key(out, "chart");
  out += '{';
  text(out, "kind", f.chart == ChartKind::kNone ? "" : chart_words(f.chart));
  key(out, "limits");
  out += '[';
  for (const ControlLimits& l : f.limits) {
    if (out.back() != '[') out += ',';
    out += '{';
    count(out, "size", l.size);
    number(out, "centre", l.centre, decimals);
    number(out, "lower", l.lower, decimals);
    number(out, "upper", l.upper, decimals);
    // The same rule as in the text: a tube of one wall has no spread, except on an individuals
    // chart. The keys stay, with null.
    const bool spread = l.size > 1 || f.chart == ChartKind::kIndividuals;
    number(out, "spread_centre", spread ? std::optional(l.spread_centre) : std::nullopt, decimals);
    number(out, "spread_lower", spread ? std::optional(l.spread_lower) : std::nullopt, decimals);
    number(out, "spread_upper", spread ? std::optional(l.spread_upper) : std::nullopt, decimals);
    out += '}';
  }
  out += ']';
  key(out, "beyond");
  out += '[';
  for (const ChartPoint& p : f.points) {
    // Takes the point's two charts in turn, location first, so a tube beyond on both gives two
    // objects, where the text has one entry.
    for (const auto& [beyond, chart] :
         {std::pair{p.location_beyond, location_words(f.chart)}, std::pair{p.spread_beyond, spread_words(f.chart)}}) {
      if (beyond == 0) continue;
      if (out.back() != '[') out += ',';
      out += '{';
      text(out, "tube", lot_tube_name(e.sample, p.subgroup));
      text(out, "chart", chart);
      text(out, "side", side(beyond));
      out += '}';
    }
  }
  out += ']';
  key(out, "not_plotted");
  out += '[';
  for (const std::size_t i : f.unplotted) {
    if (out.back() != '[') out += ',';
    out += '{';
    text(out, "tube", lot_tube_name(e.sample, i));
    count(out, "not_computed", e.sample.subgroups[i].faults);
    out += '}';
  }
  // Closes, in this order, the not_plotted array, the chart, the lot and the outer object.
  out += "]}}}\n";
  return out;
}

// ---------------------------------------------------------------- CSV

namespace {

// Each name held in place, not pointed to: constant data, which the
// dynamic loader need not relocate when the program starts.
constexpr char kColumns[][24] = {
    "lot",
    "readings",
    "not_computed",
    "tubes",
    "smallest_size",
    "largest_size",
    "mean_wall",
    "smallest_wall",
    "largest_wall",
    "min_wall",
    "max_wall",
    "sd",
    "pp",
    "ppk",
    "ppl",
    "ppu",
    "overall_reason",
    "sigma_method",
    "sigma_within",
    "cp",
    "cpk",
    "cpl",
    "cpu",
    "within_reason",
    "ppm_below",
    "ppm_above",
    "lower_95",
    "lower_95_of",
    "chart",
    "centre",
    "lower_limit",
    "upper_limit",
    "spread_centre",
    "spread_lower",
    "spread_upper",
    "beyond",
    "not_plotted",
    "warning",
};

}  // namespace

void CsvLotWriter::start(const Start&) {
  std::string record;
  for (const std::string_view c : kColumns) {
    // An empty record marks the first column; this works because the first name, "lot", is not
    // empty.
    if (!record.empty()) record += form_.separator;
    csv::append_field(record, c, false, form_.separator);
  }
  record += csv::kLineEnd;
  put(record);
}

// Fields are told apart by position alone, so each call of next() must follow the order of
// kColumns, and a missing figure still takes its place as an empty field. Adding or moving a
// figure means changing both.
void CsvLotWriter::lot(const LotClosed& e) {
  const LotFigures& f = e.figures;
  const auto value = [&](std::optional<double> v, int decimals) {
    std::string s;
    if (v) append_fixed(s, *v, decimals, form_.mark);
    return s;
  };
  const auto length = [&](std::optional<double> v) { return value(v, form_.decimals); };
  const auto wall = [&](double v) { return f.readings > 0 ? length(v) : std::string(); };
  std::string record;
  // The first field is appended directly, since next() puts a separator before each field it adds.
  csv::append_field(record, e.sample.name, false, form_.separator);
  const auto next = [&](std::string_view text) {
    record += form_.separator;
    csv::append_field(record, text, false, form_.separator);
  };
  for (const long c : {f.readings, f.faults, f.tubes, f.smallest_size, f.largest_size}) next(std::to_string(c));
  for (const std::string& s :
       {wall(f.mean), wall(f.smallest), wall(f.largest), length(f.min), length(f.max), length(f.sd)})
    next(s);
  // Every index takes its field, also one that does not exist for a one-sided limit; skipping it
  // would shift all the columns after it.
  for (const auto& [name, index] : family(f.performance, false)) next(value(index->value, kIndexDecimals));
  next(f.performance.why);
  next(f.sigma_within ? method_words(f.method) : "");
  next(length(f.sigma_within));
  for (const auto& [name, index] : family(f.capability, true)) next(value(index->value, kIndexDecimals));
  next(f.capability.why);
  next(value(f.ppm_below, kPpmDecimals));
  next(value(f.ppm_above, kPpmDecimals));
  next(value(f.worst_lower_95, kIndexDecimals));
  next(f.worst_lower_95 ? bound_name(f) : "");
  next(f.chart == ChartKind::kNone ? "" : chart_words(f.chart));
  // One size of tube has one set of limits; several have theirs in the
  // text and the JSON, which have room for them.
  const ControlLimits* l = f.limits.size() == 1 ? &f.limits.front() : nullptr;
  // Walks the six limits by pointers to members, in the order of the columns from centre to
  // spread_upper. With no limits, or several sets, l is null and six empty fields hold the place.
  for (const double ControlLimits::*member :
       {&ControlLimits::centre, &ControlLimits::lower, &ControlLimits::upper, &ControlLimits::spread_centre,
        &ControlLimits::spread_lower, &ControlLimits::spread_upper})
    next(l ? length(l->*member) : std::string());
  next(beyond_list(e));
  next(unplotted_list(e));
  next(f.warning);
  record += csv::kLineEnd;
  put(record);
}

}  // namespace tubewall
