// The one place where the library asks something that standard C and C++
// cannot answer. Each question has its alternatives chosen in platform.cpp.
#pragma once

#include <cstdio>

namespace valueio::detail {

// Whether a print to `stream` should be flushed at once: the stream is
// line-buffered or unbuffered, which is what C stdio gives a terminal.
// Asked after the stream has been written to, when stdio has settled its
// buffering.
bool flushes_each_print(std::FILE* stream) noexcept;

// Whether `stream` is a terminal, where a person may answer again.
bool is_terminal(std::FILE* stream) noexcept;

}  // namespace valueio::detail
