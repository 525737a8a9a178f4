// Frames of a gauge's data line, and the settings of the line.
#include "formats/gauge_frames.hpp"

#include <charconv>
#include <utility>

#include "formats/lengths.hpp"

namespace tubewall {

namespace {

// Compares against the ASCII range, so the answer depends on no locale and a negative char simply
// fails the test.
constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool is_printable(unsigned char c) noexcept { return c >= 0x20 && c <= 0x7E; }

// The number of `text`, an optional sign then digits with at most one
// mark ('.' or ',') and at least one digit, as digits with '.' for the
// mark, its '+' and the zeros that lead its integer part dropped
// ("+002.220" -> "2.220", "-,5" -> "-0.5"); nothing for any other text.
std::optional<std::string> number_text(std::string_view text) {
  std::string sign;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    if (text[0] == '-') sign = "-";
    text.remove_prefix(1);
  }
  // Both marks go the same way, so a comma here is a decimal mark and no grouping: "1,500" becomes
  // "1.500".
  std::string integer, fraction;
  bool marked = false;
  for (const char c : text) {
    if (c == '.' || c == ',') {
      if (marked) return std::nullopt;
      marked = true;
    } else if (is_digit(c)) {
      (marked ? fraction : integer) += c;
    } else {
      return std::nullopt;
    }
  }
  // Refuses an empty text, a lone sign and a lone mark, which the loop lets through.
  if (integer.empty() && fraction.empty()) return std::nullopt;
  // An integer part that is empty or all zeros becomes one "0", so "000" gives "0"; a mark with
  // nothing after it is dropped, "5." giving "5".
  const std::size_t lead = integer.find_first_not_of('0');
  integer = lead == std::string::npos ? "0" : integer.substr(lead);
  return sign + integer + (fraction.empty() ? std::string() : "." + fraction);
}

// The byte count covers the whole line while the text keeps its printable bytes alone, so five
// bytes with two unprintable give a text of three and a count of 5.
GaugeFrame fault(GaugeFrame::Kind kind, std::string_view line) {
  GaugeFrame f;
  f.kind = kind;
  f.bytes = line.size();
  for (const char c : line)
    if (is_printable(static_cast<unsigned char>(c))) f.text += c;
  return f;
}

GaugeFrame reading(std::string digits, FrameUnit unit, std::string_view line) {
  GaugeFrame f;
  // Parsed before the move on the next line empties the string. The digits come from number_text
  // with '.' as their mark, which is what parse_length expects by default.
  f.value = parse_length(digits).value_or(0);
  f.digits = std::move(digits);
  f.unit = unit;
  f.text = std::string(line);
  f.bytes = line.size();
  return f;
}

std::string_view trimmed_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Whether `line` is printable ASCII throughout.
bool printable(std::string_view line) {
  for (const char c : line)
    if (!is_printable(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

GaugeFrame read_plain_frame(std::string_view line) {
  if (!printable(line)) return fault(GaugeFrame::Kind::kNoise, line);
  std::string_view rest = trimmed_blanks(line);
  FrameUnit unit = FrameUnit::kNone;
  for (const auto& [name, named] : {std::pair{std::string_view("mm"), FrameUnit::kMillimetre},
                                    std::pair{std::string_view("in"), FrameUnit::kInch}}) {
    // The size test leaves a bare "mm" whole, so it fails as a number and becomes an error frame.
    // One unit at most is taken off: "2 in mm" leaves "2 in", which is refused too.
    if (rest.size() > name.size() && rest.ends_with(name)) {
      rest = trimmed_blanks(rest.substr(0, rest.size() - name.size()));
      unit = named;
      break;
    }
  }
  std::optional<std::string> digits = number_text(rest);
  if (!digits) return fault(GaugeFrame::Kind::kError, line);
  return reading(std::move(*digits), unit, line);
}

GaugeFrame read_framed_frame(std::string_view line) {
  if (!printable(line)) return fault(GaugeFrame::Kind::kNoise, line);
  // "91" and a digit: the gauge's own error, its code the digit.
  if (line.size() == 3 && line.starts_with("91") && is_digit(line[2])) {
    // Settled before the shape is checked, where the digit in the third place would make "915"
    // noise.
    GaugeFrame f = fault(GaugeFrame::Kind::kError, line);
    f.digits = std::string(line.substr(2));
    return f;
  }
  // The shape, place by place: two digits, A or B, a sign, then eight
  // digits and one point. A line that keeps to it and stops early is a
  // frame cut short.
  constexpr std::size_t kLength = 13;
  // Counts the points from the fifth place on; a second one fails its place at once, and the total
  // tells a line without any from a reading.
  std::size_t points = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    bool fits = false;
    if (i < 2)
      fits = is_digit(c);
    else if (i == 2)
      fits = c == 'A' || c == 'B';
    else if (i == 3)
      fits = c == '+' || c == '-';
    else if (i < kLength)
      fits = is_digit(c) || (c == '.' && points++ == 0);
    if (!fits) return fault(GaugeFrame::Kind::kNoise, line);
  }
  // Reached only when every byte fitted its place, so "01A+00" is cut short while "01X" is already
  // noise. A line past 13 bytes has failed in the loop.
  if (line.size() < kLength) return fault(GaugeFrame::Kind::kCut, line);
  if (points != 1) return fault(GaugeFrame::Kind::kNoise, line);
  // Always holds a number here: the checks above leave a sign, eight digits and one point.
  std::optional<std::string> digits = number_text(line.substr(3));
  return reading(std::move(*digits), line[2] == 'B' ? FrameUnit::kInch : FrameUnit::kMillimetre, line);
}

GaugeFrame FrameReader::frame_of(std::string_view line) const {
  return format_ == FrameFormat::kPlain ? read_plain_frame(line) : read_framed_frame(line);
}

void FrameReader::feed(std::string_view bytes, std::vector<GaugeFrame>& frames) {
  for (const char c : bytes) {
    // Either byte ends a line, so in CR LF the LF finds the line empty and adds no frame, even
    // when the two come in separate pieces.
    if (c == '\r' || c == '\n') {
      if (overlong_) {
        GaugeFrame f = fault(GaugeFrame::Kind::kNoise, line_);
        // Replaces the count of the shortened line, at most kLongestFrame, with the full one.
        f.bytes = dropped_;
        frames.push_back(std::move(f));
      } else if (!line_.empty()) {
        frames.push_back(frame_of(line_));
      }
      line_.clear();
      overlong_ = false;
      dropped_ = 0;
      continue;
    }
    if (overlong_) {
      ++dropped_;
      continue;
    }
    line_ += c;
    if (line_.size() > kLongestFrame) {
      overlong_ = true;
      // Starts from the 41 bytes held, the one that overran included; each later byte adds one, so
      // a line of 50 bytes reports 50.
      dropped_ = line_.size();
      line_.resize(kLongestFrame);  // kept for the message, and no further
    }
  }
}

std::optional<GaugeFrame> FrameReader::cut_short() {
  if (!in_frame()) return std::nullopt;
  // An overlong line stays noise, since it could not have become a frame however it went on.
  GaugeFrame f = fault(overlong_ ? GaugeFrame::Kind::kNoise : GaugeFrame::Kind::kCut, line_);
  if (overlong_) f.bytes = dropped_;
  line_.clear();
  overlong_ = false;
  dropped_ = 0;
  return f;
}

double in_unit(double value, FrameUnit from, FrameUnit to) noexcept {
  constexpr double kMillimetresPerInch = 25.4;  // exact, by the inch's definition
  // 0.5 in gives 12.7 mm. With kNone on either side neither test matches and the value passes
  // unchanged.
  if (from == FrameUnit::kInch && to == FrameUnit::kMillimetre) return value * kMillimetresPerInch;
  if (from == FrameUnit::kMillimetre && to == FrameUnit::kInch) return value / kMillimetresPerInch;
  return value;
}

FrameUnit unit_named(std::string_view units) noexcept {
  if (units == "mm") return FrameUnit::kMillimetre;
  if (units == "in" || units == "inch") return FrameUnit::kInch;
  return FrameUnit::kNone;
}

std::optional<LineSettings> parse_line_settings(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view baud = text.substr(0, comma);
  const std::string_view frame = text.substr(comma + 1);
  LineSettings s;
  const auto [end, error] = std::from_chars(baud.data(), baud.data() + baud.size(), s.baud);
  // A failed conversion leaves the default 9600 in place, which would pass the rate check below,
  // so the error must be tested here. The end test refuses text after the number, as in
  // "9600x,8N1".
  if (error != std::errc() || end != baud.data() + baud.size()) return std::nullopt;
  bool known = false;
  for (const long rate : kBaudRates) known |= rate == s.baud;
  // The length must be checked before the three places are indexed; it also refuses anything after
  // the stop bits.
  if (!known || frame.size() != 3) return std::nullopt;
  if (frame[0] != '7' && frame[0] != '8') return std::nullopt;
  s.data_bits = frame[0] - '0';
  // Raises ASCII lower case by hand, so "8n1" and "8N1" give the same settings.
  const char parity = frame[1] >= 'a' && frame[1] <= 'z' ? static_cast<char>(frame[1] - 'a' + 'A') : frame[1];
  if (parity != 'N' && parity != 'E' && parity != 'O') return std::nullopt;
  s.parity = parity;
  if (frame[2] != '1' && frame[2] != '2') return std::nullopt;
  s.stop_bits = frame[2] - '0';
  return s;
}

}  // namespace tubewall
