// The report writer fed events by hand, as a source would give them: which
// tubes get a section, that each is written as its tube closes, that
// every copied text is escaped, what its words and counts say, and what
// its pictures draw: each reading where it was taken, the band of the
// limits, the factor of the walls, the bar and the marks.
#include "writers/report_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/events.hpp"
#include "judging/standards.hpp"
#include "streams.hpp"
#include "writers/report_pictures.hpp"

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
  explicit Day(Origin origin = Origin::kRows, Limits limits = kLimits) : limits_(limits) {
    start_.origin = origin;
    start_.name = "day.csv";
    start_.limits = limits;
    start_.tube_column = origin == Origin::kRows;
  }
  Start& start() { return start_; }
  // Each reading from here on a record's row taken with a gauge past its
  // due date `since`, and each tube closed marked by it.
  Day& rows_overdue(std::string since) {
    rows_overdue_ = std::move(since);
    return *this;
  }

  // A reading of `tube`, judged, or not read at all when `given` is set.
  Day& reading(std::string tube, double value, std::optional<double> angle = {}, std::string note = {},
               std::string given = {}) {
    events_.push_back([=, this](Writer& w) {
      Reading r;
      r.verdict = given.empty() ? judge_reading(kTube, value, limits_, '.')
                                : fault_verdict("the reading " + given + " is not a length");
      r.limits = limits_;
      r.tube = tube;
      r.line = ++line_;
      r.number = ++number_;
      r.given = given;
      r.angle = angle;
      r.note = note;
      r.overdue_since = rows_overdue_;
      figures_.add(r.verdict, kTube.outside);
      tally_.add(r.verdict);
      w.reading(r);
    });
    return *this;
  }
  // The reading numbered `number` of the open tube taken back, as a
  // session takes it back; the figures are those of the readings that
  // stand.
  Day& withdraw(std::string tube, long number, const std::vector<double>& standing) {
    events_.push_back([=, this](Writer& w) {
      figures_ = TubeFigures();
      for (const double value : standing) figures_.add(judge_reading(kTube, value, limits_, '.'), kTube.outside);
      w.withdrawal(Withdrawal{tube, number, {}});
    });
    return *this;
  }
  Day& close(std::string id) {
    events_.push_back([this, id](Writer& w) {
      w.tube(TubeClosed{id, figures_, judge_tube(figures_, limits_), limits_, rows_overdue_});
      figures_ = TubeFigures();
      number_ = 0;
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
    tally_ = Tally();
    line_ = 1;
    number_ = 0;
    w.start(start_);
    for (std::size_t i = 0; i < events_.size(); ++i) {
      events_[i](w);
      if (after_each) after_each(i);
    }
    End end;
    end.tally = tally_;
    w.end(end);
  }
  std::string written(ReportSettings s = settings()) {
    testing_streams::OutputFile out;
    ReportWriter writer(out.get(), "the report to a test", std::move(s));
    run(writer);
    EXPECT_EQ(writer.failure(), "");
    return out.text();
  }

 private:
  Limits limits_;
  std::string rows_overdue_;
  Start start_;
  std::vector<std::function<void(Writer&)>> events_;
  TubeFigures figures_;
  Tally tally_;  // of the readings alone
  long line_ = 1;
  long number_ = 0;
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

// The text from `from` on to the end of the first `to` after it; empty
// where either is missing.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return {};
  const std::size_t end = text.find(to, at + from.size());
  return end == std::string::npos ? std::string() : text.substr(at, end + to.size() - at);
}

// Three tubes ok, one below, two that vary too much and four with an
// error: each count differs from its neighbours', so that a count in the
// wrong column shows.
Day counted_day() {
  Limits limits = kLimits;
  limits.max_variation = 0.1;
  Day day(Origin::kRows, limits);
  for (const char* id : {"A1", "A2", "A3"}) day.tube(id, 2.22);
  day.tube("B1", 1.95);
  for (const char* id : {"V1", "V2"}) day.reading(id, 2.12).reading(id, 2.3).close(id);
  for (const char* id : {"E1", "E2", "E3", "E4"}) day.tube(id, 2.22, true);
  return day;
}

const Rule kMinimumRule = [] {
  Rule r;
  r.name = "ASTM-A213";
  r.plus = Side{22, std::nullopt};
  r.minus = Side{std::nullopt, 0};
  r.basis = Basis::kMinimum;
  return r;
}();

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

// A report of records names who measured what as their rows kept it, and
// its several inputs together.
TEST(ReportWriter, HeadNamesWhatTheRecordsKept) {
  Day day(Origin::kRows);
  Trace& kept = day.start().recorded;
  kept.order = "4711, 4712";
  kept.operator_name = "A. Inspector";
  kept.gauge = "M-07";
  const std::string_view inputs[] = {"rec-a.csv", "rec-b.csv", "rec-c.csv"};
  day.start().inputs.assign(std::begin(inputs), std::end(inputs));
  day.tube("A", 2.22);
  const std::string report = day.written();
  for (const char* text :
       {"<dt>Source</dt><dd>the files rec-a.csv, rec-b.csv and rec-c.csv</dd>", "<dt>Order</dt><dd>4711, 4712</dd>",
        "<dt>Gauge</dt><dd>M-07</dd>", "<dt>Name</dt><dd>A. Inspector</dd>"})
    EXPECT_NE(report.find(text), std::string::npos) << text;
}

// A gauge used past its due date marks each result taken with it: every
// reading's status, every tube's, and every row of the overview; a gauge
// in calibration marks none. A record's rows are marked by their own
// gauges' states then, as every other output marks them.
TEST(ReportWriter, MarksEachResultOfAnOverdueGauge) {
  const std::string mark = ", calibration overdue since <span class=\"day\">2026-12-01</span>";
  struct Case {
    const char* what;
    std::string overdue_since, rows_overdue;
    std::size_t marks;
  };
  const Case cases[] = {
      {"overdue: 9 readings, 3 tubes' statuses and their 3 rows", "2026-12-01", "", 15},
      {"in calibration", "", "", 0},
      {"a record's rows taken overdue, read with no gauge of the run's", "", "2026-12-01", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Limits limits = kLimits;
    limits.uncertainty.mpe = 0.01;  // a verdict near a limit is worded as such, and marked too
    Day day(Origin::kRows, limits);
    day.start().trace.gauge = "M-07";
    day.start().trace.overdue_since = c.overdue_since;
    day.rows_overdue(c.rows_overdue);
    day.tube("A", 2.22).tube("B", 1.95, true);
    day.reading("C", 2.22).close("C");
    const std::string report = day.written();
    EXPECT_EQ(count(report, mark), c.marks);
    // Nowhere else below the head, where the gauge's line says it once.
    EXPECT_EQ(count(report.substr(report.find("</header>")), "overdue since"), c.marks);
    const std::string overview = report.substr(report.find("<h2>Overview</h2>"));
    EXPECT_EQ(count(overview, mark), c.marks == 0 ? 0u : 3u);
  }
}

// A tube's readings with a note or an overdue mark, whose words need room,
// take the section's whole width after its figures; any other stands
// beside the picture, before them.
TEST(ReportWriter, GivesReadingsWithWordsTheSectionsWidth) {
  struct Case {
    const char* what;
    std::string note, overdue_since;
    bool below;
  };
  const Case cases[] = {
      {"neither", "", "", false},
      {"a note", "pitted near the weld seam", "", true},
      {"an overdue gauge", "", "2026-12-01", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Day day;
    day.start().trace.overdue_since = c.overdue_since;
    day.reading("A", 2.22, 0, c.note).reading("A", 2.23, 180).close("A");
    const std::string report = day.written();
    const std::string section = between(report, "<section class=\"tube\"", "</section>");
    const std::size_t readings = section.find("<table class=\"readings\">");
    const std::size_t figures = section.find("<table class=\"figures\">");
    ASSERT_NE(readings, std::string::npos);
    ASSERT_NE(figures, std::string::npos);
    // In one place or the other, never both.
    EXPECT_EQ(section.find("<table class=\"readings\">", readings + 1), std::string::npos);
    EXPECT_EQ(readings > figures, c.below);
    // Below, it stands outside the pair of the picture and the figures.
    EXPECT_EQ(readings > section.rfind("</div>"), c.below);
  }
}

// Every picture begins with its <title> and its <desc>: the sections, the
// overview's bars, the marks of each status and the budget's bars.
TEST(ReportWriter, EveryPictureHasATitleAndADescription) {
  const auto budgeted = [] {
    Limits limits = kLimits;
    limits.uncertainty.mpe = 0.01;
    limits.decision = DecisionRule::kConformance;
    Day day(Origin::kCommandLine, limits);
    day.start().budget = budget_of(limits.uncertainty, kTube, 2.22);
    day.reading("", 2.22).reading("", 1.95).close("");
    ReportSettings s = settings();
    s.budget = true;
    return day.written(s);
  };
  struct Case {
    const char* what;
    std::function<std::string()> report;
    const char* kind;  // a picture of this class must be among them
  };
  const Case cases[] = {
      {"a day of every status", [] { return counted_day().written(); }, "mark"},
      {"a tube of no wall", [] { return Day().tube("E", 2.22, true).written(); }, "section"},
      {"a budget and its guard bands", budgeted, "bar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string report = c.report();
    EXPECT_NE(report.find(std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"") + c.kind),
              std::string::npos);
    std::size_t pictures = 0;
    for (std::size_t at = report.find("<svg "); at != std::string::npos; at = report.find("<svg ", at + 1)) {
      ++pictures;
      const std::size_t open = report.find('>', at) + 1;
      const std::size_t title_end = report.find("</title>", open);
      ASSERT_EQ(report.compare(open, 7, "<title>"), 0) << report.substr(at, 200);
      ASSERT_GT(title_end, open + 7) << "an empty title: " << report.substr(at, 200);
      ASSERT_EQ(report.compare(title_end + 8, 6, "<desc>"), 0) << report.substr(at, 200);
      ASSERT_NE(report.compare(title_end + 14, 7, "</desc>"), 0) << "an empty description: " << report.substr(at, 200);
    }
    EXPECT_GT(pictures, 3u);
  }
  // The budget's bars are among them.
  EXPECT_NE(budgeted().find("<table class=\"budget\">"), std::string::npos);
}

// What the report says in words: its counts, the tolerance, the ring,
// and the sentence on the tubes without a section, each as one fragment
// that must be there, or must not.
TEST(ReportWriter, SaysWhatItCounts) {
  const auto of_rule = [](const Rule& rule) {
    Limits limits = kLimits;
    limits.rule = &rule;
    Day day(Origin::kRows, limits);
    day.tube("R", 2.22);
    return day.written();
  };
  const Rule nominal = [] {
    Rule r = kMinimumRule;
    r.basis = Basis::kNominal;
    return r;
  }();
  struct Case {
    const char* what;
    std::function<std::string()> report;
    std::string fragment;
    bool present;
  };
  const Case cases[] = {
      {"the tubes of each status in their own column, and all of them", [] { return counted_day().written(); },
       "<tr><td class=\"text\">tubes</td><td>3</td><td>1</td><td>0</td><td>2</td><td>4</td><td>10</td></tr>", true},
      {"the readings of each status, the errors in their own column and among all of them",
       [] { return counted_day().written(); },
       "<tr><td class=\"text\">readings</td><td>28</td><td>4</td><td>0</td><td></td><td>4</td><td>36</td></tr>", true},
      {"the greatest variation as the length it is, not as given",
       [] {
         Limits limits = kLimits;
         limits.max_variation = 0.1;
         Day day(Origin::kRows, limits);
         day.tube("A", 2.22);
         ReportSettings s = settings();
         s.max_variation = Side{5, std::nullopt};
         return day.written(s);
       },
       "<dt>Greatest variation</dt><dd>0.1000</dd>", true},
      {"a tube's readings in its heading", [] { return counted_day().written(); },
       "Tube 1 of the run \u00b7 OD 50.0000 \u00b7 4 readings \u00b7 limits", true},
      {"a reading taken back is not counted",
       [] {
         Day day;
         day.reading("W", 2.22).reading("W", 2.45).withdraw("W", 2, {2.22}).close("W");
         return day.written();
       },
       "Tube 1 of the run \u00b7 OD 50.0000 \u00b7 1 reading \u00b7 limits", true},
      {"a reading taken back is not listed",
       [] {
         Day day;
         day.reading("W", 2.22).reading("W", 2.45).withdraw("W", 2, {2.22}).close("W");
         return day.written();
       },
       "2.4500", false},
      {"one tube without a section",
       [] {
         Day day;
         for (int i = 1; i <= 201; ++i) day.tube("T" + std::to_string(i), 2.22);
         return day.written();
       },
       "1 tube within the limits is listed here alone.", true},
      {"rows without the run's limits judged by their own",
       [] {
         Day day(Origin::kRows, Limits{});
         day.tube("R", 2.22);
         return day.written();
       },
       "<dt>Limits</dt><dd>each row&#39;s own, where it gives them</dd>", true},
      {"a tolerance of both sides alike", [] { return counted_day().written(); },
       "<dt>Tolerance</dt><dd>\u00b110%</dd>", true},
      {"a tolerance of two sides",
       [] {
         ReportSettings s = settings();
         s.plus = Side{22, std::nullopt};
         s.minus = Side{std::nullopt, 0};
         return counted_day().written(s);
       },
       "<dt>Tolerance</dt><dd>+22%/-0</dd>", true},
      {"the ring of a rule on the minimum wall", [&] { return of_rule(kMinimumRule); }, "Ring: the minimum wall given",
       true},
      {"the ring of a rule on the nominal wall", [&] { return of_rule(nominal); }, "Ring: the nominal wall", true},
      {"the ring without a rule", [] { return counted_day().written(); }, "Ring: the nominal wall", true},
      {"the anvil of rows that may give their own, in its units",
       [] {
         ReportSettings s = settings();
         s.numbers.units = "mm";
         return counted_day().written(s);
       },
       "<dt>Anvil</dt><dd>6.3500 mm (unless a row gives its own)</dd>", true},
      {"the OD of rows that may give their own, without units", [] { return counted_day().written(); },
       "<dt>OD</dt><dd>50.0000 (unless a row gives its own)</dd>", true},
      {"the words of a program, not of a customer", [] { return counted_day().written(); }, "where a row gives none",
       false},
      {"the units where they are given",
       [] {
         ReportSettings s = settings();
         s.numbers.units = "mm";
         return counted_day().written(s);
       },
       "<dt>Units</dt><dd>mm</dd>", true},
      {"nothing of units where none are given", [] { return counted_day().written(); }, "Units", false},
      {"the U of each wall where the run has no one budget",
       [] {
         Limits limits = kLimits;
         limits.uncertainty.mpe = 0.01;
         Day day(Origin::kRows, limits);
         day.tube("A", 2.22);
         return day.written();
       },
       "<dt>U</dt><dd>each wall&#39;s own, in its tube&#39;s table, k = 2</dd>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string report = c.report();
    EXPECT_EQ(report.find(c.fragment) != std::string::npos, c.present) << c.fragment;
  }
}

// A reason below a reading that gave no wall spans the row, whichever
// columns the tube's table has.
TEST(ReportWriter, AReasonSpansItsTable) {
  struct Case {
    const char* what;
    Origin origin;
    std::optional<double> angle;
    std::string note;
  };
  const Case cases[] = {
      {"lines alone", Origin::kRows, std::nullopt, ""},
      {"lines and notes", Origin::kRows, std::nullopt, "wet"},
      {"lines, angles and notes", Origin::kRows, 90, "wet"},
      {"neither lines nor notes", Origin::kCommandLine, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Day day(c.origin);
    day.reading("", 2.22, c.angle, c.note).reading("", 0, c.angle, "", "'2.2x'").close("");
    const std::string report = day.written();
    const std::string head = between(report, "<table class=\"readings\">", "</thead>");
    const std::string span = between(report, "<tr class=\"reason\"><td class=\"text why\" colspan=\"", "\"");
    ASSERT_FALSE(span.empty()) << report;
    EXPECT_EQ(span.substr(span.size() - 2, 1), std::to_string(count(head, "</th>")));
  }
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
// bore closer to the outer circle. The picture's words say how the
// readings were placed, and at which angle the thinnest wall is, from 0
// to 360: readings are spread evenly unless every one has an angle.
TEST(ReportWriter, DrawsTheThinSideWhereItIs) {
  struct Case {
    const char* what;
    std::vector<std::optional<double>> angles;
    double x, y;  // the direction of the thin side, y up
    bool at_angles;
    const char* degrees;  // of the thin side, in words
  };
  const Case cases[] = {
      {"spread evenly", {{}, {}, {}, {}}, 0, -1, false, "180"},
      {"at 90 degrees", {0, 180, 90, 270}, 1, 0, true, "90"},
      {"at 315 degrees", {0, 90, -45, 180}, -1, 1, true, "315"},
      {"at -90 degrees, which is 270", {0, 90, -90, 180}, -1, 0, true, "270"},
      {"spread evenly where one has no angle", {0, {}, 90, 180}, 0, -1, false, "180"},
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
    EXPECT_NE(report.find(c.at_angles ? ">Readings at their angles, clockwise from 0\u00b0 at the top<"
                                      : ">Readings spread evenly in their order, clockwise from the top<"),
              std::string::npos);
    EXPECT_NE(report.find(std::string("The thinnest wall, 1.7324, is at ") + c.degrees + "\u00b0"), std::string::npos)
        << between(report, "<desc>", "</desc>");
  }
}

// The radii of the shaded band's two circles, from its path, the greater
// first; none where there is no band.
std::vector<double> band_radii(const std::string& report) {
  const std::string path = between(report, "<path d=\"M", "fill=\"#c9d4e2\"");
  std::vector<double> radii;
  for (std::size_t at = path.find('M'); at != std::string::npos; at = path.find('M', at + 1))
    radii.push_back(170 - std::stod(path.substr(at + 1)));
  std::sort(radii.rbegin(), radii.rend());
  return radii;
}

// The band shades the walls that the limits allow: a spoke of a wall
// within them ends on it, one below or above them off it.
TEST(ReportWriter, TheBandShadesTheWallsWithinTheLimits) {
  struct Case {
    const char* what;
    Limits limits;
  };
  Limits min_only, max_only;
  min_only.min = 1.8;
  max_only.max = 2.2;
  const Case cases[] = {
      {"both limits", kLimits},
      {"a minimum alone", min_only},
      {"a maximum alone", max_only},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Day day(Origin::kCommandLine, c.limits);
    // Walls of 1.73 (below), 2.00 and 2.23 (above).
    for (const double reading : {1.95, 2.22, 2.45}) day.reading("", reading);
    day.close("");
    const std::string report = day.written();
    const std::vector<double> radii = band_radii(report);
    ASSERT_EQ(radii.size(), 2u) << report;
    const std::vector<Drawn> drawn = spokes(report);
    ASSERT_EQ(drawn.size(), 3u);
    const auto on_band = [&](const Drawn& d) { return d.distance <= radii[0] + 0.01 && d.distance >= radii[1] - 0.01; };
    EXPECT_EQ(on_band(drawn[0]), !c.limits.min) << "the wall below the minimum, at " << drawn[0].distance;
    EXPECT_TRUE(on_band(drawn[1])) << drawn[1].distance;
    EXPECT_EQ(on_band(drawn[2]), !c.limits.max) << "the wall above the maximum, at " << drawn[2].distance;
  }
}

// The factor that the deviations from the ring are drawn by: the greatest
// round one that keeps each wall between the outer circle and the
// innermost bore, and none where every wall is at the ring.
TEST(ReportWriter, ScalesTheWallsToFit) {
  struct Case {
    const char* what;
    std::vector<double> walls;
    double factor;
  };
  // On a 50 mm tube and a ring of 2: a thinner wall has 3.33 mm to reach
  // the outer circle, a thicker one 16.25 mm to reach the innermost bore.
  const Case cases[] = {
      {"no walls", {}, 1},
      {"every wall at the ring", {2, 2}, 1},
      {"the limits of +-10%", {1.8, 2.2}, 10},
      {"walls a hair from the ring", {1.9999, 2.0001}, 1000},
      {"a thick wall that fits as it is", {2, 2 + 16.25 / 1.2}, 1},
      {"a thick wall that fits at 1 in 2", {2, 2 + 16.25 * 1.5}, 0.5},
      {"a thin wall that fits as it is", {2 - 3.3, 2}, 1},
      {"a thin wall that fits at 1 in 2", {2 - 3.34, 2}, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(wall_scale(50, 2, c.walls).factor, c.factor);
  }
  // The report states it: here the limits' walls set it.
  Day day(Origin::kCommandLine);
  day.reading("", 2.22).reading("", 2.25).close("");
  EXPECT_NE(day.written().find(">Wall deviations from the dashed ring drawn \u00d710<"), std::string::npos);
}

// The overview's bar: a tube of one wall with limits of one wall still
// shows its band and its mean, at the middle of the bar.
TEST(ReportWriter, TheBarOfEqualLimits) {
  Limits one;
  one.min = one.max = 2;
  const Tube point{0, 50};  // a point contact reads the wall itself
  struct Case {
    const char* what;
    double reading;
    const char* band;  // the band's x and width
    const char* tick;  // the mean's tick x
  };
  const Case cases[] = {
      {"walls at the limits", 2, "x=\"100.00\" y=\"1.00\" width=\"1.00\"", "x=\"99.00\" y=\"0.00\""},
      {"walls below the limits", 1.9, "x=\"150.00\" y=\"1.00\" width=\"1.00\"", "x=\"49.00\" y=\"0.00\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TubeFigures f;
    f.add(judge_reading(point, c.reading, one, '.'), point.outside);
    const std::string bar = walls_bar(f, one, TextNumbers{});
    EXPECT_NE(bar.find(std::string("<rect ") + c.band), std::string::npos) << bar;
    EXPECT_NE(bar.find(std::string("<rect ") + c.tick), std::string::npos) << bar;
  }
}

// A tube that varies too much has its own mark, a diamond in its own
// colour, wherever its status is shown.
TEST(ReportWriter, MarksATubeThatVariesTooMuchAsSuch) {
  const std::string report = counted_day().written();
  struct Case {
    const char* what;
    std::string from, to;
  };
  const Case cases[] = {
      {"its row in the overview", "href=\"#tube-5\">V1</a>", "</tr>"},
      {"its section", "<th>Status of tube V1</th>", "</tr>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shown = between(report, c.from, c.to);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.find("<polygon points=\"7.00,1.50 12.50,7.00 7.00,12.50 1.50,7.00\" fill=\"#b35900\""),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("#1b7a36"), std::string::npos) << "the colour of ok";
    EXPECT_NE(shown.find("variation"), std::string::npos);
  }
}

// Under the conformance rule each section shades the guard bands inside its
// limits, and an inconclusive wall has its own mark and its p_c in a
// tooltip; under the simple rule U is only shown.
TEST(ReportWriter, ShadesTheGuardBandsAndMarksAnInconclusiveWall) {
  Limits limits = kLimits;
  limits.uncertainty.mpe = 0.01;
  const auto written = [&](DecisionRule rule) {
    limits.decision = rule;
    testing_streams::OutputFile out;
    ReportWriter writer(out.get(), "the report to a test", settings());
    Start start;
    start.origin = Origin::kCommandLine;
    start.limits = limits;
    writer.start(start);
    TubeFigures figures;
    End end;
    // Walls of 2.0 and 1.805, the second within U (about 0.0113) of the minimum.
    for (const double wall : {2.0, 1.805}) {
      Reading r;
      r.verdict = judge_reading(kTube, reading_from_wall(kTube, wall), limits, '.');
      r.limits = limits;
      r.lengths = kTube;
      figures.add(r.verdict, kTube.outside);
      end.tally.add(r.verdict);
      writer.reading(r);
    }
    const TubeVerdict verdict = judge_tube(figures, limits);
    end.tally.add(verdict);
    writer.tube(TubeClosed{"", figures, verdict, limits});
    writer.end(end);
    return out.text();
  };
  const std::string guarded = written(DecisionRule::kConformance);
  const std::string section = guarded.substr(0, guarded.find("<h2>Overview</h2>"));
  // Two guard bands in the section, one at each limit, and the zones on the
  // overview's bar.
  EXPECT_EQ(count(section, "fill=\"#8a9bb5\" fill-rule=\"evenodd\""), 2u);
  EXPECT_EQ(count(guarded.substr(guarded.find("<h2>Overview</h2>")), "fill=\"#8a9bb5\""), 2u);
  EXPECT_NE(section.find("stroke=\"#7b3294\""), std::string::npos) << "the spoke of the inconclusive wall";
  EXPECT_NE(section.find("inconclusive (near the minimum)</td>"), std::string::npos);
  EXPECT_NE(section.find("title=\"p_c 0."), std::string::npos);
  EXPECT_NE(guarded.find("not accepted under the conformance rule"), std::string::npos);

  const std::string simple = written(DecisionRule::kSimple);
  EXPECT_EQ(count(simple, "#8a9bb5"), 0u);
  EXPECT_EQ(count(simple, "stroke=\"#7b3294\""), 0u);
  EXPECT_NE(simple.find("<th>U</th>"), std::string::npos);
}

}  // namespace
}  // namespace tubewall
