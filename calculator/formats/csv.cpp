// Reading records a block at a time and writing them back.
#include "formats/csv.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tubewall::csv {

namespace {

constexpr const char* kQuoteInUnquoted = "a quote inside an unquoted field";
constexpr const char* kTextAfterQuote = "text after a closing quote";
constexpr const char* kUnterminated = "an unterminated quote";

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The bytes that end a run of plain text, by where the run is: a field's
// text is copied a run at a time, not a byte at a time. Each separator has
// a table of its own.
constexpr unsigned char kStopsUnquoted = 1;
constexpr unsigned char kStopsQuoted = 2;

using Stops = std::array<unsigned char, 256>;

constexpr Stops make_stops(char separator) {
  Stops stops{};
  stops[static_cast<unsigned char>(separator)] = kStopsUnquoted;
  stops[static_cast<unsigned char>('"')] = kStopsUnquoted | kStopsQuoted;
  stops[static_cast<unsigned char>('\n')] = kStopsUnquoted | kStopsQuoted;
  stops[static_cast<unsigned char>('\r')] = kStopsUnquoted | kStopsQuoted;
  return stops;
}
constexpr Stops kCommaStops = make_stops(',');
constexpr Stops kSemicolonStops = make_stops(';');
constexpr Stops kTabStops = make_stops('\t');

const Stops& stops_of(char separator) {
  return separator == ';' ? kSemicolonStops : separator == '\t' ? kTabStops : kCommaStops;
}

// One more than the largest byte that stops runs of a kind: every byte at
// least this passes, which lets the scan pass eight at a time.
constexpr unsigned stop_limit(const Stops& stops, unsigned char kind) {
  unsigned limit = 0;
  for (unsigned c = 0; c < stops.size(); ++c) {
    if ((stops[c] & kind) != 0) limit = c + 1;
  }
  return limit;
}
static_assert(stop_limit(kCommaStops, kStopsUnquoted) <= 128 && stop_limit(kSemicolonStops, kStopsUnquoted) <= 128 &&
              stop_limit(kTabStops, kStopsUnquoted) <= 128);

// Whether any of the eight bytes at p is below `limit` (at most 128).
// Subtracting `limit` from every byte sets the top bit of each byte below
// it, and ~word clears it for bytes of 128 and more; a borrow can set it in
// a byte that is not below `limit` only above one that is.
bool any_below(const char* p, unsigned limit) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return ((word - kOnes * limit) & ~word & (kOnes * 0x80)) != 0;
}

// The first byte from p that `stops` flags for `kind`, or `end`; `limit`
// is stop_limit of the two.
const char* run_end(const char* p, const char* const end, const Stops& stops, unsigned char kind, unsigned limit) {
  for (;;) {
    while (end - p >= 8 && !any_below(p, limit)) p += 8;
    const char* const checked = end - p >= 8 ? p + 8 : end;
    for (; p != checked; ++p) {
      if ((stops[static_cast<unsigned char>(*p)] & kind) != 0) return p;
    }
    if (p == end) return end;
  }
}

void set_error(Record& record, const char* why) {
  if (record.error.empty()) record.error = why;
}

}  // namespace

Reader::Reader(std::FILE* in, char separator) noexcept : in_(in) { set_separator(separator); }

// The whole text is the one block, and nothing more is read.
Reader::Reader(std::string_view text, char separator)
    : in_(nullptr), buffer_(text.begin(), text.end()), end_(text.size()) {
  set_separator(separator);
  started_ = true;
  at_end_ = true;
  if (text.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
}

void Reader::set_separator(char separator) noexcept {
  separator_ = separator;
  unquoted_limit_ = stop_limit(stops_of(separator), kStopsUnquoted);
}

std::string_view Reader::first_line() {
  if (!started_) start();
  const std::string_view rest(buffer_.data() + pos_, end_ - pos_);
  return rest.substr(0, rest.find('\n'));
}

// Reads the first bytes, a block's worth where the stream has them, and
// drops a byte order mark: spreadsheets open their files with one.
void Reader::start() {
  started_ = true;
  buffer_.resize(kBlockSize);
  while (end_ < kByteOrderMark.size() && !at_end_) read_block();
  if (std::string_view(buffer_.data(), end_).starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
}

// Reads into buffer_ after the bytes it holds. A short read means the end
// of input or an error: fread stops short for nothing else.
void Reader::read_block() {
  const std::size_t n = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, in_);
  end_ += n;
  if (end_ < buffer_.size()) {
    at_end_ = true;
    failed_ = std::ferror(in_) != 0;
  }
}

// Starts a new block once the last one is scanned, keeping its bytes first
// where an open quote may need them again. False at the end of input.
bool Reader::refill() {
  if (keeping_) {
    kept_.insert(kept_.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(kept_from_),
                 buffer_.begin() + static_cast<std::ptrdiff_t>(end_));
    kept_from_ = 0;
  }
  pos_ = end_ = 0;
  if (at_end_) return false;
  read_block();
  return end_ > 0;
}

// After a CR, consumed: whether it ends the line, as it does before an LF
// (consumed too) or at the end of input.
bool Reader::line_end_after_cr() {
  if (!more()) return true;
  if (buffer_[pos_] != '\n') return false;
  ++pos_;
  ++line_;
  return true;
}

// Reuses the field left from an earlier record where there is one, with
// the text's storage.
Field& Reader::open_field(Record& record) {
  if (used_ == record.fields.size()) record.fields.emplace_back();
  Field& field = record.fields[used_++];
  field.text.clear();
  field.quoted = false;
  return field;
}

void Reader::begin_record(Record& record) {
  used_ = 0;
  record.line = line_;
  record.error.clear();
  record.line_end = true;
  open_field(record);
}

// A line with nothing on it gives just one empty unquoted field.
bool Reader::is_blank(const Record& record) const {
  return used_ == 1 && !record.fields[0].quoted && record.fields[0].text.empty();
}

// Ends a record at a line end or the end of input; false for a blank line.
bool Reader::finish(Record& record) {
  if (is_blank(record)) return false;
  record.fields.erase(record.fields.begin() + static_cast<std::ptrdiff_t>(used_), record.fields.end());
  return true;
}

// The input ended inside quotes. Where the quoted field ran past its first
// line, the record is cut at that line's end and what followed is scanned
// again; it cannot open a quote that stays open, since inside the field its
// only quotes were doubled ones.
bool Reader::finish_unterminated(Record& record) {
  set_error(record, kUnterminated);
  if (keeping_) {
    record.line_end = true;  // cut where the quote opened, at that line's end
    keeping_ = false;
    record.fields[used_ - 1].text.resize(cut_size_);
    // The block's bytes not yet kept go too: the input may not have ended,
    // when the field ran too long, and reading goes on after them.
    kept_.insert(kept_.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(kept_from_),
                 buffer_.begin() + static_cast<std::ptrdiff_t>(end_));
    buffer_.swap(kept_);
    pos_ = 0;
    end_ = buffer_.size();
    line_ = cut_line_ + 1;
  }
  return finish(record);  // never blank: its last field is quoted
}

// Appends the bytes up to the next one flagged in `stops`, or to the end
// of the block, and moves past them.
void Reader::take_span(std::string& text, unsigned char stops) {
  const char* const begin = buffer_.data() + pos_;
  const char* const end = buffer_.data() + end_;
  static constexpr unsigned kQuotedLimit = stop_limit(kCommaStops, kStopsQuoted);  // the same for every separator
  const Stops& table = stops_of(separator_);
  const char* const p = stops == kStopsQuoted ? run_end(begin, end, table, kStopsQuoted, kQuotedLimit)
                                              : run_end(begin, end, table, kStopsUnquoted, unquoted_limit_);
  const auto n = static_cast<std::size_t>(p - begin);
  text.append(begin, n);
  pos_ += n;
}

// Scans unquoted text up to the next byte that matters and deals with it,
// going on into the next field while that one is unquoted too, as most
// are. True when the record has ended at a line end, blank or not.
bool Reader::scan_unquoted(Record& record, State& state) {
  for (;;) {
    Field& field = record.fields[used_ - 1];
    take_span(field.text, kStopsUnquoted);
    if (pos_ == end_) return false;
    const char stop = buffer_[pos_++];
    if (stop == separator_) {
      open_field(record);
      if (pos_ < end_ && buffer_[pos_] != '"') continue;
      state = State::kFieldStart;
      return false;
    }
    switch (stop) {
      case '\n': ++line_; return true;
      case '\r':
        if (line_end_after_cr()) return true;
        field.text += '\r';
        return false;
      default:  // a quote, kept as text as it stands
        set_error(record, kQuoteInUnquoted);
        field.text += '"';
        return false;
    }
  }
}

// A line break inside a quoted field, kept as it stood (LF or CR LF), so
// that writing the field back gives its bytes. The first starts keeping
// what follows, in case the quote never closes.
void Reader::quoted_line_break(Field& field, std::string_view line_break) {
  if (!keeping_) {
    keeping_ = true;
    kept_.clear();
    kept_from_ = pos_;
    cut_line_ = line_;
    cut_size_ = field.text.size();
  }
  field.text += line_break;
  ++line_;
}

// Scans quoted text up to the next quote or line break and deals with it.
// False at the end of input, which leaves the quote open.
bool Reader::scan_quoted(Field& field, State& state) {
  take_span(field.text, kStopsQuoted);
  if (pos_ == end_) return more();
  switch (buffer_[pos_++]) {
    case '"':
      if (more() && buffer_[pos_] == '"') {
        ++pos_;
        field.text += '"';
      } else {
        keeping_ = false;
        state = State::kAfterQuote;
      }
      return true;
    case '\n': quoted_line_break(field, "\n"); return true;
    default:  // a CR
      if (!more()) return false;
      if (buffer_[pos_] == '\n') {
        ++pos_;
        quoted_line_break(field, "\r\n");
      } else {
        field.text += '\r';
      }
      return true;
  }
}

// After a closing quote: a separator, a line end, or text that should not
// be there and is kept in the field. True when the record has ended.
bool Reader::scan_after_quote(Record& record, State& state) {
  if (buffer_[pos_] == separator_) {
    ++pos_;
    open_field(record);
    state = State::kFieldStart;
    return false;
  }
  switch (buffer_[pos_]) {
    case '\n':
      ++pos_;
      ++line_;
      return true;
    case '\r':
      ++pos_;
      if (line_end_after_cr()) return true;
      record.fields[used_ - 1].text += '\r';
      break;
    default: break;
  }
  set_error(record, kTextAfterQuote);
  state = State::kUnquoted;
  return false;
}

bool Reader::next(Record& record) {
  if (!started_) start();
  begin_record(record);
  State state = State::kFieldStart;
  for (;;) {
    if (state == State::kQuoted) {
      if (!scan_quoted(record.fields[used_ - 1], state)) {
        record.line_end = false;
        return !failed_ && finish_unterminated(record);
      }
      if (keeping_ && record.fields[used_ - 1].text.size() - cut_size_ > kLongestQuotedRun)
        return finish_unterminated(record);
      continue;
    }
    if (!more()) {
      record.line_end = false;
      return !failed_ && finish(record);
    }
    bool line_ended = false;
    switch (state) {
      case State::kFieldStart:
        if (buffer_[pos_] == '"') {
          ++pos_;
          record.fields[used_ - 1].quoted = true;
          state = State::kQuoted;
        } else {
          state = State::kUnquoted;
          line_ended = scan_unquoted(record, state);
        }
        break;
      case State::kUnquoted: line_ended = scan_unquoted(record, state); break;
      case State::kAfterQuote: line_ended = scan_after_quote(record, state); break;
      case State::kQuoted: break;
    }
    if (!line_ended) continue;
    if (finish(record)) return true;
    begin_record(record);  // a blank line: the record starts on the next
    state = State::kFieldStart;
  }
}

namespace {

// A field that opens with a byte order mark is quoted too: at the start of a
// file, unquoted, it would read back as no more than the mark of the file.
bool needs_quotes(std::string_view text, char separator) {
  if (text.starts_with("\xEF\xBB\xBF")) return true;
  const Stops& stops = stops_of(separator);
  for (const char c : text) {
    if ((stops[static_cast<unsigned char>(c)] & kStopsUnquoted) != 0) return true;
  }
  return false;
}

}  // namespace

void append_field(std::string& record, std::string_view text, bool quoted, char separator) {
  if (!quoted && !needs_quotes(text, separator)) {
    record += text;
    return;
  }
  record += '"';
  // Each quote goes in twice: once ending the run before it, once alone.
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
    record += text.substr(0, quote + 1);
    record += '"';
    text.remove_prefix(quote + 1);
  }
  record += text;
  record += '"';
}

// ---------------------------------------------------------------- the separator of a header

namespace {

// How a header splits by `separator`: whether it names `column`, and
// whether the separator splits it at all.
struct Split {
  bool named = false;
  bool split = false;
};

Split split_by(std::string_view line, std::string_view column, char separator) {
  Reader reader(line, separator);
  Record header;
  Split s;
  if (!reader.next(header)) return s;
  s.split = header.fields.size() > 1;
  for (const Field& f : header.fields) s.named = s.named || f.text == column;
  return s;
}

}  // namespace

std::optional<char> separator_naming(std::string_view line, std::string_view column, std::string& ambiguous) {
  std::optional<char> found;
  bool unsplit = false;  // a header of that one column
  std::string names;
  for (const char separator : {',', ';', '\t'}) {
    const Split s = split_by(line, column, separator);
    if (!s.named) continue;
    if (!s.split) {
      unsplit = true;
      continue;
    }
    names += std::string(names.empty() ? "" : " and ") + (separator == '\t' ? "tab" : std::string(1, separator));
    if (found) {
      ambiguous = names;
      return std::nullopt;
    }
    found = separator;
  }
  if (!found && unsplit) return ',';
  return found;
}

FileRead read_whole_file(const std::string& path, std::string& text, int& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = errno;
    return FileRead::kCannotOpen;
  }
  text.clear();
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, n);
  const bool failed = std::ferror(file) != 0;
  error = errno;
  std::fclose(file);
  return failed ? FileRead::kCannotRead : FileRead::kRead;
}

}  // namespace tubewall::csv
