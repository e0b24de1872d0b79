/*
 * Keeps the superposition setting of a normal and an earthquake combination in step, and checks
 * the combinations in use. CheckConbine runs the same CheckState over both sets and returns the
 * first failure found.
 */
#include "main/dialogs/rules/ConbineRules.h"

#include <string_view>

#include "main/dialogs/rules/TextRules.h"
#include "platform/text/Cp932.h"

namespace conbine {

std::array<int, 6> PairModes(std::array<int, 6> modes, int row, int mode)
{
    if (row < 0 || row >= 6)
        return modes;
    // Rows 0-2 pair with rows 3-5: row 1 gives 4, and row 4 gives 1.
    const int pair = row < 3 ? row + 3 : row - 3;
    modes[row] = mode;
    // A pair set to kOrdinary is left alone unless this row becomes a superposition.
    if (mode == kSuperposition)
        modes[pair] = kSuperposition;
    else if (modes[pair] == kSuperposition)
        modes[pair] = kOff;
    return modes;
}

namespace {

CheckResult CheckState(const char (&names)[kLoadCases][kRecordNameSize],
                       const unsigned char (&include)[kLoadCases][kLoadCases], const std::int32_t (&modes)[kLoadCases],
                       const char* state)
{
    for (int c = 0; c < kLoadCases; ++c) {
        // A combination switched off may have no load case, or a comma in its name.
        if (modes[c] == kOff)
            continue;
        if (!include[c][0] && !include[c][1] && !include[c][2])
            return FailAt(0, std::string("組合せを検討する場合は、単体荷重ケースを１つ以上設定してください。[") + state + "]");
        if (auto f = textrule::CheckNoComma(text::BufferText(names[c])))
            return f;
    }
    return std::nullopt;
}

} // namespace

CheckResult CheckConbine(const TateLoadData& t)
{
    if (auto f = CheckState(t.nameN, t.includeN, t.caseModeN, "常時"))
        return f;
    return CheckState(t.nameE, t.includeE, t.caseModeE, "地震時");
}

} // namespace conbine
