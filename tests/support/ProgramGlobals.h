#pragma once
// The objects a program keeps in writable memory (.data, .bss and their thread-local kinds), as the
// compiler laid them out: globals of headers or of a source's anonymous namespace and the static
// variables of functions alike. A record guard's test holds them to its lists.
#include <filesystem>
#include <set>
#include <string>

namespace testsupport {

// Names as written in the source, without parameter lists and anonymous namespaces: "g_Kihon",
// "out1::unitM", "Registry()::tabs". Left out: guard variables, the C runtime's, the compilers' and
// the sanitizers' own data, and Qt's: its template statics and the resource registration of rcc's
// sources. Empty with a test failure when objdump cannot read the program.
std::set<std::string> WritableGlobals(const std::filesystem::path& program);

// The state of the platform layer both programs link, not the project's, and what keeps a test's
// apart from another's. (Names as WritableGlobals gives them.)
const std::set<std::string>& PlatformState();

// Named as a constant ("kFields", "ns::kLimit18"): a table made when the program starts and only
// read after.
bool IsConstantName(const std::string& name);

// Holds the program's writable globals to a record guard's list (`records`, kept in `listFile`) and
// to `other` state, given with the test, and PlatformState(); constants by name pass. Also checks
// that every record listed is found, so that the reading cannot miss them unnoticed.
void ExpectEveryGlobalListed(const std::filesystem::path& program, const std::set<std::string>& records,
                             const char* listFile, std::set<std::string> other);

// The same name as WritableGlobals gives it, from a demangled one.
std::string SourceName(std::string demangled);

} // namespace testsupport
