#pragma once
// The one way the programs read a file someone else named (list and exchange files, work files,
// library tables, projects): the path must lead to a regular file that can be read. A folder, a
// device, a pipe or a socket is refused before anything is read from it, so no reader blocks on a
// pipe or takes a folder's read error for an exception.
#include <filesystem>
#include <functional>
#include <string>

namespace files {

enum class ReadError {
    None,
    Missing,     // nothing at the path (or a dangling link)
    NotRegular,  // a folder, a device, a pipe or a socket
    NoAccess,    // no permission to open it
    Failed,      // opened, but reading it failed
    Canceled,    // the wait before reading it was given up
};

struct FileContents {
    std::string data;
    ReadError error = ReadError::None;

    bool ok() const { return error == ReadError::None; }
    explicit operator bool() const { return ok(); }
};

// The whole file. `data` is empty unless ok().
FileContents ReadRegularFile(const std::filesystem::path& path);

// The same, calling beforeRead with the open file's descriptor once it is known to be a regular
// file, before its first byte is read (to wait for a writer). When it returns false nothing is
// read: ReadError::Canceled.
FileContents ReadRegularFile(const std::filesystem::path& path, const std::function<bool(int fd)>& beforeRead);

// A short sentence for a message box ("フォルダです。" …); empty for ReadError::None.
std::string ReadErrorText(ReadError error);

// The time a file was last written, as the user reads it ("2026/12/15 06:20:31.482"), "不明"
// when unknown: to the millisecond, since a file and its backup are often written within one second.
std::string WrittenAtText(const std::filesystem::path& path);

// A short sentence for an errno of a failed write or a folder that cannot be made
// ("書き込みの権限がありません。" …); empty for 0.
std::string WriteErrorText(int error);

// The same for a write at place: a full disk says which file system is full, and whether it has
// no room or no more files ("ディスクの空き容量が足りません。（/home のファイルシステム）").
std::string WriteErrorTextAt(int error, const std::filesystem::path& place);

} // namespace files
