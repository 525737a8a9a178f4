// Lines on stderr.
#include "writers/fault_writer.hpp"

namespace tubewall {

void FaultWriter::reading(const Reading& e) {
  // Computed readings pass in silence. For rows, the name kept by start() and the line number say
  // where the fault stood.
  if (e.verdict.computed()) return;
  if (rows_)
    std::fprintf(err_, "tubewall: %s:%ld: %s\n", name_.c_str(), e.line, e.verdict.fault.c_str());
  else
    std::fprintf(err_, "tubewall: %s\n", e.verdict.fault.c_str());
}

void FaultWriter::end(const End& e) {
  if (!e.failure.empty()) std::fprintf(err_, "tubewall: %s\n", e.failure.c_str());
}

}  // namespace tubewall
