// The one place where the program asks what standard C and C++ cannot
// answer; its alternatives are chosen in platform.cpp.
#pragma once

#include <cstdio>

namespace tubewall {

// Makes `stream` read bytes as they are. Windows reads standard input in
// text mode, where a Ctrl-Z byte ends the input and CR LF becomes LF; a
// CSV file read from it must keep every byte, as one opened with "rb" does.
void read_bytes_as_they_are(std::FILE* stream) noexcept;

// Makes `stream` write bytes as they are: on Windows a program's standard
// output is in text mode, which would turn each "\n" of JSON Lines into
// CR LF.
void write_bytes_as_they_are(std::FILE* stream) noexcept;

}  // namespace tubewall
