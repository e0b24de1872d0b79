#include "main/model/CurveLibrary.h"

#include <algorithm>
#include <memory>
#include <map>
#include <system_error>

#include "main/model/CKd4App.h"
#include "main/model/ProgramFolder.h"
#include "main/model/Tolerance.h"
#include "main/model/ConsolidationCurves.h"
#include "platform/archive/Archive.h"
#include "platform/files/ReadFile.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"

namespace curvelib {

namespace {

// Backups of killed library saves offered in this run: not offered again at every read, and
// removed once the library is written again.
// backup -> the library file it was offered for
std::map<std::string, std::string>& Offered()
{
    static std::map<std::string, std::string> offered;
    return offered;
}

void ForgetOfferedBackups(const std::string& path)
{
    for (auto it = Offered().begin(); it != Offered().end();) {
        if (it->second == path) {
            std::error_code ec;
            std::filesystem::remove(it->first, ec);
            it = Offered().erase(it);
        } else {
            ++it;
        }
    }
}

struct Staged {
    CurveData table[kMaxCurves];
};

} // namespace

const char* FileName(int kind, bool unitSI)
{
    switch (kind) {
    case kElogP: return unitSI ? "elogp_In_SI.dat" : "elogp_In_TD.dat";
    case kLogMv: return unitSI ? "logMvlogP_In_SI.dat" : "logMvlogP_In_TD.dat";
    case kLogCv: return unitSI ? "logCvlogP_In_SI.dat" : "logCvlogP_In_TD.dat";
    default: return "";
    }
}

CurveData (&Table(int kind))[kMaxCurves]
{
    switch (kind) {
    case kLogMv: return g_LogMv;
    case kLogCv: return g_LogCv;
    default: return g_ElogP;
    }
}

int PointCount(const CurveData& c)
{
    int m = 0;
    while (m < kMaxCurvePoints && !(IsZeroTol(c.curveP[m]) && IsZeroTol(c.curveValue[m])))
        ++m;
    return m;
}

int CurveCount(const CurveData (&table)[kMaxCurves])
{
    int n = 0;
    while (n < kMaxCurves && table[n].curveId > 0)
        ++n;
    return n;
}

std::string Format(const CurveData (&table)[kMaxCurves], int count)
{
    const int n = std::clamp(count, 0, kMaxCurves);
    // Text-mode line ends of the files' home platform.
    const char* eol = "\r\n";
    std::string out = text::FormatC("%2d", n) + eol;
    for (int i = 0; i < n; ++i) {
        const CurveData& c = table[i];
        const int m = PointCount(c);
        const std::string_view name = text::BufferText(c.curveName);
        // The reader keeps 49 bytes of the 50-byte field: write no more, so a cycle is exact.
        const std::string cut(name.substr(0, text::CutLength(name, kCurveNameSize - 1)));
        out += text::FormatC("%2d", m) + eol;
        out += text::FormatC("%2d %1d %-50s", int(c.curveId), int(c.interp), cut.c_str()) + eol;
        for (int j = 0; j < m; ++j)
            out += text::FormatC("%21.6lf %15.6lf", c.curveP[j], c.curveValue[j]) + eol;
    }
    return out;
}

bool WriteFile(const CurveData (&table)[kMaxCurves], int count, const std::string& path, std::string* error)
{
    archive::Writer w;
    const std::string bytes = Format(table, count);
    w.Bytes(bytes.data(), bytes.size());
    int err = 0;
    std::filesystem::path place;
    if (w.SaveAtomically(path, &err, &place)) {
        ForgetOfferedBackups(path);
        return true;
    }
    if (error)
        *error = archive::SaveFailureText(path, err, place);
    return false;
}

bool Load(CurveData (&table)[kMaxCurves], const std::string& path)
{
    const files::FileContents current = archive::ReadSavedFile(path); // after a save under way
    const std::vector<std::filesystem::path> backups = archive::SaveBackups(path);
    for (const std::filesystem::path& backup : backups) {
        if (Offered().count(backup.string()))
            continue;
        const files::FileContents kept = files::ReadRegularFile(backup);
        std::error_code ec;
        if (kept && current && kept.data == current.data) {
            std::filesystem::remove(backup, ec); // killed before the file was touched
            continue;
        }
        auto scratch = std::make_unique<Staged>();
        if (!kept || ReadLogPCurveFile(scratch->table, backup.string()) != LibraryRead::Ok)
            continue;
        // One answer settles the file: the older backups (of saves killed before) are not offered
        // after it, and go with the newest when the file is written again.
        for (const std::filesystem::path& b : backups)
            Offered()[b.string()] = path;
        msg::Message offer;
        offer.text = "線図データファイル（共通データ）の保存は途中で中断されています。ファイルの内容が保存前と保存後で"
                     "混ざっているか、途中で終わっているおそれがあります。\n" +
                     path + "\n（" + files::WrittenAtText(path) + " 更新）\n\n保存の途中で中断されたときのバックアップがあります。\n" +
                     backup.string() + "\n（" + files::WrittenAtText(backup) +
                     " 更新、中断された保存の前の内容）\n\nバックアップの内容に戻しますか？\n"
                     "はい: ファイルをバックアップの内容に戻します。\n"
                     "いいえ: ファイルをそのまま使います。バックアップは、次にこのファイルを保存したときに削除されます。";
        offer.buttons = msg::Buttons::YesNo;
        offer.icon = msg::Icon::Warning;
        offer.cautiousDefault = true; // Enter keeps the file: the killed save may have finished it
        if (msg::Show(offer) != msg::Answer::Yes)
            break;
        archive::Writer w;
        w.Bytes(kept.data.data(), kept.data.size());
        int err = 0;
        std::filesystem::path place;
        if (!w.SaveAtomically(path, &err, &place)) {
            msg::Show("線図データファイルをバックアップの内容に戻せません。\n" + path + "\n" +
                          archive::SaveFailureText(path, err, place),
                      {}, msg::Buttons::Ok, msg::Icon::Warning);
            break;
        }
        ForgetOfferedBackups(path);
        break;
    }

    auto staged = std::make_unique<Staged>();
    const LibraryRead read = ReadLogPCurveFile(staged->table, path);
    if (read == LibraryRead::Ok || read == LibraryRead::Missing) {
        std::copy(staged->table, staged->table + kMaxCurves, table);
        return true;
    }
    const char* why = read == LibraryRead::Cut       ? "線図データファイル（共通データ）が途中で終わっています。"
                      : read == LibraryRead::Damaged ? "線図データファイル（共通データ）の内容が壊れています。"
                                                     : "線図データファイル（共通データ）を読み込めません。";
    msg::Show(std::string(why) + "\n" + path + "\n\nこのファイルの線図は使いません。計算は行えません。",
              {}, msg::Buttons::Ok, msg::Icon::Warning);
    return false;
}

} // namespace curvelib

namespace {

bool WriteKind(int kind, int count, std::string* error)
{
    if (theApp.m_curveMode == 2)
        return true;
    const std::string path = MakeProgramFilePath(curvelib::FileName(kind, g_Kihon.unitSI == 1));
    return curvelib::WriteFile(curvelib::Table(kind), count, path, error);
}

} // namespace

bool WriteElogPFile(int count, std::string* error) { return WriteKind(curvelib::kElogP, count, error); }
bool WriteLogMvFile(int count, std::string* error) { return WriteKind(curvelib::kLogMv, count, error); }
bool WriteLogCvFile(int count, std::string* error) { return WriteKind(curvelib::kLogCv, count, error); }
