// The lines of a session.
#include "writers/bench_writer.hpp"

#include <algorithm>

#include "formats/lengths.hpp"
#include "judging/standards.hpp"
#include "writers/lot_writers.hpp"

namespace tubewall {

// Gathers the whole opening in one string and hands it over with a single put. The event must
// carry a tube and a window, since both are dereferenced unchecked. The record name, the overdue
// mark and the started flag are kept here for the later calls.
void BenchWriter::start(const Start& e) {
  record_ = e.name;
  started_ = true;
  overdue_ = e.trace.overdue_mark();
  const Tube& tube = *e.tube;
  std::string line;
  // "Going on with the record rec.csv: 3 tubes, 7 readings, the last tube A8"
  if (e.resumed) {
    line += "Going on with the record " + record_ + ": " + std::to_string(e.resumed->tubes) +
            (e.resumed->tubes == 1 ? " tube, " : " tubes, ") + std::to_string(e.resumed->readings) +
            (e.resumed->readings == 1 ? " reading" : " readings");
    if (!e.last_tube.empty()) (line += ", the last tube ") += e.last_tube;
    line += '\n';
  }
  // "Anvil 6.35, OD 50; walls 1.8000 to 2.2000 by ...; readings 2.0183 to 2.4221"
  if (tube.shape == AnvilShape::kPoint) {
    // A point anvil is named without a diameter, so the line goes straight on to the OD.
    line += "Point anvil";
  } else {
    line += tube.shape == AnvilShape::kBall ? "Ball " : "Anvil ";
    line += shown(tube.anvil, n_.mark);
    line += n_.after();
  }
  line += ", OD ";
  line += shown(tube.outside, n_.mark);
  line += n_.after();
  line += "; ";
  // Words one range by the ends it has: 1.8 and 2.2 give "1.8000 to 2.2000", a low end alone "from
  // 1.8000", a high end alone "up to 2.2000". The unit comes once, after the last number.
  const auto range = [&](const char* what, const std::optional<double>& low, const std::optional<double>& high) {
    line += what;
    if (low) line += (high ? "" : "from ") + n_.fixed(*low);
    if (low && high) line += " to ";
    if (high) line += (low ? "" : "up to ") + n_.fixed(*high);
    line += n_.after();
  };
  const Window& w = *e.window;
  if (!w.min_wall && !w.max_wall) {
    line += "no wall limits";
  } else {
    range("walls ", w.min_wall, w.max_wall);
    if (e.limits.rule != nullptr) {
      line += " by ";
      line += rule_words(*e.limits.rule, n_.mark);
    }
    range("; readings ", w.min_reading, w.max_reading);
  }
  if (e.limits.max_variation) line += "; variation up to " + variation_limit_text(n_, e.limits);
  // "; U 0.0023 at the minimum, rule conformance"
  if (e.zone) {
    // The minimum's U goes first and the maximum's stands in only without it. The words after the
    // number repeat the same test, so that number and side agree. One of the two must be set, as
    // the result is dereferenced.
    const std::optional<double>& expanded = e.zone->min_expanded ? e.zone->min_expanded : e.zone->max_expanded;
    line += "; U " + n_.fixed(*expanded) + n_.after() + (e.zone->min_expanded ? " at the minimum" : " at the maximum");
    line += ", rule ";
    line += rule_name(e.limits.decision);
    if (e.zone->empty) line += " (no wall can be proven within the limits)";
  }
  line += '\n';
  // "Gauge M-07, calibrated 2026-05-02; operator A. Inspector; order 4711"
  const Trace& t = e.trace;
  std::string who;
  // Skips an empty value and puts "; " only between parts, so any of them may be left out.
  const auto part = [&](const char* name, const std::string& value) {
    if (!value.empty()) (((who += who.empty() ? "" : "; ") += name) += ' ') += value;
  };
  part("Gauge", t.gauge);
  if (!t.calibrated.empty()) who += ", calibrated " + t.calibrated;
  if (!t.overdue_since.empty()) who += ", " + t.overdue_mark();
  // The name is chosen before the part is added, so only the first on the line gets a capital: an
  // order alone reads "Order 4711", after an operator "; order 4711".
  part(who.empty() ? "Operator" : "operator", t.operator_name);
  part(who.empty() ? "Order" : "order", t.order);
  part(who.empty() ? "Heat" : "heat", t.heat);
  part(who.empty() ? "Lot" : "lot", t.lot);
  if (!who.empty()) line += who + '\n';
  if (budget_ && e.budget) line += budget_block(n_, *e.budget);
  put(line);
}

// Gives one line a reading; a wall that could not be computed shows its status and fault in place
// of the figures.
void BenchWriter::reading(const Reading& e) {
  const Verdict& v = e.verdict;
  std::string line = "  ";
  if (v.computed()) {
    line += "wall ";
    line += n_.fixed(v.wall.thickness);
    line += n_.after();
    line += ' ';
    line += verdict_text(v);
    if (v.assessment) line += ", U " + n_.fixed(v.assessment->budget.expanded) + n_.after();
    // The probability gets four decimals of its own, whatever the lengths are shown with.
    if (v.assessment && budget_) line += ", p_c " + TextNumbers{4, n_.mark, ""}.fixed(v.assessment->probability);
  } else {
    line += status_text(v.status, v.fault);
  }
  if (!overdue_.empty()) (line += ", ") += overdue_;
  line += '\n';
  put(line);
}

// Only shows the withdrawal: no count is kept here, as the summary takes its reading counts from
// the End's tally.
void BenchWriter::withdrawal(const Withdrawal& e) {
  std::string line = "  reading ";
  line += std::to_string(e.number);
  line += " of ";
  line += e.tube;
  line += " taken back\n";
  put(line);
}

void BenchWriter::tube(const TubeClosed& e) {
  // A line of its own after the question, whose answer a pipe does not echo.
  put("\n");
  // The tube's own overdue date goes before the mark kept from the start.
  put(tube_figures(n_, e, true, e.overdue_since.empty() ? overdue_ : overdue_mark(e.overdue_since)));
  const std::string word = status_word(e.verdict.status);
  // Found by ID, so each tube has one entry, at the place of its first close. Closing A7, A8 and
  // A7 again leaves two entries, with A7 still first and its newer word.
  const auto known = std::find_if(tubes_.begin(), tubes_.end(), [&](const auto& t) { return t.first == e.id; });
  if (known == tubes_.end())
    tubes_.emplace_back(std::string(e.id), word);
  else
    known->second = word;  // a tube taken up again stands as it was left last
}

void BenchWriter::lot(const LotClosed& e) {
  put("\n");
  put(lot_text(n_, e));
}

void BenchWriter::end(const End& e) {
  // Without a start there are no settings or tubes to sum up, so the base class alone handles the
  // end.
  if (!started_) return StreamWriter::end(e);
  const Tally& t = e.tally;
  // Counts distinct IDs closed in this session, not closes.
  std::string summary = "\nTubes = " + std::to_string(tubes_.size()) + "\n";
  summary += "Readings = " + std::to_string(t.readings()) + "\n";
  summary += "Readings taken back = " + std::to_string(t.withdrawn) + "\n";
  // The tubes of each status, in the order of their first close.
  std::vector<std::string> words;
  for (const auto& tube : tubes_)
    if (std::find(words.begin(), words.end(), tube.second) == words.end()) words.push_back(tube.second);
  // One line for each status word: with A7 and A9 "ok" and A8 otherwise, the first reads "Tubes ok
  // = A7 A9".
  for (const std::string& word : words) {
    summary += "Tubes " + word + " =";
    for (const auto& tube : tubes_)
      if (tube.second == word) summary += " " + tube.first;
    summary += '\n';
  }
  if (!record_.empty()) summary += "Record = " + record_ + "\n";
  // The record's totals stand apart from the session's, since a resumed record also holds earlier
  // readings.
  if (e.record) {
    summary += "Tubes in the record = " + std::to_string(e.record->tubes) + "\n";
    summary += "Readings in the record = " + std::to_string(e.record->readings) + "\n";
  }
  // The summary goes out before the base class ends the stream.
  put(summary);
  StreamWriter::end(e);
}

}  // namespace tubewall
