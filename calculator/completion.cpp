// The completion scripts: one function a shell, each walking the option
// table once, with the quoting of that shell's words beside it.
#include "completion.hpp"

#include <algorithm>

namespace tubewall {

namespace {

// ---------------------------------------------------------------- the table

// Appends `word` to the list `to`, after `separator` unless it is the first.
// (Appending, rather than adding strings, also keeps GCC 12 from warning
// falsely of overlapping copies in the concatenation, its bug 105329.)
void join(std::string& to, std::string_view separator, std::string_view word) {
  if (!to.empty()) to += separator;
  to += word;
}

// The blank-separated words of a kChoice option's `choices`.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> found;
  for (std::size_t at = 0; (at = text.find_first_not_of(' ', at)) != std::string_view::npos;) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    found.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return found;
}

// What an option's value completes to, when it is a list of words: the
// standards' names or its choices. Empty for any other value.
std::vector<std::string> value_words(const OptionEntry& entry, const std::vector<std::string>& standards) {
  if (entry.kind == ValueKind::kStandard) return standards;
  if (entry.kind == ValueKind::kChoice) return words(entry.choices.c_str() ? entry.choices.c_str() : "");
  return {};
}

// Each option's line of help: its own, or that of the option before it,
// whose line it joins in --help.
std::vector<std::string> descriptions(std::span<const OptionEntry> table) {
  std::vector<std::string> found;
  const char* last = "";
  for (const OptionEntry& entry : table) {
    if (entry.help.c_str() != nullptr) last = entry.help.c_str();
    found.emplace_back(last);
  }
  return found;
}

// ---------------------------------------------------------------- quoting

// A word in single quotes for bash and zsh, where nothing is special but
// the closing quote: a quote inside closes them, is escaped, and opens
// them again.
std::string posix_quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A word in single quotes for fish, inside which a backslash escapes a
// quote or a backslash.
std::string fish_quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

// A word with a backslash before each character that is not plainly a
// word's own, for a list of words that a shell splits and expands once
// more (zsh's `(a b)` action, fish's -a).
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("-_./+@%").find(c) != std::string_view::npos;
    if (!plain) out += '\\';
    out += c;
  }
  return out;
}

std::string escaped_list(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& word : list) join(out, " ", escaped(word));
  return out;
}

std::string header(const char* shell) {
  return std::string("# ") + shell + " completion for tubewall, written by `tubewall --completion " + shell +
         "`\n# from the table of options that its --help is made from.\n";
}

// ---------------------------------------------------------------- bash

// The option's names as a pattern of `case`: "-a | --anvil".
std::string bash_pattern(const OptionEntry& entry) {
  std::string names = std::string("--") + entry.name.c_str();
  return entry.short_name ? std::string("-") + entry.short_name + " | " + names : names;
}

// The arms of the `case` on the word before the one completed, for the
// options that take a value: file names, a list of words, or nothing.
std::string bash_value_arms(std::span<const OptionEntry> table, const std::vector<std::string>& standards) {
  std::string files, free, lists;
  for (const OptionEntry& entry : table) {
    if (!entry.takes_value()) continue;
    const std::vector<std::string> list = value_words(entry, standards);
    if (entry.kind == ValueKind::kFile) {
      join(files, " | ", bash_pattern(entry));
    } else if (!list.empty()) {
      std::string quoted;
      for (const std::string& word : list) join(quoted, " ", posix_quoted(word));
      lists += "    " + bash_pattern(entry) + ") values=(" + quoted + ") ;;\n";
    } else {
      join(free, " | ", bash_pattern(entry));
    }
  }
  std::string arms;
  if (!files.empty())
    arms += "    " + files +
            ")\n"
            "      compopt -o filenames 2>/dev/null\n"
            "      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
            "      ;;\n";
  arms += lists;
  if (!free.empty()) arms += "    " + free + ") ;;\n";
  return arms;
}

// Every option's names, the short ones before their long ones.
std::string bash_option_words(std::span<const OptionEntry> table) {
  std::string list;
  for (const OptionEntry& entry : table) {
    if (entry.short_name) join(list, " ", std::string{'-', entry.short_name});
    join(list, " ", std::string("--") + entry.name.c_str());
  }
  return list;
}

// The options whose value the word after them is, as a pattern of `case`.
std::string bash_value_options(std::span<const OptionEntry> table) {
  std::string pattern = "=";
  for (const OptionEntry& entry : table)
    if (entry.takes_value()) pattern += " | " + bash_pattern(entry);
  return pattern;
}

std::string bash_script(std::span<const OptionEntry> table, const std::vector<std::string>& standards) {
  return header("bash") +
         "\n"
         "_tubewall() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev='' prefix='' equals='' word quoted i\n"
         "  local -a values=()\n"
         "  COMPREPLY=()\n"
         "  # bash splits --name=value at '=' (COMP_WORDBREAKS), which is then a\n"
         "  # word of its own; without '=' there, the value is in the word itself.\n"
         "  if [[ $cur == = ]]; then\n"
         "    prev=${COMP_WORDS[COMP_CWORD - 1]} cur='' equals=1\n"
         "  elif ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[COMP_CWORD - 1]} == = ]]; then\n"
         "    prev=${COMP_WORDS[COMP_CWORD - 2]} equals=1\n"
         "  elif [[ $cur == --*=* ]]; then\n"
         "    prev=${cur%%=*} prefix=${cur%%=*}= cur=${cur#*=} equals=1\n"
         "  elif ((COMP_CWORD > 0)); then\n"
         "    prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
         "  fi\n"
         "  # After a \"--\" that is no option's value come only readings.\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    [[ ${COMP_WORDS[i]} == -- ]] || continue\n"
         "    case ${COMP_WORDS[i - 1]} in\n"
         "      " +
         bash_value_options(table) +
         ") ;;\n"
         "      *) return 0 ;;\n"
         "    esac\n"
         "  done\n"
         "  case $prev in\n" +
         bash_value_arms(table, standards) +
         "    *)\n"
         "      if [[ -z $equals && $cur == -* ]]; then\n"
         "        mapfile -t COMPREPLY < <(compgen -W '" +
         bash_option_words(table) +
         "' -- \"$cur\")\n"
         "      fi\n"
         "      ;;\n"
         "  esac\n"
         "  # A value goes onto the line quoted, so that ';' stays one word; it\n"
         "  # completes from any case, as the program reads a standard's name.\n"
         "  for word in \"${values[@]}\"; do\n"
         "    printf -v quoted %q \"$word\"\n"
         "    if [[ ${word,,} == \"${cur,,}\"* || ${quoted,,} == \"${cur,,}\"* ]]; then\n"
         "      COMPREPLY+=(\"$quoted\")\n"
         "    fi\n"
         "  done\n"
         "  if [[ -n $prefix ]]; then\n"
         "    COMPREPLY=(\"${COMPREPLY[@]/#/$prefix}\")\n"
         "  fi\n"
         "  return 0\n"
         "}\n"
         "complete -F _tubewall tubewall\n";
}

// ---------------------------------------------------------------- zsh

// Text inside the brackets of an _arguments entry, where a bracket, a
// colon and a backslash are escaped.
std::string zsh_explanation(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// What _arguments does with the option's value: file names, one of a list
// of words, or nothing but the value's name shown.
std::string zsh_action(const OptionEntry& entry, const std::vector<std::string>& standards) {
  if (!entry.takes_value()) return "";
  const std::string message = std::string(":") + entry.value.c_str() + ":";
  if (entry.kind == ValueKind::kFile) return message + "_files";
  const std::vector<std::string> list = value_words(entry, standards);
  // The matcher lets a word typed in any case complete, as the program
  // reads a standard's name in any case; its colon is escaped, as
  // _arguments splits the text of each option at colons.
  if (!list.empty())
    return message + "{_wanted values expl " + entry.value.c_str() + " compadd -M 'm\\:{a-zA-Z}={A-Za-z}' -- " +
           escaped_list(list) + "}";
  return message + " ";
}

// One entry a name: -a takes its value joined or as the next word, a long
// option after '=' or as the next word; the two names of an option
// exclude each other.
std::string zsh_arguments(std::span<const OptionEntry> table, const std::vector<std::string>& standards) {
  const std::vector<std::string> help = descriptions(table);
  std::string lines;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const OptionEntry& entry = table[i];
    const std::string long_name = std::string("--") + entry.name.c_str();
    std::string tail = "[";
    tail += zsh_explanation(help[i]);
    tail += ']';
    tail += zsh_action(entry, standards);
    const auto add = [&](std::string spec_text) {
      spec_text += tail;
      lines += "    ";
      lines += posix_quoted(spec_text);
      lines += " \\\n";
    };
    std::string exclusion;
    if (entry.short_name) {
      const std::string short_name{'-', entry.short_name};
      exclusion = "(" + short_name + " " + long_name + ")";
      add(exclusion + short_name + (entry.takes_value() ? "+" : ""));
    }
    add(exclusion + long_name + (entry.takes_value() ? "=" : ""));
  }
  return lines;
}

std::string zsh_script(std::span<const OptionEntry> table, const std::vector<std::string>& standards) {
  return "#compdef tubewall\n" + header("zsh") +
         "# Autoloaded from a directory of $fpath as _tubewall, or sourced once\n"
         "# compinit has run.\n"
         "\n"
         "_tubewall() {\n"
         "  # -S: after \"--\" come only readings.\n"
         "  _arguments -S : \\\n" +
         zsh_arguments(table, standards) +
         "    '*:READING: '\n"
         "}\n"
         "\n"
         "if [[ ${zsh_eval_context[-1]} == loadautofunc ]]; then\n"
         "  _tubewall \"$@\"\n"
         "else\n"
         "  compdef _tubewall tubewall\n"
         "fi\n";
}

// ---------------------------------------------------------------- fish

std::string fish_script(std::span<const OptionEntry> table, const std::vector<std::string>& standards) {
  const std::vector<std::string> help = descriptions(table);
  std::string script = header("fish") +
                       "\n"
                       "# The operands are readings, never files.\n"
                       "complete -c tubewall -f\n";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const OptionEntry& entry = table[i];
    std::string line = "complete -c tubewall";
    if (entry.short_name) line += std::string(" -s ") + entry.short_name;
    line += std::string(" -l ") + entry.name.c_str();
    if (entry.kind == ValueKind::kFile) {
      line += " -r -F";
    } else if (entry.takes_value()) {
      line += " -x";
      const std::vector<std::string> list = value_words(entry, standards);
      if (!list.empty()) line += " -a " + fish_quoted(escaped_list(list));
    }
    script += line + " -d " + fish_quoted(help[i]) + "\n";
  }
  return script;
}

}  // namespace

// ---------------------------------------------------------------- front ends

std::optional<std::string> completion_script(std::string_view shell, std::span<const OptionEntry> table,
                                             const std::vector<std::string>& standards) {
  if (shell == "bash") return bash_script(table, standards);
  if (shell == "zsh") return zsh_script(table, standards);
  if (shell == "fish") return fish_script(table, standards);
  return std::nullopt;
}

std::vector<std::string> standard_names(const RuleTable& rules) {
  std::vector<std::string> names;
  for (const Rule& rule : rules.rules())
    if (std::find(names.begin(), names.end(), rule.name) == names.end()) names.push_back(rule.name);
  return names;
}

int write_completion(const Options& options, std::FILE* out, std::FILE* err) {
  const std::string shell = options.completion.value_or("");
  const std::optional<std::string> script = completion_script(shell, option_table(), standard_names(options.rules));
  if (!script) {
    std::fprintf(err, "tubewall: --completion: '%s' is no shell whose completion this program writes\n", shell.c_str());
    return kUsage;
  }
  std::fputs(script->c_str(), out);
  if (std::fflush(out) == 0 && !std::ferror(out)) return kDone;
  std::fprintf(err, "tubewall: cannot write the completion script\n");
  return kFailed;
}

}  // namespace tubewall
