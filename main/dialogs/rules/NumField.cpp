/*
 * Converts between stored numbers and the text a field shows, and builds the wording around them.
 * A stored value goes through Shown and then Text on its way to the screen, while typed text
 * returns through Stored, which undoes the same power of ten. The functions keep no state.
 */
#include "main/dialogs/rules/NumField.h"

#include "main/model/Tolerance.h"
#include "platform/text/NumberFormat.h"

#include <cstdlib>
#include <cstring>

namespace {

// Zero or a negative n gives 1, so callers pass the magnitude of the power.
double Pow10(int n)
{
    double p = 1.0;
    for (int i = 0; i < n; ++i)
        p *= 10.0;
    return p;
}

std::string Trimmed(std::string_view s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    const auto e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

std::string CutLeadingBlanks(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b);
}

} // namespace

namespace numfield {

double Shown(double stored, int power)
{
    if (power == 0)
        return stored;
    // Multiplying for a negative power avoids dividing by an inexact fraction: with power -3, a
    // stored 0.012 shows as 12.
    return power > 0 ? stored / Pow10(power) : stored * Pow10(-power);
}

double Stored(std::string_view shownText, int power)
{
    std::string t = Trimmed(shownText);
    // Blank text is parsed without the suffix, because "e4" alone is no number. Otherwise "2.5"
    // with power 4 is read as "2.5e4", giving 25000.
    if (power == 0 || t.empty())
        return text::ParseDouble(t);
    // Reading the decimal text at its scaled exponent rounds once, to the nearest double.
    return text::ParseDouble(t + "e" + std::to_string(power));
}

std::string Text(const char* format, double shown)
{
    return CutLeadingBlanks(text::FormatC(format, shown));
}

std::string Text(const char* format, int shown)
{
    return CutLeadingBlanks(text::FormatC(format, shown));
}

std::string RangeHelp(std::string_view label, const char* format, double min, double max)
{
    return std::string(label) + text::FormatC(format, min) + "～" + text::FormatC(format, max) +
           "の範囲で入力してください。";
}

std::string RangeHelp(std::string_view label, const char* format, int min, int max)
{
    return std::string(label) + text::FormatC(format, min) + "～" + text::FormatC(format, max) +
           "の範囲で入力してください。";
}

std::string NameOf(const char* name, const char* label)
{
    // Only a null name falls back to the label; a blank one ends up as "数値".
    std::string n = Trimmed(name ? name : label ? label : "");
    return n.empty() ? std::string("数値") : n;
}

int Decimals(const char* format)
{
    // For "%7.3f" atoi reads "3f" and stops at the letter, giving 3.
    const char* dot = format ? std::strchr(format, '.') : nullptr;
    return dot ? std::atoi(dot + 1) : 0;
}

bool InRangeTol(double min, double value, double max) { return IsInRangeTol(min, value, max) != 0; }

} // namespace numfield
