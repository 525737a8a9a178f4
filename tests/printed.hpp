// What vpr prints, through its public stream form, and tables of such
// prints checked row by row.
#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "streams.hpp"
#include "valueio/valueio.hpp"
#include "variables.hpp"

namespace testing_printed {

using testing_variables::Variable;

inline std::string printed(const char* name, const Variable& v, const char* conversion) {
  testing_streams::OutputFile out;
  valueio::vpr(out.get(), name, v.bytes, conversion);
  return out.text();
}

inline std::string printed(const Variable& v, const char* conversion) { return printed("", v, conversion); }

struct PrintCase {
  Variable variable;
  const char* conversion;
  std::string output;
  const char* name = "";
};

// Each row names itself by its conversion text and its index on failure.
template <std::size_t N>
void check_prints(const PrintCase (&cases)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    const PrintCase& c = cases[i];
    SCOPED_TRACE(c.conversion);
    SCOPED_TRACE(i);
    EXPECT_EQ(printed(c.name, c.variable, c.conversion), c.output);
  }
}

}  // namespace testing_printed
