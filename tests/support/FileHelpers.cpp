/*
 * Gives tests temporary folders that vanish with their owner, and whole-file reads, writes and
 * listings that report trouble through their results. Only making a temporary folder throws.
 * Temporary paths start from one canonical root; the folder object registers its path once it is
 * made and withdraws it only after the removal.
 */
#include "tests/support/FileHelpers.h"

#include "tests/support/UserFolders.h"
#include "tests/support/WrittenFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <stdlib.h>

namespace testsupport {

fs::path TempRoot()
{
    std::error_code ec;
    const fs::path tmp = fs::temp_directory_path(ec);
    if (ec) return "/tmp";
    const fs::path canonical = fs::canonical(tmp, ec);
    return ec ? tmp.lexically_normal() : canonical;
}

TempFolder::TempFolder(std::string_view prefix)
    : TempFolder(prefix, TempRoot())
{
}

TempFolder::TempFolder(std::string_view prefix, const fs::path& parent)
{
    std::error_code ec;
    const fs::path canonical = fs::canonical(parent, ec);
    // The XXXXXX must end the string: mkdtemp overwrites it in place, so templ then holds the real
    // name.
    std::string templ = ((ec ? parent : canonical) / std::string(prefix)).string() + "XXXXXX";
    // A prefix with a slash is refused before mkdtemp runs, since it would move the folder out of
    // the parent.
    if (prefix.find('/') != std::string_view::npos || !mkdtemp(templ.data()))
        throw std::runtime_error("cannot make a temporary folder in " + parent.string());
    m_path = templ;
    m_kept = RemoveWithProcess(m_path);
}

TempFolder::~TempFolder()
{
    CheckWrittenFiles(m_path);
    std::error_code ec;
    // A test may have left a read-only folder behind; make it writable so it can be removed.
    for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code permEc;
        if (it->is_directory(permEc) && !it->is_symlink(permEc))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, permEc);
    }
    // A program a test started and did not wait for (a stand-in viewer) may still write into the
    // folder while it goes: try again a little later rather than leave it behind.
    for (int i = 0; i < 20 && (fs::remove_all(m_path, ec), fs::exists(m_path, ec)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Withdrawn last, so that a signal during the retries, which may take about a second (20 times
    // 50 ms), still finds the folder registered.
    ForgetFolder(m_kept);
}

fs::path SocketsParent(std::size_t longest)
{
    constexpr std::size_t kAddress = 107;     // a socket's address, less its closing NUL
    constexpr std::size_t kTempFolder = 15;   // "/kd4test-XXXXXX"
    const fs::path tmp = TempRoot();
    // With a 60-byte root and longest 40, 60 + 15 + 40 = 115 exceeds 107, so /tmp is chosen; a
    // root of "/tmp" has room for 88.
    return tmp.string().size() + kTempFolder + longest <= kAddress ? tmp : fs::path("/tmp");
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

std::optional<std::string> ReadFileText(const fs::path& p)
{
    auto bytes = ReadFileBytes(p);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool WriteFile(const fs::path& p, std::string_view content)
{
    std::error_code ec;
    // An error here is not looked at, because opening the file below then fails and reports it.
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes the buffer, so a late failure such as a full disk shows in the stream's
    // state before it is returned.
    out.close();
    return static_cast<bool>(out);
}

std::vector<std::string> ListFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code fileEc;
        // Follows links, so a link to a regular file is listed too. A folder that cannot be opened
        // gives an empty list.
        if (it->is_regular_file(fileEc)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testsupport
