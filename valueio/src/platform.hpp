// The one place where the library asks something that standard C and C++
// cannot answer. Each question has its alternatives chosen in platform.cpp.
#pragma once

#include <cstddef>
#include <cstdio>

namespace valueio::detail {

// Whether a print to `stream` should be flushed at once: the stream is
// line-buffered or unbuffered, which is what C stdio gives a terminal.
// Asked after the stream has been written to, when stdio has settled its
// buffering.
bool flushes_each_print(std::FILE* stream) noexcept;

// Whether `stream` is a terminal, where a person may answer again.
bool is_terminal(std::FILE* stream) noexcept;

// Reading one line under one lock. C stdio locks a stream for each getc;
// a reader that holds the lock for the whole line takes its bytes without
// that cost, and no other thread's call on the stream lands inside the
// line. Where the C library has no such lock, each byte is a plain getc.
void lock_for_reading(std::FILE* stream) noexcept;
void unlock_after_reading(std::FILE* stream) noexcept;

// How a piece of a line read by read_line_piece ended.
enum class PieceEnd : unsigned char {
  kFull,     // the buffer is full; the line may go on
  kNewline,  // the newline was read; it is not in the buffer
  kInput,    // the input ended or failed, as getc's EOF says
};
struct LinePiece {
  std::size_t size;
  PieceEnd end;
};

// Reads bytes of the current line from a stream locked by
// lock_for_reading into `out`, up to `capacity` of them (at least one),
// byte by byte as getc reads them, so the stream's end-of-file and error
// indicators come out as getc leaves them, and never past the newline.
LinePiece read_line_piece(std::FILE* stream, char* out, std::size_t capacity) noexcept;

// The double or float nearest to a decimal text of digits and perhaps an
// exponent, with neither sign nor point ("31416e-4"), rounded once to
// nearest, ties to even, as a C reader rounds: too large for a finite
// value it is infinity, too small for a non-zero one it is zero. A NUL byte
// stands at `last`. errno is kept.
double nearest_double(const char* first, const char* last) noexcept;
float nearest_float(const char* first, const char* last) noexcept;

// Reads the plain decimal that begins at `first` as from_chars reads one,
// without a locale: digits, perhaps a point and digits, perhaps an exponent;
// no sign, no "inf". Returns where it ended, or null, with `value`
// untouched, where no digit begins the text, where the number lies beyond
// the type's range, and wherever the standard library lacks such a reader;
// the caller then reads the number its own way. errno is kept.
const char* read_plain_decimal(const char* first, const char* last, double& value) noexcept;
const char* read_plain_decimal(const char* first, const char* last, float& value) noexcept;

}  // namespace valueio::detail
