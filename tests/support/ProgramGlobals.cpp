#include "tests/support/ProgramGlobals.h"

#include "tests/support/ProgramOutput.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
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

// .data.rel.ro and .bss.rel.ro are made read-only once the program is relocated (RELRO).
bool Writable(const std::string& section)
{
    for (const char* kind : {".bss", ".data", ".tbss", ".tdata"})
        if (section == kind || section.rfind(std::string(kind) + ".", 0) == 0)
            return section.rfind(".data.rel.ro", 0) != 0 && section.rfind(".bss.rel.ro", 0) != 0 &&
                   section.find("DW.ref") == std::string::npos;
    return false;
}

// The output of a command; a test failure (and nothing) when it cannot run or fails.
std::optional<std::string> Output(const std::string& command)
{
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return std::nullopt;
    }
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    if (::pclose(pipe) != 0) {
        ADD_FAILURE() << command << ":\n" << output.substr(0, 2000);
        return std::nullopt;
    }
    return output;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> f;
    for (std::string w; in >> w;)
        f.push_back(w);
    return f;
}

struct Object {
    std::string address;
    bool local = false;
    bool hidden = false;
    std::string symbol;
};

// The data objects in writable sections of `objdump -t` output (of a program, or of the objects of an
// archive, where `common` counts unallocated common symbols as well).
std::vector<Object> WritableObjects(const std::string& objdump, bool common)
{
    std::vector<Object> objects;
    std::istringstream lines(objdump);
    for (std::string line; std::getline(lines, line);) {
        // "0000000000000000 g     O .bss	0000000000000018 _ZN4out111danmenCountE"
        const std::vector<std::string> f = Fields(line);
        std::size_t o = 1;
        while (o < f.size() && f[o] != "O")
            ++o;
        if (o + 3 >= f.size() || !(Writable(f[o + 1]) || (common && f[o + 1] == "*COM*")))
            continue;
        objects.push_back({f[0], f[1].find('l') != std::string::npos, f[f.size() - 2] == ".hidden", f.back()});
    }
    return objects;
}

// The addresses the dynamic linker copies a shared library's object to (R_X86_64_COPY): the
// library's object, such as stderr or the vtable of a library class, not the program's.
std::set<unsigned long long> CopiedObjects(const std::filesystem::path& program)
{
    std::set<unsigned long long> at;
    if (const auto output = Output("objdump -R " + ShellQuoted(program.string()))) {
        std::istringstream lines(*output);
        for (std::string line; std::getline(lines, line);) {
            // "00000000000042a0 R_X86_64_COPY     stderr@GLIBC_2.2.5"
            const std::vector<std::string> f = Fields(line);
            if (f.size() >= 2 && f[1] == "R_X86_64_COPY")
                at.insert(std::stoull(f[0], nullptr, 16));
        }
    }
    return at;
}

// How many times the sanitizers' runtime archives that clang links into the program define each
// writable object (the build names them in KD4_SANITIZER_RUNTIME, ":"-separated): the runtime's
// own local data carries no name of ours, and not every linker marks the objects it came from.
std::map<std::string, int> SanitizerRuntimeObjects()
{
    std::map<std::string, int> count;
#ifdef KD4_SANITIZER_RUNTIME
    std::istringstream archives(KD4_SANITIZER_RUNTIME);
    for (std::string archive; std::getline(archives, archive, ':');)
        if (const auto output = Output("objdump -t " + ShellQuoted(archive)))
            for (const Object& object : WritableObjects(*output, true))
                ++count[object.symbol];
#endif
    return count;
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
        // What a signal during a writing in place says: set for the copy, put back after it.
        "archive::g_copyNotice",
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
    const auto output = Output("objdump -t " + ShellQuoted(program.string()));
    if (!output)
        return {};
    const std::set<unsigned long long> copied = CopiedObjects(program);
    std::map<std::string, int> runtime = SanitizerRuntimeObjects();
    std::set<std::string> names;
    for (const Object& object : WritableObjects(*output, false)) {
        const std::string& symbol = object.symbol;
        // The runtime's objects pass as many times as it defines them: one more of the same name
        // is the program's.
        if (auto r = runtime.find(symbol); r != runtime.end() && r->second > 0) {
            --r->second;
            continue;
        }
        if (object.hidden || copied.count(std::stoull(object.address, nullptr, 16)) || symbol.rfind("_ZGV", 0) == 0 ||
            symbol.rfind("__", 0) == 0 || symbol.find_first_of(".@") != std::string::npos || symbol == "data_start")
            continue;
        const std::string name = SourceName(Demangled(symbol));
        // rcc's sources register their resources through a local object named "dummy".
        if (name.rfind("__", 0) == 0 || name.rfind("std::", 0) == 0 || name.rfind("QtPrivate::", 0) == 0 ||
            name.rfind("QMetaTypeId", 0) == 0 || (object.local && name == "dummy"))
            continue;
        names.insert(name);
    }
    return names;
}

} // namespace testsupport
