// What a gauge sends down its data line, read apart from any port: the
// frames of its readings, put together from bytes that come in pieces of
// any size, and the line settings that a serial port is opened with.
//
// Two framings are known. A frame ends at CR, LF or both (an empty line
// between two ends is none):
//   plain   one reading a line: blanks, an optional sign, digits with at
//           most one decimal mark ('.' or ','), then optionally blanks and
//           a unit, mm or in: "+002.220", "-0.0125", "2,220 mm". Any other
//           printable line is an error frame;
//   framed  "CCLsNNNNNNNN": a channel of two digits, a letter that gives
//           the unit (A millimetres, B inches), a sign (+ or -) and eight
//           digits with one decimal point among them: "01A+00002.220". An
//           error frame is "91" and one digit, the gauge's error code. A
//           line that keeps to a frame's shape but ends early is cut
//           short; any other line is noise.
// A line with a byte that is no printable ASCII is noise, as a wrong baud
// rate or parity makes it. A line longer than any frame is noise too,
// dropped up to its end, so that a line that never ends holds no memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tubewall {

enum class FrameFormat { kPlain, kFramed };
// How a gauge sends its readings: plain or framed as it measures, or
// framed when asked (by "1" and CR).
enum class GaugeFormat { kPlain, kFramed, kRequest };

// The unit that a frame gives its reading in; kNone where it names none.
enum class FrameUnit { kNone, kMillimetre, kInch };

// One frame, or what stood where one should have.
struct GaugeFrame {
  enum class Kind {
    kReading,  // `value` in `unit`; `digits` its number as sent, with '.' for
               // the mark, no '+' and no zeros leading its integer part
    kError,    // the gauge's error frame; `digits` holds its code
    kCut,      // a frame that ended early; `text` holds what came of it
    kNoise,    // bytes that are no frame; `text` holds the printable ones
  };
  Kind kind = Kind::kReading;
  double value = 0;
  FrameUnit unit = FrameUnit::kNone;
  std::string digits;
  std::string text;       // the line as it came, for a fault's message
  std::size_t bytes = 0;  // the line's bytes, its end aside
};

// Puts frames together from the bytes of a data line, fed in pieces of
// any size: a frame split across pieces is one frame, and a piece with
// two frames gives two. Keeps at most one line's bytes between pieces.
class FrameReader {
 public:
  explicit FrameReader(FrameFormat format) noexcept : format_(format) {}

  // Adds `bytes`; appends each frame they end to `frames`, in order.
  void feed(std::string_view bytes, std::vector<GaugeFrame>& frames);
  // The frame begun and not ended, as a frame cut short, when the line
  // stops in the middle of one (the device went away, or a request's
  // answer came only in part); nothing when none was begun. Starts anew.
  std::optional<GaugeFrame> cut_short();
  bool in_frame() const noexcept { return !line_.empty() || overlong_; }

  // The longest line that can be a frame; a longer one is noise.
  static constexpr std::size_t kLongestFrame = 40;

 private:
  GaugeFrame frame_of(std::string_view line) const;

  FrameFormat format_;
  std::string line_;         // the bytes of the frame begun
  bool overlong_ = false;    // the line begun is past kLongestFrame, and noise
  std::size_t dropped_ = 0;  // the bytes of an overlong line
};

// Reads one frame, a line without its end.
GaugeFrame read_plain_frame(std::string_view line);
GaugeFrame read_framed_frame(std::string_view line);

// `value` given in `from`, in the run's unit `to`; as it stands where
// either names none or both are the same.
double in_unit(double value, FrameUnit from, FrameUnit to) noexcept;
// The unit that a run's --units names: mm, or in or inch; none for any
// other text, whose numbers are then taken as the gauge sends them.
FrameUnit unit_named(std::string_view units) noexcept;

// A serial line's settings: "9600,8N1" and its kind.
struct LineSettings {
  long baud = 9600;
  int data_bits = 8;
  char parity = 'N';  // 'N', 'E' or 'O'
  int stop_bits = 1;
};
// The baud rates that a port is opened at, lowest first.
inline constexpr long kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
// "BAUD,DPS": a baud rate of kBaudRates, 7 or 8 data bits, parity N, E or
// O (either case), 1 or 2 stop bits; nothing for any other text.
std::optional<LineSettings> parse_line_settings(std::string_view text);

}  // namespace tubewall
