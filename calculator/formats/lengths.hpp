// Lengths as the batch modes take and give them: a command-line
// operand or a CSV field read strictly, as one whole value, and results
// written at a fixed number of decimals with '.' and no grouping, as
// spreadsheets read them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tubewall {

// The text as one whole number, blanks around it aside, read as the
// dialogue reads an answer: "2.22", "1,500" and "2.5 E-3" are numbers;
// "0.5x", "0,25", "inf", "nan" and "" are not. With `decimal` ',' the marks
// swap: "2,22" and "1.500" are numbers, "0.25" is not. A number too large
// for a double reads as infinite, which the geometry rules then refuse.
std::optional<double> parse_length(std::string_view text, char decimal = '.') noexcept;

// What a refused length's message says would be valid, with a hint when
// the text holds the other decimal mark.
std::string length_forms(std::string_view refused, char decimal);

// A number field of a file read with `from` as its decimal mark, written
// for a file whose mark is `to`: a plain decimal keeps its digits as given
// and takes the other mark ("2.220" -> "2,220"); any other form of a number
// ("1,500", "2.5 E-3") is its value in its shortest exact form with `to`.
// Nothing where the text is no number.
std::optional<std::string> remarked(std::string_view text, char from, char to);

// Appends `value` with `decimals` decimals (0 to 9), as "%.*f" writes it in
// the C locale, whatever the program's locale; with `decimal` ',' the
// point is a comma.
void append_fixed(std::string& out, double value, int decimals, char decimal = '.');

// Appends the shortest text that reads back as `value` exactly, with '.'
// and no exponent where one is not shorter: for a file that must give
// back what it was given.
void append_exact(std::string& out, double value);

// How a message shows its numbers: with `mark` as the decimal mark, and
// the bounds that the program computes at `decimals`, as the results are
// shown, or, where `decimals` is negative, to ten significant digits. A
// char converts, for a message whose bounds keep their digits.
struct NumberForm {
  char mark = '.';
  int decimals = -1;

  constexpr NumberForm(char m = '.', int d = -1) noexcept : mark(m), decimals(d) {}  // NOLINT: a char is a form
};

// A bound of a range in a message: the lower one rounded up and the upper
// one rounded down at `form.decimals`, so that every number of the range
// shown is within it; as `shown` gives it without decimals.
std::string shown_bound(double value, bool lower, NumberForm form);

// `value` in a message: its shortest text that reads back as itself within
// ten significant digits ("0.249", "25", "1e-20"), with `decimal` as the
// decimal mark.
std::string shown(double value, char decimal = '.');

// `text` as a message quotes it: in single quotes, at most its first 40
// bytes and "..." after them, and control bytes written as \n, \r, \t or
// \xNN, so that a message stays one readable line whatever a field holds.
std::string quoted(std::string_view text);

// `text` without the blanks (spaces and tabs) around it, as a field or an
// answer is taken.
std::string_view trimmed(std::string_view text) noexcept;

// What a failed read of `what` ("standard input", a file's name) says:
// "cannot read standard input: Input/output error"; `error` is errno as the
// read left it, or 0 for no reason known.
std::string cannot_read(std::string_view what, int error);

}  // namespace tubewall
