// What a session shows at the bench, between its questions: the settings,
// a line a reading as soon as it is taken ("  wall 1.9998 ok"), the figures
// of each tube as it closes, and the day's summary at the end.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "events/events.hpp"
#include "writers/stream_writer.hpp"
#include "writers/text_writer.hpp"

namespace tubewall {

class BenchWriter final : public StreamWriter {
 public:
  // `budget`: the budget after the settings, and p_c beside each verdict.
  BenchWriter(std::FILE* out, std::string what, TextNumbers numbers, bool budget = false)
      : StreamWriter(out, std::move(what)), n_(std::move(numbers)), budget_(budget) {}

  void start(const Start& e) override;
  void reading(const Reading& e) override;
  void withdrawal(const Withdrawal& e) override;
  void tube(const TubeClosed& e) override;
  // A lot's figures, after the last tube, before the day's summary.
  void lot(const LotClosed& e) override;
  void end(const End& e) override;

 private:
  TextNumbers n_;
  bool budget_ = false;
  std::string record_;
  std::string overdue_;                                     // the mark on each result of a gauge past its due date
  bool started_ = false;                                    // a session that never started has no day to sum up
  std::vector<std::pair<std::string, std::string>> tubes_;  // each tube's ID and its last status word
};

}  // namespace tubewall
