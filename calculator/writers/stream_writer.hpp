// What the writers onto a C stream share: the stream, what it is called
// when it fails, and the words of a status.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/events.hpp"
#include "judging/judging.hpp"

namespace tubewall {

class StreamWriter : public Writer {
 public:
  // `what` names what goes to `out` in the line that says it could not be
  // written: "the results to standard output".
  StreamWriter(std::FILE* out, std::string what) : out_(out), what_(std::move(what)) {}

  // Flushes the stream; a write that failed at any time, not only this
  // last one, is a failure.
  void end(const End&) override { failed_ = std::fflush(out_) != 0 || std::ferror(out_) != 0; }
  std::string_view failure() const override { return failed_ ? std::string_view(what_) : std::string_view(); }

 protected:
  void put(std::string_view text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out_);
  }

  std::FILE* out_;

 private:
  std::string what_;
  bool failed_ = false;
};

// Rows of text in columns as wide as their widest cell, two blanks
// between, the last column without blanks after it: a listing's table.
template <std::size_t N>
std::string aligned(const std::vector<std::array<std::string, N>>& rows) {
  std::array<std::size_t, N> widths{};
  for (const auto& row : rows)
    for (std::size_t i = 0; i < N; ++i) widths[i] = std::max(widths[i], row[i].size());
  std::string text;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < N; ++i) {
      text += row[i];
      if (i + 1 < N) text.append(widths[i] - row[i].size() + 2, ' ');
    }
    text += '\n';
  }
  return text;
}

// A status as text and CSV write it: its word, and after an error ": " and
// the reason ("below and error: 1 of 3 readings could not be computed").
inline std::string status_text(Status status, const std::string& fault) {
  return has(status, Status::kError) ? status_word(status) + ": " + fault : status_word(status);
}

// Whether a row's budget is to be shown before it: the first, and each whose
// anvil or OD differ from those of the budget shown last, which `shown`
// then holds. The budget changes with the reading too; it is shown once a
// tube's lengths, as the command line shows it once a run.
inline bool budget_due(const Reading& e, std::optional<Tube>& shown) {
  if (!e.verdict.assessment) return false;
  if (shown && shown->anvil == e.lengths.anvil && shown->outside == e.lengths.outside) return false;
  shown = e.lengths;
  return true;
}

// A reading's status as text writes it, an inconclusive wall with the limit
// it is near: "inconclusive (near the minimum)".
inline std::string verdict_text(const Verdict& v) {
  std::string text = status_text(v.status, v.fault);
  if (v.assessment && has(v.status, Status::kInconclusive)) (text += ' ') += near_words(*v.assessment);
  return text;
}

}  // namespace tubewall
