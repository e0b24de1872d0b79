#include "tests/support/ProgramGlobals.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

namespace testsupport {

namespace {

std::string Demangled(const std::string& symbol)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? std::string(name.get()) : symbol;
}

void Erase(std::string& s, const std::string& part)
{
    for (std::size_t at; (at = s.find(part)) != std::string::npos;)
        s.erase(at, part.size());
}

bool Writable(const std::string& section)
{
    for (const char* kind : {".bss", ".data", ".tbss", ".tdata"})
        if (section == kind || section.rfind(std::string(kind) + ".", 0) == 0)
            return section.rfind(".data.rel.ro", 0) != 0 && section.find("DW.ref") == std::string::npos;
    return false;
}

// clang links its sanitizers' runtime into the program.
bool SanitizerRuntime(const std::string& source)
{
    for (const char* prefix : {"asan_", "ubsan_", "lsan_", "tsan_", "sanitizer_", "interception_"})
        if (source.rfind(prefix, 0) == 0)
            return true;
    return false;
}

} // namespace

const std::set<std::string>& PlatformState()
{
    static const std::set<std::string> state = {
        // The program and work folders: TempProgramFolder sets them for a test and puts them back.
        "files::g_mutex",
        "files::g_programFolder",
        "files::g_programFolderProblem",
        "files::g_work",
        "files::g_workFolderProblem",
        "files::g_seedProblem",
        // Whom to tell of a folder without locks, once: the program sets it at start, tests set
        // their own and take it away.
        "files::g_noLocksHandler",
        "files::g_noLocksMutex",
        "files::g_noLocksTold",
        // The message handler: msg::Recorder installs one for a test and takes it away.
        "msg::g_handler",
        "msg::g_mutex",
        // Made once, then only read: the C locale of the number parser, the registered dialog texts,
        // the figure files' line styles.
        "text::ParseDouble()::c",
        "ui::table()::t",
        "LineStyles()::styles",
        // The drawing factory: a test's drawing recorder installs its own and puts the old one back.
        "dxf::Installed()::f",
        // Only counts up, for names that do not repeat.
        "archive::CreateBeside()::counter",
    };
    return state;
}

bool IsConstantName(const std::string& name)
{
    const std::size_t at = name.rfind("::");
    const std::string last = at == std::string::npos ? name : name.substr(at + 2);
    return last.size() > 1 && last[0] == 'k' && last[1] >= 'A' && last[1] <= 'Z';
}

void ExpectEveryGlobalListed(const std::filesystem::path& program, const std::set<std::string>& records,
                             const char* listFile, std::set<std::string> other)
{
    other.insert(PlatformState().begin(), PlatformState().end());
    const std::set<std::string> found = WritableGlobals(program);
    for (const std::string& name : found) {
        if (!IsConstantName(name)) {
            EXPECT_TRUE(records.count(name) || other.count(name))
                << name << " of " << program.filename() << " is on neither list (" << listFile
                << ", or the test's other state)";
        }
    }
    for (const std::string& name : records)
        EXPECT_TRUE(found.count(name)) << name << " of " << listFile << " is not found in " << program;
}

std::string SourceName(std::string name)
{
    Erase(name, "(anonymous namespace)::");
    Erase(name, "[abi:cxx11]");
    std::string out;
    int depth = 0;
    for (char c : name) {
        if (c == '(' && depth++ == 0)
            out += "()";
        else if (c == ')')
            --depth;
        else if (depth == 0)
            out += c;
    }
    return out;
}

std::set<std::string> WritableGlobals(const std::filesystem::path& program)
{
    std::set<std::string> names;
    {
        const std::string command = "objdump -t '" + program.string() + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) {
            ADD_FAILURE() << "cannot run " << command;
            return {};
        }
        std::string output;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        if (::pclose(pipe) != 0) {
            ADD_FAILURE() << command << ":\n" << output.substr(0, 2000);
            return {};
        }
        std::istringstream lines(output);
        std::string source; // of the local symbols that follow
        for (std::string line; std::getline(lines, line);) {
            // "0000000000000000 g     O .bss	0000000000000018 _ZN4out111danmenCountE"; the local
            // symbols of an object follow its "df *ABS*" entry.
            std::istringstream fields(line);
            std::vector<std::string> f;
            for (std::string w; fields >> w;)
                f.push_back(w);
            if (f.size() >= 5 && f[2] == "df" && f[3] == "*ABS*") {
                source = f.back();
                continue;
            }
            std::size_t o = 1;
            while (o < f.size() && f[o] != "O")
                ++o;
            if (o + 3 >= f.size() || !Writable(f[o + 1]))
                continue;
            const std::string& symbol = f.back();
            const bool local = f[1].find('l') != std::string::npos;
            const bool hidden = f[f.size() - 2] == ".hidden"; // the runtime's own globals
            if ((local && SanitizerRuntime(source)) || hidden || symbol.rfind("_ZGV", 0) == 0 || symbol.rfind("__", 0) == 0 ||
                symbol.find_first_of(".@") != std::string::npos || symbol == "data_start")
                continue;
            const std::string name = SourceName(Demangled(symbol));
            // rcc's sources register their resources through an object named "dummy" (batched
            // with other sources, they need not have a file entry of their own).
            if (name.rfind("__", 0) == 0 || name.rfind("std::", 0) == 0 || name.rfind("QtPrivate::", 0) == 0 ||
                name.rfind("QMetaTypeId", 0) == 0 || (local && name == "dummy"))
                continue;
            names.insert(name);
        }
    }
    return names;
}

} // namespace testsupport
