// The faults of a run for the person who started it, one line each on
// stderr: each reading that could not be computed, where it stood, and why
// the run could not start or go on, and what the run noticed of its input.
#pragma once

#include <cstdio>
#include <string>

#include "events/events.hpp"

namespace tubewall {

class FaultWriter final : public Writer {
 public:
  explicit FaultWriter(std::FILE* err) noexcept : err_(err) {}

  // The start's notices, a line each.
  void start(const Start& e) override;
  // "tubewall: standard input:4: the reading '2.2x' is not a length: ...",
  // or without the place for a reading from the command line.
  void reading(const Reading& e) override;
  void end(const End& e) override;

 private:
  std::FILE* err_;
  bool rows_ = false;
  std::string name_;
};

}  // namespace tubewall
