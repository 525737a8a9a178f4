// A gauge's frames as a session's readings and lines.
#include "sources/gauge_feed.hpp"

#include <algorithm>
#include <cstdio>

#include "formats/lengths.hpp"

namespace tubewall {

namespace {

constexpr const char* kOrType = ": measure again, or type the reading";

// The decimals of a reading's digits ("2.220": 3).
int decimals_of(const std::string& digits) {
  const std::size_t point = digits.find('.');
  return point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
}

std::string line_text(const PortSettings& s) {
  return std::to_string(s.baud) + "," + std::to_string(s.data_bits) + s.parity + std::to_string(s.stop_bits);
}

}  // namespace

std::string GaugeFeed::reading_text(const GaugeFrame& frame) const {
  std::string text;
  const double value = in_unit(frame.value, frame.unit, s_.run_unit);
  if (value == frame.value) {
    // The number as the gauge sent it, in the run's mark.
    text = frame.digits;
    std::replace(text.begin(), text.end(), '.', s_.decimal);
    return text;
  }
  // The text keeps the gauge's step about as fine: 0.0001 in is 0.00254
  // mm, which the same four decimals of millimetres show, and 0.001 mm is
  // 0.00004 in, which takes one decimal more to show at all.
  const int decimals = std::min(decimals_of(frame.digits) + (s_.run_unit == FrameUnit::kInch ? 1 : 0), 9);
  append_fixed(text, value, decimals, s_.decimal);
  return text;
}

void GaugeFeed::add(const GaugeFrame& frame) {
  switch (frame.kind) {
    case GaugeFrame::Kind::kReading: items_.push_back({true, reading_text(frame)}); return;
    case GaugeFrame::Kind::kError:
      if (!frame.digits.empty())
        fault("the gauge sent its error " + frame.digits + " (" + quoted(frame.text) + ")" + kOrType);
      else
        fault(quoted(frame.text) + " is no reading" + kOrType);
      return;
    case GaugeFrame::Kind::kCut: fault("the frame " + quoted(frame.text) + " was cut short" + kOrType); return;
    case GaugeFrame::Kind::kNoise:
      fault(std::to_string(frame.bytes) + (frame.bytes == 1 ? " byte" : " bytes") +
            " of noise on the line: check --gauge-line (" + line_text(s_.line) + ") and the port, or type the reading");
      return;
  }
}

void GaugeFeed::gone() {
  if (const auto cut = frames_.cut_short()) add(*cut);
  fault(quoted(s_.path) + " went away: type the readings; it is opened again at the next reading once it is back");
}

void GaugeFeed::take_in() {
  if (!port_.is_open()) return;
  // A device that sends without end (a port at the wrong rate, a device
  // that is no gauge) must not hold the session in here, nor fill its
  // memory: a call reads a few pieces, and none while the items that are
  // waiting are many; the rest stays with the device until the keyboard
  // has had its turn.
  constexpr int kReads = 8;
  constexpr std::size_t kWaiting = 64;
  std::string bytes;
  GaugePort::Read read = GaugePort::Read::kNothing;
  for (int i = 0; i < kReads && items_.size() < kWaiting && (read = port_.read(bytes)) == GaugePort::Read::kBytes;
       ++i) {
    std::vector<GaugeFrame> frames;
    frames_.feed(bytes, frames);
    bytes.clear();
    for (const GaugeFrame& f : frames) add(f);
  }
  if (read == GaugePort::Read::kGone) gone();
}

bool GaugeFeed::next(GaugeItem& item) {
  if (items_.empty()) return false;
  item = std::move(items_.front());
  items_.pop_front();
  return true;
}

void GaugeFeed::reopen() {
  if (port_.is_open()) return;
  std::string why;
  if (port_.open(s_.path, s_.line, why) != GaugePort::Opened::kOpen) return;
  fault(quoted(s_.path) + " is back: its readings are taken again");
}

void GaugeFeed::request() {
  reopen();
  take_in();
  if (!port_.is_open()) {
    fault(quoted(s_.path) + " is gone, so the gauge cannot be asked: type the reading");
    return;
  }
  if (!port_.write("1\r")) {
    fault("cannot ask the gauge on " + quoted(s_.path) + kOrType);
    return;
  }
  const std::size_t before = items_.size();
  constexpr int kStep = 10;
  for (int waited = 0; waited < s_.timeout_ms && items_.size() == before && port_.is_open(); waited += kStep) {
    pause_for(kStep);
    take_in();
  }
  if (items_.size() != before || !port_.is_open()) return;
  // Whatever came of the answer is a frame cut short.
  if (const auto cut = frames_.cut_short()) return add(*cut);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", s_.timeout_ms / 1000.0);
  fault(std::string("no answer from the gauge within ") + seconds + " s: press the key again, or type the reading");
}

}  // namespace tubewall
