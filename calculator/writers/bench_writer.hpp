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
  BenchWriter(std::FILE* out, std::string what, TextNumbers numbers)
      : StreamWriter(out, std::move(what)), n_(std::move(numbers)) {}

  void start(const Start& e) override;
  void reading(const Reading& e) override;
  void withdrawal(const Withdrawal& e) override;
  void tube(const TubeClosed& e) override;
  void end(const End& e) override;

 private:
  TextNumbers n_;
  std::string record_;
  std::string overdue_;                                     // the mark on each result of a gauge past its due date
  bool started_ = false;                                    // a session that never started has no day to sum up
  std::vector<std::pair<std::string, std::string>> tubes_;  // each tube's ID and its last status word
};

}  // namespace tubewall
