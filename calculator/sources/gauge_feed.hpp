// The readings that a gauge's data line gives a session: its frames,
// turned into the text of a reading in the run's unit, and its faults,
// each one line that says what to do. Faults lose nothing and stop
// nothing: an error frame, a frame cut short, noise, a request without an
// answer and a port that went away each give their line, and the session
// goes on from the keyboard; a port gone is opened again when the next
// reading is asked.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "formats/gauge_frames.hpp"
#include "platform/gauge_port.hpp"

namespace tubewall {

struct GaugeSettings {
  std::string path;  // the port; empty for a session without a gauge
  PortSettings line;
  GaugeFormat format = GaugeFormat::kPlain;
  int timeout_ms = 2000;                  // a request's answer
  bool confirm = false;                   // a reading waits for Enter
  FrameUnit run_unit = FrameUnit::kNone;  // the run's --units, where it names a unit
  char decimal = '.';                     // of a reading's text
};

// What the gauge gave: a reading's text, as if typed, or a fault's line.
struct GaugeItem {
  bool reading = false;
  std::string text;
};

class GaugeFeed {
 public:
  // Reads `port`, opened on `settings.path` (or not, when it was not
  // there: it is tried again at each reading asked).
  GaugeFeed(const GaugeSettings& settings, GaugePort& port) : s_(settings), port_(port), frames_(frame_format()) {}

  // Reads what the port has, without waiting, into the items: a few
  // pieces at most, so that a device that sends without end holds it not.
  void take_in();
  // The next item, oldest first; false when there is none.
  bool next(GaugeItem& item);
  bool has_items() const noexcept { return !items_.empty(); }
  // At a reading's question: opens a port that went away again, when its
  // device is back, with a line that says so.
  void reopen();
  // Asks the gauge for a reading ("1" and CR) and waits up to the timeout
  // for its answer, which becomes the next item; a fault's line when none
  // came whole.
  void request();
  bool requests() const noexcept { return s_.format == GaugeFormat::kRequest; }
  bool confirm() const noexcept { return s_.confirm; }
  const GaugePort& port() const noexcept { return port_; }

  // The text of a reading frame in the run's unit, with the run's mark.
  std::string reading_text(const GaugeFrame& frame) const;

 private:
  FrameFormat frame_format() const noexcept {
    return s_.format == GaugeFormat::kPlain ? FrameFormat::kPlain : FrameFormat::kFramed;
  }
  void add(const GaugeFrame& frame);
  void fault(std::string line) { items_.push_back({false, "gauge: " + std::move(line)}); }
  void gone();

  const GaugeSettings& s_;
  GaugePort& port_;
  FrameReader frames_;
  std::deque<GaugeItem> items_;
};

}  // namespace tubewall
