#include "main/model/CKd4Doc.h"

#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "main/model/CKd4App.h"
#include "main/model/ProjectFile.h"
#include "main/model/ResultRecords.h"
#include "platform/archive/Archive.h"
#include "platform/files/ReadFile.h"
#include "platform/messages/MessageService.h"

namespace {

void Warn(const std::string& text) { msg::Show(text, {}, msg::Buttons::Ok, msg::Icon::Warning); }

// The state a project starts from, new or loaded: not calculated, nothing to review.
void ResetApplicationState()
{
    theApp.m_kihonState = 0;
    theApp.m_jibanState = 0;
    theApp.m_tateState = 0;
    theApp.m_jibanDetail = 1;
    theApp.ClearResults();
    theApp.ClearCommandFlags();
}

std::vector<std::uint8_t> Bytes(const files::FileContents& file)
{
    return std::vector<std::uint8_t>(file.data.begin(), file.data.end());
}

// A project that cannot be read whole may have the backup that a killed save left beside it: the
// user is told and may open that instead. Fills `staged` and returns true when the user took it;
// otherwise the message says why the file was not opened.
bool ReadFromBackup(const std::filesystem::path& path, ProjectReadStatus status, ProjectRecords& staged, int& version)
{
    const std::string why = ProjectReadMessage(status) + "\n" + path.string();
    for (const std::filesystem::path& backup : archive::SaveBackups(path)) {
        const files::FileContents file = files::ReadRegularFile(backup);
        auto candidate = NewProjectRecords();
        int candidateVersion = 0;
        if (!file || ReadProjectFile(Bytes(file), *candidate, candidateVersion) != ProjectReadStatus::Ok)
            continue;
        const msg::Answer answer =
            msg::Show(why + "\n\n保存の途中で中断されたときのバックアップがあります。\n" + backup.string() +
                          "\n\nバックアップの内容を開きますか？ (上書き保存すると、このファイルが元に戻ります。)",
                      {}, msg::Buttons::YesNo, msg::Icon::Question);
        if (answer != msg::Answer::Yes)
            return false;
        staged = *candidate;
        version = candidateVersion;
        return true;
    }
    Warn(why);
    return false;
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
    g_Kihon.unitSI = 1;
    for (int i = 0; i < kMaxCurves; ++i)
        g_ElogP[i] = g_LogMv[i] = g_LogCv[i] = DefaultCurve();
    theApp.ResetInputRecords();
    ResetApplicationState();
    m_pathName.clear();
    m_modified = false;
    return true;
}

bool CKd4Doc::OnOpenDocument(const std::filesystem::path& path)
{
    const files::FileContents file = files::ReadRegularFile(path);
    if (!file) {
        Warn("ファイルを開けません。\n" + path.string() + "\n" + files::ReadErrorText(file.error));
        return false;
    }
    auto staged = NewProjectRecords();
    int version = 0;
    const ProjectReadStatus status = ReadProjectFile(Bytes(file), *staged, version);
    if (status != ProjectReadStatus::Ok && !ReadFromBackup(path, status, *staged, version))
        return false;
    std::error_code ec;
    if (staged->reportPath.empty() || !std::filesystem::exists(staged->reportPath, ec))
        staged->reportPath.clear();

    ResetApplicationState();
    ApplyProject(*staged);
    theApp.LoadCurveLibrary(); // a project in shared-library mode takes the library's curves
    if (version < 27 && m_innerWater) {
        auto scratch = std::make_unique<TateLoadData>(DefaultTateLoad());
        m_innerWater(g_Kihon, g_KeijyoTate, g_KeijyoYoko, *scratch);
    }
    m_pathName = path;
    m_modified = status != ProjectReadStatus::Ok; // read from the backup: the file itself is still damaged
    if (version < 24 && g_TateOption.divisionMode == 2 && m_onConvertDivision)
        m_onConvertDivision();
    return true;
}

bool CKd4Doc::OnSaveDocument(const std::filesystem::path& path)
{
    auto records = CaptureProject();
    if (!SamePath(path, m_pathName))
        records->reportPath.clear();
    archive::Writer w;
    WriteProjectFile(w, *records);
    int error = 0;
    if (!w.SaveAtomically(path, &error)) {
        Warn("ファイルを保存できません。\n" + path.string() + "\n" + archive::SaveErrorText(error));
        return false;
    }
    theApp.m_reportPath = records->reportPath;
    m_pathName = path;
    m_modified = false;
    return true;
}
