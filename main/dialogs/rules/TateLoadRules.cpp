/*
 * Checks the loads of one load list and maps tabs, spans and grid cells to the stored record.
 * CheckLoadList walks the spans and hands each load to CheckLoad, which returns the first failure
 * through At; FailedSpan later reads back the span that At stored. Positions are checked relative
 * to their span, and the offsets, which SpanOffsets can supply, alter only the numbers shown in
 * messages.
 */
#include "main/dialogs/rules/TateLoadRules.h"

#include <algorithm>

#include "main/dialogs/rules/TextRules.h"
#include "main/model/DomainCodes.h"
#include "main/model/Tolerance.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"

namespace tateload {

namespace {

// The failing span travels in subRow, which a load page has no other use for.
CheckFailure At(int tab, int span, int col, int load, std::string message)
{
    CheckFailure f = FailAtCell(kGridId, col, kFirstRow + load, std::move(message));
    f.tab = tab;
    f.subRow = span;
    return f;
}

// The load's type decides which entries of loadValue are read: 0, 1 or 2 for the value of a single
// load, 3 for its position or a distributed load's start, 4 for the end, 5 and 6 for the values
// there. Entries of other types are not looked at.
CheckResult CheckLoad(const TateLoadSpan& s, int j, int span, double l, double off, int tab)
{
    const int n = span + 1;
    const PositionRange range = SpanPositions(off, l);
    // A position is named as typed, with the range it takes.
    auto place = [&](int col, const char* what, double pos) {
        // For a span of 8 m at offset 10, a stored position of 9 is refused and shown as 19 with
        // the range 10 to 18.
        return At(tab, span, col, j,
                  OutOfRangeMessage(text::FormatC("%d スパン目の%s", n, what), pos + off, range.min, range.max, 3));
    };
    auto fail = [&](int col, const char* fmt) { return At(tab, span, col, j, text::FormatC(fmt, n)); };
    const double pos = s.loadValue[3][j];
    switch (s.loadType[j]) {
    case kAxial:
        if (!IsInRangeTol(0.0, pos, l))
            return place(2, "軸力の設定位置", pos);
        // Only zero is refused; a negative value passes, here and for the other types.
        if (IsZeroTol(s.loadValue[0][j]))
            return fail(6, "%d スパン目の軸力の値を設定してください。");
        break;
    case kVertical:
        if (!IsInRangeTol(0.0, pos, l))
            return place(2, "鉛直力の設定位置", pos);
        if (IsZeroTol(s.loadValue[1][j]))
            return fail(6, "%d スパン目の鉛直力の値を設定してください。");
        break;
    case kMoment:
        if (!IsInRangeTol(0.0, pos, l))
            return place(2, "モーメントの設定位置", pos);
        if (IsZeroTol(s.loadValue[2][j]))
            return fail(6, "%d スパン目のモーメントの値を設定してください。");
        break;
    case kTrapezoid:
        if (!IsInRangeTol(0.0, pos, l))
            return place(2, "分布荷重の開始位置", pos);
        if (!IsInRangeTol(0.0, s.loadValue[4][j], l))
            return place(3, "分布荷重の終了位置", s.loadValue[4][j]);
        if (pos >= s.loadValue[4][j])
            return fail(2, "%d スパン目の分布荷重の設置位置を \"開始位置 ＜ 終了位置\"を満たすように入力してください。");
        // One end may be zero, which gives a triangular load; both zero would be no load.
        if (IsZeroTol(s.loadValue[5][j]) && IsZeroTol(s.loadValue[6][j]))
            return fail(4, "%d スパン目の分布荷重の値で開始位置・終了位置ともにゼロを設定することは出来ません。");
        break;
    // An unset or unknown type has no values to check, but its name is still tested below.
    default:
        break;
    }
    if (textrule::ContainsComma(text::BufferText(s.loadName[j])))
        return At(tab, span, 7, j, text::FormatC("%d スパン目の 荷重名称で", n) + textrule::kCommaMessage);
    return std::nullopt;
}

} // namespace

TateLoadList& ListOfTab(TateLoadData& t, int tab)
{
    // A tab outside 0-5 is moved to the nearest one; tab 4 gives the second earthquake list.
    tab = std::clamp(tab, 0, kTabCount - 1);
    return tab < kLoadCases ? t.listN[tab] : t.listE[tab - kLoadCases];
}

const TateLoadList& ListOfTab(const TateLoadData& t, int tab)
{
    // The cast lets one mapping serve both overloads; nothing is written, and the result is const
    // again.
    return ListOfTab(const_cast<TateLoadData&>(t), tab);
}

void SpanOffsets(const TateModelData& model, int loadPosMode, double (&offsets)[kMaxSpans])
{
    double sum = 0.0;
    for (int s = 0; s < kMaxSpans; ++s) {
        // Stored before the span's own length is added: lengths 10, 8 and 5 give 0, 10 and 18.
        // Entries past the last span are filled too, with the total of 23.
        offsets[s] = loadPosMode == 0 ? sum : 0.0;
        if (s < ModelSpans(model))
            sum += model.spanLength[s];
    }
}

bool IsCaseOneAutomatic(const TateLoadData& stored, const KihonData& kihon)
{
    return stored.listN[0].span[0].loadAuto[0] == 1 && kihon.inputTateVal == 0;
}

CheckResult CheckLoadList(const TateLoadList& list, int spanCount, const double* spanLength, int tab,
                          const double* offsets)
{
    // `spanLength`, and `offsets` unless null, need an entry for each span visited here.
    for (int s = 0; s < Bounded(spanCount, kMaxSpans); ++s) {
        const int n = Bounded(list.loadCount[s], kMaxSpanLoads);
        for (int j = 0; j < n; ++j)
            if (auto f = CheckLoad(list.span[s], j, s, spanLength[s], offsets ? offsets[s] : 0.0, tab))
                return f;
    }
    return std::nullopt;
}

int FailedSpan(const CheckFailure& f) { return f.subRow; }

} // namespace tateload
