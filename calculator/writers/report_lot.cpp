// SVG drawn by hand, as the tubes' pictures are: coordinates with '.' and
// two decimals, every copied text escaped. The pictures only place the
// figures that judging computed; the one thing drawn from a formula is the
// normal curve, sampled from the mean and deviation it was fitted with.
#include "writers/report_lot.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/lengths.hpp"
#include "formats/markup.hpp"
#include "writers/lot_writers.hpp"

namespace tubewall {

namespace {

// The frame of every picture: the plot inside margins for the scale's
// words.
constexpr double kWidth = 340, kHeight = 190;
constexpr double kLeft = 52, kRight = 330, kTop = 14, kBottom = 160;

constexpr const char* kLimitColour = "#c0262d";    // the wall limits
constexpr const char* kControlColour = "#1d4fb8";  // the control limits
constexpr const char* kCentreColour = "#333333";

void num(std::string& svg, double value) { append_fixed(svg, std::isfinite(value) ? value : 0, 2); }

void text(std::string& out, std::string_view t) { markup::append_escaped(out, t); }

// A scale from the values `lo` to `hi` onto `from` to `to`, widened a
// little so that nothing sits on the frame; a span of 0 is widened around
// its value.
struct Scale {
  double lo, hi, from, to;

  Scale(double low, double high, double a, double b) : lo(low), hi(high), from(a), to(b) {
    double pad = (hi - lo) * 0.06;
    if (!(pad > 0)) pad = std::max(std::fabs(lo) * 0.01, 1e-6);
    lo -= pad;
    hi += pad;
  }
  double operator()(double v) const { return from + (v - lo) / (hi - lo) * (to - from); }
};

// The opening of a picture, with its title and description.
std::string open_svg(const char* kind, const std::string& title, const std::string& desc) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"";
  svg += kind;
  svg += "\" viewBox=\"0 0 ";
  num(svg, kWidth);
  svg += ' ';
  num(svg, kHeight);
  svg += "\" role=\"img\"><title>";
  text(svg, title);
  svg += "</title><desc>";
  text(svg, desc);
  svg += "</desc>";
  svg += "<rect x=\"52\" y=\"14\" width=\"278\" height=\"146\" fill=\"none\" stroke=\"#888\" stroke-width=\"0.6\"/>";
  return svg;
}

void words_at(std::string& svg, double x, double y, const char* anchor, std::string_view words,
              const char* colour = "#111") {
  svg += "<text";
  for (const auto& [name, value] : {std::pair{"x", x}, {"y", y}}) {
    ((svg += ' ') += name) += "=\"";
    num(svg, value);
    svg += '"';
  }
  ((((svg += " text-anchor=\"") += anchor) += "\" fill=\"") += colour) += "\">";
  text(svg, words);
  svg += "</text>";
}

// A horizontal line across the plot at `y`, named at its right end.
void level(std::string& svg, double y, const char* colour, bool dashed) {
  svg += "<line class=\"limit\" x1=\"52\" x2=\"330\"";
  for (const char* name : {" y1=\"", " y2=\""}) {
    svg += name;
    num(svg, y);
    svg += '"';
  }
  ((svg += " stroke=\"") += colour) += "\" stroke-width=\"1\"";
  if (dashed) svg += " stroke-dasharray=\"5 3\"";
  svg += "/>";
}

// A vertical line through the plot at `x`, named at its top.
void upright(std::string& svg, double x, const char* colour, bool dashed, std::string_view name) {
  svg += "<line class=\"limit\" y1=\"14\" y2=\"160\"";
  for (const char* at : {" x1=\"", " x2=\""}) {
    svg += at;
    num(svg, x);
    svg += '"';
  }
  ((svg += " stroke=\"") += colour) += "\" stroke-width=\"1.2\"";
  if (dashed) svg += " stroke-dasharray=\"5 3\"";
  svg += "/>";
  // Named on the side away from the frame's nearer edge, so that it stays inside.
  words_at(svg, x, 11, x < (kLeft + kRight) / 2 ? "start" : "end", name, colour);
}

// ---------------------------------------------------------------- the histogram

std::string histogram(const LotClosed& e, const TextNumbers& n, const std::string& lot) {
  const LotFigures& f = e.figures;
  const Histogram& h = f.histogram;
  std::string desc = "A histogram of the " + std::to_string(f.readings) + " walls computed, in " +
                     std::to_string(h.counts.size()) + (h.counts.size() == 1 ? " bin" : " bins") + " from " +
                     n.fixed(f.smallest) + " to " + n.fixed(f.largest) + n.after();
  if (f.min) desc += ", the minimum wall " + n.fixed(*f.min) + n.after() + " as a red line";
  if (f.max) desc += ", the maximum wall " + n.fixed(*f.max) + n.after() + " as a red line";
  if (f.sd && *f.sd > 0)
    desc += ", and the normal curve of mean " + n.fixed(f.mean) + " and standard deviation " + n.fixed(*f.sd);
  desc += ".";
  std::string svg = open_svg("histogram", "Walls of " + lot, desc);
  if (h.counts.empty()) return svg + "</svg>";

  // The span: the walls, the limits, and the curve's tails to 3 sigma.
  double lo = f.smallest, hi = f.largest;
  for (const std::optional<double>& l : {f.min, f.max})
    if (l) lo = std::min(lo, *l), hi = std::max(hi, *l);
  const bool curve = f.sd && *f.sd > 0;
  if (curve) lo = std::min(lo, f.mean - 3 * *f.sd), hi = std::max(hi, f.mean + 3 * *f.sd);
  const Scale x(lo, hi, kLeft, kRight);
  // The curve is the expected count of a bin of the histogram's width.
  const double bin = h.width > 0 ? h.width : (x.hi - x.lo) / 40;
  const double peak = curve ? static_cast<double>(f.readings) * bin * normal_density(f.mean, f.mean, *f.sd) : 0;
  const double most = std::max(static_cast<double>(*std::max_element(h.counts.begin(), h.counts.end())), peak);
  const Scale y(0, most, kBottom, kTop);

  for (std::size_t i = 0; i < h.counts.size(); ++i) {
    const double left = h.start + static_cast<double>(i) * bin - (h.width > 0 ? 0 : bin / 2);
    svg += "<rect class=\"bin\"";
    for (const auto& [name, value] : {std::pair{"x", x(left)},
                                      {"y", y(static_cast<double>(h.counts[i]))},
                                      {"width", x(left + bin) - x(left)},
                                      {"height", kBottom - y(static_cast<double>(h.counts[i]))}}) {
      ((svg += ' ') += name) += "=\"";
      num(svg, value);
      svg += '"';
    }
    svg += " fill=\"#c9d4e2\" stroke=\"#7d8da3\" stroke-width=\"0.6\"><title>";
    text(svg, n.fixed(left) + " to " + n.fixed(left + bin) + n.after() + ": " + std::to_string(h.counts[i]) +
                  (h.counts[i] == 1 ? " wall" : " walls"));
    svg += "</title></rect>";
  }
  if (curve) {
    svg += "<path class=\"normal\" fill=\"none\" stroke=\"#111\" stroke-width=\"1.2\" d=\"";
    constexpr int kSamples = 80;
    for (int i = 0; i <= kSamples; ++i) {
      const double v = x.lo + (x.hi - x.lo) * i / kSamples;
      svg += i == 0 ? 'M' : 'L';
      num(svg, x(v));
      svg += ',';
      num(svg, y(static_cast<double>(f.readings) * bin * normal_density(v, f.mean, *f.sd)));
      svg += ' ';
    }
    svg += "\"/>";
  }
  if (f.min) upright(svg, x(*f.min), kLimitColour, false, "min " + n.fixed(*f.min));
  if (f.max) upright(svg, x(*f.max), kLimitColour, false, "max " + n.fixed(*f.max));
  words_at(svg, kLeft, 174, "start", n.fixed(x.lo));
  words_at(svg, kRight, 174, "end", n.fixed(x.hi));
  words_at(svg, (kLeft + kRight) / 2, 186, "middle", n.title("wall"));
  words_at(svg, kLeft - 4, kBottom, "end", "0");
  words_at(svg, kLeft - 4, kTop + 8, "end", std::to_string(static_cast<long>(std::floor(most))));
  return svg + "</svg>";
}

// ---------------------------------------------------------------- the charts

// One of the two charts: the tubes' points with their centre line and
// control limits, which may step from size to size, and on the location
// chart the wall limits.
std::string chart(const LotClosed& e, const TextNumbers& n, const std::string& lot, bool location) {
  const LotFigures& f = e.figures;
  const std::string name = location ? location_words(f.chart) : spread_words(f.chart);
  struct Point {
    double value, centre, lower, upper;
    int beyond;
    std::size_t subgroup;
    std::size_t place;  // its place along the chart
  };
  std::vector<Point> points;
  for (std::size_t i = 0; i < f.points.size(); ++i) {
    const ChartPoint& p = f.points[i];
    const ControlLimits& l = f.limits[p.limits];
    if (location)
      points.push_back({p.location, l.centre, l.lower, l.upper, p.location_beyond, p.subgroup, i});
    else if (p.spread)
      points.push_back({*p.spread, l.spread_centre, l.spread_lower, l.spread_upper, p.spread_beyond, p.subgroup, i});
  }
  long beyond = 0;
  for (const Point& p : points) beyond += p.beyond != 0;
  std::string desc = "The " + name + " chart of " + std::to_string(points.size()) +
                     (points.size() == 1 ? " tube" : " tubes") + " in their order";
  if (f.limits.size() == 1 && !points.empty()) {
    desc += ", its centre line at " + n.fixed(points.front().centre) + " and control limits " +
            n.fixed(points.front().lower) + " to " + n.fixed(points.front().upper) + n.after();
  } else if (!points.empty()) {
    desc += ", with control limits for each size of tube";
  }
  if (location && (f.min || f.max)) desc += ", and the wall limits as red lines";
  desc += "; " + (beyond == 0 ? std::string("no tube") : std::to_string(beyond) + (beyond == 1 ? " tube" : " tubes")) +
          " beyond the control limits.";
  std::string svg = open_svg("chart", name + " chart of " + lot, desc);
  if (points.empty()) return svg + "</svg>";

  double lo = points.front().lower, hi = points.front().upper;
  for (const Point& p : points) lo = std::min({lo, p.value, p.lower}), hi = std::max({hi, p.value, p.upper});
  if (location)
    for (const std::optional<double>& l : {f.min, f.max})
      if (l) lo = std::min(lo, *l), hi = std::max(hi, *l);
  const Scale y(lo, hi, kBottom, kTop);
  const double places = static_cast<double>(std::max<std::size_t>(f.points.size(), 2) - 1);
  const auto x = [&](std::size_t place) {
    return kLeft + 10 + (kRight - kLeft - 20) * static_cast<double>(place) / places;
  };

  // The lines of the limits, as steps where they change with the size.
  struct Line {
    double Point::*member;
    const char* kind;
    const char* colour;
    bool dashed;
  };
  for (const auto& [member, kind, colour, dashed] :
       {Line{&Point::centre, "centre", kCentreColour, false}, Line{&Point::lower, "control", kControlColour, true},
        Line{&Point::upper, "control", kControlColour, true}}) {
    ((svg += "<path class=\"") += kind) += "\" fill=\"none\" stroke=\"";
    svg += colour;
    svg += dashed ? "\" stroke-dasharray=\"5 3\"" : "\"";
    svg += " stroke-width=\"1\" d=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double half = (kRight - kLeft - 20) / places / 2;
      svg += i == 0 ? 'M' : 'L';
      num(svg, i == 0 ? kLeft : x(points[i].place) - half);
      svg += ',';
      num(svg, y(points[i].*member));
      svg += " L";
      num(svg, i + 1 == points.size() ? kRight : x(points[i].place) + half);
      svg += ',';
      num(svg, y(points[i].*member));
      svg += ' ';
    }
    svg += "\"/>";
  }
  if (location) {
    if (f.min) level(svg, y(*f.min), kLimitColour, false);
    if (f.max) level(svg, y(*f.max), kLimitColour, false);
  }
  // The points joined in their order, each with its title.
  svg += "<polyline fill=\"none\" stroke=\"#555\" stroke-width=\"0.8\" points=\"";
  for (const Point& p : points) {
    num(svg, x(p.place));
    svg += ',';
    num(svg, y(p.value));
    svg += ' ';
  }
  svg += "\"/>";
  for (const Point& p : points) {
    svg += "<g class=\"point\"><title>";
    std::string t = "Tube " + lot_tube_name(e.sample, p.subgroup) + ": " + name + " " + n.fixed(p.value) + n.after();
    if (p.beyond != 0) t += p.beyond < 0 ? ", below the lower control limit" : ", above the upper control limit";
    text(svg, t);
    svg += "</title><circle";
    for (const auto& [attr, value] : {std::pair{"cx", x(p.place)}, {"cy", y(p.value)}, {"r", p.beyond ? 4.0 : 2.6}}) {
      ((svg += ' ') += attr) += "=\"";
      num(svg, value);
      svg += '"';
    }
    svg += p.beyond ? " fill=\"#c0262d\" stroke=\"#000\" stroke-width=\"0.8\"/></g>" : " fill=\"#111\"/></g>";
  }
  words_at(svg, kLeft - 4, y(hi) + 4, "end", n.fixed(hi));
  words_at(svg, kLeft - 4, y(lo) + 4, "end", n.fixed(lo));
  words_at(svg, kLeft, 10, "start", name + " chart");
  words_at(svg, (kLeft + kRight) / 2, 176, "middle",
           "tubes in order; centre solid, control limits dashed" +
               std::string(location && (f.min || f.max) ? ", wall limits red" : ""));
  return svg + "</svg>";
}

}  // namespace

std::string lot_section(const LotClosed& e, const TextNumbers& n, long number) {
  const std::string lot = e.sample.named ? "lot " + e.sample.name : std::string("every reading of the run");
  std::string out = "<section class=\"lot\" id=\"lot-" + std::to_string(number) + "\">\n<h2>";
  text(out, e.sample.named ? "Lot " + e.sample.name : std::string("The lot: every reading of the run"));
  out += "</h2>\n<div class=\"pair\">\n";
  out += histogram(e, n, lot);
  out += "\n";
  if (e.figures.chart != ChartKind::kNone) {
    out += chart(e, n, lot, true);
    out += "\n";
    out += chart(e, n, lot, false);
    out += "\n";
  }
  out += "</div>\n<table class=\"figures capability\">\n<tbody>\n";
  // The figures, a row a line of the text, so that both word them alike.
  const std::string lines = lot_text(n, e);
  for (std::size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string_view row(lines.data() + at, end - at);
    const std::size_t equals = row.find(" = ");
    out += "<tr><th>";
    text(out, row.substr(0, equals));
    out += "</th><td class=\"text\">";
    text(out, equals == std::string_view::npos ? std::string_view() : row.substr(equals + 3));
    out += "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n</section>\n";
  return out;
}

}  // namespace tubewall
