#include "tests/support/WrittenFiles.h"

#include "tests/support/Digests.h"
#include "tests/support/FileHelpers.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

namespace {

using Lines = std::map<std::string, std::string>;

fs::path DigestFile()
{
    return fs::path(KD4_SOURCE_DIR) / "tests/support/written-files" /
           (std::string(program_invocation_short_name) + ".digests");
}

// "Suite.Test#n" for the n-th folder a test removes, so several folders of one test stay apart.
std::string FolderKey(const ::testing::TestInfo& test)
{
    static std::string s_test;
    static int s_count = 0;
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    if (name != s_test) {
        s_test = name;
        s_count = 0;
    }
    return name + "#" + std::to_string(++s_count);
}

// Work files and exchange files ("*.dat", any case) and saved projects ("*.kdd").
bool HeldFile(const fs::path& file)
{
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".dat" || ext == ".kdd";
}

// The length in front of an archive string that starts at `pos` (one byte, or 0xFF and two bytes
// little-endian); the number of length bytes in `width`, 0 when the bytes there cannot be one.
std::size_t ArchiveLength(const std::string& content, std::size_t pos, std::size_t& width)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(content[i]); };
    width = 0;
    if (pos >= 3 && byte(pos - 3) == 0xFF) {
        const std::size_t n = byte(pos - 2) | byte(pos - 1) << 8;
        if (n >= 0xFF && n < 0xFFFE) {
            width = 3;
            return n;
        }
    }
    if (pos >= 1 && byte(pos - 1) < 0xFF) {
        width = 1;
        return byte(pos - 1);
    }
    return 0;
}

// The length bytes of an archive string of n bytes.
std::string ArchiveCount(std::size_t n)
{
    if (n < 0xFF) return std::string(1, static_cast<char>(n));
    return {'\xFF', static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
}

// Temporary folder names differ from run to run: "<tmp>" in their place. In a saved project (an
// archive) a path is a counted string: its count is written anew for what is left, so the digest does
// not depend on the length of TMPDIR either.
std::string WithoutTempPaths(std::string content, bool archive)
{
    const std::string tmp = TempRoot().string();
    if (tmp.empty()) return content;
    for (std::size_t pos = content.find(tmp); pos != std::string::npos; pos = content.find(tmp, pos + 5)) {
        std::size_t end = pos + tmp.size();
        if (end < content.size() && content[end] == '/') ++end;
        // The folder name runs to the next separator or control character (test prefixes hold
        // blanks and double-byte characters).
        while (end < content.size() && content[end] != '/' && content[end] != '\\' &&
               static_cast<unsigned char>(content[end]) >= 0x20)
            ++end;
        std::size_t width = 0;
        const std::size_t length = archive ? ArchiveLength(content, pos, width) : 0;
        if (width != 0 && length >= end - pos && pos + length <= content.size()) {
            const std::string count = ArchiveCount(length - (end - pos) + 5);
            content.replace(pos - width, end - pos + width, count + "<tmp>");
            pos = pos - width + count.size();
        } else {
            content.replace(pos, end - pos, "<tmp>");
        }
    }
    return content;
}

// A calculation's work files are named as if they lay in the program folder itself: the private work
// folder ("work/<pid>-XXXXXX/") has a new name in every run.
std::string HeldName(const fs::path& relative)
{
    auto part = relative.begin();
    if (relative.begin() != relative.end() && *part == "work" && std::distance(relative.begin(), relative.end()) > 2) {
        std::advance(part, 2);
        fs::path rest;
        for (; part != relative.end(); ++part)
            rest /= *part;
        return rest.generic_string();
    }
    return relative.generic_string();
}

Lines Digests(const fs::path& folder, const std::string& key)
{
    Lines lines;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || it->is_symlink(fileEc)) continue;
        if (!HeldFile(it->path())) continue;
        const auto content = ReadFileText(it->path());
        if (!content) continue;
        const std::string text = WithoutTempPaths(*content, it->path().extension() == ".kdd");
        lines[key + "/" + HeldName(it->path().lexically_relative(folder))] = Digest(text.data(), text.size());
    }
    return lines;
}

Lines Parse(const std::string& text)
{
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (const auto tab = line.find('\t'); tab != std::string::npos)
            lines[line.substr(0, tab)] = line.substr(tab + 1);
    return lines;
}

bool Owned(const std::string& name, const std::string& key)
{
    return name.compare(0, key.size() + 1, key + "/") == 0;
}

// Test processes run side by side: the stored file is rewritten under a lock.
void Store(const std::string& key, const Lines& actual)
{
    const fs::path file = DigestFile();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path lockFile = fs::temp_directory_path(ec) / "kd4-written-files.lock";
    const int lock = ::open(lockFile.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    Lines stored = Parse(ReadFileText(file).value_or(""));
    std::erase_if(stored, [&](const auto& line) { return Owned(line.first, key); });
    stored.insert(actual.begin(), actual.end());
    std::string text;
    for (const auto& [name, value] : stored)
        text += name + "\t" + value + "\n";
    if (!stored.empty()) {
        EXPECT_TRUE(WriteFile(file, text)) << file;
    }
    if (lock >= 0) ::close(lock);
}

} // namespace

void CheckWrittenFiles(const fs::path& folder)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test || ::testing::Test::IsSkipped()) return; // a skipped test stops half way
    const std::string key = FolderKey(*test);
    const Lines actual = Digests(folder, key);
    if (WriteDigestsWanted()) {
        Store(key, actual);
        return;
    }
    const Lines stored = Parse(ReadFileText(DigestFile()).value_or(""));
    for (const auto& [name, value] : stored) {
        if (!Owned(name, key)) continue;
        const auto it = actual.find(name);
        if (it == actual.end())
            ADD_FAILURE() << name << " is no longer written (stored in " << DigestFile()
                          << "; KD4_WRITE_DIGESTS=1 stores the files anew when the change is meant)";
        else
            EXPECT_EQ(it->second, value) << name << " differs from its stored digest (" << DigestFile()
                                         << "; KD4_WRITE_DIGESTS=1 stores the files anew when the change is meant)";
    }
}

} // namespace testsupport
