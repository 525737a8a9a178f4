// The one place where the program asks what standard C and C++ cannot
// answer; its alternatives are chosen in platform.cpp.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

namespace tubewall {

// Makes `stream` read bytes as they are. Windows reads standard input in
// text mode, where a Ctrl-Z byte ends the input and CR LF becomes LF; a
// CSV file read from it must keep every byte, as one opened with "rb" does.
void read_bytes_as_they_are(std::FILE* stream) noexcept;

// Makes `stream` write bytes as they are: on Windows a program's standard
// output is in text mode, which would turn each "\n" of JSON Lines into
// CR LF.
void write_bytes_as_they_are(std::FILE* stream) noexcept;

// Hands what `stream` holds to the system and waits until the system has
// it on the disk (fsync; FlushFileBuffers on Windows). False, with errno
// set, when it could not.
bool sync_to_disk(std::FILE* stream) noexcept;

// Whether `stream` is open on a terminal, where a person answers and may
// be asked again (isatty; _isatty on Windows).
bool is_terminal(std::FILE* stream) noexcept;

// Whether `stream` is open on a regular file: a record appended to and
// read back cannot be a device or a pipe.
bool is_regular_file(std::FILE* stream) noexcept;

// Takes an exclusive lock on the file of `stream` for as long as it stays
// open (flock; LockFileEx on Windows), without waiting. False when another
// process holds one.
bool lock_exclusively(std::FILE* stream) noexcept;

// `time` as local ISO 8601 to the second, with the offset from UTC:
// "2026-12-25T14:05:09+01:00"; empty when the system cannot tell it.
std::string local_iso8601(std::time_t time);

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
