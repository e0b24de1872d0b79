#pragma once
// Small file helpers for tests: temporary folders that clean up after themselves, and whole-file
// reads and writes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

// The system temporary folder (TMPDIR, else /tmp) as the programs name what lies in it: its
// canonical path, whatever the user wrote (a "/" at the end, "//", ".", a link on the way). The
// tests make their temporary paths under this, so that they compare with what a program gives back.
fs::path TempRoot();

// A fresh private folder under the system temporary folder (TempRoot), removed with everything in it at the
// end, or with the test process when a signal stops it first (RemoveWithProcess). Throws when the
// folder cannot be made.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "kd4test-");
    // The same in another folder than the system temporary one.
    TempFolder(std::string_view prefix, const fs::path& parent);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return m_path; }
    fs::path File(std::string_view name) const { return m_path / std::string(name); }

private:
    fs::path m_path;
    int m_kept = -1;
};

// Where a test makes the TempFolder that holds its sockets: the temporary folder, or /tmp when a
// path `longest` bytes deep inside a TempFolder there would not fit a socket's address (108 bytes),
// the rule the programs follow for their own sockets.
fs::path SocketsParent(std::size_t longest);

// Whole file as bytes or as text; nullopt when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const fs::path& p);
std::optional<std::string> ReadFileText(const fs::path& p);

// Writes (replaces) a whole file, making its folder when missing; false on failure.
bool WriteFile(const fs::path& p, std::string_view content);

// The names of the regular files directly in a folder, sorted.
std::vector<std::string> ListFiles(const fs::path& folder);

} // namespace testsupport
