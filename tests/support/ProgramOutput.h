#pragma once
// Runs a program the tests need (pdftotext) and gives what it wrote to its standard output.
// Forked and executed, neither QProcess nor posix_spawn: both start the child with a clone that
// shares the parent's memory, which the thread sanitizer's runtime mishandles (false races after it).
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The environment a test gives a program it starts: its own, less GoogleTest's shard of a whole
// run, so that a test program started again (with a filter of its own) runs what it is told to
// whichever shard started it.
std::vector<std::string> ChildEnvironment();
// As pointers for exec, ended by a null; valid while `env` lives.
std::vector<char*> ExecEnvironment(std::vector<std::string>& env);

// `s` as one word of a shell's command line, whatever it holds (blanks, quotes, "$").
std::string ShellQuoted(const std::string& s);

// The program's standard output when it ran and ended with status 0, else nullopt. `program` is
// looked up in PATH.
std::optional<std::string> ProgramOutput(const std::string& program, const std::vector<std::string>& args);

} // namespace testsupport
