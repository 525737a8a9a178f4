// The report writer fed events by hand, as a source would give them: which
// tubes get a section, that each is written as its tube closes, that
// every copied text is escaped, and that each reading is drawn where it
// was taken.
#include "writers/report_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/events.hpp"
#include "streams.hpp"

namespace tubewall {
namespace {

constexpr Tube kTube{6.35, 50};
const Limits kLimits = [] {
  Limits l;
  l.min = 1.8;
  l.max = 2.2;
  return l;
}();

ReportSettings settings() {
  ReportSettings s;
  s.made = "2025-03-14 09:30";
  s.anvil = kTube.anvil;
  s.outside = kTube.outside;
  s.wall = 2;
  s.plus = s.minus = Side{10, std::nullopt};
  return s;
}

// A run's events, made as a source makes them.
class Day {
 public:
  explicit Day(Origin origin = Origin::kRows) {
    start_.origin = origin;
    start_.name = "day.csv";
    start_.limits = kLimits;
    start_.tube_column = origin == Origin::kRows;
  }
  Start& start() { return start_; }

  // A reading of `tube`, judged, or not read at all when `given` is set.
  Day& reading(std::string tube, double value, std::optional<double> angle = {}, std::string note = {},
               std::string given = {}) {
    events_.push_back([=, this](Writer& w) {
      Reading r;
      r.verdict = given.empty() ? judge_reading(kTube, value, kLimits, '.')
                                : fault_verdict("the reading " + given + " is not a length");
      r.limits = kLimits;
      r.tube = tube;
      r.line = ++line_;
      r.given = given;
      r.angle = angle;
      r.note = note;
      figures_.add(r.verdict, kTube.outside);
      w.reading(r);
    });
    return *this;
  }
  Day& close(std::string id) {
    events_.push_back([this, id](Writer& w) {
      w.tube(TubeClosed{id, figures_, judge_tube(figures_, kLimits), kLimits});
      figures_ = TubeFigures();
    });
    return *this;
  }
  // A tube of four readings of `reading`, the last one not read at all
  // where `error` is set.
  Day& tube(const std::string& id, double reading, bool error = false) {
    for (int i = 0; i < 3; ++i) this->reading(id, reading);
    if (error)
      this->reading(id, 0, std::nullopt, "", "'2.2x'");
    else
      this->reading(id, reading);
    return close(id);
  }

  // Runs the day into `w`, calling `after_each` after each event.
  void run(Writer& w, const std::function<void(std::size_t)>& after_each = {}) {
    figures_ = TubeFigures();
    line_ = 1;
    w.start(start_);
    for (std::size_t i = 0; i < events_.size(); ++i) {
      events_[i](w);
      if (after_each) after_each(i);
    }
    w.end(End{});
  }
  std::string written(ReportSettings s = settings()) {
    testing_streams::OutputFile out;
    ReportWriter writer(out.get(), "the report to a test", std::move(s));
    run(writer);
    EXPECT_EQ(writer.failure(), "");
    return out.text();
  }

 private:
  Start start_;
  std::vector<std::function<void(Writer&)>> events_;
  TubeFigures figures_;
  long line_ = 1;
};

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(ReportWriter, FromThe201stTubeOnlyTubesOutsideOrWithErrorsGetASection) {
  Day day;
  for (int i = 1; i <= 205; ++i) {
    // Within the limits, but for tube 150 and 202, below, and 204, an error.
    const bool below = i == 150 || i == 202;
    day.tube(std::string("T").append(std::to_string(i)), below ? 1.95 : 2.22, i == 204);
  }
  const std::string report = day.written();
  EXPECT_EQ(count(report, "<section class=\"tube\""), 202u);
  struct Case {
    int tube;
    bool section;
  };
  for (const Case c :
       {Case{1, true}, {150, true}, {200, true}, {201, false}, {202, true}, {203, false}, {204, true}, {205, false}}) {
    SCOPED_TRACE(c.tube);
    const std::string id = "id=\"tube-" + std::to_string(c.tube) + "\"";
    EXPECT_EQ(report.find(id) != std::string::npos, c.section);
    EXPECT_EQ(count(report, "<h2>Tube T" + std::to_string(c.tube) + "</h2>"), c.section ? 1u : 0u);
    // The overview lists every tube, linked to its section where it has one.
    EXPECT_EQ(count(report, ">T" + std::to_string(c.tube) + "<"), 1u);
    EXPECT_EQ(report.find("href=\"#tube-" + std::to_string(c.tube) + "\"") != std::string::npos, c.section);
  }
  EXPECT_NE(report.find("3 tubes within the limits are listed here alone"), std::string::npos);
}

// Each tube's section is out as soon as the tube closes, the overview only
// at the end: the report does not wait for the day to end.
TEST(ReportWriter, WritesEachSectionAsItsTubeCloses) {
  Day day;
  day.tube("A", 2.22).tube("B", 2.22);
  testing_streams::OutputFile out;
  ReportWriter writer(out.get(), "the report to a test", settings());
  std::vector<std::string> after;
  day.run(writer, [&](std::size_t) { after.push_back(out.text()); });
  ASSERT_EQ(after.size(), 10u);  // four readings and a close, twice
  EXPECT_EQ(after[3].find("id=\"tube-1\""), std::string::npos);
  EXPECT_NE(after[4].find("id=\"tube-1\""), std::string::npos);
  EXPECT_EQ(after[4].find("id=\"tube-2\""), std::string::npos);
  EXPECT_NE(after[9].find("id=\"tube-2\""), std::string::npos);
  EXPECT_EQ(after[9].find("id=\"overview\""), std::string::npos);
  EXPECT_NE(out.text().find("id=\"overview\""), std::string::npos);
  EXPECT_TRUE(out.text().ends_with("</html>\n"));
}

TEST(ReportWriter, EscapesEveryCopiedText) {
  Day day;
  day.start().name = "<day>&'1'.csv";
  const std::string id = "<A&\"B\">";
  const std::string note = "smudged <b> & \"wet\"\x01\xff";
  day.reading(id, 2.22, 0, note).reading(id, 0, 90, "", "'2.2<x'").close(id);
  ReportSettings s = settings();
  s.numbers.units = "m<m";
  s.standard = "S&T";
  const std::string report = day.written(s);
  struct Case {
    const char* raw;
    const char* escaped;
  };
  const Case cases[] = {
      {"<day>&'1'.csv", "&lt;day&gt;&amp;&#39;1&#39;.csv"},
      {"<A&\"B\">", "&lt;A&amp;&quot;B&quot;&gt;"},
      {"smudged <b> & \"wet\"", "smudged &lt;b&gt; &amp; &quot;wet&quot;\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"'2.2<x'", "&#39;2.2&lt;x&#39;"},
      {"m<m", "m&lt;m"},
      {"S&T", "S&amp;T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(report.find(c.raw), std::string::npos);
    EXPECT_NE(report.find(c.escaped), std::string::npos);
  }
  for (const char ch : report) {
    const auto byte = static_cast<unsigned char>(ch);
    ASSERT_TRUE(byte >= 0x20 || ch == '\n' || ch == '\t') << "byte " << int{byte};
    ASSERT_NE(byte, 0xFF);
  }
}

// A traced measurement's head names the order, the heat, the lot, the
// operator and the gauge with its calibration, each escaped, above a
// block to sign; a run without a trace has neither.
TEST(ReportWriter, HeadNamesWhoMeasuredWhatAboveASignature) {
  Day day;
  Trace& t = day.start().trace;
  t.order = "<4711>";
  t.heat = "H&2291";
  t.lot = "L\"1\"";
  t.operator_name = "A. <Inspector>";
  t.gauge = "M-07";
  t.calibrated = "2026-05-02";
  t.overdue_since = "2026-12-01";
  day.tube("A", 2.22);
  const std::string report = day.written();
  const char* const shown[] = {
      "<dt>Order</dt><dd>&lt;4711&gt;</dd>",
      "<dt>Heat</dt><dd>H&amp;2291</dd>",
      "<dt>Lot</dt><dd>L&quot;1&quot;</dd>",
      "<dt>Operator</dt><dd>A. &lt;Inspector&gt;</dd>",
      "<dt>Gauge</dt><dd>M-07, calibrated 2026-05-02, calibration overdue since 2026-12-01</dd>",
      "<dt>Name</dt><dd>A. &lt;Inspector&gt;</dd>",
      "<dt>Signature</dt><dd></dd>",
  };
  for (const char* text : shown) EXPECT_NE(report.find(text), std::string::npos) << text;
  EXPECT_LT(report.find("<dt>Gauge</dt>"), report.find("class=\"signature\""));
  EXPECT_LT(report.find("class=\"signature\""), report.find("</header>"));

  Day plain;
  plain.tube("A", 2.22);
  const std::string untraced = plain.written();
  EXPECT_EQ(untraced.find("<dt>Gauge</dt>"), std::string::npos);
  EXPECT_EQ(untraced.find("class=\"signature\""), std::string::npos);
}

// Where a reading is drawn: the end of its spoke, against the centre of the
// outer circle, in the picture's coordinates (y down).
struct Drawn {
  double x, y;      // from the centre, y up
  double distance;  // from the centre
};

// The value of the attribute `name` in the tag `tag`, as a number.
double attribute(std::string_view tag, std::string_view name) {
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return std::nan("");
  return std::stod(std::string(tag.substr(at + key.size())));
}

std::vector<Drawn> spokes(const std::string& report) {
  // The outer circle: the one drawn in black and not filled.
  std::string_view outer;
  for (std::size_t at = report.find("<circle "); at != std::string::npos; at = report.find("<circle ", at + 1)) {
    const std::string_view tag = std::string_view(report).substr(at, report.find('>', at) - at);
    if (tag.find("fill=\"none\" stroke=\"#000\"") != std::string_view::npos) {
      outer = tag;
      break;
    }
  }
  if (outer.empty()) return {};
  const double cx = attribute(outer, "cx"), cy = attribute(outer, "cy");
  std::vector<Drawn> drawn;
  const std::string_view start = "<g class=\"reading\"><title>";
  for (std::size_t at = report.find(start); at != std::string::npos; at = report.find(start, at + 1)) {
    const std::size_t title_end = report.find("</title>", at);
    if (title_end == std::string::npos || report.compare(title_end + 8, 6, "<line ") != 0) continue;
    const std::string_view line =
        std::string_view(report).substr(title_end + 8, report.find('>', title_end + 8) - title_end - 8);
    const double x = attribute(line, "x2") - cx, y = cy - attribute(line, "y2");
    drawn.push_back({x, y, std::hypot(x, y)});
  }
  return drawn;
}

// The thin side of a tube that reads 2.22, 2.23, 1.95 and 2.21 is drawn
// where it was read: spread evenly, the third reading is at the bottom;
// at the angles given, wherever they put it. A thinner wall leaves the
// bore closer to the outer circle.
TEST(ReportWriter, DrawsTheThinSideWhereItIs) {
  struct Case {
    const char* what;
    std::vector<std::optional<double>> angles;
    double x, y;  // the direction of the thin side, y up
  };
  const Case cases[] = {
      {"spread evenly", {{}, {}, {}, {}}, 0, -1},
      {"at 90 degrees", {0, 180, 90, 270}, 1, 0},
      {"at 315 degrees", {0, 90, -45, 180}, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Day day(Origin::kCommandLine);
    const double readings[] = {2.22, 2.23, 1.95, 2.21};
    for (std::size_t i = 0; i < 4; ++i) day.reading("", readings[i], c.angles[i]);
    day.close("");
    const std::string report = day.written();
    EXPECT_EQ(count(report, "<g class=\"reading\"><title>Reading "), 4u);
    const std::vector<Drawn> drawn = spokes(report);
    ASSERT_EQ(drawn.size(), 4u) << report;
    const Drawn& thin = drawn[2];
    // Its direction is the one expected, within a degree.
    const double cross = thin.x * c.y - thin.y * c.x, dot = thin.x * c.x + thin.y * c.y;
    EXPECT_GT(dot, 0);
    EXPECT_LT(std::abs(std::atan2(cross, dot)), std::numbers::pi / 180);
    for (const std::size_t other : {std::size_t{0}, std::size_t{1}, std::size_t{3}})
      EXPECT_GT(thin.distance, drawn[other].distance + 5) << other;
  }
}

}  // namespace
}  // namespace tubewall
