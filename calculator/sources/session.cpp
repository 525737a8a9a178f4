// The session's questions and its bookkeeping: the open tube, its numbers,
// what undo takes back, and the day's counts.
#include "sources/session.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogue/dialogue.hpp"
#include "formats/lengths.hpp"
#include "geometry/wall.hpp"
#include "platform/platform.hpp"
#include "valueio/valueio.hpp"

namespace tubewall {

std::string next_tube_id(std::string_view id) {
  if (id.empty()) return "1";
  std::size_t digits = id.size();
  while (digits > 0 && id[digits - 1] >= '0' && id[digits - 1] <= '9') --digits;
  if (digits == id.size()) return std::string(id) + "2";
  std::string next(id);
  // Adds one to the trailing digits, carrying leftwards, and a new leading
  // 1 when every digit was a 9.
  std::size_t i = next.size();
  while (i > digits && next[i - 1] == '9') next[--i] = '0';
  if (i > digits)
    ++next[i - 1];
  else
    next.insert(digits, 1, '1');
  return next;
}

namespace {

// ---------------------------------------------------------------- answers

// The longest answer kept; the rest of a longer line is read and dropped.
constexpr std::size_t kLongestAnswer = 255;

// The reading in `text`, one whole length within [least, greatest]; or
// nothing, after the one line that says why, as ask says it.
std::optional<double> reading_in(std::string_view text, const std::string& question, double least, double greatest,
                                 int decimals, char decimal, std::FILE* out) {
  valueio::options marks;
  marks.decimal = decimal;
  double value = 0;
  const std::size_t taken = valueio::snvin(text.data(), text.size(), value, marks);
  const bool whole = taken > 0 && trimmed(text.substr(taken)).empty();
  if (whole && value >= least && value <= greatest) return value;
  std::string why = question;
  if (taken == 0)
    why += ": not a number; give a number";
  else if (!whole)
    why += ": text after the number; give one number";
  else
    why += ": out of range; give a number";
  const NumberForm form{decimal, decimals};
  why += " from " + shown_bound(least, true, form) + " to " + shown_bound(greatest, false, form);
  const char other = decimal == ',' ? '.' : ',';
  if (!whole && text.find(other) != std::string_view::npos)
    why += decimal == ',' ? " (with a decimal comma, as in 0,25)" : " (with a decimal point, as in 0.25)";
  std::fprintf(out, "%s\n", why.c_str());
  std::fflush(out);
  return std::nullopt;
}

// ---------------------------------------------------------------- the session

// One reading still standing in the open tube.
struct Taken {
  long number;
  Verdict verdict;
  Tube lengths;
  Limits limits;          // what it was judged against
  bool recorded = false;  // read from the record, not taken in this session
  // Read from the record: the due date of its gauge, where that had passed
  // when it was taken, as the record keeps it.
  std::string_view overdue_since{};
};

class Session {
 public:
  Session(const SessionSettings& s, std::FILE* in, std::FILE* out, Writer& journal, Writer& writers)
      : s_(s), in_(in), out_(out), journal_(journal), writers_(writers) {}

  void run();
  bool interrupted() const { return interrupted_; }
  // The gauge's take, as the line editor calls it.
  valueio::fed fed(char* text, std::size_t size, std::size_t* length);

 private:
  // Each event to the journal, then, once it holds it, to the writers.
  bool kept(const auto& event, void (Writer::*deliver)(const std::decay_t<decltype(event)>&)) {
    (journal_.*deliver)(event);
    if (!journal_.failure().empty()) return false;
    (writers_.*deliver)(event);
    return true;
  }
  void both(const auto& event, void (Writer::*deliver)(const std::decay_t<decltype(event)>&)) {
    (journal_.*deliver)(event);
    (writers_.*deliver)(event);
  }

  bool ask_tube_lengths();
  // Asks the parts of the trace not given; false when the session is to end.
  bool ask_trace();
  // Settles the anvil and the OD, and the limits by them; false, with the
  // failure, when the session cannot start.
  bool settle();
  bool ask_tube(std::string& id);
  // The refusal of tube `id` of the record, measured with other lengths
  // than this session's; empty when it may be taken up again.
  std::string resume_fault(const std::string& id) const;
  void refuse(std::string failure);
  RecordCounts record_counts() const;
  // Whether `typed`, answered at the tube question, reads as a reading;
  // if so, after the line that says so.
  bool refused_as_reading(std::string_view typed);
  // Opens the tube closed last again, its last reading taken back; false,
  // after the line that says why, when there is none.
  bool reopen_closed();
  // Whether an answer ends the session: the input's end, Ctrl-C (kept as
  // such), or a read failure (kept as the line that says why). `error` is
  // errno as the question left it.
  bool ends_session(valueio::answer a, int error);
  void open(const std::string& id);
  // Asks the open tube's readings; false when the session is to end.
  bool ask_readings();
  // Asks the reading's question, with `prompt`, as ask_line does, the
  // gauge read together with the keyboard; `from_gauge` says where the
  // line came from.
  valueio::answer ask_reading(const std::string& prompt, char* line, std::size_t size, const valueio::options& marks,
                              bool& from_gauge);
  valueio::answer ask_reading_piped(const std::string& prompt, char* line, std::size_t size,
                                    const valueio::options& marks, bool& from_gauge);
  void say(const std::string& line);
  std::string question(long number) const;
  std::optional<double> angle_of(long number) const;
  bool take(double value, std::string_view typed, long number, bool from_gauge);
  void take_back();
  void close();
  void end(std::string failure = {});

  const SessionSettings& s_;
  std::FILE* in_;
  std::FILE* out_;
  Writer& journal_;
  Writer& writers_;
  Tube tube_{};
  Limits limits_;
  Tally tally_;
  bool ended_ = false;  // the End went out
  std::string id_;      // the open tube
  std::vector<Taken> taken_;
  long next_ = 1;
  std::string failure_;
  bool refused_ = false;                 // the failure refuses what the session was given
  bool terminal_ = false;                // a person answers, and may be asked again
  long recorded_withdrawn_ = 0;          // readings of the record taken back in this session
  std::vector<std::string> closed_ids_;  // the tubes closed in this session with a reading standing
  bool interrupted_ = false;             // Ctrl-C ended the session
  valueio::history readings_;            // the readings typed, for Up
  // The tube closed last, as it stood, for an undo at the tube question.
  struct Closed {
    std::string id;
    std::vector<Taken> taken;
    long next = 1;
    TubeVerdict verdict;
  };
  std::optional<Closed> closed_;
  Trace trace_;
  std::optional<GaugeFeed> gauge_;
  std::string fed_;  // the reading that the gauge put into the line being edited
};

void Session::run() {
  terminal_ = is_terminal(in_);
  if (s_.gauge != nullptr && s_.port != nullptr) gauge_.emplace(*s_.gauge, *s_.port);
  // A session that cannot judge never starts: its End comes alone.
  if (!settle()) {
    ended_ = true;
    writers_.end(End{tally_, std::move(failure_), refused_, std::nullopt});
    return;
  }
  trace_ = s_.trace;
  // A pipe's lines are readings: asking there would take one for a name.
  if (terminal_ && s_.ask_trace && !ask_trace()) {
    ended_ = true;
    writers_.end(End{tally_, std::move(failure_), refused_, std::nullopt});
    return;
  }
  Start start;
  start.trace = trace_;
  start.origin = Origin::kSession;
  start.name = s_.record;
  start.limits = limits_;
  start.by_rule = s_.limits.by_rule();
  start.window = window_of(tube_, limits_);
  start.zone = conformance_window(tube_, limits_);
  if (start.zone)
    start.budget =
        budget_of(limits_.uncertainty, tube_, reading_from_wall(tube_, *(limits_.min ? limits_.min : limits_.max)));
  start.tube = tube_;
  start.tube_column = true;
  start.readings_per_tube = s_.readings_per_tube;
  if (s_.resumed && (!s_.resumed->rows.empty() || !s_.resumed->torn.empty())) {
    start.resumed = record_counts();
    start.last_tube = s_.resumed->last_tube;
    for (const long line : s_.resumed->torn) start.notices.push_back(torn_notice(s_.record, line));
  }
  both(start, &Writer::start);

  std::string id = s_.resumed ? s_.resumed->last_tube : std::string();
  for (;;) {
    id = next_tube_id(id);
    if (!ask_tube(id)) break;
    open(id);
    if (!ask_readings()) break;
    close();
  }
  close();
  end(std::move(failure_));
}

bool Session::settle() {
  for (;;) {
    if (!ask_tube_lengths()) return false;
    const NumberForm form{s_.decimal, s_.decimals};
    std::string fault = rules_fault(tube_, Limits{}, form);
    std::optional<Limits> limits;
    if (fault.empty()) limits = s_.limits.of(tube_.outside, s_.decimal, fault);
    if (fault.empty()) fault = rules_fault(tube_, *limits, form);
    if (fault.empty()) {
      limits_ = *limits;
      return true;
    }
    // Lengths that were asked are asked again of a person; given ones,
    // answers on a pipe, or the end of the input, which answers every
    // question again with its default, are a command line that cannot run.
    if (!terminal_ || (s_.anvil && s_.outside) || std::feof(in_)) {
      failure_ = std::move(fault);
      refused_ = true;
      return false;
    }
    std::fprintf(out_, "%s: give other lengths\n", fault.c_str());
    std::fflush(out_);
  }
}

// The anvil and the OD, as the strict dialogue asks them.
bool Session::ask_tube_lengths() {
  tube_.anvil = s_.anvil ? *s_.anvil : 0;
  tube_.shape = s_.shape;
  if (!s_.anvil) {
    const char* question = s_.shape == AnvilShape::kBall ? "Ball diameter" : "Micrometer anvil diameter";
    const auto anvil =
        ask_length(in_, out_, question, 0.249, 0, HUGE_VAL, s_.units, s_.decimal, failure_, s_.edit, &interrupted_);
    if (interrupted_) failure_.clear();
    if (!anvil) return false;
    tube_.anvil = *anvil;
  }
  tube_.outside = s_.outside ? *s_.outside : 0;
  if (!s_.outside) {
    const auto outside =
        ask_length(in_, out_, "Tube outside diameter", 0.879, std::nextafter(std::fmax(tube_.anvil, 0.0), HUGE_VAL),
                   HUGE_VAL, s_.units, s_.decimal, failure_, s_.edit, &interrupted_);
    if (interrupted_) failure_.clear();
    if (!outside) return false;
    tube_.outside = *outside;
  }
  return true;
}

bool Session::ask_trace() {
  const std::pair<const char*, std::string*> asked[] = {
      {"Operator", &trace_.operator_name}, {"Order", &trace_.order}, {"Heat", &trace_.heat}, {"Lot", &trace_.lot}};
  for (const auto& [name, value] : asked) {
    if (!value->empty()) continue;
    char line[kLongestAnswer + 1] = {};
    valueio::options marks;
    marks.decimal = s_.decimal;
    marks.edit = s_.edit;
    errno = 0;
    const valueio::answer a =
        valueio::ask_line(in_, out_, (std::string(name) + " ? ").c_str(), line, sizeof line, marks);
    if (ends_session(a, errno)) return false;
    *value = std::string(trimmed(line));
  }
  return true;
}

bool Session::ends_session(valueio::answer a, int error) {
  switch (a) {
    case valueio::answer::ended: return true;
    case valueio::answer::interrupted: interrupted_ = true; return true;
    case valueio::answer::failed: failure_ = cannot_read("standard input", error); return true;
    default: return false;
  }
}

// "Tube [A8] ? ", asked as valueio asks for a text, `id` its default.
// False when the session is to end.
bool Session::ask_tube(std::string& id) {
  for (;;) {
    char answer[40] = {};
    id.copy(answer, sizeof answer - 1);
    valueio::options rules;
    rules.attempts = 2;
    rules.decimal = s_.decimal;
    rules.edit = s_.edit;
    errno = 0;
    const valueio::answer a = valueio::ask(in_, out_, "Tube", answer, "s", 0, "", rules);
    if (ends_session(a, errno)) return false;
    if (a == valueio::answer::refused) continue;
    const std::string_view typed = trimmed(answer);
    if (typed == "end") return false;
    if (typed == "undo") {
      // The tube taken up again closes as any tube does, and the question
      // comes back with the same default.
      if (!reopen_closed()) continue;
      if (!failure_.empty() || !ask_readings()) return false;
      close();
      continue;
    }
    if (typed.empty() || refused_as_reading(typed)) continue;
    id = std::string(typed);
    if (std::string fault = resume_fault(id); !fault.empty()) {
      if (!terminal_) {
        refuse(std::move(fault));
        return false;
      }
      std::fprintf(out_, "%s\n", fault.c_str());
      std::fflush(out_);
      id = next_tube_id(id);
      continue;
    }
    return true;
  }
}

std::string Session::resume_fault(const std::string& id) const {
  const RecordedTube* recorded = s_.resumed ? s_.resumed->find(id) : nullptr;
  if (recorded == nullptr) return {};
  for (const std::size_t row : recorded->readings) {
    const csv::Record& r = s_.resumed->rows[row];
    const std::optional<double> anvil = parse_length(r.fields[record_column::kAnvil].text);
    const std::optional<double> od = parse_length(r.fields[record_column::kOutside].text);
    const std::optional<AnvilShape> shape = s_.resumed->columns > record_column::kShape
                                                ? parse_anvil_shape(r.fields[record_column::kShape].text)
                                                : AnvilShape::kFlat;
    if (shape != tube_.shape)
      return "tube " + id + " was measured with " +
             (shape ? std::string("a ") + shape_name(*shape) : std::string("another")) + " anvil, this session has a " +
             shape_name(tube_.shape) + " one: a tube keeps its anvil; give another tube's ID";
    if (anvil == tube_.anvil && od == tube_.outside) continue;
    const auto text = [&](const std::optional<double>& v, std::string_view as_given) {
      return v ? shown(*v, s_.decimal) : quoted(as_given);
    };
    return "tube " + id + " was measured with anvil " + text(anvil, r.fields[record_column::kAnvil].text) + " and OD " +
           text(od, r.fields[record_column::kOutside].text) + ", this session has anvil " +
           shown(tube_.anvil, s_.decimal) + " and OD " + shown(tube_.outside, s_.decimal) +
           ": a tube keeps its anvil and OD; give another tube's ID";
  }
  return {};
}

void Session::refuse(std::string failure) {
  failure_ = std::move(failure);
  refused_ = true;
}

RecordCounts Session::record_counts() const {
  RecordCounts counts;
  std::vector<std::string_view> tubes;
  for (const RecordedTube& t : s_.resumed->tubes)
    if (!t.readings.empty()) tubes.push_back(t.id);
  for (const std::string& t : closed_ids_)
    if (std::find(tubes.begin(), tubes.end(), t) == tubes.end()) tubes.push_back(t);
  counts.tubes = static_cast<long>(tubes.size());
  counts.readings = s_.resumed->readings - recorded_withdrawn_ + tally_.readings();
  return counts;
}

// A reading has a decimal mark, of either kind, and reads as one number;
// an ID of digits alone (12) stays an ID.
bool Session::refused_as_reading(std::string_view typed) {
  bool reading = false;
  for (const char mark : {'.', ','}) {
    valueio::options marks;
    marks.decimal = mark;
    double value = 0;
    const std::size_t taken = valueio::snvin(typed.data(), typed.size(), value, marks);
    reading |= taken == typed.size() && typed.find(mark) != std::string_view::npos;
  }
  if (!reading) return false;
  std::string why(typed);
  why += " looks like a reading";
  if (!closed_)
    why += ": give the tube's ID first";
  else if (s_.readings_per_tube > 0 && closed_->next > s_.readings_per_tube)
    why += "; tube " + closed_->id + " has its " + std::to_string(s_.readings_per_tube) +
           " readings: give the next tube's ID, or undo";
  else
    why += "; tube " + closed_->id + " is closed: give the next tube's ID, or undo";
  std::fprintf(out_, "%s\n", why.c_str());
  std::fflush(out_);
  return true;
}

bool Session::reopen_closed() {
  if (!closed_) {
    std::fprintf(out_, "no tube has a reading to take back\n");
    std::fflush(out_);
    return false;
  }
  id_ = std::move(closed_->id);
  taken_ = std::move(closed_->taken);
  next_ = closed_->next;
  tally_.take_back(closed_->verdict);
  closed_.reset();
  take_back();
  return true;
}

// Opens the tube `id`, going on from the readings that the record holds of
// it, if any.
void Session::open(const std::string& id) {
  id_ = id;
  taken_.clear();
  next_ = 1;
  const RecordedTube* recorded = s_.resumed ? s_.resumed->find(id) : nullptr;
  if (recorded == nullptr) return;
  for (const std::size_t row : recorded->readings) {
    const csv::Record& r = s_.resumed->rows[row];
    Taken t{reading_number(r), {}, {}, {}, true};
    t.verdict = judge_recorded(r, s_.resumed->columns, std::nullopt, NumberForm{s_.decimal, s_.decimals},
                               s_.limits.fixed(), t.lengths, t.limits);
    t.overdue_since = overdue_since(r, s_.resumed->columns);
    taken_.push_back(std::move(t));
  }
  next_ = recorded->next_number;
}

std::optional<double> Session::angle_of(long number) const {
  if (s_.readings_per_tube <= 0) return std::nullopt;
  const double degrees = 360.0 * static_cast<double>(number - 1) / s_.readings_per_tube;
  return std::round(degrees * 10) / 10;  // a tenth of a degree is as near as a person places an anvil
}

std::string Session::question(long number) const {
  std::string q = id_ + " reading " + std::to_string(number);
  if (s_.readings_per_tube > 0)
    q += " of " + std::to_string(s_.readings_per_tube) + " (" + shown(*angle_of(number), s_.decimal) + "\xC2\xB0)";
  return q;
}

bool Session::ask_readings() {
  char line[kLongestAnswer + 1];
  for (;;) {
    if (s_.readings_per_tube > 0 && next_ > s_.readings_per_tube) return true;
    const std::string q = question(next_);
    valueio::options marks;
    marks.decimal = s_.decimal;
    marks.edit = s_.edit;
    marks.history = &readings_;
    line[0] = '\0';  // a reading has no default to edit
    errno = 0;
    const valueio::history before = readings_;
    bool from_gauge = false;
    const valueio::answer a = ask_reading(q + " ? ", line, sizeof line, marks, from_gauge);
    if (ends_session(a, errno)) return false;
    const std::string_view word = trimmed(line);
    // The session's words are commands, not readings for Up to bring back.
    if (word == "end" || word == "undo" || word == "close") readings_ = before;
    const bool requests = gauge_ && gauge_->requests();
    // With requests, an empty answer is the foot switch's: the gauge is
    // asked, and its answer, or the line that says why none came, is the
    // question's next; "close" closes the tube instead.
    if (requests && word.empty()) {
      gauge_->request();
      continue;
    }
    // An empty answer, or one of blanks, closes a tube that has a reading.
    if (word.empty() || (requests && word == "close")) {
      if (!taken_.empty()) return true;
      continue;
    }
    if (word == "end") return false;
    if (word == "undo") {
      take_back();
      if (!failure_.empty()) return false;
      continue;
    }
    const auto value =
        reading_in(word, q, least_reading(tube_), greatest_reading(tube_), s_.decimals, s_.decimal, out_);
    if (!value) continue;
    if (!take(*value, word, next_, from_gauge)) return false;
    ++next_;
  }
}

void Session::say(const std::string& line) {
  std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
}

valueio::fed Session::fed(char* text, std::size_t size, std::size_t* length) {
  *length = 0;
  gauge_->take_in();
  GaugeItem item;
  if (!gauge_->next(item)) return valueio::fed::nothing;
  *length = item.text.copy(text, size);
  if (!item.reading) return valueio::fed::notice;
  fed_ = item.text;
  return gauge_->confirm() ? valueio::fed::text : valueio::fed::enter;
}

valueio::answer Session::ask_reading(const std::string& prompt, char* line, std::size_t size,
                                     const valueio::options& marks, bool& from_gauge) {
  from_gauge = false;
  if (!gauge_) return valueio::ask_line(in_, out_, prompt.c_str(), line, size, marks);
  gauge_->reopen();
  if (!terminal_ || !s_.edit) return ask_reading_piped(prompt, line, size, marks, from_gauge);
  valueio::feed feed;
  feed.handle = gauge_->port().handle();
  feed.context = this;
  feed.take = [](void* context, char* text, std::size_t room, std::size_t* length) noexcept {
    return static_cast<Session*>(context)->fed(text, room, length);
  };
  fed_.clear();
  const valueio::answer a = valueio::ask_line(in_, out_, prompt.c_str(), line, size, marks, feed);
  // A line is the gauge's as it sent it; one edited after is the person's.
  from_gauge = !fed_.empty() && fed_ == line;
  return a;
}

// On a pipe, or a terminal without the editor: the question, then a line
// of `in` or a frame, whichever comes first. A reading is shown after the
// question as if typed; with confirm, the next line of `in` takes it when
// empty and is the answer otherwise. A fault's line stands on a line of
// its own, and the question is asked again after it.
valueio::answer Session::ask_reading_piped(const std::string& prompt, char* line, std::size_t size,
                                           const valueio::options& marks, bool& from_gauge) {
  bool asked = false;
  for (;;) {
    gauge_->take_in();
    GaugeItem item;
    while (gauge_->next(item)) {
      if (!item.reading) {
        if (asked) std::fputs("\n", out_);
        asked = false;
        say(item.text);
        continue;
      }
      if (!asked) std::fputs(prompt.c_str(), out_);
      std::fputs(item.text.c_str(), out_);
      if (gauge_->confirm()) {
        std::fflush(out_);
        const valueio::answer a = valueio::ask_line(in_, out_, "", line, size, marks);
        std::fputs("\n", out_);
        std::fflush(out_);
        if (a != valueio::answer::defaulted) return a;
      } else {
        say("");
      }
      from_gauge = true;
      const std::size_t n = size == 0 ? 0 : item.text.copy(line, size - 1);
      if (size > 0) line[n] = '\0';
      return valueio::answer::typed;
    }
    if (!asked) {
      std::fputs(prompt.c_str(), out_);
      std::fflush(out_);
      asked = true;
    }
    if (wait_for_input(in_, gauge_->port(), -1) == Ready::kPort) continue;
    return valueio::ask_line(in_, out_, "", line, size, marks);
  }
}

// Judges a reading and hands it on, the journal first, with the text
// typed for it, which the record keeps.
bool Session::take(double value, std::string_view typed, long number, bool from_gauge) {
  Reading r;
  r.verdict = judge_reading(tube_, value, limits_, NumberForm{s_.decimal, s_.decimals});
  r.limits = limits_;
  // The typed digits with '.' as the mark, where they read back as the
  // value taken; else the value alone.
  const std::optional<std::string> given = remarked(typed, s_.decimal, '.');
  if (given && parse_length(*given) == value) r.given = *given;
  r.tube = id_;
  r.number = number;
  r.angle = angle_of(number);
  r.lengths = tube_;
  r.from_gauge = from_gauge;
  if (!kept(r, &Writer::reading)) {
    failure_ = "cannot write the record, so the reading is not taken: " + std::string(journal_.failure());
    return false;
  }
  tally_.add(r.verdict);
  taken_.push_back(Taken{number, r.verdict, tube_, limits_, false});
  return true;
}

// Takes back the open tube's last reading standing; its number is the
// next reading's.
void Session::take_back() {
  if (taken_.empty()) {
    std::fprintf(out_, "%s has no reading to take back\n", id_.c_str());
    std::fflush(out_);
    return;
  }
  const Taken last = taken_.back();
  Withdrawal w;
  w.tube = id_;
  w.number = last.number;
  w.angle = angle_of(last.number);
  if (!kept(w, &Writer::withdrawal)) {
    failure_ = "cannot write the record, so the reading is not taken back: " + std::string(journal_.failure());
    return;
  }
  taken_.pop_back();
  // A reading of the record was never counted in this session's tally.
  if (last.recorded) {
    ++recorded_withdrawn_;
    ++tally_.withdrawn;
  } else {
    tally_.take_back(last.verdict);
  }
  next_ = last.number;
}

void Session::close() {
  if (id_.empty()) return;
  if (!taken_.empty()) {
    // The tube is judged as --input judges its rows: by the limits of its
    // first reading.
    // It is marked by the earliest due date that its recorded readings were
    // taken past, as a record read back marks it.
    TubeFigures figures;
    std::string_view overdue;
    for (const Taken& t : taken_) {
      figures.add(t.verdict, t.lengths.outside);
      if (!t.overdue_since.empty() && (overdue.empty() || t.overdue_since < overdue)) overdue = t.overdue_since;
    }
    const Limits& limits = taken_.front().limits;
    const TubeClosed closed{id_, figures, judge_tube(figures, limits), limits, overdue};
    tally_.add(closed.verdict);
    both(closed, &Writer::tube);
    if (std::find(closed_ids_.begin(), closed_ids_.end(), id_) == closed_ids_.end()) closed_ids_.push_back(id_);
    closed_ = Closed{id_, taken_, next_, closed.verdict};
  }
  id_.clear();
  taken_.clear();
}

void Session::end(std::string failure) {
  if (ended_) return;
  ended_ = true;
  End e{tally_, std::move(failure), refused_, std::nullopt};
  if (s_.resumed) e.record = record_counts();
  both(e, &Writer::end);
}

}  // namespace

bool run_session(const SessionSettings& settings, std::FILE* in, std::FILE* out, Writer& journal, Writer& writers) {
  Session session(settings, in, out, journal, writers);
  session.run();
  return session.interrupted();
}

}  // namespace tubewall
