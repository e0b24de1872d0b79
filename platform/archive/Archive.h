#pragma once
// The binary archive of the project document: little-endian, no padding. Ints are 32-bit two's
// complement, doubles IEEE binary64, strings in the length-prefixed form (a byte below 255;
// else 255 and a 16-bit length below 0xFFFE; else 255, 0xFFFF and a 32-bit length), raw runs as
// they are. The reader never reads past its data: after a short read it is Failed() and every
// further read fails too.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file writer, the file's locks and the backups of writings in place, which callers of the
// archive use beside it.
#include "platform/archive/Backups.h"
#include "platform/archive/FileWriter.h"
#include "platform/archive/UpdateLock.h"

namespace archive {

class Writer {
public:
    void Int(std::int32_t v);
    void Double(double v);
    void Byte(std::uint8_t v);
    void Bytes(const void* p, std::size_t n);
    void String(std::string_view s);

    const std::vector<std::uint8_t>& Data() const { return m_data; }
    std::size_t Size() const { return m_data.size(); }

    // Writes the data as FileWriter writes a file, so a failed save leaves the previous file as it
    // was (but where it is written in place). false on any failure (nothing left behind), with the
    // errno of the failure in *error.
    // - A pipe that nobody reads fails with EPIPE at once.
    // - A replaced file that is written over in place (FileWriter) gets a backup copy beside it
    //   first, which is removed once the new content is on disk.
    // - Temporary files that a killed save of the same file left are removed. Its backups stay:
    //   the file beside one may be damaged though it reads, and only the user, who is offered the
    //   backup, can tell (SaveBackups).
    // - A wait for another program's save in place that the wait watcher gives up fails with
    //   ECANCELED before anything is written (SetWaitWatcher).
    // `place` names the file or folder that failed: the file, its folder (a temporary or backup
    // beside it), or the temporary folder (the whole content of a file written in place).
    // *incomplete: the save failed part way into the file itself (FileWriter::Incomplete).
    bool SaveAtomically(const std::filesystem::path& path, int* error = nullptr,
                        std::filesystem::path* place = nullptr, bool* incomplete = nullptr) const;

private:
    std::vector<std::uint8_t> m_data;
};

class Reader {
public:
    explicit Reader(std::vector<std::uint8_t> data) : m_data(std::move(data)) {}

    bool Int(std::int32_t& v);
    bool Double(double& v);
    bool Byte(std::uint8_t& v);
    bool Bytes(void* p, std::size_t n);
    // Refuses (and fails) a length larger than the rest of the data.
    bool String(std::string& s);

    bool Failed() const { return m_failed; }
    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_data.size() - m_pos; }
    bool AtEnd() const { return m_pos == m_data.size(); }

    static std::optional<std::vector<std::uint8_t>> LoadFile(const std::filesystem::path& path);

private:
    bool Take(void* p, std::size_t n);
    std::vector<std::uint8_t> m_data;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

} // namespace archive
