// The CSV reader and writers on temporary files.
#include "formats/csv.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "streams.hpp"

namespace tubewall::csv {

// A field as escaped text, in quotes if it stood in them; a long one shows
// its ends and its length, so that a failure stays readable.
void PrintTo(const Field& field, std::ostream* os) {
  const auto escaped = [](std::string_view text) {
    std::string s;
    for (const char c : text) {
      switch (c) {
        case '\n': s += "\\n"; break;
        case '\r': s += "\\r"; break;
        case '"':
        case '\\': (s += '\\') += c; break;
        default: s += c;
      }
    }
    return s;
  };
  const std::string_view text = field.text;
  const char* quote = field.quoted ? "\"" : "";
  if (text.size() <= 80) {
    *os << quote << escaped(text) << quote;
  } else {
    *os << quote << escaped(text.substr(0, 30)) << "...(" << text.size() << " bytes)..."
        << escaped(text.substr(text.size() - 30)) << quote;
  }
}

namespace {

using testing_streams::InputFile;
using testing_streams::OutputFile;

constexpr const char* kQuoteInUnquoted = "a quote inside an unquoted field";
constexpr const char* kTextAfterQuote = "text after a closing quote";
constexpr const char* kUnterminated = "an unterminated quote";

Field quoted(std::string text) { return {std::move(text), true}; }

// A record as it was returned, in a form the tables can spell.
struct Got {
  long line;
  std::vector<Field> fields;
  std::string error;
  bool operator==(const Got&) const = default;
};

void PrintTo(const Got& got, std::ostream* os) {
  *os << "\n  line " << got.line << ":";
  for (const Field& field : got.fields) {
    *os << " ";
    PrintTo(field, os);
  }
  if (!got.error.empty()) *os << "  (" << got.error << ")";
}

// Every record in `text`, read through one Record as a caller would, so
// that what one record leaves in it must not show in the next. A record
// takes at least a byte, so a reader that gives more than there are bytes
// has gone wrong, and the test fails rather than hangs.
std::vector<Got> read_all(const std::string& text) {
  InputFile in(text);
  Reader reader(in.get());
  Record record;
  std::vector<Got> got;
  while (got.size() <= text.size() && reader.next(record)) got.push_back({record.line, record.fields, record.error});
  EXPECT_FALSE(reader.failed());
  EXPECT_FALSE(reader.next(record)) << "the end of input stays the end";
  return got;
}

TEST(CsvReader, GivesTheRecordsOfEachInput) {
  struct Case {
    std::string name;
    std::string input;
    std::vector<Got> records;
  };
  const std::string big(200000, 'x');
  const std::string ys(100000, 'y');
  const std::string zs(100000, 'z');
  const std::string bom = "\xEF\xBB\xBF";
  const Case cases[] = {
      {"plain fields, and a shorter record after a longer one",
       "a,b,c\n1\n",
       {{1, {{"a"}, {"b"}, {"c"}}, ""}, {2, {{"1"}}, ""}}},
      {"quoted and unquoted fields in turn",
       "\"a\",b\nc,\"d\"\n",
       {{1, {quoted("a"), {"b"}}, ""}, {2, {{"c"}, quoted("d")}, ""}}},
      {"empty fields", ",a,\n,\n", {{1, {{""}, {"a"}, {""}}, ""}, {2, {{""}, {""}}, ""}}},
      {"an empty quoted field is a record", "\"\"\n", {{1, {quoted("")}, ""}}},
      {"spaces are text", " a , b \n", {{1, {{" a "}, {" b "}}, ""}}},
      {"a quoted comma", "\"a,b\",c\n", {{1, {quoted("a,b"), {"c"}}, ""}}},
      {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"\n", {{1, {quoted("say \"hi\""), quoted("\"")}, ""}}},
      {"CRLF", "a,b\r\nc\r\n", {{1, {{"a"}, {"b"}}, ""}, {2, {{"c"}}, ""}}},
      {"a lone CR is text", "a\rb,\"c\rd\"\n", {{1, {{"a\rb"}, quoted("c\rd")}, ""}}},
      {"a multi-line quoted field",
       "x,\"one\r\ntwo\n\nthree\"\ny\n",
       {{1, {{"x"}, quoted("one\r\ntwo\n\nthree")}, ""}, {5, {{"y"}}, ""}}},  // line breaks as they stood
      {"a byte order mark only at the very start",
       bom + "a\n" + bom + "b\n",
       {{1, {{"a"}}, ""}, {2, {{bom + "b"}}, ""}}},
      {"only a byte order mark", bom, {}},
      {"empty input", "", {}},
      {"blank lines", "\na\n\r\n\nb\n\n\r\n", {{2, {{"a"}}, ""}, {5, {{"b"}}, ""}}},
      {"no final line break", "a\nb,c", {{1, {{"a"}}, ""}, {2, {{"b"}, {"c"}}, ""}}},
      {"a CR ending the input", "a\r", {{1, {{"a"}}, ""}}},
      {"a quoted field ending the input", "a,\"b\"", {{1, {{"a"}, quoted("b")}, ""}}},
      {"a quote inside an unquoted field",
       "ab\"c,d\"e\"\nok\n",
       {{1, {{"ab\"c"}, {"d\"e\""}}, kQuoteInUnquoted}, {2, {{"ok"}}, ""}}},
      {"text after a closing quote",
       "\"ab\"c\"d,e\n\"x\" \r\nok\n",
       {{1, {quoted("abc\"d"), {"e"}}, kTextAfterQuote}, {2, {quoted("x ")}, kTextAfterQuote}, {3, {{"ok"}}, ""}}},
      {"the first fault is the one named", "a\"b,\"c\"d\n", {{1, {{"a\"b"}, quoted("cd")}, kQuoteInUnquoted}}},
      {"an unterminated quote ending the input", "a,\"bc", {{1, {{"a"}, quoted("bc")}, kUnterminated}}},
      {"an unterminated quote ending the input after a CR", "\"bc\r", {{1, {quoted("bc")}, kUnterminated}}},
      {"an unterminated quote on the last line", "a,\"bc\r\n", {{1, {{"a"}, quoted("bc")}, kUnterminated}}},
      {"an unterminated quote amid good rows",
       "a,b\nc,\"d,e\r\nf,g\n\nh\n",
       {{1, {{"a"}, {"b"}}, ""},
        {2, {{"c"}, quoted("d,e")}, kUnterminated},
        {3, {{"f"}, {"g"}}, ""},
        {5, {{"h"}}, ""}}},
      // Inside the open quote these lines' quotes were doubled ones; read
      // again, they stand as written.
      {"the lines after an unterminated quote keep their quotes",
       "x,\"y\n\"\"\"\",z\nw\"\"v\n",
       {{1, {{"x"}, quoted("y")}, kUnterminated}, {2, {quoted("\""), {"z"}}, ""}, {3, {{"w\"\"v"}}, kQuoteInUnquoted}}},
      {"an unterminated quote after a multi-line field",
       "\"a\nb\",\"c\nd\n",
       {{1, {quoted("a\nb"), quoted("c")}, kUnterminated}, {3, {{"d"}}, ""}}},
      {"fields longer than a block",
       "a," + big + "\n\"" + ys + "\"\"\r\n" + zs + "\"\nz\n",
       {{1, {{"a"}, {big}}, ""}, {2, {quoted(ys + "\"\r\n" + zs)}, ""}, {4, {{"z"}}, ""}}},
      {"an unterminated quote before more than a block",
       "\"open\nrow," + big + "\nrow," + big + "\n",
       {{1, {quoted("open")}, kUnterminated}, {2, {{"row"}, {big}}, ""}, {3, {{"row"}, {big}}, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_all(c.input), c.records);
  }
}

// Each byte that ends a run of text is found at any distance from the
// run's start, with plain text after it.
TEST(CsvReader, FindsCommasQuotesAndLineBreaksAtAnyOffset) {
  const std::string after(12, 'y');
  for (std::size_t offset = 0; offset <= 17; ++offset) {
    SCOPED_TRACE(offset);
    const std::string before(offset, 'x');
    const std::string unquoted_quote = "x" + before + "\"" + after;  // a leading quote would open a quoted field
    const std::string lines[] = {
        before + "," + after,                   // a comma
        "\"" + before + "\"\"" + after + "\"",  // a doubled quote
        "\"" + before + "\r" + after + "\"",    // a CR in quotes
        before + "\r" + after,                  // a CR outside them
        "\"" + before + "\n" + after + "\"",    // an LF in quotes
        unquoted_quote,                         // a quote outside them
        before + "\n" + after,                  // an LF outside them
    };
    std::string input;
    for (const std::string& line : lines) input += line + "\n";
    std::vector<Got> records = {
        {1, {{before}, {after}}, ""},
        {2, {quoted(before + "\"" + after)}, ""},
        {3, {quoted(before + "\r" + after)}, ""},
        {4, {{before + "\r" + after}}, ""},
        {5, {quoted(before + "\n" + after)}, ""},
        {7, {{unquoted_quote}}, kQuoteInUnquoted},
    };
    if (offset > 0) records.push_back({8, {{before}}, ""});  // else a blank line
    records.push_back({9, {{after}}, ""});
    EXPECT_EQ(read_all(input), records);
  }
}

// Wherever a block ends inside these records, between a CR and its LF, a
// quote and the one doubling it, or in the lines kept for an open quote,
// the same records come back.
TEST(CsvReader, ABlockBoundaryAnywhereGivesTheSameRecords) {
  const std::string tail =
      "\"q \"\"x\"\",\r\ny\"\r\n"
      "ab\"c,\"d\"e\r\n"
      "\r\n"
      "z,\"open\r\n"
      "next,\"\"\"\"\r\n"
      "last\r";
  const std::vector<Got> tail_records = {
      {2, {quoted("q \"x\",\r\ny")}, ""},
      {4, {{"ab\"c"}, quoted("de")}, kQuoteInUnquoted},
      {6, {{"z"}, quoted("open")}, kUnterminated},
      {7, {{"next"}, quoted("\"")}, ""},
      {8, {{"last"}}, ""},
  };
  // From all of it in one block to a block ending before the first line's LF.
  for (std::size_t pad = Reader::kBlockSize - tail.size() - 2; pad <= Reader::kBlockSize; ++pad) {
    SCOPED_TRACE(pad);
    const std::string first(pad, 'p');
    std::vector<Got> records = {{1, {{first}}, ""}};
    records.insert(records.end(), tail_records.begin(), tail_records.end());
    EXPECT_EQ(read_all(first + "\n" + tail), records);
  }
}

// A stray quote early in a long file: once the quoted field has run past
// the bound, the quote counts as unterminated and every row after it comes
// back on its own, so that the reader never keeps the rest of the file, even
// where a quote far below would have closed the field.
TEST(CsvReader, AStrayQuoteInALongFileIsCutAtTheBound) {
  const std::size_t rows = Reader::kLongestQuotedRun / 8 + 1000;  // "2.2,abc\n" is 8 bytes
  std::string text = "reading,x\n2.2,\"open\n";
  for (std::size_t i = 0; i < rows; ++i) text += "2.2,abc\n";
  text += "abc\",tail\n";  // the quote that would have closed the field, past the bound
  const std::vector<Got> got = read_all(text);
  ASSERT_EQ(got.size(), rows + 3);
  EXPECT_EQ(got.back(), (Got{static_cast<long>(rows + 3), {{"abc\"", false}, {"tail", false}}, kQuoteInUnquoted}));
  EXPECT_EQ(got[1], (Got{2, {{"2.2", false}, quoted("open")}, kUnterminated}));
  for (std::size_t i = 0; i < rows; ++i) {
    const Got expected{static_cast<long>(i + 3), {{"2.2", false}, {"abc", false}}, ""};
    if (got[i + 2] != expected) {
      ADD_FAILURE() << "row " << i + 3 << ": " << testing::PrintToString(got[i + 2]);
      break;
    }
  }
}

// A read that fails, as on a directory, is not the end of input.
TEST(CsvReader, AFailedReadIsNotTheEnd) {
  std::FILE* directory = std::fopen(".", "r");
  if (directory == nullptr) GTEST_SKIP() << "this system does not open a directory as a stream";
  Reader reader(directory);
  Record record;
  EXPECT_FALSE(reader.next(record));
  EXPECT_TRUE(reader.failed());
  std::fclose(directory);
}

#if defined(__GLIBC__)
// The records before a failed read come back; the one it cuts short does
// not, whether the cut falls in a plain field or inside an open quote, which
// the end of input would have closed as unterminated.
TEST(CsvReader, AFailedReadMidRecordGivesNoPartRecord) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"in a plain field", "a,b\nc,"},
      {"inside an open quote", "a,b\nc,\"open\nline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::FILE* in = testing_streams::failing_after(c.text);
    ASSERT_NE(in, nullptr);
    Reader reader(in);
    Record record;
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.fields, (std::vector<Field>{{"a"}, {"b"}}));
    EXPECT_FALSE(reader.next(record));
    EXPECT_TRUE(reader.failed());
    std::fclose(in);
  }
}
#endif

TEST(CsvWriter, QuotesAFieldWhenAskedOrWhenItMust) {
  struct Case {
    const char* name;
    std::string text;
    bool quoted;
    std::string written;
  };
  const Case cases[] = {
      {"plain", "abc", false, "abc"},
      {"empty", "", false, ""},
      {"asked", "abc", true, "\"abc\""},
      {"empty, asked", "", true, "\"\""},
      {"a comma", "a,b", false, "\"a,b\""},
      {"quotes, doubled", "\"a\"\"b\"", false, "\"\"\"a\"\"\"\"b\"\"\""},
      {"a CR", "a\rb", false, "\"a\rb\""},
      {"an LF", "a\nb", false, "\"a\nb\""},
      {"other bytes stay plain", " a;b\t'\xC3\xA9 ", false, " a;b\t'\xC3\xA9 "},
      // A file's first field would otherwise read back without its mark.
      {"a leading byte order mark",
       "\xEF\xBB\xBF"
       "a",
       false,
       "\"\xEF\xBB\xBF"
       "a\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string record = "x,";  // what the record already holds stays
    append_field(record, c.text, c.quoted);
    EXPECT_EQ(record, "x," + c.written);
  }
}

TEST(CsvWriter, WrittenRecordsReadBackTheSame) {
  // Fields that need quotes are marked quoted, as the reader would give them.
  const std::vector<std::vector<Field>> records = {
      {{"1"}, {"2.5"}, {""}, {"x y"}},
      {quoted("")},
      {quoted("a,b"), quoted("say \"hi\""), quoted("two\nlines"), quoted("two\r\nlines"), quoted("cr\r"), quoted("\"")},
      {quoted("quoted though plain"), {"-0.0625"}},
      {{""}, {""}},
  };
  std::string written;
  for (const std::vector<Field>& record : records) {
    for (std::size_t i = 0; i < record.size(); ++i) {
      if (i > 0) written += ',';
      append_field(written, record[i].text, record[i].quoted);
    }
    written += kLineEnd;
  }
  const std::string end(kLineEnd);
  EXPECT_EQ(written, "1,2.5,,x y" + end + "\"\"" + end +
                         "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"two\r\nlines\",\"cr\r\",\"\"\"\"" + end +
                         "\"quoted though plain\",-0.0625" + end + "," + end);

  std::vector<std::vector<Field>> read_back;
  for (const Got& got : read_all(written)) {
    EXPECT_EQ(got.error, "");
    read_back.push_back(got.fields);
  }
  EXPECT_EQ(read_back, records);
}

}  // namespace
}  // namespace tubewall::csv
