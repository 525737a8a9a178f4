// The register of gauges: its rows read, each fault of a row named with
// its line, the calibration's states around the due day, and the IDs
// offered for one that is not known.
#include "judging/gauges.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tubewall {
namespace {

constexpr const char* kHeader = "id,anvil,anvil_diameter,resolution,mpe,repeatability,calibrated,due,unit\n";

TEST(Gauges, ReadsEachColumnOfARow) {
  GaugeRegister reg;
  ASSERT_EQ(reg.read(std::string(kHeader) + "M-07,flat,6.35,0.001,0.002,0.0015,2026-05-02,2027-05-01,mm\n"
                                            "P-2,point,,0.001,,,2026-01-01,2026-12-31,\n"
                                            "B-1,ball,3.175,0.001,0.003,0.002,2026-03-01,2027-03-01,mm\n"
                                            "Z-0,flat,0,0,0,0,2026-03-01,2026-03-01,mm\n"
                                            "  Q-1 ,point,,,,,2026-03-01,2026-03-01,\n",
                     "lab.csv"),
            "");
  ASSERT_EQ(reg.gauges().size(), 5u);
  const Gauge* m = reg.find("M-07");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shape, AnvilShape::kFlat);
  EXPECT_EQ(m->anvil_diameter, 6.35);
  EXPECT_EQ(m->resolution, 0.001);
  EXPECT_EQ(m->mpe, 0.002);
  EXPECT_EQ(m->repeatability, 0.0015);
  EXPECT_EQ(day_text(m->calibrated), "2026-05-02");
  EXPECT_EQ(day_text(m->due), "2027-05-01");
  EXPECT_EQ(m->unit, "mm");
  EXPECT_EQ(m->line, 2);
  const Gauge* p = reg.find("P-2");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->shape, AnvilShape::kPoint);
  EXPECT_FALSE(p->anvil_diameter);
  EXPECT_FALSE(p->mpe);
  EXPECT_EQ(reg.find("B-1")->shape, AnvilShape::kBall);
  // Lengths of 0 are lengths, and a gauge may be due on the day it was calibrated.
  const Gauge* z = reg.find("Z-0");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->anvil_diameter, 0);
  EXPECT_EQ(z->repeatability, 0);
  EXPECT_EQ(reg.find("m-07"), nullptr);  // an ID is matched as it is written
  EXPECT_NE(reg.find("Q-1"), nullptr);   // without the blanks around it
}

// The register is told its separator from its header, as rows are, and
// its decimal mark with it: a spreadsheet that separates by ';' writes
// 6,35, which the run's decimal comma reads, and a comma that separates
// is never one.
TEST(Gauges, TellsItsSeparatorFromTheHeader) {
  struct Case {
    const char* row;
    char separator, decimal;
    std::optional<double> diameter;  // none: refused
    const char* fault;
  };
  const Case cases[] = {
      {"M-07,flat,6.35,,,,2026-05-02,2027-05-01,mm\n", ',', '.', 6.35, ""},
      {"M-07,flat,6.35,,,,2026-05-02,2027-05-01,mm\n", ',', ',', 6.35, ""},
      {"M-07;flat;6.35;;;;2026-05-02;2027-05-01;mm\n", ';', '.', 6.35, ""},
      {"M-07\tflat\t6.35\t\t\t\t2026-05-02\t2027-05-01\tmm\n", '\t', '.', 6.35, ""},
      {"M-07;flat;6,35;0,001;;;2026-05-02;2027-05-01;mm\n", ';', ',', 6.35, ""},
      {"M-07\tflat\t6,35\t\t\t\t2026-05-02\t2027-05-01\tmm\n", '\t', ',', 6.35, ""},
      {"M-07;flat;6,35;;;;2026-05-02;2027-05-01;mm\n", ';', '.', std::nullopt,
       "lab.csv:2: the anvil_diameter '6,35' is not a length of 0 or more; for a decimal comma, give --decimal-comma"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    std::string header = kHeader;
    for (char& ch : header)
      if (ch == ',') ch = c.separator;
    GaugeRegister reg;
    ASSERT_EQ(reg.read(header + c.row, "lab.csv", c.decimal), c.fault);
    if (!c.diameter) continue;
    ASSERT_NE(reg.find("M-07"), nullptr);
    EXPECT_EQ(reg.find("M-07")->anvil_diameter, c.diameter);
  }
}

TEST(Gauges, NamesTheFileAndLineOfEachFault) {
  struct Case {
    const char* rows;  // after a good header and a good first gauge on line 2
    const char* fault;
  };
  const Case cases[] = {
      {"M-08,flat,6.35,,,,2026-05-02,2027-05-01\n", "lab.csv:3: 8 fields where a gauge has 9"},
      {"M-07,flat,6.35,,,,2026-05-02,2027-05-01,mm\n", "lab.csv:3: the id 'M-07' is that of line 2 already"},
      {",flat,6.35,,,,2026-05-02,2027-05-01,mm\n", "lab.csv:3: a gauge needs an id"},
      {"M-08,round,6.35,,,,2026-05-02,2027-05-01,mm\n", "lab.csv:3: the anvil 'round' is none of flat, point and ball"},
      {"M-08,flat,-6.35,,,,2026-05-02,2027-05-01,mm\n",
       "lab.csv:3: the anvil_diameter '-6.35' is not a length of 0 or more"},
      {"M-08,flat,,,,,2026-05-02,2027-05-01,mm\n", "lab.csv:3: a flat anvil needs its anvil_diameter"},
      {"M-08,ball,,,,,2026-05-02,2027-05-01,mm\n", "lab.csv:3: a ball anvil needs its anvil_diameter"},
      {"M-08,flat,6.35,-0.001,,,2026-05-02,2027-05-01,mm\n",
       "lab.csv:3: the resolution '-0.001' is not a length of 0 or more"},
      {"M-08,flat,6.35,,x,,2026-05-02,2027-05-01,mm\n", "lab.csv:3: the mpe 'x' is not a length of 0 or more"},
      {"M-08,flat,6.35,,,-1,2026-05-02,2027-05-01,mm\n",
       "lab.csv:3: the repeatability '-1' is not a length of 0 or more"},
      {"M-08,flat,6.35,,,,2026-02-30,2027-05-01,mm\n",
       "lab.csv:3: the calibrated date '2026-02-30' is not a date such as 2026-11-02"},
      {"M-08,flat,6.35,,,,2026-05-02,01.05.2027,mm\n",
       "lab.csv:3: the due date '01.05.2027' is not a date such as 2026-11-02"},
      {"M-08,flat,6.35,,,,2027-05-02,2027-05-01,mm\n",
       "lab.csv:3: calibrated on 2027-05-02, after it is due on 2027-05-01"},
      {"M-08,\"flat,6.35,,,,2026-05-02,2027-05-01,mm\n", "lab.csv:3: an unterminated quote"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    GaugeRegister reg;
    const std::string text = std::string(kHeader) + "M-07,flat,6.35,,,,2026-05-02,2027-05-01,mm\n" + c.rows;
    EXPECT_EQ(reg.read(text, "lab.csv"), c.fault);
    EXPECT_TRUE(reg.gauges().empty());  // a faulty register gives no gauge at all
  }
}

TEST(Gauges, RefusesAHeaderWithoutItsColumns) {
  struct Case {
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {"",
       "lab.csv: no header row: the first row names the columns "
       "id,anvil,anvil_diameter,resolution,mpe,repeatability,calibrated,due,unit"},
      {"id,anvil,anvil_diameter,resolution,mpe,calibrated,due,unit\n",
       "lab.csv:1: the header must name the columns "
       "id,anvil,anvil_diameter,resolution,mpe,repeatability,calibrated,due,unit"},
      {"id;x,id\n", "lab.csv:1: the header has an id column when split by , and ;: use one separator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GaugeRegister reg;
    EXPECT_EQ(reg.read(c.text, "lab.csv"), c.fault);
  }
}

TEST(Gauges, DatesReadAndWrittenAsTheCalendarHasThem) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"2026-11-02", true},  {"2024-02-29", true},  {"2000-02-29", true},     {"1970-01-01", true},
      {"1969-12-31", true},  {"2026-02-29", false}, {"1900-02-29", false},    {"2026-13-01", false},
      {"2026-00-10", false}, {"2026-04-31", false}, {"2026-11-2", false},     {"2026/11/02", false},
      {"20261102", false},   {"", false},           {"2026-11-02T10", false}, {" 2026-11-02", false},
      {"2026-11-0:", false}, {"2026-1O-02", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Day> day = parse_day(c.text);
    ASSERT_EQ(day.has_value(), c.valid);
    if (day) {
      EXPECT_EQ(day_text(*day), c.text);
    }
  }
  // Days count as the calendar does, across a month's end and a leap day.
  EXPECT_EQ(*parse_day("1970-01-01"), 0);
  EXPECT_EQ(*parse_day("2024-03-01") - *parse_day("2024-02-28"), 2);
  EXPECT_EQ(*parse_day("2027-01-01") - *parse_day("2026-12-31"), 1);
}

TEST(Gauges, CalibrationAroundTheDueDay) {
  const Day today = *parse_day("2027-01-03");
  struct Case {
    const char* due;
    Calibration state;
  };
  const Case cases[] = {
      {"2027-01-02", Calibration::kOverdue},        // yesterday
      {"2027-01-03", Calibration::kDueSoon},        // today: it holds to the end of its day
      {"2027-01-04", Calibration::kDueSoon},        // tomorrow
      {"2027-02-02", Calibration::kDueSoon},        // in 30 days
      {"2027-02-03", Calibration::kInCalibration},  // in 31 days
      {"2026-01-03", Calibration::kOverdue},        // a year ago
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.due);
    Gauge g;
    g.calibrated = *parse_day("2025-01-01");
    g.due = *parse_day(c.due);
    EXPECT_EQ(calibration_on(g, today), c.state);
  }
  EXPECT_STREQ(calibration_words(Calibration::kDueSoon), "due within 30 days");
}

TEST(Gauges, OffersTheClosestIds) {
  GaugeRegister reg;
  ASSERT_EQ(reg.read(std::string(kHeader) + "M-07,flat,6.35,,,,2026-05-02,2027-05-01,mm\n"
                                            "M-17,flat,6.35,,,,2026-05-02,2027-05-01,mm\n"
                                            "B-1,ball,3,,,,2026-05-02,2027-05-01,mm\n"
                                            "P-200,point,,,,,2026-05-02,2027-05-01,mm\n",
                     "lab.csv"),
            "");
  EXPECT_EQ(reg.closest("M-7", 2), (std::vector<std::string>{"M-07", "M-17"}));
  EXPECT_EQ(reg.closest("P-20", 1), (std::vector<std::string>{"P-200"}));
}

// A file that is not there, or that is not read, as a directory, is a
// register that cannot be read, never a malformed one.
TEST(Gauges, SaysWhyAFileCannotBeRead) {
  struct Case {
    const char* path;
    const char* fault;
  };
  const Case cases[] = {
      {"/nonexistent/lab.csv", "cannot open the register of gauges '/nonexistent/lab.csv'"},
      {".", "the register of gauges '.'"},  // opened and not read on POSIX, not opened on Windows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    GaugeRegister reg;
    std::string fault;
    EXPECT_EQ(reg.read_file(c.path, fault), GaugeRegister::Loaded::kCannotRead);
    EXPECT_TRUE(fault.starts_with("cannot ")) << fault;
    EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
  }
}

}  // namespace
}  // namespace tubewall
