// The dialogue's fixed texts as the program prints them, for the tests and
// the fuzzer that check whole transcripts.
#pragma once

namespace testing_transcript {

inline constexpr const char* kTitle = "MEASURING TUBE WALL THICKNESS WITH OUTSIDE MICROMETER\n\n";
inline constexpr const char* kPrompts =
    "Micrometer anvil diameter [0.249] ? Tube outside diameter [0.879] ? Micrometer measurement [0.0625] ? ";

}  // namespace testing_transcript
