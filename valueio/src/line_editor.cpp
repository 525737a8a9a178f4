// The line editor, on a RawTerminal: the keys, the line and its one row.
#include "line_editor.hpp"

#include <cstring>

namespace valueio::detail {

namespace {

// ---------------------------------------------------------------- code points

constexpr bool is_continuation(unsigned char byte) noexcept { return (byte & 0xC0) == 0x80; }

// The bytes that a UTF-8 sequence led by `lead` takes; 1 for a byte that
// leads none, so that any byte is one step.
constexpr std::size_t sequence_length(unsigned char lead) noexcept {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Where the code point at `at` of the `length` bytes at `text` ends: a lead
// takes the continuation bytes it calls for, as many as follow; any other
// byte (a continuation byte left over, a byte that leads nothing) stands
// alone, as a terminal shows it, one replacement mark.
constexpr std::size_t code_point_end(const char* text, std::size_t length, std::size_t at) noexcept {
  const std::size_t end = at + sequence_length(static_cast<unsigned char>(text[at]));
  ++at;
  while (at < end && at < length && is_continuation(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// ---------------------------------------------------------------- the line

struct Line {
  char* text;
  std::size_t length;
  std::size_t cursor;     // a byte offset, at the start of a code point
  std::size_t first = 0;  // the first byte shown in the row
  // The default, untouched: shown apart from typed text, taken by Enter,
  // replaced by the first printable key, and plain text once another key
  // edits it, as a form field's selected text is.
  bool suggested = false;

  // The start of the code point that ends at `at`, or holds the byte
  // before it: a byte that is no continuation always starts one, and a
  // lead is at most three bytes before the end of its own.
  std::size_t before(std::size_t at) const noexcept {
    if (at == 0) return 0;
    const std::size_t last = at - 1;
    for (std::size_t lead = last; lead + 3 >= last; --lead) {
      if (!is_continuation(static_cast<unsigned char>(text[lead])))
        return code_point_end(text, length, lead) > last ? lead : last;
      if (lead == 0) break;
    }
    return last;
  }
  std::size_t after(std::size_t at) const noexcept { return at >= length ? length : code_point_end(text, length, at); }
  // `at` moved to the end of the code point it falls in, if it falls in
  // one: a deletion or an insert can join a lead cut short to the
  // continuation bytes after it, around the cursor or the row's start.
  std::size_t settled(std::size_t at) const noexcept {
    if (at == 0 || at >= length) return at < length ? at : length;
    return after(before(at));
  }
  // Removes the bytes [from, to) and leaves the cursor at `from`.
  void erase(std::size_t from, std::size_t to) noexcept {
    std::memmove(text + from, text + to, length - to);
    length -= to - from;
    cursor = from;
    text[length] = '\0';
  }
  // Puts `size` bytes in at the cursor, or nothing when they do not fit.
  void insert(const char* bytes, std::size_t size) noexcept {
    if (kEditLength - length < size) return;
    std::memmove(text + cursor + size, text + cursor, length - cursor);
    std::memcpy(text + cursor, bytes, size);
    length += size;
    cursor += size;
    text[length] = '\0';
  }
  void replace(std::string_view with) noexcept {
    length = with.size() < kEditLength ? with.size() : kEditLength;
    std::memmove(text, with.data(), length);
    text[length] = '\0';
    cursor = length;
  }
  // The start of the word before the cursor: blanks, then what is not.
  std::size_t word_start() const noexcept {
    std::size_t at = cursor;
    while (at > 0 && text[at - 1] == ' ') --at;
    while (at > 0 && text[at - 1] != ' ') --at;
    return at;
  }
};

// ---------------------------------------------------------------- drawing

// Appends the decimal digits of `n` to `out`.
char* put_number(char* out, std::size_t n) noexcept {
  char digits[24];
  int count = 0;
  do digits[count++] = static_cast<char>('0' + n % 10);
  while ((n /= 10) != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// The suggestion in reverse video and back: a terminal without it ignores
// the parameter, as ECMA-48 asks, and shows the text plainly.
constexpr std::string_view kSuggestionOn = "\x1b[7m";
constexpr std::string_view kSuggestionOff = "\x1b[27m";

char* put_bytes(char* out, std::string_view bytes) noexcept {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

// Appends "\r" and the move `columns` to the right, none for 0.
char* put_column(char* out, std::size_t columns) noexcept {
  *out++ = '\r';
  if (columns == 0) return out;
  *out++ = '\x1b';
  *out++ = '[';
  out = put_number(out, columns);
  *out++ = 'C';
  return out;
}

// The columns of the row left for the line after the prompt, one kept
// free for the cursor at the end.
std::size_t room_of(const RawTerminal& terminal, std::size_t prompt_width) noexcept {
  const std::size_t columns = static_cast<std::size_t>(terminal.columns());
  const std::size_t left = columns - prompt_width % columns;
  return left > 1 ? left - 1 : 1;
}

// Draws the row anew: the part of the line that holds the cursor, the
// rest of the row cleared, the cursor where it is in the line.
void redraw(RawTerminal& terminal, std::size_t prompt_width, Line& line) noexcept {
  const std::size_t room = room_of(terminal, prompt_width);
  const auto span = [&](std::size_t from, std::size_t to) {
    return columns_of(std::string_view(line.text + from, to - from));
  };
  line.cursor = line.settled(line.cursor);
  if (line.cursor < line.first) line.first = line.cursor;
  line.first = line.settled(line.first);
  while (span(line.first, line.cursor) > room) line.first = line.after(line.first);
  std::size_t last = line.first;
  while (last < line.length && span(line.first, line.after(last)) <= room) last = line.after(last);
  char row[kEditLength + 96];
  char* at = put_column(row, prompt_width % static_cast<std::size_t>(terminal.columns()));
  if (line.suggested) at = put_bytes(at, kSuggestionOn);
  std::memcpy(at, line.text + line.first, last - line.first);
  at += last - line.first;
  if (line.suggested) at = put_bytes(at, kSuggestionOff);
  *at++ = '\x1b';
  *at++ = '[';
  *at++ = 'K';
  at = put_column(at, prompt_width % static_cast<std::size_t>(terminal.columns()) + span(line.first, line.cursor));
  terminal.write(row, static_cast<std::size_t>(at - row));
}

// Writes again the part of the prompt in the cursor's row, from its start:
// after a stop the shell has written its own lines, and the row holds
// nothing of the prompt. Nothing where the prompt is not known whole.
void redraw_prompt(RawTerminal& terminal, const PromptRow& prompt) noexcept {
  std::string_view rest = prompt.text;
  if (rest.empty() || columns_of(rest) != prompt.width) return;
  const std::size_t in_row = prompt.width % static_cast<std::size_t>(terminal.columns());
  while (columns_of(rest) > in_row) rest.remove_prefix(code_point_end(rest.data(), rest.size(), 0));
  terminal.write("\r", 1);
  terminal.write(rest.data(), rest.size());
}

// ---------------------------------------------------------------- keys

// The bytes typed, with room to put one back: the byte that ends a code
// point cut short or an escape sequence is no part of it, and is the next
// key (an Enter among them, which must not be lost).
struct Keys {
  static constexpr int kNothing = -100;  // none put back; not a byte, kEnd or kResumed
  RawTerminal& terminal;
  int held = kNothing;

  int next() noexcept {
    const int byte = held != kNothing ? held : terminal.read_byte();
    held = kNothing;
    return byte;
  }
  // The next key, or kFed when `feed` is ready first, or at once with
  // `more` when no key is; the bytes within a key (an escape sequence, a
  // code point) come from next(), so that a feed never cuts one in two.
  int next_or_fed(std::intptr_t& feed, bool more) noexcept {
    if (held != kNothing || (feed < 0 && !more)) return next();
    return terminal.read_byte_or_fed(feed, more);
  }
  void put_back(int byte) noexcept { held = byte; }
};

// Whether `byte` may stand in an escape sequence: ECMA-48's are of the
// bytes from space to '~'; a control, DEL, a UTF-8 byte, the end of input
// or a redraw wanted comes from something else.
constexpr bool in_sequence(int byte) noexcept { return byte >= 0x20 && byte <= 0x7E; }

enum class Key {
  kNone,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kUp,
  kDown,
  kDelete,
  kBackspace,
  kKillEnd,    // the text after the cursor
  kKillStart,  // the text before it
  kKillWord,   // the word before it
};

// The key of an escape sequence, whose ESC has been read; kNone for one
// that names no key the editor knows, all of whose bytes are read. A byte
// that cannot be part of it is put back.
Key escape_key(Keys& keys) noexcept {
  const int introducer = keys.next();
  if (!in_sequence(introducer)) keys.put_back(introducer);
  if (introducer != '[' && introducer != 'O') return Key::kNone;
  // Parameters and intermediates up to the final byte, as ECMA-48 has them.
  int parameter = 0;
  int final_byte;
  for (;;) {
    final_byte = keys.next();
    if (!in_sequence(final_byte)) {
      keys.put_back(final_byte);
      return Key::kNone;
    }
    if (final_byte >= '0' && final_byte <= '9') parameter = parameter * 10 + (final_byte - '0');
    if (parameter > 9999) parameter = 9999;
    if (final_byte >= 0x40) break;
  }
  switch (final_byte) {
    case 'A': return Key::kUp;
    case 'B': return Key::kDown;
    case 'C': return Key::kRight;
    case 'D': return Key::kLeft;
    case 'H': return Key::kHome;
    case 'F': return Key::kEnd;
    case '~':
      switch (parameter) {
        case 1:
        case 7: return Key::kHome;
        case 4:
        case 8: return Key::kEnd;
        case 3: return Key::kDelete;
        default: return Key::kNone;
      }
    default: return Key::kNone;
  }
}

// The history's answer `back` steps before the newest, 1 the newest.
std::string_view recalled_answer(const history& h, std::size_t back) noexcept {
  const std::size_t slot = (h.next + history::kAnswers - back) % history::kAnswers;
  const char* answer = h.answers[slot];
  return {answer, strnlen(answer, history::kLength)};
}

// Where Up and Down have gone: 0 the line being typed, which `typed`
// keeps meanwhile, n the answer n steps back.
struct Browsing {
  const history* h;
  std::size_t back = 0;
  char typed[kEditLength + 1] = {};
  std::size_t typed_length = 0;

  std::size_t held() const noexcept {
    if (h == nullptr) return 0;
    return h->count < history::kAnswers ? h->count : history::kAnswers;
  }
  // Moves `step` (+1 older, -1 newer) and shows it in `line`; false when
  // there is nothing that way.
  bool go(int step, Line& line) noexcept {
    if (step > 0 && back >= held()) return false;
    if (step < 0 && back == 0) return false;
    if (back == 0) {
      std::memcpy(typed, line.text, line.length);
      typed_length = line.length;
    }
    back = step > 0 ? back + 1 : back - 1;
    line.replace(back == 0 ? std::string_view(typed, typed_length) : recalled_answer(*h, back));
    return true;
  }
};

// Applies a key to the line; false when it changed nothing. Any key that
// edits makes a suggestion plain text first, so that a move or a deletion
// works on the default as on text typed.
bool apply(Key key, Line& line, Browsing& browsing) noexcept {
  if (key == Key::kNone) return false;
  line.suggested = false;
  switch (key) {
    case Key::kLeft: line.cursor = line.before(line.cursor); return true;
    case Key::kRight: line.cursor = line.after(line.cursor); return true;
    case Key::kHome: line.cursor = 0; return true;
    case Key::kEnd: line.cursor = line.length; return true;
    case Key::kUp: return browsing.go(1, line);
    case Key::kDown: return browsing.go(-1, line);
    case Key::kDelete:
      if (line.cursor < line.length) line.erase(line.cursor, line.after(line.cursor));
      return true;
    case Key::kBackspace: line.erase(line.before(line.cursor), line.cursor); return true;
    case Key::kKillEnd: line.erase(line.cursor, line.length); return true;
    case Key::kKillStart: line.erase(0, line.cursor); return true;
    case Key::kKillWord: line.erase(line.word_start(), line.cursor); return true;
    case Key::kNone: return false;
  }
  return false;
}

// Reads the continuation bytes of a code point whose lead is `lead` and
// puts it in; a sequence cut short puts in what came, and the byte that
// cut it is put back.
void insert_code_point(Keys& keys, Line& line, unsigned char lead) noexcept {
  char bytes[4] = {static_cast<char>(lead)};
  const std::size_t size = sequence_length(lead);
  std::size_t got = 1;
  while (got < size) {
    const int next = keys.next();
    if (next < 0 || !is_continuation(static_cast<unsigned char>(next))) {
      keys.put_back(next);
      break;
    }
    bytes[got++] = static_cast<char>(next);
  }
  line.insert(bytes, got);
}

// ---------------------------------------------------------------- a feed

// Asks `source` for its text and makes it the line, the cursor at its end,
// without control bytes and cut where a code point starts; a notice goes
// on a row of its own above the line, which is drawn again after it.
// Returns what the feed answered.
fed take_fed(RawTerminal& terminal, const PromptRow& prompt, Line& line, const feed& source) noexcept {
  char got[kEditLength + 1];
  std::size_t length = 0;
  const fed what = source.take(source.context, got, kEditLength, &length);
  if (length > kEditLength) length = kEditLength;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(got[i]);
    if (byte >= 0x20 && byte != 0x7F) got[kept++] = got[i];
  }
  switch (what) {
    case fed::nothing: return what;
    case fed::notice:
      terminal.write("\r\x1b[K", 4);
      terminal.write(got, kept);
      terminal.write("\n", 1);
      redraw_prompt(terminal, prompt);
      break;
    case fed::text:
    case fed::enter: {
      // The line becomes the feed's text: a gauge's second reading, or one
      // sent while a person typed, is a reading of its own, not more of
      // the line's.
      line.erase(0, line.length);
      line.suggested = false;
      line.first = 0;
      line.insert(got, whole_code_points(std::string_view(got, kept)));
      break;
    }
  }
  redraw(terminal, prompt.width, line);
  return what;
}

// The keys of control characters that edit; kNone for one that does not.
Key control_key(int byte) noexcept {
  switch (byte) {
    case 1: return Key::kHome;   // Ctrl-A
    case 2: return Key::kLeft;   // Ctrl-B
    case 5: return Key::kEnd;    // Ctrl-E
    case 6: return Key::kRight;  // Ctrl-F
    case 14: return Key::kDown;  // Ctrl-N
    case 16: return Key::kUp;    // Ctrl-P
    default: return Key::kNone;
  }
}

}  // namespace

// ---------------------------------------------------------------- the editor

std::size_t whole_code_points(std::string_view text) noexcept {
  for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if (!is_continuation(byte)) return sequence_length(byte) > back ? text.size() - back : text.size();
  }
  return text.size();
}

std::size_t columns_of(std::string_view text) noexcept {
  std::size_t n = 0;
  for (std::size_t at = 0; at < text.size(); ++n) at = code_point_end(text.data(), text.size(), at);
  return n;
}

void remember(history* h, std::string_view answer) noexcept {
  if (h == nullptr || answer.empty()) return;
  if (answer.size() > history::kLength) answer = answer.substr(0, history::kLength);
  if (h->count > 0 && recalled_answer(*h, 1) == answer) return;
  char* slot = h->answers[h->next % history::kAnswers];
  std::memcpy(slot, answer.data(), answer.size());
  slot[answer.size()] = '\0';
  h->next = (h->next + 1) % history::kAnswers;
  if (h->count < history::kAnswers) ++h->count;
}

Edit edit_line(RawTerminal& terminal, const PromptRow& prompt, char* text, std::size_t& length, const history* recalled,
               const feed* source) noexcept {
  const std::size_t prompt_width = prompt.width;
  Line line{text, length, length};
  text[length] = '\0';
  line.suggested = length > 0;
  Browsing browsing{recalled};
  // A prompt that fills its row leaves most terminals' cursor on its last
  // column, waiting to wrap, where a carriage return would go back to the
  // prompt's row; a blank takes the cursor to the next row, where the line
  // is drawn, and does the same on a terminal that had wrapped already.
  const auto columns = static_cast<std::size_t>(terminal.columns());
  if (prompt_width > 0 && prompt_width % columns == 0) terminal.write(" \r", 2);
  // The default goes after the prompt as it stands, when it fits the row;
  // only a longer one needs the row drawn to show its end.
  if (columns_of(std::string_view(text, length)) <= room_of(terminal, prompt_width)) {
    if (line.suggested) terminal.write(kSuggestionOn.data(), kSuggestionOn.size());
    terminal.write(text, length);
    if (line.suggested) terminal.write(kSuggestionOff.data(), kSuggestionOff.size());
  } else {
    redraw(terminal, prompt_width, line);
  }
  Keys keys{terminal};
  Edit how = Edit::kEnter;
  const bool fed_line = source != nullptr && source->take != nullptr && source->handle >= 0;
  std::intptr_t handle = fed_line ? source->handle : -1;
  // The feed is asked once as the line starts, for text that came before,
  // and again after a notice, for what came with it: a device's error and
  // its next reading may come in one read, which leaves the handle quiet.
  bool ask_feed = fed_line;
  bool more = false;
  for (bool editing = true; editing;) {
    const int byte = ask_feed ? RawTerminal::kFed : keys.next_or_fed(handle, more);
    ask_feed = false;
    bool changed = true;
    switch (byte) {
      case RawTerminal::kFed:
        changed = false;
        // Until the feed is asked, a key typed keeps it owed.
        more = false;
        switch (take_fed(terminal, prompt, line, *source)) {
          case fed::enter: editing = false; break;
          case fed::notice: more = true; break;
          case fed::nothing:
          case fed::text: break;
        }
        break;
      case RawTerminal::kEnd:
        how = terminal.failed() ? Edit::kFailed : Edit::kEnded;
        editing = false;
        break;
      case RawTerminal::kResumed: redraw_prompt(terminal, prompt); break;
      case '\r':
      case '\n': editing = false; break;
      case 3:
        how = Edit::kInterrupted;
        editing = false;
        break;  // Ctrl-C
      case 4:   // Ctrl-D
        if (line.length == 0) {
          how = Edit::kEnded;
          editing = false;
        } else {
          changed = apply(Key::kDelete, line, browsing);
        }
        break;
      case 8:    // Ctrl-H, which some terminals send for Backspace
      case 127:  // Backspace
        changed = apply(Key::kBackspace, line, browsing);
        break;
      case 11: changed = apply(Key::kKillEnd, line, browsing); break;    // Ctrl-K
      case 21: changed = apply(Key::kKillStart, line, browsing); break;  // Ctrl-U
      case 23: changed = apply(Key::kKillWord, line, browsing); break;   // Ctrl-W
      case 26:  // Ctrl-Z: the stop comes back as kResumed, which redraws
        terminal.suspend();
        changed = false;
        break;
      case 27: changed = apply(escape_key(keys), line, browsing); break;
      default:
        if (byte < 0x20) {
          changed = apply(control_key(byte), line, browsing);
        } else {
          if (line.suggested) line.erase(0, line.length);
          line.suggested = false;
          insert_code_point(keys, line, static_cast<unsigned char>(byte));
        }
    }
    if (changed && editing) redraw(terminal, prompt_width, line);
  }
  // The row is left as a terminal's own line discipline leaves it: the
  // line from its start, in plain text, whatever part of it was shown.
  // The cursor goes after the part that fits, on the row's free column.
  if (line.first != 0 || line.suggested || line.cursor != line.length) {
    const std::size_t room = room_of(terminal, prompt_width);
    line.suggested = false;
    line.first = 0;
    line.cursor = 0;
    while (line.cursor < line.length && columns_of(std::string_view(line.text, line.after(line.cursor))) <= room)
      line.cursor = line.after(line.cursor);
    redraw(terminal, prompt_width, line);
  }
  terminal.write("\n", 1);
  length = line.length;
  return how;
}

}  // namespace valueio::detail
