// Each own-text form beside its twin with the same text written out: once
// compiled, each pair must be the same code, a call of the library's entry
// with a description made by the compiler. check_own_text.cmake compiles
// this file to assembly and compares the pairs, own_N against literal_N.
#include <cstdint>
#include <cstdio>

#include "valueio/valueio.hpp"

extern "C" {

std::size_t own_1(const char* text, std::size_t length, double& v) noexcept { return valueio::snvin(text, length, v); }
std::size_t literal_1(const char* text, std::size_t length, double& v) noexcept {
  return valueio::snvin(text, length, v, "lf");
}

std::size_t own_2(const char* text, std::size_t length, float& v) noexcept { return valueio::snvin(text, length, v); }
std::size_t literal_2(const char* text, std::size_t length, float& v) noexcept {
  return valueio::snvin(text, length, v, "f");
}

std::size_t own_3(char* buffer, std::size_t size, double& v) noexcept { return valueio::snvpr(buffer, size, "x", v); }
std::size_t literal_3(char* buffer, std::size_t size, double& v) noexcept {
  return valueio::snvpr(buffer, size, "x", v, "lf");
}

void own_4(std::FILE* out, double& v) noexcept { valueio::vpr(out, "x", v); }
void literal_4(std::FILE* out, double& v) noexcept { valueio::vpr(out, "x", v, "lf"); }

void own_5(std::FILE* in, std::FILE* out, std::int32_t& v) noexcept { valueio::vin(in, out, "n", v, 3, ""); }
void literal_5(std::FILE* in, std::FILE* out, std::int32_t& v) noexcept { valueio::vin(in, out, "n", v, "ld", 3, ""); }

valueio::answer own_6(std::FILE* in, std::FILE* out, double& v, const valueio::options& opts) noexcept {
  return valueio::ask(in, out, "x", v, 0.25, "mm", opts);
}
valueio::answer literal_6(std::FILE* in, std::FILE* out, double& v, const valueio::options& opts) noexcept {
  return valueio::ask(in, out, "x", v, "lf", 0.25, "mm", opts);
}

}  // extern "C"
