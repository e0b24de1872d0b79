/*
 * Turns numbers into report texts of a given width and compares doubles within a small tolerance.
 * FormatFixed does the rounding and padding; FormatExact and FormatSignificant choose the number
 * of decimals and hand over to it. FollowingOperands works backwards: it parses the printed texts
 * again to find operands that lead a reader to the printed result. The full-width helpers build
 * their characters with AppendUtf8. Nothing here keeps state.
 */
#include "report/core/UnitKeta.h"

#include "platform/text/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace UnitKeta {
namespace {
constexpr double kTolerance = 1e-10;

// Writes one to three bytes, so cp must stay below 0x10000; U+FF1B becomes EF BC 9B.
void AppendUtf8(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
} // namespace

std::string FormatFixed(double value, int width, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    std::string s = text::FormatRounded(value, decimals);
    // Without a point the whole text counts as the part before it. A minus sign counts too:
    // (-12.5, 5, 1) has 3 characters there and gets 2 blanks.
    const std::size_t before = std::min(s.find('.'), s.size());
    if (width > 0 && before < static_cast<std::size_t>(width))
        s.insert(0, width - before, ' ');
    return s;
}

std::string FormatExact(double value, int width, int decimals, int maxDecimals)
{
    for (; decimals < maxDecimals; ++decimals) {
        const double shown = text::ParseDouble(text::FormatRounded(value, decimals));
        // The tolerance is relative above 1 and absolute below. maxDecimals itself is not tested:
        // 1.0487 from 3 to 4 fails at 1.049 and leaves the loop with 4.
        if (std::fabs(shown - value) <= 1e-12 * std::max(1.0, std::fabs(value)))
            break;
    }
    return FormatFixed(value, width, decimals);
}

Operand Operand::Exact(double value, int decimals, int maxDecimals)
{
    const std::string text = FormatExact(value, 1, decimals, maxDecimals);
    const std::size_t dot = text.find('.');
    return {value, dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1), 0};
}

std::vector<std::string> FollowingOperands(const std::vector<Operand>& operands, const std::string& result,
                                           const std::function<double(const std::vector<double>&)>& formula)
{
    const std::size_t at = result.find_first_not_of(' ');
    const std::string printed = at == std::string::npos ? std::string() : result.substr(at);
    const std::size_t dot = printed.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(printed.size() - dot - 1);
    const double target = text::ParseDouble(printed);
    // Half a unit of the last printed digit, 0.005 for "2.47", widened slightly so that a tie is
    // not lost to binary rounding.
    const double half = 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9);
    int most = 0;
    for (const Operand& o : operands)
        most = std::max(most, o.extra);
    auto texts = [&](int step) {
        std::vector<std::string> t;
        for (const Operand& o : operands)
            t.push_back(FormatExact(o.value, 1, o.decimals, o.decimals + std::min(step, o.extra)));
        return t;
    };
    // For 1.234 at 1 decimal with 2 extra, doubled to a printed 2.47: 1.2 gives 2.4, 1.23 gives
    // 2.46, still 0.01 off, and 1.234 gives 2.468, which is within 0.005.
    for (int step = 0; step <= most; ++step) {
        std::vector<std::string> t = texts(step);
        std::vector<double> values;
        for (const std::string& v : t)
            values.push_back(text::ParseDouble(v));
        if (std::fabs(formula(values) - target) <= half)
            return t;
    }
    return texts(0);
}

std::string FormatSignificant(double value, int width, int decimals, int figures)
{
    if (std::isfinite(value) && value != 0.0) {
        const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        // 0.178 has magnitude -1, so 3 figures need 3 - 1 + 1 = 3 decimals. 21724.83 gives -2 and
        // is raised to the caller's decimals, which must not exceed 15 or the clamp has no valid
        // range.
        decimals = std::clamp(figures - 1 - magnitude, decimals, 15);
    }
    return FormatFixed(value, width, decimals);
}

std::string FormatFixedWide(double value, int width, int decimals)
{
    return ToWideChars(FormatFixed(value, width, decimals));
}

std::string PadToWidth(std::string_view text, int width)
{
    const std::size_t len = CharCount(text);
    const std::size_t want = static_cast<std::size_t>(std::abs(width));
    if (width == 0 || len >= want)
        return std::string(text);
    const std::string pad(want - len, ' ');
    return width < 0 ? pad + std::string(text) : std::string(text) + pad;
}

double SafeDivide(double a, double b)
{
    return IsNearEqual(0, b) ? 0.0 : a / b;
}

bool IsNearEqual(double a, double b)
{
    const double d = a - b;
    // Both tests fail for NaN, so NaN equals nothing here.
    return -kTolerance < d && d < kTolerance;
}

bool IsInRange(double lo, double x, double hi)
{
    if (IsNearEqual(lo, x) || IsNearEqual(hi, x))
        return true;
    return x >= lo && x <= hi;
}

std::string CellText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Bytes of multi-byte characters are 0x80 or more and never match. Full-width forms from
        // U+FF01 follow the ASCII order from 0x21, so ";" becomes U+FF1B.
        if (ch == ';' || ch == '@' || ch == '{' || ch == '}')
            AppendUtf8(out, 0xFF01 + (static_cast<unsigned char>(ch) - 0x21));
        else
            out += ch;
    }
    return out;
}

std::string ToWideChars(std::string_view s)
{
    std::string out;
    out.reserve(s.size() * 3);
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ')
            AppendUtf8(out, 0x3000);
        else if (c > 0x20 && c < 0x7F)
            AppendUtf8(out, 0xFF01 + (c - 0x21));
        else
            out += ch;
    }
    return out;
}

std::size_t CharCount(std::string_view s)
{
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx; skipping them counts each character once, by its
    // first byte.
    for (const char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace UnitKeta
