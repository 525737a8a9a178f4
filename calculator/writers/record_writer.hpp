// The record of a session, an audit trail in CSV: a row for each reading,
// handed to the disk before the reading is shown, and a row for each
// reading taken back. Rows are only ever appended, never rewritten.
#pragma once

#include <cstdio>
#include <string>

#include "events/events.hpp"
#include "platform/platform.hpp"

namespace tubewall {

class RecordWriter final : public Writer {
 public:
  // How a row is handed to the disk: the system's own call, or one that a
  // test stands in for it, to see that every row is synced before it is
  // shown.
  using Sync = bool (*)(std::FILE*) noexcept;

  // Appends to `file`, open for appending and locked, whose name is
  // `name`. A `fresh` file gets the header first; a `torn` one, whose last
  // row has no line end, gets one before the first row. Its rows have
  // `columns` columns: those of a record of an earlier release, when it
  // resumes one, go on in their own.
  RecordWriter(std::FILE* file, std::string name, bool fresh, bool torn, std::size_t columns, Sync sync = sync_to_disk)
      : file_(file), name_(std::move(name)), fresh_(fresh), torn_(torn), columns_(columns), sync_(sync) {}

  void start(const Start& e) override;
  void reading(const Reading& e) override;
  void withdrawal(const Withdrawal& e) override;
  // Set at once when a row cannot be written or handed to the disk.
  std::string_view failure() const override { return failure_; }

 private:
  // Appends `row` and waits until the disk has it.
  void keep(std::string row);

  std::FILE* file_;
  std::string name_;
  bool fresh_;
  bool torn_;
  std::size_t columns_;
  Sync sync_;
  std::string failure_;
  Trace trace_;  // the run's, on each of its rows
};

}  // namespace tubewall
