#include "main/model/CKd4Doc.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string_view>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "main/model/ResultInput.h"
#include "main/model/CKd4App.h"
#include "main/model/ProjectFile.h"
#include "main/model/ProjectMemory.h"
#include "main/model/ResultRecords.h"
#include "platform/archive/Archive.h"
#include "platform/files/ReadFile.h"
#include "platform/messages/MessageService.h"

#include <sys/stat.h>

namespace {

void Warn(const std::string& text) { msg::Show(text, {}, msg::Buttons::Ok, msg::Icon::Warning); }

// Files before format 19 hold no extraction method of the extremes: they take the division points'.
constexpr const char* kDivisionPointExtremes =
    "このファイルは旧形式のため、最大・最小値の抽出方法が「分割した値から抽出」になっています。\n"
    "断面力等の最大・最小値と応力度照査は、スパンの分割点の値から求めます（スパン全体の最大・最小値ではありません）。\n\n"
    "抽出方法は [縦方向]-[計算オプション] の「最大・最小値の抽出方法」で変更できます。";

// The state a project starts from, new or loaded: not calculated, nothing to review.
void ResetApplicationState()
{
    theApp.m_jibanDetail = 1;
    theApp.m_shownReport.clear(); // another project's viewer is not this one's to close
    theApp.ForgetResults();
    theApp.ClearCommandFlags();
    ForgetMadeChoices();
}

std::vector<std::uint8_t> Bytes(const files::FileContents& file)
{
    return std::vector<std::uint8_t>(file.data.begin(), file.data.end());
}

CKd4Doc::DiskState StateOf(const std::filesystem::path& path, const std::string* content)
{
    CKd4Doc::DiskState d;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return d;
    d.known = true;
    d.device = st.st_dev;
    d.inode = st.st_ino;
    d.size = st.st_size;
    d.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    if (content) {
        d.digest = std::hash<std::string_view>{}(*content);
    } else if (const files::FileContents file = files::ReadRegularFile(path)) {
        d.digest = std::hash<std::string_view>{}(file.data);
    }
    return d;
}

enum class OnDisk { Same, Changed, NotWaited };

// Changed when the file at path is no longer what `before` describes: another program or window
// saved it. Times and numbers alone may change without a change of content (a copy put back, a
// touch): then the content decides. NotWaited when the user gave up waiting for another's save.
OnDisk ChangedOnDisk(const std::filesystem::path& path, const CKd4Doc::DiskState& before)
{
    struct stat st {};
    if (!before.known || ::stat(path.c_str(), &st) != 0)
        return OnDisk::Same; // gone: saving makes it anew
    const long long modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    if (st.st_dev == before.device && st.st_ino == before.inode && st.st_size == before.size &&
        modified == before.modified)
        return OnDisk::Same;
    const files::FileContents file = archive::ReadSavedFile(path);
    if (file.error == files::ReadError::Canceled)
        return OnDisk::NotWaited;
    return !file || static_cast<long long>(file.data.size()) != before.size ||
                   std::hash<std::string_view>{}(file.data) != before.digest
               ? OnDisk::Changed
               : OnDisk::Same;
}

// The newest backup that a killed save of path left and that reads as a project.
struct Backup {
    std::filesystem::path path;
    std::unique_ptr<ProjectRecords> records;
    int version = 0;
};

std::optional<Backup> ReadableBackup(const std::filesystem::path& path, const files::FileContents& current)
{
    for (const std::filesystem::path& backup : archive::SaveBackups(path)) {
        const files::FileContents file = files::ReadRegularFile(backup);
        if (file && file.data == current.data) {
            // Killed before the file was touched: the file is what the backup holds.
            std::error_code ec;
            std::filesystem::remove(backup, ec);
            continue;
        }
        Backup b{backup, NewProjectRecords()};
        if (file && ReadProjectFile(Bytes(file), *b.records, b.version) == ProjectReadStatus::Ok)
            return b;
    }
    return std::nullopt;
}

enum class Pick { File, Backup, Neither };

// A killed save left the backup: the file may be damaged even when it reads (written in place, old
// and new content mixed at equal size). The user picks, seeing both times.
Pick OfferBackup(const std::filesystem::path& path, ProjectReadStatus status, const std::filesystem::path& backup)
{
    const std::string backupLine = "\n保存の途中で中断されたときのバックアップがあります。\n" + backup.string() + "\n（" +
                                   files::WrittenAtText(backup) + " 更新、中断された保存の前の内容）";
    // Enter never takes the backup: the killed save may have finished writing the file.
    msg::Message offer;
    if (status != ProjectReadStatus::Ok) {
        offer.text = ProjectReadMessage(status) + "\n" + path.string() + "\n（" + files::WrittenAtText(path) + " 更新）\n" +
                     backupLine + "\n\nバックアップの内容を開きますか？ (上書き保存すると、このファイルが元に戻ります。)";
        offer.buttons = msg::Buttons::YesNo;
        offer.icon = msg::Icon::Question;
        offer.cautiousDefault = true;
        return msg::Show(offer) == msg::Answer::Yes ? Pick::Backup : Pick::Neither;
    }
    offer.text = "このファイルの保存は途中で中断されています。ファイルは読み込めますが、保存前と保存後の内容が"
                 "混ざっているおそれがあります。\n" +
                 path.string() + "\n（" + files::WrittenAtText(path) + " 更新）\n" + backupLine +
                 "\n\nバックアップの内容を開きますか？\n"
                 "はい: バックアップを開きます (上書き保存すると、このファイルがバックアップの内容になります。)\n"
                 "いいえ: ファイルをそのまま開きます。\n"
                 "キャンセル: 開きません。\n"
                 "バックアップは、次にこのファイルを上書き保存したときに削除されます。";
    offer.buttons = msg::Buttons::YesNoCancel;
    offer.icon = msg::Icon::Warning;
    offer.cautiousDefault = true; // Cancel: nothing opened, nothing changed
    const msg::Answer answer = msg::Show(offer);
    return answer == msg::Answer::Yes ? Pick::Backup : answer == msg::Answer::No ? Pick::File : Pick::Neither;
}

bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b)
{
    if (a.empty() || b.empty())
        return false;
    std::error_code ec;
    const auto ca = std::filesystem::weakly_canonical(a, ec);
    const auto cb = std::filesystem::weakly_canonical(b, ec);
    return (ca.empty() ? a.lexically_normal() : ca) == (cb.empty() ? b.lexically_normal() : cb);
}

} // namespace

bool CKd4Doc::OnNewDocument()
{
    theApp.m_danmenCount = 0;
    theApp.m_moridoSet = 0;
    theApp.m_reportPath.clear();
    theApp.m_curveMode = 2;
    theApp.m_outInput = 0;
    theApp.m_outInputHeld = false; // a remembered choice fills it at the first report
    g_Kihon.unitSI = 1;
    for (int i = 0; i < kMaxCurves; ++i)
        g_ElogP[i] = g_LogMv[i] = g_LogCv[i] = DefaultCurve();
    theApp.ResetInputRecords();
    ResetApplicationState();
    m_pathName.clear();
    m_offeredBackup.clear();
    m_onDisk = {};
    m_modified = false;
    return true;
}

bool CKd4Doc::OnOpenDocument(const std::filesystem::path& path)
{
    const files::FileContents file = archive::ReadSavedFile(path);
    if (file.error == files::ReadError::Canceled)
        return false; // the user gave up waiting for another program's save: nothing changes
    if (!file) {
        Warn("ファイルを開けません。\n" + path.string() + "\n" + files::ReadErrorText(file.error));
        return false;
    }
    auto staged = NewProjectRecords();
    int version = 0;
    const ProjectReadStatus status = ReadProjectFile(Bytes(file), *staged, version);
    std::optional<Backup> backup = ReadableBackup(path, file);
    const Pick pick = backup ? OfferBackup(path, status, backup->path)
                             : status == ProjectReadStatus::Ok ? Pick::File : Pick::Neither;
    if (pick == Pick::Neither) {
        if (!backup)
            Warn(ProjectReadMessage(status) + "\n" + path.string());
        return false;
    }
    if (pick == Pick::Backup) {
        staged = std::move(backup->records);
        version = backup->version;
    }
    std::error_code ec;
    if (staged->reportPath.empty() || !std::filesystem::exists(staged->reportPath, ec))
        staged->reportPath.clear();

    ResetApplicationState();
    ApplyProject(*staged);
    theApp.m_outInputHeld = true; // every format stores it
    // A project in shared-library mode takes the library's curves, and is told what changed there
    // since it was saved.
    theApp.LoadCurveLibrary(staged.get());
    if (version < 27 && m_innerWater) {
        auto scratch = std::make_unique<TateLoadData>(DefaultTateLoad());
        m_innerWater(g_Kihon, g_KeijyoTate, g_KeijyoYoko, *scratch);
    }
    // What the program knew when the file was saved; a file without that record (an older format,
    // another program's) has its displacements checked against a fresh calculation.
    const ProjectMemoryRead memory = ReadProjectMemory(*staged);
    const bool remembered = memory.remembered;
    if (!remembered)
        JudgeStoredDisplacements();
    m_pathName = path;
    m_onDisk = StateOf(path, &file.data);
    m_offeredBackup = backup ? backup->path : std::filesystem::path();
    m_modified = pick == Pick::Backup; // the file itself still holds what the killed save left
    if (version < 24 && g_TateOption.divisionMode == 2 && m_onConvertDivision)
        m_onConvertDivision();
    LearnMadeInputOfReadProject(remembered);
    if (version < 19 && g_TateOption.maxMinMode == 0)
        msg::Show(kDivisionPointExtremes, {}, msg::Buttons::Ok, msg::Icon::Information);
    if (!staged->readNotes.empty())
        msg::Show(path.string() + "\n\n" + staged->readNotes, {}, msg::Buttons::Ok, msg::Icon::Information);
    if (const std::string dropped = memory.DroppedText(); !dropped.empty())
        Warn(path.string() + "\n\n" + dropped);
    return true;
}

bool CKd4Doc::OnSaveDocument(const std::filesystem::path& path)
{
    auto records = CaptureProject();
    if (!SamePath(path, m_pathName))
        records->reportPath.clear();
    archive::Writer w;
    WriteProjectFile(w, *records);
    const std::string notKept = WriteProjectMemory(w, *records);
    const OnDisk onDisk = SamePath(path, m_pathName) ? ChangedOnDisk(path, m_onDisk) : OnDisk::Same;
    if (onDisk == OnDisk::NotWaited)
        return false; // given up by the user: the edits stay, unsaved
    if (onDisk == OnDisk::Changed) {
        // A link is followed: the question names the file that is written.
        const std::filesystem::path target = archive::SaveTarget(path);
        msg::Message question;
        question.text = "このファイルは、開いた後（または前回の保存の後）に、ほかのウィンドウまたはプログラムで変更されています。\n" +
                        target.string() + "\n（" + files::WrittenAtText(target) + " 更新）\n" +
                        (std::filesystem::is_symlink(path) ? "（" + path.string() + " はこのファイルへのシンボリックリンクです。上書き保存すると、このファイルに書き込みます。）\n"
                                        : std::string()) +
                        "\n上書き保存しますか？ 上書きすると、ほかで保存された内容は失われます。";
        question.buttons = msg::Buttons::YesNo;
        question.icon = msg::Icon::Warning;
        question.cautiousDefault = true; // Enter keeps what the other window saved
        const msg::Answer answer = msg::Show(question);
        if (answer != msg::Answer::Yes)
            return false;
    }
    int error = 0;
    std::filesystem::path place;
    bool incomplete = false;
    if (!w.SaveAtomically(path, &error, &place, &incomplete)) {
        if (error == ECANCELED)
            return false; // the user gave up waiting for another program's save
        Warn("ファイルを保存できません。\n" + path.string() + "\n" + archive::SaveFailureText(path, error, place, incomplete));
        return false;
    }
    const std::string written(w.Data().begin(), w.Data().end());
    m_onDisk = StateOf(path, &written);
    theApp.m_reportPath = records->reportPath;
    if (!m_offeredBackup.empty() && SamePath(path, m_pathName)) {
        std::error_code ec; // the file is whole again: the backup the user was offered is no way back now
        std::filesystem::remove(m_offeredBackup, ec);
    }
    m_offeredBackup.clear();
    m_pathName = path;
    m_modified = false;
    if (!notKept.empty())
        Warn(path.string() + "\n\n" + notKept);
    return true;
}
