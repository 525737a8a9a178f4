// The whole dialogue on arbitrary bytes as its standard input.
#include <cstdint>
#include <string>

#include "dialogue/dialogue.hpp"
#include "memory_streams.hpp"
#include "transcript.hpp"

// Runs run_dialogue once over in-memory streams, then holds the exit status and both captured
// texts to one of two outcomes: 0 with results and no error text, or 1 with the prompts and a
// single error line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzing::require;
  fuzzing::ByteRange input{data, size};
  std::string out_text;
  std::string err_text;
  std::FILE* in = fuzzing::open_reading(input);
  std::FILE* out = fuzzing::open_writing(out_text);
  std::FILE* err = fuzzing::open_writing(err_text);
  const int status = tubewall::run_dialogue(in, out, err);
  // A stdio stream may keep output in its buffer until fclose, so out_text and err_text are read
  // only after this.
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);

  static const std::string kPrompts = std::string(testing_transcript::kTitle) + testing_transcript::kPrompts;
  const std::string_view shown(out_text);
  require(shown.starts_with(kPrompts), "the title and the three prompts come first");
  // The prefix check comes first because substr throws when its start lies past the end.
  const std::string_view results = shown.substr(kPrompts.size());
  if (status == 0) {
    require(err_text.empty(), "a successful run writes nothing on standard error");
    require(results.starts_with("\nTube wall thickness = ") && results.ends_with("\n"), "two result lines");
    // The search covers labels too, so a label containing either word would fail here.
    require(results.find("inf") == std::string_view::npos && results.find("nan") == std::string_view::npos,
            "no result is a non-number");
  } else {
    require(status == 1, "a failed run exits with 1");
    require(results.empty(), "a failed run prints no results");
    require(err_text == "tubewall: the lengths are too large to compute\n", "one line says why");
  }
  return 0;
}
