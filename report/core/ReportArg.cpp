/*
 * Turns loosely typed report arguments into numbers and into the text of "name=value;" keys.
 * ToNumber and Text branch on the stored kind, handing texts to ParseNumber and numbers to
 * PlainNumber. The number formatters pass their result through DropNegativeZero last, since
 * rounding can itself produce a negative zero.
 */
#include "report/core/ReportArg.h"

#include "platform/text/NumberFormat.h"

#include <cmath>

ReportArg ReportArg::Empty()
{
    ReportArg a;
    a.m_kind = Kind::Empty;
    return a;
}

std::optional<double> ReportArg::ToNumber() const
{
    switch (m_kind) {
    case Kind::Absent:
    case Kind::Empty: return 0.0;
    case Kind::Number: return m_number;
    case Kind::Bool: return m_bool ? -1.0 : 0.0;
    case Kind::Text: return reportform::ParseNumber(m_text);
    case Kind::List: break;
    }
    return std::nullopt;
}

std::string ReportArg::Text() const
{
    switch (m_kind) {
    case Kind::Number: return reportform::PlainNumber(m_number);
    case Kind::Text: return m_text;
    case Kind::Bool: return m_bool ? "True" : "False";
    default: return {};
    }
}

namespace reportform {

std::string DropNegativeZero(std::string s)
{
    if (s.empty() || s[0] != '-')
        return s;
    // Without a digit from 1 to 9 the value is zero: "-0.00" becomes "0.00", while "-0.05" keeps
    // its sign.
    if (s.find_first_of("123456789") == std::string::npos)
        s.erase(0, 1);
    return s;
}

std::string PlainNumber(double v)
{
    // Infinity and NaN would otherwise print as words, not digits.
    if (!std::isfinite(v))
        return "0";
    return DropNegativeZero(text::FormatC("%.15G", v));
}

std::string TwoDecimals(double v)
{
    std::string s = text::FormatFixed(v, 2);
    // At most one zero goes, so 2 gives "2.0" and 1.25 stays "1.25".
    if (!s.empty() && s.back() == '0')
        s.pop_back();
    return DropNegativeZero(std::move(s));
}

std::string Integer(double v)
{
    return DropNegativeZero(text::FormatFixed(v, 0));
}

std::string TwoDecimals(const ReportArg& a)
{
    // A blank argument counts as 0 here and gives "0.0", whereas PlainKey drops its key.
    if (const auto v = a.ToNumber(); v && !a.IsList())
        return TwoDecimals(*v);
    return a.Text();
}

std::string Key(std::string_view name, std::string_view value)
{
    return std::string(name) + "=" + std::string(value) + ";";
}

std::string PlainKey(std::string_view name, const ReportArg& v)
{
    return v.IsBlank() ? std::string() : Key(name, v.Text());
}

std::string PlusSign(const ReportArg& v)
{
    return (v.IsText() && !v.Text().empty() && v.Text()[0] == '+') ? "+" : "";
}

std::optional<double> ParseNumber(std::string_view s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    std::size_t used = 0;
    const double v = text::ParseDouble(s, &used);
    // Trailing characters refuse the whole text, so "12 mm" gives no value rather than 12.
    if (used != s.size())
        return std::nullopt;
    return v;
}

} // namespace reportform
