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

// The edits no write has taken, by table: the file each was for and the whole table as it was
// then. A table that holds anything else since no longer holds the edit.
struct UnwrittenEdit {
    std::string path, table;
};
std::map<const CurveData*, UnwrittenEdit>& UnwrittenEdits()
{
    static std::map<const CurveData*, UnwrittenEdit> edits;
    return edits;
}

std::string WholeTable(const CurveData (&table)[kMaxCurves])
{
    return Format(table, kMaxCurves);
}

// The curves of each library file as this program last read or wrote them: a write compares the
// file with them to keep what another program wrote since, and a read to tell what changed.
std::map<std::string, std::vector<CurveData>>& Seen()
{
    static std::map<std::string, std::vector<CurveData>> seen;
    return seen;
}

// The bytes of each library file as this program last read or wrote them (none: missing), so a
// change by another program shows however quickly it follows.
struct Stamp {
    bool exists = false;
    std::string bytes;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const std::string& path)
{
    files::FileContents now = files::ReadRegularFile(path);
    return now ? Stamp{true, std::move(now.data)} : Stamp{};
}

std::map<std::string, Stamp>& Stamps()
{
    static std::map<std::string, Stamp> stamps;
    return stamps;
}

std::vector<CurveData> Leading(const CurveData (&table)[kMaxCurves], int count)
{
    return std::vector<CurveData>(table, table + std::clamp(count, 0, kMaxCurves));
}

// The text of a curve as its file holds it ("" for none): what tells two curves apart.
std::string TextOf(const std::vector<CurveData>& curves, std::size_t i)
{
    if (i >= curves.size())
        return {};
    CurveData one[kMaxCurves];
    one[0] = curves[i];
    return Format(one, 1);
}

bool SameCurves(const std::vector<CurveData>& a, const std::vector<CurveData>& b)
{
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (TextOf(a, i) != TextOf(b, i))
            return false;
    return true;
}

// "番号 <id> <name>" of a curve, for the user.
std::string Label(const CurveData& c)
{
    return "番号 " + std::to_string(c.curveId) + " " + text::ToUtf8Lossy(text::BufferText(c.curveName));
}

// Ours and theirs, both changed from base, curve by curve: a curve only one side changed takes
// that side's; one both changed alike is kept; one both changed otherwise clashes.
struct Merged {
    std::vector<CurveData> curves;
    std::vector<std::string> taken, clashes; // labels of their changes kept, and of clashing curves
};

Merged Merge(const std::vector<CurveData>& base, const std::vector<CurveData>& ours, const std::vector<CurveData>& theirs)
{
    Merged m;
    const std::size_t n = std::max({base.size(), ours.size(), theirs.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const std::string b = TextOf(base, i), o = TextOf(ours, i), t = TextOf(theirs, i);
        const std::vector<CurveData>* from = &ours;
        if (o == b && t != b) {
            from = &theirs;
            m.taken.push_back(t.empty() ? Label(base[i]) + "（削除）" : Label(theirs[i]));
        } else if (o != b && t != b && t != o) {
            m.clashes.push_back(Label(i < ours.size() ? ours[i] : base[i]));
        }
        if (i < from->size())
            m.curves.push_back((*from)[i]);
    }
    m.curves.resize(std::min<std::size_t>(m.curves.size(), kMaxCurves));
    return m;
}

std::string Lines(const std::vector<std::string>& labels)
{
    std::string out;
    for (const std::string& l : labels)
        out += "  " + l + "\n";
    return out;
}

// The ids of the curves of the table's kind that the project's clay layers use.
std::vector<int> UsedIds(const CurveData (&table)[kMaxCurves])
{
    const std::int32_t* ids = &table == &g_LogMv ? g_Soil.logMvNo : &table == &g_LogCv ? g_Soil.logCvNo : g_Soil.elogpNo;
    std::vector<int> used;
    for (int i = 0; i < std::clamp(g_Soil.layerCount, 0, kMaxSoilLayers); ++i)
        if (g_Soil.soilKind[i] == 2 && ids[i] > 0 && std::find(used.begin(), used.end(), ids[i]) == used.end())
            used.push_back(ids[i]);
    return used;
}

// What another program changed of a curve, said in words: its name, its interpolation, its points
// (the first few that differ, with their values before and after).
std::string ChangeText(const CurveData& was, const CurveData& now)
{
    std::vector<std::string> parts;
    if (text::BufferText(was.curveName) != text::BufferText(now.curveName))
        parts.push_back("名称 → " + text::ToUtf8Lossy(text::BufferText(now.curveName)));
    const auto interp = [](const CurveData& c) { return c.interp == 2 ? "スプライン" : "直線"; };
    if ((was.interp == 2) != (now.interp == 2))
        parts.push_back(std::string("補間 ") + interp(was) + " → " + interp(now));
    const int m = PointCount(was), n = PointCount(now);
    if (m != n)
        parts.push_back(text::FormatC("点の数 %d → %d", m, n));
    // As the file holds a point: what tells two apart.
    const auto point = [](const CurveData& c, int j) { return text::FormatC("(%g, %g)", c.curveP[j], c.curveValue[j]); };
    constexpr int kShown = 3;
    int differing = 0;
    for (int j = 0; j < std::min(m, n); ++j) {
        if (text::FormatC("%.6f %.6f", was.curveP[j], was.curveValue[j]) ==
            text::FormatC("%.6f %.6f", now.curveP[j], now.curveValue[j]))
            continue;
        if (++differing <= kShown)
            parts.push_back(text::FormatC("点 %d ", j + 1) + point(was, j) + " → " + point(now, j));
    }
    if (differing > kShown)
        parts.push_back(text::FormatC("ほか %d 点", differing - kShown));
    std::string out = Label(was) + "：";
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? "、" : "") + parts[i];
    return out;
}

// The curves of a number (one, or none; more where a file holds a number twice).
std::vector<CurveData> WithId(const std::vector<CurveData>& curves, int id)
{
    std::vector<CurveData> one;
    for (const CurveData& c : curves)
        if (c.curveId == id)
            one.push_back(c);
    return one;
}

// The library changed since this program last read or wrote it (or since the project was saved):
// the curves the project uses that changed are named, since its results change with them.
void TellChanges(const CurveData (&table)[kMaxCurves], const std::string& path, const std::vector<CurveData>& before,
                 const std::vector<CurveData>& after, bool sinceSaved)
{
    std::vector<std::string> changed;
    for (const int id : UsedIds(table)) {
        const std::vector<CurveData> was = WithId(before, id), now = WithId(after, id);
        if (SameCurves(was, now) || was.empty())
            continue;
        changed.push_back(now.empty() ? Label(was.front()) + "（削除されました）" : ChangeText(was.front(), now.front()));
    }
    if (changed.empty())
        return;
    msg::Show(std::string(sinceSaved ? "線図データファイル（共通データ）が、このプロジェクトの保存の後に変更されています。\n"
                                     : "線図データファイル（共通データ）が、ほかのプログラムで変更されています。\n") +
                  path + "\n（" +
                  files::WrittenAtText(path) + " 更新）\n\nこのプロジェクトの地層データが使う線図:\n" + Lines(changed) +
                  "\nこれからの計算には、変更後の線図を使います。",
              {}, msg::Buttons::Ok, msg::Icon::Warning);
}

// Why nothing may be written under `lock` (the wait given up, a lock file that cannot be opened,
// a file that cannot be locked): for the user; empty when the lock is held.
std::string LockRefusal(const archive::UpdateLock& lock)
{
    if (lock.GivenUp())
        return files::ReadErrorText(files::ReadError::Canceled);
    if (lock.Refused())
        return "ほかのプログラムの書き込みと重ならないようにするためのロックファイルを開けません（" +
               archive::SaveErrorText(lock.Refused()) + "）。\n" + lock.LockFile().string() +
               "\nロックファイルを作ったユーザーか管理者に、このファイルを削除してもらってください。";
    if (lock.Unlockable())
        return "ほかのプログラムの書き込みと重ならないようにするためのロックを取れません（" +
               archive::SaveErrorText(lock.Unlockable()) + "）。\n" + lock.File().string() +
               "\nロックファイルを作れないため（" + archive::SaveErrorText(lock.LockFileError()) + "）、"
               "ファイルそのものをロックしようとしました。書き込みませんでした。";
    return {};
}

bool SameContents(const files::FileContents& a, const files::FileContents& b)
{
    return bool(a) == bool(b) && (a ? a.data == b.data : a.error == b.error);
}

// What differs between the curves of two library texts, curve by curve (by number), in words; for a
// text that does not read whole, that.
std::vector<std::string> Differences(const std::string& before, const files::FileContents& after)
{
    auto a = std::make_unique<Staged>(), b = std::make_unique<Staged>();
    if (ParseLogPCurveText(a->table, before) != LibraryRead::Ok)
        return {"（バックアップの線図を読み取れません）"};
    if (!after || ParseLogPCurveText(b->table, after.data) != LibraryRead::Ok)
        return {"（今のファイルは、途中で終わっているか壊れていて、線図を読み取れません）"};
    const std::vector<CurveData> was = Leading(a->table, CurveCount(a->table)), now = Leading(b->table, CurveCount(b->table));
    std::vector<int> ids;
    for (const auto* curves : {&was, &now})
        for (const CurveData& c : *curves)
            if (std::find(ids.begin(), ids.end(), c.curveId) == ids.end())
                ids.push_back(c.curveId);
    std::vector<std::string> out;
    for (const int id : ids) {
        const std::vector<CurveData> w = WithId(was, id), n = WithId(now, id);
        if (SameCurves(w, n))
            continue;
        out.push_back(w.empty()   ? Label(n.front()) + "（追加）"
                      : n.empty() ? Label(w.front()) + "（削除）"
                                  : ChangeText(w.front(), n.front()));
    }
    if (out.empty())
        out.push_back("（線図の違いはありません）");
    return out;
}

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

bool WriteFile(CurveData (&table)[kMaxCurves], int count, const std::string& path, std::string* error,
               std::string* note)
{
    // Until written, the table's edit is not the file's.
    UnwrittenEdits()[table] = {path, WholeTable(table)};
    // What another program writes meanwhile waits: read, merged and written over, it would be lost.
    const archive::UpdateLock lock(path);
    if (const std::string refused = LockRefusal(lock); !refused.empty()) {
        if (error)
            *error = refused;
        return false;
    }
    std::vector<CurveData> curves = Leading(table, count);
    if (const auto seen = Seen().find(path); seen != Seen().end()) {
        const files::FileContents disk = archive::ReadSavedFile(path);
        if (disk.error == files::ReadError::Canceled) {
            if (error)
                *error = files::ReadErrorText(disk.error);
            return false;
        }
        // A file that does not read whole is written over: that mends it.
        auto read = std::make_unique<Staged>();
        if (disk && ParseLogPCurveText(read->table, disk.data) == LibraryRead::Ok) {
            const std::vector<CurveData> theirs = Leading(read->table, CurveCount(read->table));
            if (!SameCurves(theirs, seen->second)) {
                Merged merged = Merge(seen->second, curves, theirs);
                if (!merged.clashes.empty()) {
                    std::copy(read->table, read->table + kMaxCurves, table);
                    UnwrittenEdits().erase(table);
                    seen->second = theirs;
                    if (error)
                        *error = "ほかのプログラムが、このプログラムで読み込んだ後に、同じ線図を変更して保存しています（" +
                                 files::WrittenAtText(path) + " 更新）。\n" + Lines(merged.clashes) +
                                 "ほかのプログラムの変更を消さないよう、この変更は書き込みませんでした。\n"
                                 "線図はファイルの内容（ほかのプログラムが保存した内容）に戻しました。必要なら、もう一度変更してください。";
                    return false;
                }
                curves = std::move(merged.curves);
                if (note && !merged.taken.empty())
                    *note = "ほかのプログラムが、このプログラムで読み込んだ後に、この線図データファイルを変更して保存していました。\n" +
                            path + "\n" + Lines(merged.taken) + "その変更も残して書き込みました。";
            }
        }
    }
    auto written = std::make_unique<Staged>();
    std::copy(curves.begin(), curves.end(), written->table);
    archive::Writer w;
    const std::string bytes = Format(written->table, static_cast<int>(curves.size()));
    w.Bytes(bytes.data(), bytes.size());
    int err = 0;
    std::filesystem::path place;
    bool incomplete = false;
    if (w.SaveAtomically(path, &err, &place, &incomplete)) {
        ForgetOfferedBackups(path);
        Seen()[path] = curves;
        Stamps()[path] = Stamp{true, bytes};
        std::copy(written->table, written->table + kMaxCurves, table);
        UnwrittenEdits().erase(table);
        return true;
    }
    if (error)
        *error = archive::SaveFailureText(path, err, place, incomplete);
    return false;
}

bool Unwritten(const CurveData (&table)[kMaxCurves])
{
    const auto edit = UnwrittenEdits().find(table);
    return edit != UnwrittenEdits().end() && edit->second.table == WholeTable(table);
}

bool ChangedSinceSeen(const std::string& path)
{
    const auto stamp = Stamps().find(path);
    return stamp != Stamps().end() && !(stamp->second == StampOf(path));
}

bool Load(CurveData (&table)[kMaxCurves], const std::string& path, const CurveData (*asSaved)[kMaxCurves])
{
    files::FileContents current = archive::ReadSavedFile(path); // after a save under way
    if (current.error == files::ReadError::Canceled)
        return false; // the user gave up waiting: the table stays as it was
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
        // The file the question is about: another program may write it while the question is open
        // (or answer its own), and a restore over that would undo its change unsaid.
        files::FileContents asked = current;
        while (msg::Show(offer) == msg::Answer::Yes) {
            const archive::UpdateLock lock(path);
            if (const std::string refused = LockRefusal(lock); !refused.empty()) {
                if (!lock.GivenUp())
                    msg::Show("線図データファイルをバックアップの内容に戻せません。\n" + path + "\n" + refused, {},
                              msg::Buttons::Ok, msg::Icon::Warning);
                break;
            }
            files::FileContents now = archive::ReadSavedFile(path);
            if (now.error == files::ReadError::Canceled)
                break;
            if (now && now.data == kept.data) { // put back already
                ForgetOfferedBackups(path);
                current = std::move(now);
                break;
            }
            if (!SameContents(now, asked)) {
                offer.text = "線図データファイル（共通データ）が、この質問の後にほかのプログラムで変更されています。\n" + path +
                             "\n（" + files::WrittenAtText(path) +
                             " 更新）\n\nバックアップとの違い（バックアップ → 今のファイル）:\n" +
                             Lines(Differences(kept.data, now)) +
                             "\nバックアップの内容に戻すと、この変更は失われます。\nバックアップの内容に戻しますか？\n"
                             "はい: ファイルをバックアップの内容に戻します。\n"
                             "いいえ: ファイルをそのまま使います。バックアップは、次にこのファイルを保存したときに削除されます。";
                current = now;
                asked = std::move(now);
                continue; // (asked again with the lock let go: the other program may go on)
            }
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
            current = kept;
            break;
        }
        break;
    }

    // What was read after the wait, not another read that a save may have begun to write over.
    auto staged = std::make_unique<Staged>();
    const LibraryRead read = current ? ParseLogPCurveText(staged->table, current.data)
                             : current.error == files::ReadError::Missing || current.error == files::ReadError::NotRegular
                                 ? LibraryRead::Missing
                                 : LibraryRead::Unreadable;
    if (read == LibraryRead::Ok || read == LibraryRead::Missing) {
        std::vector<CurveData> curves = Leading(staged->table, CurveCount(staged->table));
        if (asSaved) {
            if (const std::vector<CurveData> saved = Leading(*asSaved, CurveCount(*asSaved)); !SameCurves(saved, curves))
                TellChanges(table, path, saved, curves, true);
        } else if (const auto seen = Seen().find(path); seen != Seen().end() && !SameCurves(seen->second, curves)) {
            TellChanges(table, path, seen->second, curves, false);
        }
        Seen()[path] = std::move(curves);
        Stamps()[path] = current ? Stamp{true, current.data} : Stamp{};
        const bool dropped = Unwritten(table);
        std::copy(staged->table, staged->table + kMaxCurves, table);
        if (const auto edit = UnwrittenEdits().find(table); edit != UnwrittenEdits().end()) {
            if (dropped)
                msg::Show("書き込めなかった線図の変更を捨てて、線図データファイルの内容を読み込みました。\n" +
                              edit->second.path + "\n必要なら、もう一度変更してください。",
                          {}, msg::Buttons::Ok, msg::Icon::Warning);
            UnwrittenEdits().erase(edit);
        }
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

bool WriteKind(int kind, int count, std::string* error, std::string* note)
{
    if (theApp.m_curveMode == 2)
        return true;
    const std::string path = MakeProgramFilePath(curvelib::FileName(kind, g_Kihon.unitSI == 1));
    return curvelib::WriteFile(curvelib::Table(kind), count, path, error, note);
}

} // namespace

bool WriteElogPFile(int count, std::string* error, std::string* note) { return WriteKind(curvelib::kElogP, count, error, note); }
bool WriteLogMvFile(int count, std::string* error, std::string* note) { return WriteKind(curvelib::kLogMv, count, error, note); }
bool WriteLogCvFile(int count, std::string* error, std::string* note) { return WriteKind(curvelib::kLogCv, count, error, note); }
