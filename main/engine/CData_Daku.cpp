/*
 * Parses the joint table into parallel arrays in which one index is one row, and answers lookups
 * by a linear search over them. Load picks the file and reports a failure, while LoadFile does the
 * reading. Lookup trusts a row only when rowFilled is set, and only Clear resets that flag, so a
 * second load writes over the first.
 */
#include "main/engine/CData_Daku.h"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "main/model/ConditionRecords.h"
#include "main/model/ProgramFolder.h"
#include "platform/files/ReadFile.h"
#include "platform/messages/MessageService.h"
#include "platform/text/NumberFormat.h"

namespace {

// Reads "%d %lf %lf %lf" the way scanf does: fields convert in order until one fails; the fields
// that did not convert keep their values. Returns the number of converted fields.
int ParseRow(std::string_view line, int& d, double& kf, double& ks, double& km)
{
    std::size_t used = 0;
    const int value = text::ParseInt(line, &used);
    if (used == 0)
        return 0;
    d = value;
    line.remove_prefix(used);
    int converted = 1;
    // "100 5.0 x" converts two fields: d and kf are set, ks and km stay as they were, and the
    // result is 2.
    for (double* out : {&kf, &ks, &km}) {
        const double v = text::ParseDouble(line, &used);
        if (used == 0)
            break;
        *out = v;
        line.remove_prefix(used);
        ++converted;
    }
    return converted;
}

} // namespace

CData_Daku::CData_Daku() { Clear(); }

void CData_Daku::Clear()
{
    std::fill(std::begin(diameter), std::end(diameter), 0);
    std::fill(std::begin(springAxial), std::end(springAxial), 0.0);
    std::fill(std::begin(springShear), std::end(springShear), 0.0);
    std::fill(std::begin(springBending), std::end(springBending), 0.0);
    std::fill(std::begin(rowFilled), std::end(rowFilled), false);
}

const char* DakuTableFileName(bool unitSI) { return unitSI ? "DAKU_SI.DAT" : "DAKU_MK.DAT"; }

int CData_Daku::Load()
{
    const std::string path = MakeProgramFilePath(DakuTableFileName(g_Kihon.unitSI != 0));
    if (LoadFile(path))
        return 1;
    msg::Show("ダクタイルのメカニカル継手の設定ファイル読み込みに失敗しました。\n" + path, {}, msg::Buttons::Ok);
    return 0;
}

bool CData_Daku::LoadFile(const std::string& path)
{
    files::FileContents file = files::ReadRegularFile(path);
    if (!file)
        return false;
    std::istringstream in(std::move(file.data));
    std::string line;
    std::getline(in, line); // heading
    // The index counts lines, not parsed rows: a blank or unreadable line uses up one of the 18
    // places and leaves that row unchanged.
    for (int i = 0; i < kRows && std::getline(in, line); ++i) {
        if (ParseRow(line, diameter[i], springAxial[i], springShear[i], springBending[i]) > 0)
            rowFilled[i] = true;
    }
    return true;
}

bool CData_Daku::Lookup(int d, double* kf, double* ks, double* km) const
{
    for (int i = 0; i < kRows; ++i) {
        // Without the rowFilled test, a search for diameter 0 would match a cleared row and give
        // zero springs.
        if (rowFilled[i] && diameter[i] == d) {
            *kf = springAxial[i];
            *ks = springShear[i];
            *km = springBending[i];
            return true;
        }
    }
    return false;
}

int CData_Daku::FilledRowCount() const
{
    return static_cast<int>(std::count(std::begin(rowFilled), std::end(rowFilled), true));
}
