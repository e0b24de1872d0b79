#include "main/app/FrameRoutines.h"

#include <algorithm>
#include <cmath>

#include "main/model/CKd4App.h"
#include "main/model/DomainCodes.h"
#include "main/model/Tolerance.h"

const char* const kConvertDivisionNotice =
    "Version2.00 より、断面力算出時の間隔指定の計算手法を変更したため、\n"
    "旧Versionのデータは全て分割数指定に変更されます。\n\n"
    "間隔指定を指定する場合は、再度設定を行って保存してください。";

namespace {
constexpr int kMaxDivisions = 149;
}

void ConvertDivisionToCount()
{
    g_TateOption.divisionMode = 1;
    const int spans = ModelSpans(g_TateModel);
    for (int i = 0; i < kMaxSpans; ++i) {
        if (i >= spans) {
            g_TateOption.divisionInterval[i] = 0;
            g_TateOption.divisionCount[i] = 0;
            continue;
        }
        const double parts = DivideSafe(g_TateModel.spanLength[i], g_TateOption.divisionInterval[i] * 0.001);
        // A negative or absurd quotient from an old file must still give 1 to 149 divisions.
        const double bounded = std::isfinite(parts) ? std::clamp(parts, 0.0, kMaxDivisions - 1.0) : 0.0;
        g_TateOption.divisionCount[i] = static_cast<int>(bounded) + 1;
    }
}

std::string MakeReportFileName(const std::string& path)
{
    // Only a dot in the file name counts: "/a.b/project" has no extension.
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(0, dot) + ".out";
}
