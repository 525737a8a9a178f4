// The completion scripts of bash, zsh and fish, made from the table of
// options that --help is made from, so that a shell completes exactly the
// options that the help lists. Each script completes every long option by
// its full name and the short ones; after an option, file names where its
// value is a file, the standards' names after --standard, and an option's
// choices where it has them; and no option after "--".
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options.hpp"

namespace tubewall {

// The script of `shell` ("bash", "zsh" or "fish") for the options `table`,
// with `standards` the names that --standard completes; nothing for any
// other shell. Every word taken from the table or the names is quoted for
// the shell, so that a choice such as ";" stays one word of data.
std::optional<std::string> completion_script(std::string_view shell, std::span<const OptionEntry> table,
                                             const std::vector<std::string>& standards);

// The names of the standards in `rules`, each once, in the table's order.
std::vector<std::string> standard_names(const RuleTable& rules);

// Writes the script of --completion for the options of option_table() and
// the standards of `options.rules` on `out`. Returns kDone, or kFailed
// after one line on `err` when it cannot be written.
int write_completion(const Options& options, std::FILE* out, std::FILE* err);

}  // namespace tubewall
