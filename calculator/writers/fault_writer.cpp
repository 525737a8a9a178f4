// Lines on stderr.
#include "writers/fault_writer.hpp"

namespace tubewall {

// Prints notices at the start, uncomputed readings as they arrive and a failure at the end;
// reading relies on the row mode and fallback name that start stored.
void FaultWriter::start(const Start& e) {
  rows_ = e.origin == Origin::kRows;
  name_ = e.name;
  for (const std::string& notice : e.notices) std::fprintf(err_, "tubewall: %s\n", notice.c_str());
}

void FaultWriter::reading(const Reading& e) {
  if (e.verdict.computed()) return;
  // An empty source falls back to the run's name.
  if (rows_)
    std::fprintf(err_, "tubewall: %s:%ld: %s\n", e.source.empty() ? name_.c_str() : std::string(e.source).c_str(),
                 e.line, e.verdict.fault.c_str());
  else
    std::fprintf(err_, "tubewall: %s\n", e.verdict.fault.c_str());
}

void FaultWriter::end(const End& e) {
  if (!e.failure.empty()) std::fprintf(err_, "tubewall: %s\n", e.failure.c_str());
}

}  // namespace tubewall
