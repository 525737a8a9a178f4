// Each writer fed events by hand, as a source would give them, and the
// bytes it writes: text, CSV, their summaries, a JSON row's fields and the
// faults on stderr, with an error row, what CSV quotes between ';', and
// what a writer says when its stream fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "events/events.hpp"
#include "formats/csv.hpp"
#include "geometry/wall.hpp"
#include "streams.hpp"
#include "writers/csv_writer.hpp"
#include "writers/fault_writer.hpp"
#include "writers/json_writer.hpp"
#include "writers/lot_writers.hpp"
#include "writers/report_writer.hpp"
#include "writers/text_writer.hpp"

namespace tubewall {
namespace {

constexpr Tube kTube{6.35, 50};
const Limits kLimits = [] {
  Limits l;
  l.min = 1.9;
  l.max = 2.1;
  return l;
}();

// `text` with its line ends as CSV writes them. Built anew rather than
// replaced in place, which GCC 12 takes for an overlapping copy where the
// line end is one byte (its bug 105329).
std::string csv_lines(std::string_view text) {
  std::string lines;
  for (const char c : text) c == '\n' ? lines.append(csv::kLineEnd) : lines.append(1, c);
  return lines;
}

csv::Record record_of(long line, std::vector<csv::Field> fields, std::string error = {}) {
  csv::Record r;
  r.fields = std::move(fields);
  r.line = line;
  r.error = std::move(error);
  return r;
}

// A run's events, made as a source makes them, for any writer.
class Day {
 public:
  explicit Day(Origin origin, const csv::Record* header = nullptr) {
    start_.origin = origin;
    start_.name = "day.csv";
    start_.limits = kLimits;
    start_.header = header;
    start_.tube_column = header != nullptr;
    if (origin != Origin::kRows) start_.window = window_of(kTube, kLimits);
  }
  Start& start() { return start_; }
  // A reading on the command line.
  Day& reading(double value) {
    Reading r;
    r.verdict = judge_reading(kTube, value, kLimits, '.');
    return add(r);
  }
  // A row of a file, judged as `verdict`, its tube and reading at fields 0 and 1.
  Day& row(const csv::Record& record, Verdict verdict) {
    Reading r;
    r.verdict = std::move(verdict);
    r.line = record.line;
    r.row = &record;
    if (!record.fields.empty()) r.tube = record.fields[0].text;
    if (record.fields.size() > 1) r.given = record.fields[1].text;
    return add(r);
  }
  Day& close(std::string id) {
    events_.push_back([this, id](Writer& w) {
      w.tube(TubeClosed{id, figures_, judge_tube(figures_, kLimits), kLimits});
      figures_ = TubeFigures();
    });
    return *this;
  }

  // What `writer` makes of the day on a file.
  template <class W, class... Args>
  std::string written(Args&&... args) {
    testing_streams::OutputFile out;
    W writer(out.get(), "the results to a test", std::forward<Args>(args)...);
    run(writer);
    EXPECT_EQ(writer.failure(), "");
    return out.text();
  }
  void run(Writer& w) {
    figures_ = TubeFigures();
    w.start(start_);
    for (const auto& event : events_) event(w);
    w.end(End{});
  }

 private:
  Day& add(Reading r) {
    events_.push_back([this, r](Writer& w) {
      figures_.add(r.verdict, kTube.outside);
      w.reading(r);
    });
    return *this;
  }

  Start start_;
  std::vector<std::function<void(Writer&)>> events_;
  TubeFigures figures_;
};

const char* const kSagitta =
    "the reading 0.1 is below the anvil's sagitta, where the wall would be negative: a reading must be from "
    "0.2024320749 to 25";

TEST(TextWriter, ReadingsOnTheCommandLineThenTheirTube) {
  Day day(Origin::kCommandLine);
  day.reading(2.22).reading(0.1).reading(2.45).close("");
  EXPECT_EQ(day.written<TextWriter>(TextNumbers{4, '.', ""}),
            std::string("   reading        wall  inside diameter  status\n"
                        "    2.2200      1.9998          46.0004  ok\n"
                        "    0.1000                               error: ") +
                kSagitta +
                "\n"
                "    2.4500      2.2276          45.5448  above\n"
                "\n"
                "Readings = 3\nWalls computed = 2\nMean wall = 2.1137\nSmallest wall = 1.9998\nLargest wall = 2.2276\n"
                "Variation (largest - smallest) = 0.2278\nVariation as a percentage of the mean = 10.7762 %\n"
                "Inside diameter from the mean wall (OD - 2 x mean) = 45.7726\n"
                "Status = above and error: 1 of 3 readings could not be computed\n");

  // One reading has no figures of its tube after it; units widen the titles.
  Day one(Origin::kCommandLine);
  one.reading(2.22).close("");
  EXPECT_EQ(one.written<TextWriter>(TextNumbers{2, ',', "mm"}),
            "reading (mm)   wall (mm)  inside diameter (mm)  status\n"
            "        2,22        2,00                 46,00  ok\n");
}

TEST(TextWriter, TheWindow) {
  Day day(Origin::kWindow);
  EXPECT_EQ(day.written<TextWriter>(TextNumbers{3, '.', "mm"}),
            "Minimum wall = 1.900 mm\nMaximum wall = 2.100 mm\nMinimum reading = 2.119 mm\n"
            "Maximum reading = 2.321 mm\n");
}

// Rows name their line and tube; a reading that could not be read stands
// as it was given.
TEST(TextWriter, RowsOfAFile) {
  const csv::Record header = record_of(1, {{"tube"}, {"reading"}});
  const csv::Record a = record_of(2, {{"A"}, {"2.22"}});
  const csv::Record b = record_of(3, {{"B"}, {"2.2x"}});
  Day day(Origin::kRows, &header);
  day.row(a, judge_reading(kTube, 2.22, kLimits, '.')).close("A");
  day.row(b, fault_verdict("the reading '2.2x' is not a length")).close("B");
  EXPECT_EQ(day.written<TextWriter>(TextNumbers{}),
            "  line        tube     reading        wall  inside diameter  status\n"
            "     2           A      2.2200      1.9998          46.0004  ok\n"
            "     3           B        2.2x                               error: the reading '2.2x' is not a length\n");
}

TEST(TextSummaryWriter, ABlockATube) {
  const csv::Record header = record_of(1, {{"tube"}, {"reading"}});
  const csv::Record a1 = record_of(2, {{""}, {"2.22"}});
  const csv::Record a2 = record_of(3, {{""}, {"2.3"}});
  const csv::Record b = record_of(4, {{"B"}, {"x"}});
  Day day(Origin::kRows, &header);
  day.row(a1, judge_reading(kTube, 2.22, kLimits, '.')).row(a2, judge_reading(kTube, 2.3, kLimits, '.')).close("");
  day.row(b, fault_verdict("x")).close("B");
  EXPECT_EQ(
      day.written<TextSummaryWriter>(TextNumbers{}),
      // A tube is named even by an empty field.
      "Tube = \nReadings = 2\nWalls computed = 2\nMean wall = 2.0394\nSmallest wall = 1.9998\nLargest wall = 2.0790\n"
      "Variation (largest - smallest) = 0.0792\nVariation as a percentage of the mean = 3.8850 %\n"
      "Inside diameter from the mean wall (OD - 2 x mean) = 45.9212\nStatus = ok\n"
      "\n"
      // Without a wall, a tube has no figures to show.
      "Tube = B\nReadings = 1\nWalls computed = 0\nStatus = error: 1 of 1 reading could not be computed\n");

  // On the command line the one tube has no name.
  Day line(Origin::kCommandLine);
  line.reading(2.45).close("");
  EXPECT_EQ(line.written<TextSummaryWriter>(TextNumbers{1, ',', "mm"}),
            "Readings = 1\nWalls computed = 1\nMean wall = 2,2 mm\nSmallest wall = 2,2 mm\nLargest wall = 2,2 mm\n"
            "Variation (largest - smallest) = 0,0 mm\nVariation as a percentage of the mean = 0,0 %\n"
            "Inside diameter from the mean wall (OD - 2 x mean) = 45,5 mm\nStatus = above\n");
}

TEST(CsvWriter, TheWindowAndReadingsOnTheCommandLine) {
  Day window(Origin::kWindow);
  EXPECT_EQ(window.written<CsvWriter>(CsvForm{2, ',', '.'}),
            csv_lines("min_wall,max_wall,min_reading,max_reading\n1.90,2.10,2.12,2.32\n"));

  Day day(Origin::kCommandLine);
  day.reading(2.22).reading(0.1).close("");
  EXPECT_EQ(day.written<CsvWriter>(CsvForm{}), csv_lines(std::string("reading,wall,inside_diameter,status\n"
                                                                     "2.2200,1.9998,46.0004,ok\n"
                                                                     "0.1000,,,\"error: ") +
                                                         kSagitta + "\"\n"));
}

// The input's fields come back as they stood, quoted where they were, and
// always as many as the header has.
TEST(CsvWriter, RowsOfAFileKeepTheirFields) {
  const csv::Record header = record_of(1, {{"tube", true}, {"reading"}, {"note"}});
  const csv::Record full = record_of(2, {{"A"}, {"2.22"}, {"a, b", true}});
  const csv::Record shorter = record_of(3, {{"A"}, {"2.3"}});
  const csv::Record longer = record_of(4, {{"A"}, {"2.3"}, {""}, {"extra"}});
  Day day(Origin::kRows, &header);
  day.row(full, judge_reading(kTube, 2.22, kLimits, '.'));
  day.row(shorter, fault_verdict("2 fields where the header has 3"));
  day.row(longer, fault_verdict("4 fields where the header has 3"));
  EXPECT_EQ(day.written<CsvWriter>(CsvForm{}), csv_lines("\"tube\",reading,note,wall,inside_diameter,status\n"
                                                         "A,2.22,\"a, b\",1.9998,46.0004,ok\n"
                                                         "A,2.3,,,,error: 2 fields where the header has 3\n"
                                                         "A,2.3,,,,error: 4 fields where the header has 3\n"));
}

TEST(CsvSummaryWriter, ARecordATube) {
  const csv::Record header = record_of(1, {{"tube"}, {"reading"}});
  const csv::Record a = record_of(2, {{"A"}, {"2.22"}});
  const csv::Record b = record_of(3, {{"B, the second"}, {"x"}});
  Day day(Origin::kRows, &header);
  day.row(a, judge_reading(kTube, 2.22, kLimits, '.')).close("A");
  day.row(b, fault_verdict("x")).close("B, the second");
  EXPECT_EQ(day.written<CsvSummaryWriter>(CsvForm{3, ',', '.'}),
            csv_lines("tube,readings,walls_computed,mean_wall,smallest_wall,largest_wall,variation,variation_percent,"
                      "inside_diameter,min_wall,max_wall,max_variation,max_variation_given,status\n"
                      "A,1,1,2.000,2.000,2.000,0.000,0.000,46.000,1.900,2.100,,,ok\n"
                      "\"B, the second\",1,0,,,,,,,1.900,2.100,,,error: 1 of 1 reading could not be computed\n"));
}

// The records of a CSV text after its header.
std::string records_of(const std::string& csv) {
  const std::size_t end = csv.find(csv::kLineEnd);
  return end == std::string::npos ? std::string() : csv.substr(end + csv::kLineEnd.size());
}

// Between ';' a field is quoted because it holds ';', and never because it
// holds ',', which a decimal comma puts in every number: the input's
// titles and fields, the tube's ID, a fault's words. A tube whose walls
// are all 0 has no percentage of its mean, rather than a -nan.
TEST(CsvWriters, QuoteWhatTheSemicolonNeeds) {
  const CsvForm semicolon{2, ';', ','};
  const csv::Record header = record_of(1, {{"tube"}, {"reading"}, {"note;s"}, {"a, b"}});
  const csv::Record a = record_of(2, {{"A;1"}, {"2,22"}, {"wet; cold"}, {"x, y"}});
  const csv::Record b = record_of(3, {{"B, 2"}, {"2;2"}, {""}, {""}});
  const csv::Record c = record_of(4, {{"C"}, {"0,2"}, {""}, {""}});
  const csv::Record d = record_of(5, {{"D"}, {"2,3"}, {""}});
  Day rows(Origin::kRows, &header);
  rows.start().input_mark = ',';
  rows.row(a, judge_reading(kTube, 2.22, kLimits, ',')).close("A;1");
  rows.row(b, fault_verdict("the reading '2;2' is not a length")).close("B, 2");
  rows.row(c, judge_reading(kTube, reading_from_wall(kTube, 0), kLimits, ',')).close("C");
  rows.row(d, fault_verdict("3 fields, where the header has 4")).close("D");
  Day window(Origin::kWindow);
  struct Case {
    const char* what;
    std::string written, expected;
  };
  const Case cases[] = {
      {"rows", rows.written<CsvWriter>(semicolon),
       csv_lines("tube;reading;\"note;s\";a, b;wall;inside_diameter;status\n"
                 "\"A;1\";2,22;\"wet; cold\";x, y;2,00;46,00;ok\n"
                 "B, 2;\"2;2\";;;;;\"error: the reading '2;2' is not a length\"\n"
                 "C;0,2;;;0,00;50,00;below\n"
                 "D;2,3;;;;;error: 3 fields, where the header has 4\n")},
      // The records alone: the header is the one of every summary.
      {"summaries", records_of(rows.written<CsvSummaryWriter>(semicolon)),
       csv_lines("\"A;1\";1;1;2,00;2,00;2,00;0,00;0,00;46,00;1,90;2,10;;;ok\n"
                 "B, 2;1;0;;;;;;;1,90;2,10;;;error: 1 of 1 reading could not be computed\n"
                 "C;1;1;0,00;0,00;0,00;0,00;;50,00;1,90;2,10;;;below\n"
                 "D;1;0;;;;;;;1,90;2,10;;;error: 1 of 1 reading could not be computed\n")},
      {"the window", window.written<CsvWriter>(semicolon),
       csv_lines("min_wall;max_wall;min_reading;max_reading\n1,90;2,10;2,12;2,32\n")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(k.written, k.expected);
  }
}

// A row's other columns in "fields", each name once, under its first
// column; the first tube and reading columns have keys of their own, and
// a file without a tube column has no "tube".
TEST(JsonWriter, FieldsOfARow) {
  const csv::Record header = record_of(1, {{"tube"}, {"reading"}, {"note"}, {"note"}, {"reading"}});
  const csv::Record a = record_of(2, {{"A"}, {"2.22"}, {"first"}, {"second"}, {"2.3"}});
  Day named(Origin::kRows, &header);
  named.row(a, judge_reading(kTube, 2.22, kLimits, '.')).close("A");
  const csv::Record bare_header = record_of(1, {{"reading"}, {"note"}});
  const csv::Record b = record_of(2, {{"2.22"}, {"wet"}});
  Day bare(Origin::kRows, &bare_header);
  bare.start().tube_column = false;
  bare.row(b, judge_reading(kTube, 2.22, kLimits, '.')).close("");
  struct Case {
    const char* what;
    std::string written, expected;
  };
  const Case cases[] = {
      {"repeated names", named.written<JsonWriter>(4),
       "{\"tube\":\"A\",\"line\":2,\"reading\":2.2200,\"wall\":1.9998,\"inside_diameter\":46.0004,\"status\":\"ok\","
       "\"fields\":{\"note\":\"first\",\"reading\":\"2.3\"}}\n"},
      {"no tube column", bare.written<JsonWriter>(4),
       "{\"line\":2,\"reading\":2.2200,\"wall\":1.9998,\"inside_diameter\":46.0004,\"status\":\"ok\","
       "\"fields\":{\"note\":\"wet\"}}\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(k.written, k.expected);
  }
}

TEST(FaultWriter, ALineAFault) {
  const csv::Record header = record_of(1, {{"tube"}, {"reading"}});
  const csv::Record a = record_of(2, {{"A"}, {"2.22"}});
  const csv::Record b = record_of(7, {{"A"}, {"x"}});
  Day rows(Origin::kRows, &header);
  rows.row(a, judge_reading(kTube, 2.22, kLimits, '.')).row(b, fault_verdict("the reading 'x' is not a length"));
  Day line(Origin::kCommandLine);
  line.reading(2.22).reading(0.1);
  struct Case {
    const char* what;
    Day& day;
    std::string err;
  };
  const Case cases[] = {
      {"a row names its file and line", rows, "tubewall: day.csv:7: the reading 'x' is not a length\n"},
      {"a reading on the command line stands alone", line, std::string("tubewall: ") + kSagitta + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_streams::OutputFile err;
    FaultWriter writer(err.get());
    c.day.run(writer);
    EXPECT_EQ(err.text(), c.err);
  }

  // A run that cannot start is an end alone, with its failure.
  testing_streams::OutputFile err;
  FaultWriter writer(err.get());
  End failed;
  failed.failure = "cannot open 'day.csv': No such file or directory";
  writer.end(failed);
  EXPECT_EQ(err.text(), "tubewall: cannot open 'day.csv': No such file or directory\n");
}

// Writers side by side see the same run, each writing its own output as
// it would alone.
TEST(Writers, GiveEveryEventToEachWriter) {
  Day day(Origin::kCommandLine);
  day.reading(2.22).reading(0.1).reading(2.45).close("");
  testing_streams::OutputFile text, csv, err;
  TextWriter text_writer(text.get(), "text", TextNumbers{});
  CsvWriter csv_writer(csv.get(), "CSV", CsvForm{});
  FaultWriter faults(err.get());
  Writers writers;
  writers.add(text_writer);
  writers.add(csv_writer);
  writers.add(faults);
  day.run(writers);
  EXPECT_EQ(text.text(), day.written<TextWriter>(TextNumbers{}));
  EXPECT_EQ(csv.text(), day.written<CsvWriter>(CsvForm{}));
  EXPECT_EQ(err.text(), std::string("tubewall: ") + kSagitta + "\n");
}

// A writer whose stream fails says what it could not write, whether the
// failure came in the middle of the run or only at its last flush.
TEST(StreamWriters, SayWhatTheyCouldNotWrite) {
#if !defined(TESTING_STREAMS_CAN_FAIL)
  GTEST_SKIP() << "this C library cannot make a stream that fails part of the way";
#else
  Day day(Origin::kCommandLine);
  for (int i = 0; i < 500; ++i) day.reading(2.22);
  day.close("");
  using Make = std::function<std::unique_ptr<Writer>(std::FILE*)>;
  struct Case {
    const char* what;
    Make make;
  };
  const std::string what = "the results to a full disk";
  const Case cases[] = {
      {"text", [&](std::FILE* f) { return std::make_unique<TextWriter>(f, what, TextNumbers{}); }},
      {"text summary", [&](std::FILE* f) { return std::make_unique<TextSummaryWriter>(f, what, TextNumbers{}); }},
      {"CSV", [&](std::FILE* f) { return std::make_unique<CsvWriter>(f, what, CsvForm{}); }},
      {"CSV summary", [&](std::FILE* f) { return std::make_unique<CsvSummaryWriter>(f, what, CsvForm{}); }},
      {"CSV of the lots", [&](std::FILE* f) { return std::make_unique<CsvLotWriter>(f, what, CsvForm{}); }},
      {"report", [&](std::FILE* f) { return std::make_unique<ReportWriter>(f, what, ReportSettings{}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::size_t room : {std::size_t{0}, std::size_t{100}}) {
      SCOPED_TRACE(room);
      std::string taken;
      std::FILE* full = testing_streams::full_after(room, taken);
      ASSERT_NE(full, nullptr);
      const std::unique_ptr<Writer> writer = c.make(full);
      day.run(*writer);
      EXPECT_EQ(writer->failure(), what);
      std::fclose(full);
    }
  }
#endif
}

}  // namespace
}  // namespace tubewall
