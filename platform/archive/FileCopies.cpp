/*
 * Copies files one at a time through FileWriter, for two uses: filling a folder with files it
 * lacks, and copying those whose names match a pattern. Both go through CopyFile, which reports an
 * errno together with the path that failed, and both carry on with the next file after a failed
 * copy. They differ in what they do with a file already there: SeedMissingFiles leaves it unless
 * it is an unfinished copy, while CopyMatching writes over it.
 */
#include "platform/archive/FileCopies.h"

#include "platform/archive/Archive.h"
#include "platform/files/Folders.h"
#include "platform/files/ReadFile.h"
#include "platform/files/WriteTarget.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {

namespace {

namespace fs = std::filesystem;

// Copies the file `from` to target; 0, else the errno of the failure, with what failed in place.
int CopyFile(const fs::path& from, const fs::path& target, bool missing, fs::path& place, bool& incomplete)
{
    FileWriter w(target, false, true);
    // If another process makes the target before Commit, its file stays and Commit still succeeds,
    // so the caller counts this one as copied.
    if (missing)
        w.KeepFileMadeMeanwhile();
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    // Recording the source as the failed place lets CopyMatching tell a failed read from a failed
    // write.
    if (in < 0)
        w.Fail(errno, from);
    char buf[65536];
    for (ssize_t n = 0; in >= 0 && w.Ok();) {
        n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            w.Fail(errno, from);
        if (n <= 0)
            break;
        w.Write(buf, static_cast<std::size_t>(n));
    }
    if (in >= 0)
        ::close(in);
    // After a failed read Commit is skipped, so a partial copy never takes the target's name; the
    // writer's destructor removes what was written aside. The error returned is not 0, since Fail
    // turns 0 into EIO.
    if (!w.Ok() || !w.Commit()) {
        place = w.Place();
        incomplete = w.Incomplete();
        return w.Error();
    }
    return 0;
}

} // namespace

std::size_t SeedMissingFiles(const fs::path& from, const fs::path& to, std::string* failures)
{
    std::size_t count = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(from, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc))
            continue;
        // With from /a and to /b, the file /a/x/y.txt goes to /b/x/y.txt.
        const fs::path target = to / it->path().lexically_relative(from);
        struct stat there {};
        // lstat sees a dangling link as there, so folders are made only when the name itself is
        // missing. An error other than ENOENT skips the file.
        if (::lstat(target.c_str(), &there) != 0) {
            if (errno != ENOENT)
                continue;
            fs::create_directories(target.parent_path(), fileEc);
        }
        RemoveLeftSideFiles(target);
        // Where the name leads, as the writer follows it: a link's target, which may be missing.
        const files::WriteTarget t = files::ResolveWriteTarget(target);
        // An empty file where the shipped one is not is what an earlier copy on a full disk left.
        const bool unfinished = t.exists && t.st.st_size == 0 && it->file_size(fileEc) > 0;
        // Devices and pipes are skipped, and so is an empty file whose shipped one is empty too.
        // An unfinished file passes with t.exists true, so CopyFile gets missing as false and may
        // replace it.
        if (t.direct || (t.exists && !unfinished))
            continue;
        fs::path place;
        bool incomplete = false;
        if (const int error = CopyFile(it->path(), target, !t.exists, place, incomplete); error == 0)
            ++count;
        else if (failures)
            *failures += target.string() + ": " + SaveFailureText(target, error, place, incomplete) + "\n";
    }
    return count;
}

std::string SeedProgramFolder()
{
    const fs::path folder = files::ProgramFolder();
    const fs::path shipped = files::ShippedDataFolder();
    std::string failures;
    if (!folder.empty() && !shipped.empty())
        SeedMissingFiles(shipped, folder, &failures);
    if (failures.empty())
        return {};
    return "プログラムフォルダに次のファイルをコピーできませんでした。\n" + failures +
           "\nこれらのファイルを使う入力と計算はできません。空きを作ってから起動し直すと、もう一度コピーします。";
}

int CopyMatching(const fs::path& from, std::string_view pattern, const fs::path& to, std::string* failure)
{
    // Only the first failure is kept; later calls leave the text alone.
    const auto fail = [failure](const fs::path& what, const std::string& why) {
        if (failure && failure->empty())
            *failure = what.string() + "\n" + why;
    };
    std::error_code ec;
    if (!fs::is_directory(to, ec)) {
        fail(to, "フォルダがありません。");
        return -1;
    }
    if (!fs::is_directory(from, ec))
        return 0; // nothing matches in a folder that is not there
    int count = 0;
    bool failed = false;
    fs::directory_iterator it(from, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc))
            continue;
        const std::string name = it->path().filename().string();
        if (!files::MatchWildcard(pattern, name))
            continue;
        // Carry on after a failed copy so one bad file does not hold back the others.
        fs::path place;
        bool incomplete = false;
        const fs::path target = to / name;
        if (const int error = CopyFile(it->path(), target, false, place, incomplete); error == 0) {
            ++count;
        } else {
            failed = true;
            // When the failed place is the source, reading it failed and the target is not
            // mentioned.
            fail(it->path(), place == it->path() ? files::ReadErrorText(files::ReadError::NoAccess)
                                                 : "→ " + target.string() + "\n" +
                                                       SaveFailureText(target, error, place, incomplete));
        }
    }
    if (ec)
        fail(from, files::WriteErrorText(ec.value()));
    // One failure makes the result -1 even though other files were copied, and those copies stay
    // in place.
    return (failed || ec) ? -1 : count;
}

} // namespace archive
