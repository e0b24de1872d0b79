#pragma once
// Runs a program the tests need (pdftotext) and gives what it wrote to its standard output.
// Started with posix_spawn, not QProcess: the sanitizer of threads takes QProcess's start for a fork
// of the threaded test process and refuses every thread the test starts after it.
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The program's standard output when it ran and ended with status 0, else nullopt. `program` is
// looked up in PATH.
std::optional<std::string> ProgramOutput(const std::string& program, const std::vector<std::string>& args);

} // namespace testsupport
