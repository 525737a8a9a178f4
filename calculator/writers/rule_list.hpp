// The rule table as the program holds it, for --standards: aligned text for
// a person, or CSV in exactly the format of a user's file.
#pragma once

#include <cstdio>

#include "judging/standards.hpp"

namespace tubewall {

// Writes every rule of `table` on `out`, a row a rule; true when it was
// all written.
bool write_rules(const RuleTable& table, bool csv, std::FILE* out);

}  // namespace tubewall
