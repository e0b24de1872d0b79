#pragma once
// Codes of the report writer's arguments, alignment words of the report document and builders of
// its inline markup. No state.
#include "report/core/ReportArg.h"

#include <string>
#include <string_view>

class clsConstZVOut {
public:
    static constexpr int ALIGN_H_LEFT = 0;
    static constexpr int ALIGN_H_CENTER = 1;
    static constexpr int ALIGN_H_RIGHT = 2;
    static constexpr int ALIGN_H_EQUALLY = 3;
    static constexpr int ALIGN_V_TOP = 0;
    static constexpr int ALIGN_V_CENTER = 1;
    static constexpr int ALIGN_V_BOTTOM = 2;
    static constexpr int ALIGN_V_EQUALLY = 3;
    static constexpr int POS_NON = 0;
    static constexpr int POS_NEXT = 1;
    static constexpr int CHART_TYPE_ALL_ROW = 0;
    static constexpr int CHART_TYPE_SEPA_ROW = 1;
    static constexpr int CHART_TYPE_ALL_CELL = 2;
    static constexpr int CHART_TYPE_SEPA_CELL = 3;
    static constexpr int CHART_TYPE_SEPA_CELL_EX = 4;
    static constexpr int BORDER_TYPE_ALL = 0;
    static constexpr int BORDER_TYPE_HOLI = 1;
    static constexpr int BORDER_TYPE_VERT = 2;
    static constexpr int BORDER_TYPE_NON = 3;
    static constexpr int BORDER_TYPE_SEPA = 4;
    static constexpr int PAGE_SEPA = 0;
    static constexpr int PAGE_ALL = 1;
    static constexpr int PAGE_GRP = 2;
    static constexpr int PAGE_ROW = 3;

    // "left", "center", "right", "equally" for 0..3 (blank reads as 0); "" for anything else.
    static std::string RetAlignH(const ReportArg& vVal);
    // "top", "center", "bottom", "equally" for 0..3; "" for anything else.
    static std::string RetAlignV(const ReportArg& vVal);

    static std::string Upp(std::string_view vStr, bool IsEqua = false);
    static std::string Low(std::string_view vStr, bool IsEqua = false);
    static std::string Frac(std::string_view vUStr, std::string_view vLStr);
    static std::string Sum(std::string_view vSStr, std::string_view vEStr, std::string_view vEqua);
    static std::string Sqrt(std::string_view vStr);
    static std::string Kakko(std::string_view vStr);
    static std::string CR();
    static std::string GrapInChart(std::string_view sFile);

    // The value as mantissa + "×10" + superscripted power of ten: 123.45 with iDeci 1 gives
    // "1.2×10@^{2}". A value that is no number comes back as its text.
    static std::string ExpoStr(const ReportArg& vVal, int iDeci = 0, int ieWidth = 0,
                               bool IsEqua = false, bool OnlyExpo = false, bool IsWideStr = false,
                               bool IsKakko = false);
};
