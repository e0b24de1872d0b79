/*
 * Builds the inline markup and alignment words that go into report lines. The markup builders wrap
 * their arguments unchanged, so the result of one can be nested in another. ExpoStr does the real
 * work: it looks for the power of ten, rounds the mantissa, corrects a carry and passes the
 * exponent to Upp.
 */
#include "report/core/clsConstZVOut.h"

#include "platform/text/NumberFormat.h"
#include "report/core/UnitKeta.h"

#include <algorithm>
#include <cmath>

namespace {

std::string AlignWord(const ReportArg& v, const char* const (&words)[4])
{
    // A list counts as unreadable. A fraction such as 1.5 is refused rather than rounded, and the
    // range is checked before the cast to an index.
    const auto n = v.IsList() ? std::nullopt : v.ToNumber();
    if (!n || *n != std::floor(*n) || *n < 0 || *n > 3)
        return {};
    return words[static_cast<int>(*n)];
}

// A number text with one digit before the point, that digit 1 to 9.
bool IsNormalised(const std::string& s)
{
    return s.size() >= 2 && s[1] == '.' && s[0] >= '1' && s[0] <= '9';
}

} // namespace

std::string clsConstZVOut::RetAlignH(const ReportArg& vVal)
{
    static const char* const words[4] = {"left", "center", "right", "equally"};
    return AlignWord(vVal, words);
}

std::string clsConstZVOut::RetAlignV(const ReportArg& vVal)
{
    static const char* const words[4] = {"top", "center", "bottom", "equally"};
    return AlignWord(vVal, words);
}

std::string clsConstZVOut::Upp(std::string_view vStr, bool IsEqua)
{
    // IsEqua leaves out the leading "@": "^{2}" instead of "@^{2}". Low follows the same rule.
    return (IsEqua ? "" : "@") + std::string("^{") + std::string(vStr) + "}";
}

std::string clsConstZVOut::Low(std::string_view vStr, bool IsEqua)
{
    return (IsEqua ? "" : "@") + std::string("_{") + std::string(vStr) + "}";
}

std::string clsConstZVOut::Frac(std::string_view vUStr, std::string_view vLStr)
{
    return "@frac{" + std::string(vUStr) + "}{" + std::string(vLStr) + "}";
}

std::string clsConstZVOut::Sum(std::string_view vSStr, std::string_view vEStr, std::string_view vEqua)
{
    return "@sum{" + std::string(vSStr) + ";" + std::string(vEStr) + "}{" + std::string(vEqua) + "}";
}

std::string clsConstZVOut::Sqrt(std::string_view vStr)
{
    return "@sqrt{" + std::string(vStr) + "}";
}

std::string clsConstZVOut::Kakko(std::string_view vStr)
{
    return "@" + std::string(vStr);
}

std::string clsConstZVOut::CR()
{
    return "@n";
}

std::string clsConstZVOut::GrapInChart(std::string_view sFile)
{
    return "{@Grap=" + std::string(sFile) + ";}";
}

std::string clsConstZVOut::ExpoStr(const ReportArg& vVal, int iDeci, int ieWidth, bool IsEqua,
                                   bool OnlyExpo, bool IsWideStr, bool IsKakko)
{
    const std::string plain = vVal.Text();
    // Texts and plain numbers are read; an argument of another kind comes back as its own text.
    const auto read = vVal.IsText() ? reportform::ParseNumber(plain)
                                    : (vVal.kind() == ReportArg::Kind::Number ? vVal.ToNumber()
                                                                                : std::nullopt);
    if (!read || !std::isfinite(*read))
        return plain;
    if (OnlyExpo && plain.find_first_of("Ee") == std::string::npos)
        return plain;
    const double v = *read;
    iDeci = std::clamp(iDeci, 0, 21);
    ieWidth = std::max(ieWidth, 0);

    const bool small = std::fabs(v) < 1;
    // Scale by powers of ten until one non-zero digit stands before the point.
    int n = 0;
    // 123.45 stops at k = 2 with 1.2345, giving power 2; 0.05 stops at k = 2 with 5.0, giving
    // power -2. Zero skips the loop and keeps n = 0.
    for (int k = 0; k <= 1000 && v != 0; ++k) {
        const double scaled = small ? std::fabs(v) * std::pow(10.0, k) : std::fabs(v) / std::pow(10.0, k);
        if (!std::isfinite(scaled))
            break;
        if (IsNormalised(text::FormatFixed(scaled, 14))) {
            n = k;
            break;
        }
    }
    int power = small ? -n : n;
    const double scaled = small ? v * std::pow(10.0, n) : v / std::pow(10.0, n);
    std::string mantissa = reportform::DropNegativeZero(text::FormatFixed(scaled, iDeci));
    bool raised = false;
    // Rounding can carry into a second digit: 9.96 at 1 decimal prints 10.0, so the mantissa
    // becomes 1.0 and the power rises by one. raised records this, so that 0.996, which ends at
    // power 0, prints "0" and not "-0".
    if (std::fabs(reportform::ParseNumber(mantissa).value_or(0)) >= 10) {
        mantissa = text::FormatFixed(v < 0 ? -1.0 : 1.0, iDeci);
        ++power;
        raised = true;
    }
    // Zero keeps the sign of the small-value branch: "-0".
    std::string expo = (power == 0 && small && !raised) ? "-0" : text::FormatC("%d", power);
    // Padded while the exponent is still ASCII, where bytes equal characters; the blanks are then
    // widened along with the digits.
    if (static_cast<int>(expo.size()) <= ieWidth)
        expo.append(ieWidth - expo.size(), ' ');
    if (IsWideStr)
        expo = UnitKeta::ToWideChars(expo);
    std::string result = mantissa + "×10" + Upp(expo, IsEqua);
    if (IsKakko && v < 0)
        result = "(" + result + ")";
    return result;
}
