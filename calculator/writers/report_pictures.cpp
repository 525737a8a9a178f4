// SVG drawn by hand: a few shapes, each coordinate written with '.' and two
// decimals whatever the locale, and every copied text escaped.
#include "writers/report_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>

#include "formats/lengths.hpp"
#include "formats/markup.hpp"
#include "writers/stream_writer.hpp"

namespace tubewall {

namespace {

// ---------------------------------------------------------------- the marks

// The texts held in place, not pointed to: constant data, which the
// dynamic loader need not relocate when the program starts.
struct MarkStyle {
  char colour[8];
  char word[16];   // in the legend
  char shape[32];  // in words, for the icon's description
};

// Colours that stay apart for most colour-blind eyes, and shapes that stay
// apart in black and white.
constexpr MarkStyle kMarks[] = {
    {"#1b7a36", "ok", "a green circle"},
    {"#c0262d", "below", "a red triangle pointing down"},  // less wall
    {"#1d4fb8", "above", "a blue triangle pointing up"},   // more wall
    {"#b35900", "variation", "an orange diamond"},
    {"#000000", "error", "a black cross"},
    {"#7b3294", "inconclusive", "a purple square"},  // within U of a limit, nothing proven
};

const MarkStyle& style(Mark mark) { return kMarks[static_cast<int>(mark)]; }

// Appends a number as SVG takes it.
void num(std::string& svg, double value) { append_fixed(svg, std::isfinite(value) ? value : 0, 2); }

// Appends ` name="value"` for each pair.
void attributes(std::string& svg, std::initializer_list<std::pair<const char*, double>> pairs) {
  for (const auto& [name, value] : pairs) {
    ((svg += ' ') += name) += "=\"";
    num(svg, value);
    svg += '"';
  }
}

// Appends the mark's shape centred on (x, y), about 11 units across.
void append_mark(std::string& svg, Mark mark, double x, double y) {
  const char* colour = style(mark).colour;
  const auto point = [&](double dx, double dy, const char* after) {
    num(svg, x + dx);
    svg += ',';
    num(svg, y + dy);
    svg += after;
  };
  switch (mark) {
    case Mark::kOk:
      svg += "<circle";
      attributes(svg, {{"cx", x}, {"cy", y}, {"r", 4.5}});
      break;
    case Mark::kBelow:
      svg += "<polygon points=\"";
      point(-5.5, -4, " ");
      point(5.5, -4, " ");
      point(0, 5.5, "\"");
      break;
    case Mark::kAbove:
      svg += "<polygon points=\"";
      point(-5.5, 4, " ");
      point(5.5, 4, " ");
      point(0, -5.5, "\"");
      break;
    case Mark::kVariation:
      svg += "<polygon points=\"";
      point(0, -5.5, " ");
      point(5.5, 0, " ");
      point(0, 5.5, " ");
      point(-5.5, 0, "\"");
      break;
    case Mark::kInconclusive:
      svg += "<rect";
      attributes(svg, {{"x", x - 4}, {"y", y - 4}, {"width", 8}, {"height", 8}});
      break;
    case Mark::kError:
      svg += "<path d=\"M";
      point(-4, -4, " L");
      point(4, 4, " M");
      point(-4, 4, " L");
      point(4, -4, "\"");
      (svg += " fill=\"none\" stroke-width=\"2.2\" stroke=\"") += colour;
      svg += "\"/>";
      return;
  }
  (svg += " fill=\"") += colour;
  svg += "\" stroke=\"#fff\" stroke-width=\"0.8\"/>";
}

// ---------------------------------------------------------------- a section

// The section's frame: the outer circle centred in the top of the picture,
// two lines of words and the legend below it.
constexpr double kWidth = 340, kHeight = 368;
constexpr double kCx = 170, kCy = 150, kOuter = 120;
constexpr double kInnermost = 0.2 * kOuter;  // the thickest wall drawn leaves this much bore

struct Point {
  double x, y;
};

// The point `radius` from the centre, `degrees` clockwise from the top.
Point at(double radius, double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  return {kCx + radius * std::sin(a), kCy - radius * std::cos(a)};
}

// A circle of `radius` as a path's subpath, so that two make a band.
void circle_path(std::string& d, double radius) {
  d += 'M';
  num(d, kCx - radius);
  d += ',';
  num(d, kCy);
  for (const double sweep : {2 * radius, -2 * radius}) {
    d += " a";
    num(d, radius);
    d += ',';
    num(d, radius);
    d += " 0 1,0 ";
    num(d, sweep);
    d += ",0";
  }
  d += 'Z';
}

// Where the readings stand: at their angles when every one of them has
// one, else spread evenly in their order, the first at the top.
std::vector<double> angles_of(const std::vector<ReportReading>& readings, bool& given) {
  given = !readings.empty() &&
          std::all_of(readings.begin(), readings.end(), [](const ReportReading& r) { return r.angle.has_value(); });
  std::vector<double> angles;
  angles.reserve(readings.size());
  for (std::size_t i = 0; i < readings.size(); ++i) {
    if (given)
      angles.push_back(std::fmod(std::fmod(*readings[i].angle, 360) + 360, 360));
    else
      angles.push_back(360.0 * static_cast<double>(i) / static_cast<double>(readings.size()));
  }
  return angles;
}

// "the reading's words": the title of one drawn reading.
std::string reading_title(const ReportReading& r, std::size_t number, const TextNumbers& n) {
  std::string t = "Reading " + std::to_string(number) + ": ";
  if (!r.verdict.computed()) {
    t += r.given.empty() ? n.fixed(r.verdict.reading) : quoted(r.given);
    return t + ", " + status_text(r.verdict.status, r.verdict.fault);
  }
  t += n.fixed(r.verdict.reading) + n.after() + ", wall " + n.fixed(r.verdict.wall.thickness) + n.after() + ", " +
       verdict_text(r.verdict);
  if (const std::optional<Assessment>& a = r.verdict.assessment) {
    t += ", U " + n.fixed(a->budget.expanded) + n.after() + ", p_c ";
    append_fixed(t, a->probability, 4, n.mark);
  }
  return t;
}

void text_element(std::string& svg, double x, double y, const char* anchor, std::string_view text) {
  svg += "<text";
  attributes(svg, {{"x", x}, {"y", y}});
  ((svg += " text-anchor=\"") += anchor) += "\">";
  markup::append_escaped(svg, text);
  svg += "</text>";
}

// The picture's words below the circle: the scale, then where the
// readings stand.
void words(std::string& svg, const Section& s, const WallScale& scale, bool drawn, bool given) {
  if (drawn) {
    text_element(svg, kCx, 306, "middle", "Wall deviations from the dashed ring drawn \u00d7" + shown(scale.factor));
    std::string ring = "Ring: " + s.ring_words;
    const double true_width = s.ring * scale.per_unit;
    if (true_width > 0 && std::abs(scale.ring_width / true_width - 1) > 1e-9)
      ring += ", drawn \u00d7" + shown(std::round(scale.ring_width / true_width * 10) / 10);
    else if (true_width > 0)
      ring += ", to scale";
    text_element(svg, kCx, 320, "middle", ring);
  }
  text_element(svg, kCx, 334, "middle",
               given ? "Readings at their angles, clockwise from 0\u00b0 at the top"
                     : "Readings spread evenly in their order, clockwise from the top");
  // The legend: a mark and its word each, and the band of the limits
  // where there is one. Guard bands take the room of the limits' item for
  // the inconclusive mark, and are named in a line of their own.
  if (s.guard) {
    double x = 22;
    for (const Mark m : {Mark::kOk, Mark::kBelow, Mark::kAbove, Mark::kError, Mark::kInconclusive}) {
      append_mark(svg, m, x, 355);
      text_element(svg, x + 9, 359, "start", style(m).word);
      x += 58;
    }
    if (drawn)
      text_element(svg, kCx, 344, "middle",
                   "Dark bands: within U " + s.numbers->fixed(*s.guard) + s.numbers->after() + " of a limit");
    return;
  }
  double x = 22;
  for (const Mark m : {Mark::kOk, Mark::kBelow, Mark::kAbove, Mark::kError}) {
    append_mark(svg, m, x, 355);
    text_element(svg, x + 9, 359, "start", style(m).word);
    x += 60;
  }
  if (!drawn || (!s.limits.min && !s.limits.max)) return;
  svg += "<rect";
  attributes(svg, {{"x", x - 6}, {"y", 350}, {"width", 14}, {"height", 10}});
  svg += " fill=\"#c9d4e2\" stroke=\"#7d8da3\" stroke-width=\"0.6\"/>";
  text_element(svg, x + 12, 359, "start", "the limits");
}

// The picture's <desc>: what it shows, in words, with the thinnest and
// the thickest wall and where they are.
std::string description(const Section& s, const std::vector<double>& angles, bool given) {
  const TextNumbers& n = *s.numbers;
  std::string d = "The section of " + s.name;
  if (s.outside) d += ", OD " + n.fixed(*s.outside) + n.after();
  d += ": the outer circle";
  if (s.outside) {
    d += "; the dashed circle, the bore at " + s.ring_words + " " + n.fixed(s.ring) + n.after();
    if (s.limits.min || s.limits.max) {
      d += "; the shaded band, the walls";
      if (s.limits.min) d += " from " + n.fixed(*s.limits.min);
      if (s.limits.max) d += " up to " + n.fixed(*s.limits.max);
      d += n.after() + " that the limits allow";
      if (s.guard) d += ", darker within U " + n.fixed(*s.guard) + n.after() + " of each limit";
    }
  }
  d += given ? "; each reading at its angle" : "; the readings spread evenly in their order";
  const std::vector<ReportReading>& rs = *s.readings;
  std::size_t thinnest = rs.size(), thickest = rs.size();
  for (std::size_t i = 0; i < rs.size(); ++i) {
    if (!rs[i].verdict.computed()) continue;
    if (thinnest == rs.size() || rs[i].verdict.wall.thickness < rs[thinnest].verdict.wall.thickness) thinnest = i;
    if (thickest == rs.size() || rs[i].verdict.wall.thickness > rs[thickest].verdict.wall.thickness) thickest = i;
  }
  if (thinnest != rs.size()) {
    d += ". The thinnest wall, " + n.fixed(rs[thinnest].verdict.wall.thickness) + n.after() + ", is at " +
         shown(angles[thinnest], n.mark) + "\u00b0; the thickest, " + n.fixed(rs[thickest].verdict.wall.thickness) +
         n.after() + ", at " + shown(angles[thickest], n.mark) + "\u00b0";
  }
  return d + ".";
}

// The shaded band between the walls of the limits; a side without a limit
// reaches the edge of what is drawn.
void band(std::string& svg, const Limits& limits, const WallScale& scale) {
  if (!limits.min && !limits.max) return;
  const double outer = limits.min ? scale.radius(*limits.min) : kOuter;
  const double inner = limits.max ? scale.radius(*limits.max) : kInnermost;
  std::string d;
  circle_path(d, outer);
  d += ' ';
  circle_path(d, inner);
  svg += "<path d=\"" + d + "\" fill=\"#c9d4e2\" fill-rule=\"evenodd\" stroke=\"#7d8da3\" stroke-width=\"0.6\"/>";
}

// The guard bands of width U inside each limit (ISO 14253-1, ILAC G8):
// walls in them are proven neither inside nor outside.
void guard_bands(std::string& svg, const Limits& limits, double guard, const WallScale& scale) {
  // A band narrower than a line is drawn as a line, so that it shows.
  const auto ring = [&](double from, double to) {
    const double outer = scale.radius(from);
    std::string d;
    circle_path(d, outer);
    d += ' ';
    circle_path(d, std::min(scale.radius(to), outer - 1.5));
    svg += "<path d=\"" + d + "\" fill=\"#8a9bb5\" fill-rule=\"evenodd\" stroke=\"none\"/>";
  };
  // Where U is wider than the span, the bands meet and cover all of it.
  if (limits.min) ring(*limits.min, limits.max ? std::min(*limits.min + guard, *limits.max) : *limits.min + guard);
  if (limits.max) ring(limits.min ? std::max(*limits.max - guard, *limits.min) : *limits.max - guard, *limits.max);
}

// The bore as measured: through the readings that gave a wall, in the
// order of their angles, its radius running straight from one to the next
// as the angle turns, so that the wall between two readings is drawn as
// neither of them.
void bore(std::string& svg, const std::vector<ReportReading>& rs, const std::vector<double>& angles,
          const WallScale& scale) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < rs.size(); ++i)
    if (rs[i].verdict.computed()) order.push_back(i);
  if (order.size() < 2) return;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return angles[a] < angles[b]; });
  svg += "<polygon points=\"";
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k], j = order[(k + 1) % order.size()];
    const double from = angles[i];
    const double span = k + 1 < order.size() ? angles[j] - from : angles[j] + 360 - from;
    const double r0 = scale.radius(rs[i].verdict.wall.thickness);
    const double r1 = scale.radius(rs[j].verdict.wall.thickness);
    // A step of at most 3 degrees keeps the curve smooth at any size.
    const int steps = std::max(1, static_cast<int>(std::ceil(span / 3)));
    for (int step = 0; step < steps; ++step) {
      const double t = static_cast<double>(step) / steps;
      const Point p = at(r0 + (r1 - r0) * t, from + span * t);
      num(svg, p.x);
      svg += ',';
      num(svg, p.y);
      svg += ' ';
    }
  }
  svg.back() = '"';
  svg += " fill=\"none\" stroke=\"#333\" stroke-width=\"0.8\" stroke-linejoin=\"round\"/>";
}

// Each reading: its wall as a spoke from the outer circle in to the bore,
// its mark at the bore, and its title; one that gave no wall, a cross on
// the outer circle at its place.
void readings(std::string& svg, const Section& s, const std::vector<double>& angles, const WallScale& scale) {
  const std::vector<ReportReading>& rs = *s.readings;
  for (std::size_t i = 0; i < rs.size(); ++i) {
    const Verdict& v = rs[i].verdict;
    svg += "<g class=\"reading\"><title>";
    markup::append_escaped(svg, reading_title(rs[i], i + 1, *s.numbers));
    svg += "</title>";
    const Mark mark = mark_of(v.status);
    if (!v.computed() || !s.outside) {
      const Point p = at(kOuter, angles[i]);
      append_mark(svg, Mark::kError, p.x, p.y);
      svg += "</g>";
      continue;
    }
    const Point from = at(kOuter, angles[i]);
    const Point to = at(scale.radius(v.wall.thickness), angles[i]);
    svg += "<line";
    attributes(svg, {{"x1", from.x}, {"y1", from.y}, {"x2", to.x}, {"y2", to.y}});
    (svg += " stroke=\"") += style(mark).colour;
    svg += "\" stroke-width=\"2.5\"/>";
    append_mark(svg, mark, to.x, to.y);
    svg += "</g>";
  }
}

}  // namespace

Mark mark_of(Status status) noexcept {
  if (has(status, Status::kError)) return Mark::kError;
  if (has(status, Status::kBelow)) return Mark::kBelow;
  if (has(status, Status::kAbove)) return Mark::kAbove;
  if (has(status, Status::kVariation)) return Mark::kVariation;
  if (has(status, Status::kInconclusive)) return Mark::kInconclusive;
  return Mark::kOk;
}

// Hidden from a screen reader, which reads the status's word beside it.
std::string mark_icon(Mark mark) {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"mark\" viewBox=\"0 0 14 14\" aria-hidden=\"true\"><title>";
  (svg += style(mark).word) += "</title><desc>";
  ((svg += "The mark of ") += style(mark).word) += ": ";
  (svg += style(mark).shape) += ".</desc>";
  append_mark(svg, mark, 7, 7);
  return svg + "</svg>";
}

double WallScale::radius(double wall) const noexcept {
  const double r = kOuter - ring_width - factor * per_unit * (wall - ring);
  if (!std::isfinite(r)) return kOuter - ring_width;
  return std::clamp(r, 2.0, kOuter);
}

WallScale wall_scale(double outside, double ring, const std::vector<double>& walls) noexcept {
  WallScale scale;
  scale.ring = ring;
  scale.per_unit = kOuter / (outside / 2);
  if (!std::isfinite(scale.per_unit) || scale.per_unit <= 0) scale.per_unit = 1;
  // The ring at its own width where that reads well: not a hairline on a
  // thin-walled tube, nor most of the circle on a thick one.
  scale.ring_width = std::clamp(ring * scale.per_unit, 0.15 * kOuter, 0.4 * kOuter);
  if (!std::isfinite(scale.ring_width)) scale.ring_width = 0.15 * kOuter;
  // A thinner wall may reach out to the outer circle, a thicker one in to
  // the innermost bore; the greatest factor that keeps every wall there.
  const double out = scale.ring_width - 2;
  const double in = kOuter - scale.ring_width - kInnermost;
  constexpr double kNone = std::numeric_limits<double>::infinity();
  double room = kNone;
  for (const double wall : walls) {
    const double deviation = (wall - ring) * scale.per_unit;
    if (deviation < 0) room = std::min(room, out / -deviation);
    if (deviation > 0) room = std::min(room, in / deviation);
  }
  // Walls all at the ring need no magnifying.
  if (room == kNone) return scale;
  constexpr double kRound[] = {1000, 500, 200, 100, 50, 20, 10, 5, 2, 1, 0.5, 0.2, 0.1};
  scale.factor = kRound[std::size(kRound) - 1];
  for (const double f : kRound) {
    if (f <= room) {
      scale.factor = f;
      break;
    }
  }
  return scale;
}

std::string section_picture(const Section& s) {
  bool given = false;
  const std::vector<double> angles = angles_of(*s.readings, given);
  std::vector<double> walls;
  for (const ReportReading& r : *s.readings)
    if (r.verdict.computed()) walls.push_back(r.verdict.wall.thickness);
  if (s.limits.min) walls.push_back(*s.limits.min);
  if (s.limits.max) walls.push_back(*s.limits.max);
  const WallScale scale = s.outside ? wall_scale(*s.outside, s.ring, walls) : WallScale{};

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"section\" viewBox=\"0 0 ";
  num(svg, kWidth);
  svg += ' ';
  num(svg, kHeight);
  svg += "\" role=\"img\"><title>";
  markup::append_escaped(svg, "The section of " + s.name);
  svg += "</title><desc>";
  markup::append_escaped(svg, description(s, angles, given));
  svg += "</desc>";
  if (s.outside) band(svg, s.limits, scale);
  if (s.outside && s.guard) guard_bands(svg, s.limits, *s.guard, scale);
  svg += "<circle";
  attributes(svg, {{"cx", kCx}, {"cy", kCy}, {"r", kOuter}});
  svg += " fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\"/>";
  if (s.outside) {
    svg += "<circle";
    attributes(svg, {{"cx", kCx}, {"cy", kCy}, {"r", kOuter - scale.ring_width}});
    svg += " fill=\"none\" stroke=\"#444\" stroke-width=\"1\" stroke-dasharray=\"5 3\"/>";
  }
  for (const double degrees : {0, 90, 180, 270}) {
    const Point p = at(kOuter + 15, degrees);
    text_element(svg, p.x, p.y + 4, "middle", std::to_string(static_cast<int>(degrees)) + "\u00b0");
  }
  if (s.outside) bore(svg, *s.readings, angles, scale);
  readings(svg, s, angles, scale);
  words(svg, s, scale, s.outside.has_value(), given);
  return svg + "</svg>";
}

std::string walls_bar(const TubeFigures& f, const Limits& limits, const TextNumbers& n) {
  // The span drawn across the middle half: the limits where there are two,
  // else the walls and the one limit.
  double low = 0, high = 0;
  if (limits.min && limits.max && *limits.max > *limits.min) {
    low = *limits.min;
    high = *limits.max;
  } else {
    bool any = false;
    const auto take = [&](double v) {
      low = any ? std::min(low, v) : v;
      high = any ? std::max(high, v) : v;
      any = true;
    };
    if (f.any()) {
      take(f.smallest());
      take(f.largest());
    }
    if (limits.min) take(*limits.min);
    if (limits.max) take(*limits.max);
    if (!(high > low)) {
      const double d = std::max(std::abs(low) * 0.05, 1e-6);
      low -= d;
      high += d;
    }
  }
  const auto x = [&](double v) { return std::clamp(50 + (v - low) * 100 / (high - low), 0.0, 200.0); };

  std::string title;
  if (f.any())
    title = "Walls " + n.fixed(f.smallest()) + " to " + n.fixed(f.largest()) + n.after() + ", mean " +
            n.fixed(f.mean()) + n.after();
  else
    title = "No wall computed";
  if (limits.min || limits.max) {
    title += "; limits";
    if (limits.min) title += " from " + n.fixed(*limits.min);
    if (limits.max) title += " up to " + n.fixed(*limits.max);
    title += n.after();
    if (f.largest_expanded() && limits.decision != DecisionRule::kSimple)
      title += "; guard bands of U " + n.fixed(*f.largest_expanded()) + n.after() + " inside them, rule " +
               rule_name(limits.decision);
  }
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"bar\" viewBox=\"0 0 200 16\" role=\"img\"><title>";
  markup::append_escaped(svg, title);
  svg += "</title><desc>";
  std::string desc = f.any() ? "A dark bar from the tube's smallest wall to its largest, and a tick at its mean"
                             : "An empty line: the tube has no wall to draw";
  if (limits.min || limits.max) {
    desc += ", on the shaded band of the walls that its limits allow";
    if (f.largest_expanded() && limits.decision != DecisionRule::kSimple) desc += ", darker within U of a limit";
  }
  markup::append_escaped(svg, desc + ".");
  svg += "</desc>";
  if (limits.min || limits.max) {
    const double from = limits.min ? x(*limits.min) : 0;
    const double to = limits.max ? x(*limits.max) : 200;
    svg += "<rect";
    attributes(svg, {{"x", from}, {"y", 1}, {"width", std::max(to - from, 1.0)}, {"height", 14}});
    svg += " fill=\"#c9d4e2\" stroke=\"#7d8da3\" stroke-width=\"0.6\"/>";
    // The zones of the decision rule: the guard bands of the tube's largest
    // U inside the limits, darker.
    const std::optional<double> guard = f.largest_expanded();
    if (guard && limits.decision != DecisionRule::kSimple) {
      const auto zone = [&](double a, double b) {
        svg += "<rect";
        attributes(svg, {{"x", std::min(a, b)}, {"y", 1}, {"width", std::max(std::abs(b - a), 1.5)}, {"height", 14}});
        svg += " fill=\"#8a9bb5\"/>";
      };
      if (limits.min) zone(from, std::min(x(*limits.min + *guard), to));
      if (limits.max) zone(std::max(x(*limits.max - *guard), from), to);
    }
  }
  svg += "<line x1=\"0\" y1=\"8\" x2=\"200\" y2=\"8\" stroke=\"#999\" stroke-width=\"0.5\"/>";
  if (f.any()) {
    const double from = x(f.smallest());
    svg += "<rect";
    attributes(svg, {{"x", from}, {"y", 5}, {"width", std::max(x(f.largest()) - from, 1.5)}, {"height", 6}});
    svg += " fill=\"#666\"/><rect";
    attributes(svg, {{"x", x(f.mean()) - 1}, {"y", 0}, {"width", 2}, {"height", 16}});
    svg += " fill=\"#000\"/>";
  }
  return svg + "</svg>";
}

}  // namespace tubewall
