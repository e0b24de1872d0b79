/*
 * Tests how finely each span is divided and where section forces are asked for, returning the
 * first failure with its grid cell. CheckDivisions relies on DivisionsOfInterval to turn an
 * interval into a count, and both keep oversized lengths from reaching an integer conversion.
 * ForcePointCount finds how many positions are in use, a number that fits the `count` of
 * CheckForcePoints.
 */
#include "main/dialogs/rules/TateOptionRules.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>

#include <algorithm>
#include "main/model/Tolerance.h"
#include "platform/text/ExchangeFormat.h"

namespace tateoption {

int DivisionsOfInterval(double lengthM, int intervalMm)
{
    // 10 m at 300 mm gives 33.3, cut to 33. A result that is not finite or reaches 1e9 becomes 0,
    // which CheckDivisions refuses as below 1.
    const double n = DivideSafe(lengthM * 1000.0, double(intervalMm));
    // Lengths beyond any real span saturate instead of overflowing the integer.
    return std::isfinite(n) && std::fabs(n) < 1e9 ? int(n) : 0;
}

namespace {

CheckFailure AtSpan(int span, int col, std::string message)
{
    CheckFailure f = FailAt(0, std::move(message));
    f.row = span;
    f.col = col;
    return f;
}

} // namespace

CheckResult CheckDivisions(const TateOptionData& o, const TateModelData& model)
{
    const int spans = std::clamp(model.spanCount, 0, kMaxSpans);
    char buf[512];
    for (int s = 0; s < spans; ++s) {
        // Both values are tested in every mode, the interval first, so the one the mode does not
        // use can also fail.
        for (const auto& [value, name, col] : {std::tuple{o.divisionInterval[s], "間隔", kIntervalCol},
                                               {o.divisionCount[s], "分割数", kCountCol}})
            if (!exchange::InIntRange(value))
                return AtSpan(s, col, std::to_string(s + 1) + " スパン目の " + name + "を " + exchange::IntRangeText() +
                                          " の範囲で設定してください。");
        // Mode 1 limits the count as entered, mode 2 the count that follows from the interval;
        // other modes have no limit beyond the integer range.
        if (o.divisionMode == 1) {
            if (o.divisionCount[s] < 1 || o.divisionCount[s] > kMaxDivisions) {
                std::snprintf(buf, sizeof buf, "%d スパン目の 分割数を 1～%d の範囲で設定してください。", s + 1,
                              kMaxDivisions);
                return AtSpan(s, kCountCol, buf);
            }
        } else if (o.divisionMode == 2) {
            // 10 m at 50 mm gives 200 divisions, above 149, and the message suggests 10000 / 20 =
            // 500 mm.
            const int n = DivisionsOfInterval(model.spanLength[s], o.divisionInterval[s]);
            if (n < 1 || n > kMaxDivisions) {
                const double mm = model.spanLength[s] * 1000.0;
                // Same guard as in DivisionsOfInterval: converting a double outside the range of
                // int is undefined.
                const int lengthMm = std::isfinite(mm) && std::fabs(mm) < 1e9 ? int(mm) : 0;
                std::snprintf(buf, sizeof buf,
                              "%d スパン目の 間隔指定を 分割数が 150 未満で収まるように設定してください。\n\n"
                              " 現在の分割数 (%d) \n\n 分割数を20にする場合の目安 %d",
                              s + 1, n, lengthMm / 20);
                return AtSpan(s, kIntervalCol, buf);
            }
        }
    }
    return std::nullopt;
}

int ForcePointCount(std::span<const double> points)
{
    int n = int(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        if (IsZeroTol(points[i])) {
            // A zero ends the list even if values follow: 2, 5, 0, 7 counts as 2.
            n = int(i);
            break;
        }
    return n == 0 ? 1 : n;
}

CheckResult CheckForcePoints(std::span<const double> points, int count, double spanLength)
{
    // Limits the count to the points present; ForcePointCount returns 1 even for an empty span.
    const int n = std::clamp(count, 0, int(points.size()));
    char buf[256];
    for (int i = 0; i < n; ++i) {
        if (!IsInRangeTol(0, points[i], spanLength)) {
            std::snprintf(buf, sizeof buf, "No %d の任意断面照査位置を範囲内で設定して下さい。", i + 1);
            return FailAtCell(0, 1, i, buf);
        }
        // Range is tested before duplicates, point by point. For 1, 3, 3 the message names No 2
        // and No 3, and the row is that of No 2.
        for (int j = 0; j < n; ++j)
            if (j != i && IsEqualTol(points[i], points[j])) {
                std::snprintf(buf, sizeof buf,
                              "No %d と No %d が同一照査位置を示しています。どちらか一方を別の位置で設定して下さい。", i + 1,
                              j + 1);
                return FailAtCell(0, 1, i, buf);
            }
    }
    return std::nullopt;
}

} // namespace tateoption
