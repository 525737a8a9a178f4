// The one place where the program asks what standard C and C++ cannot
// answer; its alternatives are chosen in platform.cpp.
#pragma once

#include <cstdio>
#include <ctime>

namespace tubewall {

// Makes `stream` read bytes as they are. Windows reads standard input in
// text mode, where a Ctrl-Z byte ends the input and CR LF becomes LF; a
// CSV file read from it must keep every byte, as one opened with "rb" does.
void read_bytes_as_they_are(std::FILE* stream) noexcept;

// The local time of `when` in `out`; false when the system cannot give it.
// std::localtime would do, but it hands out a static object that another
// thread may overwrite, so each system's reentrant form is used instead.
bool local_time(std::time_t when, std::tm& out) noexcept;

// A new temporary file open for writing and reading back, in binary, that
// goes away when it is closed; nullptr when none can be made. Windows'
// tmpfile makes its files in the root directory, where a user may not
// write, so there it is made in the user's temporary directory instead.
std::FILE* scratch_file() noexcept;

}  // namespace tubewall
