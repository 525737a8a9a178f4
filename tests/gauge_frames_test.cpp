// The frames of a gauge's data line, fed in pieces, and its settings.
#include "formats/gauge_frames.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tubewall {
namespace {

using Kind = GaugeFrame::Kind;

// One line handed whole to a reader, without its line end, and what should come of it. The unit
// defaults to none, so rows for bare readings and for failures can leave it out.
struct FrameCase {
  const char* line;
  Kind kind;
  const char* digits;  // a reading's, or an error's code
  FrameUnit unit = FrameUnit::kNone;
};

// The expected kind decides which fields are compared: digits for a reading or an error, the unit
// for a reading alone. The empty digits in a noise or cut row are therefore filler and assert
// nothing.
void check_frame(const GaugeFrame& f, const FrameCase& c) {
  // Names the row in a failure message, which would otherwise point at this shared helper and not
  // at the case.
  SCOPED_TRACE(c.line);
  EXPECT_EQ(f.kind, c.kind);
  if (c.kind == Kind::kReading || c.kind == Kind::kError) {
    EXPECT_EQ(f.digits, c.digits);
  }
  if (c.kind == Kind::kReading) {
    EXPECT_EQ(f.unit, c.unit);
  }
}

// Digits come back tidied but at the precision sent: "+002.220" gives "2.220", ".5" gives "0.5"
// and a comma becomes a point. Printable text that is no number is an error without a code, while
// control or high bytes make the line noise.
TEST(GaugeFrames, PlainLines) {
  // The literal holding \x01 is split because a hex escape takes every hex digit after it, so an
  // adjoining 5 would become part of the escape.
  const FrameCase cases[] = {
      {"+002.220", Kind::kReading, "2.220"},
      {"-0.0125", Kind::kReading, "-0.0125"},
      {"2,220 mm", Kind::kReading, "2.220", FrameUnit::kMillimetre},
      {"0.0874in", Kind::kReading, "0.0874", FrameUnit::kInch},
      {"  1.5  ", Kind::kReading, "1.5"},
      {"3", Kind::kReading, "3"},
      {".5", Kind::kReading, "0.5"},
      {"1.2.3", Kind::kError, ""},
      {"E-01", Kind::kError, ""},
      {"mm", Kind::kError, ""},
      {"+", Kind::kError, ""},
      {"1.5 cm", Kind::kError, ""},
      {"1\x01"
       "5",
       Kind::kNoise, ""},
      {"\xff\xfe", Kind::kNoise, ""},
  };
  for (const FrameCase& c : cases) check_frame(read_plain_frame(c.line), c);
}

// A whole reading has 13 characters. A shorter line that begins like a frame is cut, so
// "01A+00002220" with 12 is cut, while "01A+000022200" has all 13 but no point and is noise.
// "+002.220" is short too, but its start already rules a frame out.
TEST(GaugeFrames, FramedLines) {
  const FrameCase cases[] = {
      {"01A+00002.220", Kind::kReading, "2.220", FrameUnit::kMillimetre},
      {"02A-00000.012", Kind::kReading, "-0.012", FrameUnit::kMillimetre},
      {"01B+0000.0874", Kind::kReading, "0.0874", FrameUnit::kInch},
      {"912", Kind::kError, "2"},
      {"01A+000", Kind::kCut, ""},
      {"01", Kind::kCut, ""},
      {"01A+00002220", Kind::kCut, ""},      // no point: the shape is not whole
      {"01A+0000222.0X", Kind::kNoise, ""},  // longer than a frame
      {"01C+00002.220", Kind::kNoise, ""},
      {"01A+000022200", Kind::kNoise, ""},  // whole, but without its point
      {"01A+0.002.220", Kind::kNoise, ""},
      {"+002.220", Kind::kNoise, ""},  // a plain line is no frame
      {"91", Kind::kCut, ""},
      {"01A\x80+00002.220", Kind::kNoise, ""},
  };
  for (const FrameCase& c : cases) check_frame(read_framed_frame(c.line), c);
}

TEST(GaugeFrames, ReadingsHaveTheirValues) {
  EXPECT_DOUBLE_EQ(read_framed_frame("01A+00002.220").value, 2.22);
  EXPECT_DOUBLE_EQ(read_framed_frame("01A-00000.012").value, -0.012);
  EXPECT_DOUBLE_EQ(read_plain_frame("2,5 mm").value, 2.5);
}

// The frames that pieces of bytes give, whatever their sizes.
std::vector<GaugeFrame> frames_of(FrameFormat format, const std::vector<std::string>& pieces) {
  // A single reader takes all the pieces, since it holds the unfinished frame from one feed to the
  // next.
  FrameReader reader(format);
  std::vector<GaugeFrame> frames;
  // Each feed adds to the frames already found, so the result keeps the order in which they ended.
  for (const std::string& piece : pieces) reader.feed(piece, frames);
  return frames;
}

TEST(GaugeFrames, PiecesMakeFrames) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> digits;  // of each frame, in order
  };
  const Case cases[] = {
      {"one frame in three pieces", {"01A+0", "0002.", "220\r"}, {"2.220"}},
      {"two frames in one piece", {"01A+00002.220\r01A+00002.230\r"}, {"2.220", "2.230"}},
      {"CR LF ends one frame", {"01A+00002.220\r\n01A+00002.230\r\n"}, {"2.220", "2.230"}},
      {"the end apart from the frame", {"01A+00002.220", "\r"}, {"2.220"}},
      {"a frame and the start of the next", {"01A+00002.220\r01A+", "00002.240\r"}, {"2.220", "2.240"}},
      {"byte by byte", {"0", "1", "A", "+", "0", "0", "0", "0", "1", ".", "5", "0", "0", "\r"}, {"1.500"}},
      {"no end yet", {"01A+00002.220"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<GaugeFrame> frames = frames_of(FrameFormat::kFramed, c.pieces);
    // Must stop the test on a mismatch, because the loop below indexes the expected digits by the
    // number of frames found.
    ASSERT_EQ(frames.size(), c.digits.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(frames[i].kind, Kind::kReading);
      EXPECT_EQ(frames[i].digits, c.digits[i]);
    }
  }
}

TEST(GaugeFrames, AFaultAmongReadingsKeepsTheirOrder) {
  // The second piece ends "oops" and begins "2.", which the third completes to 2.5, so three
  // pieces give four frames.
  const auto frames = frames_of(FrameFormat::kPlain, {"1.5\n", "oops\n2.", "5\n\x7f\x80\n"});
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].kind, Kind::kReading);
  EXPECT_EQ(frames[1].kind, Kind::kError);
  EXPECT_EQ(frames[1].text, "oops");
  EXPECT_EQ(frames[2].digits, "2.5");
  EXPECT_EQ(frames[3].kind, Kind::kNoise);
}

TEST(GaugeFrames, ALineThatNeverEndsIsNoiseInBoundedMemory) {
  FrameReader reader(FrameFormat::kPlain);
  std::vector<GaugeFrame> frames;
  // Sevens alone would pass as a number, so it is the length that makes this line noise.
  const std::string flood(10000, '7');
  reader.feed(flood, frames);
  EXPECT_TRUE(frames.empty());
  // The first CR ends the flood as one frame, and the reading after it shows that the reader has
  // recovered.
  reader.feed("\r1.25\r", frames);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].kind, Kind::kNoise);
  // The count covers all 10000 bytes received, though the text kept is bounded.
  EXPECT_EQ(frames[0].bytes, flood.size());
  EXPECT_LE(frames[0].text.size(), FrameReader::kLongestFrame);
  EXPECT_EQ(frames[1].digits, "1.25");
}

TEST(GaugeFrames, AFrameBegunIsCutShortOnlyWhenAsked) {
  FrameReader reader(FrameFormat::kFramed);
  std::vector<GaugeFrame> frames;
  EXPECT_FALSE(reader.cut_short());
  reader.feed("01A+000", frames);
  EXPECT_TRUE(reader.in_frame());
  // Hands over the partial frame and empties the reader. If the bytes stayed, the next feed would
  // be joined to "01A+000" and its reading lost.
  const auto cut = reader.cut_short();
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->kind, Kind::kCut);
  EXPECT_EQ(cut->text, "01A+000");
  // The next frame starts anew.
  reader.feed("01A+00001.000\r", frames);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].digits, "1.000");
}

TEST(GaugeFrames, UnitsConvertOnlyBetweenTwoNamed) {
  EXPECT_DOUBLE_EQ(in_unit(0.1, FrameUnit::kInch, FrameUnit::kMillimetre), 2.54);
  EXPECT_DOUBLE_EQ(in_unit(2.54, FrameUnit::kMillimetre, FrameUnit::kInch), 0.1);
  // Compared exactly, unlike the conversions above: without two different named units the value
  // must come back untouched.
  EXPECT_EQ(in_unit(0.1, FrameUnit::kInch, FrameUnit::kNone), 0.1);
  EXPECT_EQ(in_unit(0.1, FrameUnit::kNone, FrameUnit::kMillimetre), 0.1);
  EXPECT_EQ(in_unit(0.1, FrameUnit::kInch, FrameUnit::kInch), 0.1);
  EXPECT_EQ(unit_named("mm"), FrameUnit::kMillimetre);
  EXPECT_EQ(unit_named("inch"), FrameUnit::kInch);
  EXPECT_EQ(unit_named("in"), FrameUnit::kInch);
  EXPECT_EQ(unit_named(""), FrameUnit::kNone);
  // An unknown name gives the same result as an empty one, so a caller cannot tell them apart by
  // it.
  EXPECT_EQ(unit_named("um"), FrameUnit::kNone);
}

// The whole text has to match, so a leading plus or a trailing character refuses it, as does an
// unlisted rate such as 9601. Parity is taken in lower case and returned in upper: "8o1" gives
// 'O'.
TEST(GaugeFrames, LineSettings) {
  struct Case {
    const char* text;
    bool valid;
    long baud;
    int data;
    char parity;
    int stop;
  };
  const Case cases[] = {
      {"9600,8N1", true, 9600, 8, 'N', 1},
      {"4800,7E2", true, 4800, 7, 'E', 2},
      {"115200,8o1", true, 115200, 8, 'O', 1},
      {"1200,7N2", true, 1200, 7, 'N', 2},
      {"9600", false, 0, 0, 0, 0},
      {"9601,8N1", false, 0, 0, 0, 0},
      {"9600,9N1", false, 0, 0, 0, 0},
      {"9600,8X1", false, 0, 0, 0, 0},
      {"9600,8N3", false, 0, 0, 0, 0},
      {"9600,8N", false, 0, 0, 0, 0},
      {"9600,8N1x", false, 0, 0, 0, 0},
      {"+9600,8N1", false, 0, 0, 0, 0},
      {",8N1", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto s = parse_line_settings(c.text);
    ASSERT_EQ(s.has_value(), c.valid);
    // A refused text has no settings to read, so the zeros in its row are not compared.
    if (!s) continue;
    EXPECT_EQ(s->baud, c.baud);
    EXPECT_EQ(s->data_bits, c.data);
    EXPECT_EQ(s->parity, c.parity);
    EXPECT_EQ(s->stop_bits, c.stop);
  }
}

}  // namespace
}  // namespace tubewall
