// Comma-separated values as RFC 4180 has them: records of fields read from
// and written to C streams, for tables of readings in and results out.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tubewall::csv {

// What ends a record on output. RFC 4180 ends records with CRLF, but on
// Windows a program's standard output is in text mode, which already turns
// "\n" into CRLF: writing "\r\n" there would give CR CR LF. This is the one
// place that knows it; a binary-mode stream on Windows gets bare LFs, which
// the reader takes as well.
#if defined(_WIN32)
inline constexpr std::string_view kLineEnd = "\n";
#else
inline constexpr std::string_view kLineEnd = "\r\n";
#endif

// One field: its text as read (surrounding quotes removed, "" turned into "),
// and whether it stood in quotes, so that writing it back reproduces it.
struct Field {
  std::string text;
  bool quoted = false;

  friend bool operator==(const Field&, const Field&) = default;
};

struct Record {
  std::vector<Field> fields;  // reused from record to record: clear, don't shrink
  long line = 0;              // the physical line (1-based) where the record starts
  std::string error;          // empty, or why the record is malformed, as a short phrase
  bool line_end = true;       // false when the input ended inside the record, with no line end after it
};

// Reads records one at a time from a stream, in blocks of its own, so that
// memory follows the longest record, never the number of records.
//
// Fields are separated by ',' (or the separator given) and records by LF
// or CRLF; a CR right before
// the end of input counts as a line end too, and any other CR is text. A
// quoted field may hold commas, doubled quotes and line breaks, each line
// break kept as it stood, "\n" or "\r\n". A UTF-8 byte order mark opening
// the input is dropped,
// and a physical line with nothing on it (or just a CR) outside quotes is
// no record.
//
// A malformed record is returned with `error` set, never skipped, and
// reading goes on after it. `error` names the first fault found:
//   "a quote inside an unquoted field"  the quote is kept as text;
//   "text after a closing quote"        the text is appended to the field;
//   "an unterminated quote"             the input ends inside quotes. The
//     record then ends with the physical line on which that quote opened,
//     its field running to that line's end, and the lines after it are read
//     again as records of their own: one stray quote costs one line, not the
//     rest of the file.
class Reader {
 public:
  // The size of the blocks read from the stream.
  static constexpr std::size_t kBlockSize = 64 * 1024;
  // A quoted field that runs on for more than this many bytes past the line
  // it opened on is taken for an unterminated quote there and then, so that
  // a stray quote cannot make the reader keep the rest of a long file.
  static constexpr std::size_t kLongestQuotedRun = 1024 * 1024;

  // Reads from `in`, which the caller keeps open while reading and closes,
  // with fields separated by `separator`: ',', ';' or '\t'.
  explicit Reader(std::FILE* in, char separator = ',') noexcept;
  // Reads the records of `text`, a whole table in memory.
  explicit Reader(std::string_view text, char separator = ',');

  // Separates the fields of the records still to read by `separator`.
  void set_separator(char separator) noexcept;
  char separator() const noexcept { return separator_; }
  // The first physical line of the input, before any record is read, for
  // telling its separator: at most a block's worth, without its line end.
  std::string_view first_line();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Reads the next record into `record`; false at the end of input or on a
  // read error (then failed() is true). A record cut short by a read error
  // is not returned.
  bool next(Record& record);
  bool failed() const noexcept { return failed_; }

 private:
  enum class State { kFieldStart, kUnquoted, kQuoted, kAfterQuote };

  void start();
  void read_block();
  bool refill();
  bool more() { return pos_ < end_ || refill(); }
  bool line_end_after_cr();

  Field& open_field(Record& record);
  void begin_record(Record& record);
  bool is_blank(const Record& record) const;
  bool finish(Record& record);
  bool finish_unterminated(Record& record);

  void take_span(std::string& text, unsigned char stops);
  bool scan_unquoted(Record& record, State& state);
  bool scan_quoted(Field& field, State& state);
  bool scan_after_quote(Record& record, State& state);
  void quoted_line_break(Field& field, std::string_view line_break);

  std::FILE* in_;
  char separator_ = ',';
  unsigned unquoted_limit_ = 0;  // where runs of unquoted text may stop, for the separator
  std::vector<char> buffer_;     // the block being scanned, allocated on the first read
  std::size_t pos_ = 0;          // the next byte to scan in buffer_
  std::size_t end_ = 0;          // the end of the bytes read into buffer_
  long line_ = 1;                // the physical line that pos_ is on
  std::size_t used_ = 0;         // the fields of the record being read
  bool started_ = false;
  bool at_end_ = false;  // the stream has nothing more to give
  bool failed_ = false;

  // While a quoted field runs past the end of the line on which it opened,
  // the bytes after that line are kept, to be read again should the quote
  // never close; the field's length at that line's end is where it is cut.
  std::vector<char> kept_;
  bool keeping_ = false;
  std::size_t kept_from_ = 0;  // where in buffer_ the bytes not yet kept begin
  long cut_line_ = 0;
  std::size_t cut_size_ = 0;
};

// The writer: a field appended to the record being assembled, which its
// caller hands to the stream in one write. Fields are separated by
// `separator` and records ended by kLineEnd. A field is quoted when asked,
// or when its text holds the separator, '"', CR or LF or opens with a byte
// order mark, its quotes then doubled. A record of one empty unquoted field
// would be an empty line, which reads back as no record: append that field
// quoted.
void append_field(std::string& record, std::string_view text, bool quoted = false, char separator = ',');

// The separator of a table whose header, `line`, names `column`: the one
// of ',', ';' and tab that splits the header into columns with `column`
// among them, or ',' where a header of that one column is the same under
// each. None when none does (the header, read by ',', then says what it
// lacks), or when more than one does: `ambiguous` then names them, such as
// ", and ;", for a message asking for the separator.
std::optional<char> separator_naming(std::string_view line, std::string_view column, std::string& ambiguous);

// A small table file read whole, such as a user's rules or a register of
// gauges: kRead with its bytes in `text`, or why not, with `error` the
// errno that the failing call left.
enum class FileRead { kRead, kCannotOpen, kCannotRead };
FileRead read_whole_file(const std::string& path, std::string& text, int& error);

}  // namespace tubewall::csv
