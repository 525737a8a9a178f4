// The line editor: one answer typed on a terminal in raw mode, with the
// cursor keys, deletions and the caller's history, drawn in one row that
// scrolls sideways when the line is wider than the terminal.
#pragma once

#include <cstddef>
#include <string_view>

#include "terminal.hpp"
#include "valueio/valueio.hpp"

namespace valueio::detail {

// The longest answer the editor holds, without its NUL.
constexpr std::size_t kEditLength = history::kLength;

// How the editing of a line ended.
enum class Edit { kEnter, kEnded, kInterrupted, kFailed };

// The last line of the prompt that the line follows: its text as written,
// empty where it is not known whole, and the columns it takes.
struct PromptRow {
  std::string_view text;
  std::size_t width = 0;
};

// Edits the `length` bytes at `text` (room for kEditLength and a NUL) on
// `terminal`, whose cursor stands after `prompt`, the cursor at the text's
// end; the history, if any, is read, not changed. Returns how it ended,
// with the line in `text` and `length`, NUL-terminated; the terminal has
// moved to the next line.
// With a `source`, its text goes into the line as its take answers (see
// valueio::feed), and fed::enter ends the line as Enter does.
Edit edit_line(RawTerminal& terminal, const PromptRow& prompt, char* text, std::size_t& length, const history* recalled,
               const feed* source = nullptr) noexcept;

// Adds `answer` to the history unless it is empty or repeats the last.
void remember(history* h, std::string_view answer) noexcept;

// The length of `text` without the code point that it cuts short at its
// end, if it does: where a longer text may be cut to fit a line.
std::size_t whole_code_points(std::string_view text) noexcept;

// The columns that `text` takes: one a code point, as a terminal shows
// the Latin, Greek and Cyrillic texts that answers hold, and one for each
// byte that belongs to no code point (a Latin-1 letter, a continuation
// byte left over), which a terminal shows as a replacement mark. The two
// columns of a wide (East Asian) letter count as one.
std::size_t columns_of(std::string_view text) noexcept;

}  // namespace valueio::detail
