/*
 * Formats and parses numbers in C's notation, with '.' as the decimal point whatever the locale. A
 * finite double is first turned into its shortest decimal digits, and rounding is done on those
 * digits, half away from zero: 2.675 to two decimals gives 2.68, where printf gives 2.67 from the
 * binary value. FormatC walks the format and takes the arguments in order, building floating-point
 * text here and leaving the other conversions to snprintf. The rounding functions that return a
 * double write such text and read it back through ParseDouble.
 */
#include "platform/text/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <locale.h>

namespace text {
namespace {

// One parsed conversion. Its text is a view into the caller's format string and must not outlive
// it.
struct Spec {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = 0;
    int precision = -1; // -1: not given
    char conv = 0;
    std::string_view text; // the whole conversion, for the ones handed to snprintf
};

// A decimal value digits[0].digits[1..] x 10^exp; digits never empty.
struct Decimal {
    // 1500 is digits "15" with exp 3, and 0.0123 is "123" with exp -2.
    std::string digits;
    int exp = 0;
};

// Shortest decimal that reads back as a (a >= 0, finite).
Decimal ShortestDecimal(double a)
{
    // 1500 is written as "1.5e+03"; the loops below drop the point and read the exponent by hand.
    // Zero comes as "0e+00", which gives digits "0" and exp 0.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    Decimal d;
    const char* p = buf;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.')
            d.digits += *p;
    const bool negative = p + 1 < r.ptr && p[1] == '-';
    for (p += 2; p < r.ptr; ++p) // to_chars writes a sign after the 'e' and no terminating zero
        d.exp = d.exp * 10 + (*p - '0');
    d.exp = negative ? -d.exp : d.exp;
    return d;
}

// Keeps n significant digits, rounding half away from zero on the decimal digits. n may be 0 or
// negative (everything cut: the result is 0 or one unit of the first cut place).
void RoundToDigits(Decimal& d, int n)
{
    // Nothing to cut; DigitAt supplies the zeros that are not stored.
    if (n >= static_cast<int>(d.digits.size()))
        return;
    // With n below 0 the first cut place is a zero ahead of the stored digits, so it never rounds
    // up.
    const bool up = n >= 0 && d.digits[static_cast<std::size_t>(n)] >= '5';
    if (n <= 0) {
        // 0.6 to no decimals has n = 0: its 6 rounds up to "1" and exp goes from -1 to 0, which is
        // 1. 0.4 becomes "0".
        d.exp = up ? d.exp + 1 : d.exp;
        d.digits = up ? "1" : "0";
        return;
    }
    d.digits.resize(static_cast<std::size_t>(n));
    if (!up)
        return;
    // Carries the one leftwards through the nines and stops at the first digit that can take it.
    for (auto i = d.digits.size(); i-- > 0;) {
        if (d.digits[i] != '9') {
            ++d.digits[i];
            return;
        }
        d.digits[i] = '0';
    }
    // All kept digits were nines: 9.96 to two digits goes from "99" to "00", then "10" with exp 1,
    // so the count of digits stays the same.
    d.digits.insert(d.digits.begin(), '1');
    d.digits.pop_back();
    ++d.exp;
}

char DigitAt(const Decimal& d, int power) // digit of 10^power
{
    const int i = d.exp - power;
    return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)]
                                                            : '0';
}

std::string FixedBody(Decimal d, int prec, bool point)
{
    if (d.digits == "0")
        d.exp = 0;
    // The digits to keep are the exp + 1 before the point and prec after it: 12.345 with prec 2
    // keeps 4 and gives 12.35.
    RoundToDigits(d, d.exp + 1 + prec);
    std::string s;
    // Starts at the units at least, so a value below 1 gets its leading 0; exp is read after the
    // rounding, which may have raised it.
    for (int p = std::max(d.exp, 0); p >= 0; --p)
        s += DigitAt(d, p);
    if (prec > 0 || point)
        s += '.';
    for (int p = -1; p >= -prec; --p)
        s += DigitAt(d, p);
    return s;
}

std::string ExpBody(Decimal d, int prec, bool point, char e)
{
    RoundToDigits(d, prec + 1);
    if (d.digits == "0")
        d.exp = 0;
    // The shortest form may hold fewer digits than asked for; %e shows the missing ones as zeros.
    d.digits.resize(static_cast<std::size_t>(prec) + 1, '0');
    std::string s(1, d.digits[0]);
    if (prec > 0 || point)
        s += '.';
    s.append(d.digits, 1);
    char ex[16];
    // At least two exponent digits, as C writes them: e+05, but e-100.
    std::snprintf(ex, sizeof ex, "%c%c%02d", e, d.exp < 0 ? '-' : '+', std::abs(d.exp));
    return s + ex;
}

void StripFractionZeros(std::string& s)
{
    const auto point = s.find('.');
    // A whole number has no fraction to strip; without this test "100" would become "1".
    if (point == std::string::npos)
        return;
    auto end = s.find_last_not_of('0');
    // The whole fraction was zeros, so the point goes too: "2.000" becomes "2".
    if (end == point)
        --end;
    s.erase(end + 1);
}

std::string GeneralBody(const Decimal& d, int prec, bool alt, bool upper)
{
    // For %g a precision of 0 counts as 1.
    const int p = prec == 0 ? 1 : prec;
    Decimal r = d;
    // The choice of form depends on the exponent after rounding: 999999.5 with six digits becomes
    // 1e+06, although its own exponent is still 5.
    RoundToDigits(r, p);
    const int x = r.digits == "0" ? 0 : r.exp;
    std::string s;
    if (x < p && x >= -4) {
        // The body is made from d, not from the already rounded r, so the value is rounded once.
        // With p - 1 - x decimals it shows p significant digits.
        s = FixedBody(d, p - 1 - x, alt);
    } else {
        s = ExpBody(d, p - 1, alt, upper ? 'E' : 'e');
        if (!alt) {
            // The mantissa is stripped apart from the exponent, whose own zeros must stay:
            // "1.50000e+10" becomes "1.5e+10".
            const auto e = s.find(upper ? 'E' : 'e');
            std::string mant = s.substr(0, e);
            StripFractionZeros(mant);
            return mant + s.substr(e);
        }
        return s;
    }
    if (!alt)
        StripFractionZeros(s);
    return s;
}

std::string Pad(const Spec& sp, std::string sign, std::string body)
{
    const auto len = sign.size() + body.size();
    if (sp.width <= 0 || len >= static_cast<std::size_t>(sp.width))
        return sign + body;
    const std::size_t fill = static_cast<std::size_t>(sp.width) - len;
    if (sp.left)
        return sign + body + std::string(fill, ' ');
    // The zeros go between sign and digits, so -1.5 in width 6 is "-001.5". The left flag, tested
    // first, overrides the zero flag.
    if (sp.zero)
        return sign + std::string(fill, '0') + body;
    return std::string(fill, ' ') + sign + body;
}

// Integers, characters, strings, infinities and NaN do not depend on LC_NUMERIC (no ' flag is
// accepted), so snprintf formats them from the conversion's own text with width and precision resolved.
template <class T>
std::string FormatWithPrintf(const Spec& sp, T value)
{
    // The text cannot be handed on unchanged: ParseSpec has already taken the arguments of '*', so
    // snprintf would look for them again.
    std::string f = "%";
    f += sp.left ? "-" : "";
    f += sp.plus ? "+" : "";
    f += sp.space ? " " : "";
    f += sp.zero ? "0" : "";
    f += sp.alt ? "#" : "";
    if (sp.width > 0)
        f += std::to_string(sp.width);
    if (sp.precision >= 0)
        f += "." + std::to_string(sp.precision);
    // length modifiers and the conversion: the tail of the original text after the precision
    auto tail = sp.text.find_last_of("0123456789*.");
    // In "%-8.3ld" the last digit is the 3, so "ld" is kept. Where no digit, star or point follows
    // the flags, the tail starts right after them.
    const auto flagsEnd = sp.text.find_first_not_of("%-+ 0#");
    if (tail == std::string_view::npos || tail < flagsEnd)
        tail = flagsEnd - 1;
    f += sp.text.substr(tail + 1);
    // The first call only measures. A negative result, as for a wide string that cannot be
    // encoded, gives empty text.
    const int n = std::snprintf(nullptr, 0, f.c_str(), value);
    if (n < 0)
        return {};
    // One byte more for the terminating zero that snprintf writes, cut off again below.
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), f.c_str(), value);
    s.resize(static_cast<std::size_t>(n));
    return s;
}

// %.17g of a >= 0, finite: 17 significant digits are never fewer than the shortest form's, so
// the shortest digits stand as they are, without rounding. This is every number of the work and
// exchange files, so it is written straight into out, without the general path's temporaries.
void AppendShortestG17(std::string& out, double a)
{
    char sci[40];
    const auto r = std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific);
    char digits[24];
    int count = 0;
    const char* p = sci;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    const bool negative = p + 1 < r.ptr && p[1] == '-';
    int exp = 0;
    for (p += 2; p < r.ptr; ++p)
        exp = exp * 10 + (*p - '0');
    exp = negative ? -exp : exp;
    // The limits at which %g with precision 17 changes to the exponent form.
    if (exp >= -4 && exp < 17) {
        if (exp < 0) {
            out += "0.";
            // 0.00123 has digits "123" and exp -3, so two zeros follow the point.
            out.append(static_cast<std::size_t>(-exp - 1), '0');
            out.append(digits, static_cast<std::size_t>(count));
            return;
        }
        // The number of digits before the point. 1500 has whole = 4 but two stored digits, so two
        // zeros are added and no point.
        const int whole = exp + 1;
        out.append(digits, static_cast<std::size_t>(std::min(count, whole)));
        if (count <= whole) {
            out.append(static_cast<std::size_t>(whole - count), '0');
            return;
        }
        out += '.';
        out.append(digits + whole, static_cast<std::size_t>(count - whole));
        return;
    }
    out += digits[0];
    if (count > 1) {
        out += '.';
        out.append(digits + 1, static_cast<std::size_t>(count - 1));
    }
    char ex[16];
    std::snprintf(ex, sizeof ex, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    out += ex;
}

std::string FormatFloating(const Spec& sp, double v)
{
    if (!std::isfinite(v)) // no locale or rounding involved: printf's own text
        return FormatWithPrintf(sp, v);
    // Taken from the sign bit, so -0.0 keeps its minus, and so does -0.001 shown as "-0.00", as
    // with printf.
    const std::string sign = std::signbit(v) ? "-" : sp.plus ? "+" : sp.space ? " " : "";
    // 0.1 comes out as "0.1" here, where printf writes 0.10000000000000001; both read back as the
    // same double.
    if (sp.conv == 'g' && sp.precision == 17 && !sp.alt) {
        std::string body;
        AppendShortestG17(body, std::fabs(v));
        return Pad(sp, sign, std::move(body));
    }
    const Decimal d = ShortestDecimal(std::fabs(v));
    const int prec = sp.precision < 0 ? 6 : sp.precision;
    const bool upper = sp.conv == 'E' || sp.conv == 'G';
    std::string body;
    switch (sp.conv) {
    case 'f':
    case 'F': body = FixedBody(d, prec, sp.alt); break;
    case 'e':
    case 'E': body = ExpBody(d, prec, sp.alt, upper ? 'E' : 'e'); break;
    default: body = GeneralBody(d, prec, sp.alt, upper); break;
    }
    return Pad(sp, sign, std::move(body));
}

enum class Length { none, hh, h, l, ll, z };

// Each argument must be read with the type its length modifier names, or the conversions after it
// would read the wrong values.
std::string FormatInteger(const Spec& sp, Length len, va_list& ap)
{
    const bool isSigned = sp.conv == 'd' || sp.conv == 'i';
    switch (len) {
    case Length::ll:
        return isSigned ? FormatWithPrintf(sp, va_arg(ap, long long))
                        : FormatWithPrintf(sp, va_arg(ap, unsigned long long));
    case Length::l:
        return isSigned ? FormatWithPrintf(sp, va_arg(ap, long))
                        : FormatWithPrintf(sp, va_arg(ap, unsigned long));
    case Length::z:
        return isSigned ? FormatWithPrintf(sp, va_arg(ap, std::make_signed_t<std::size_t>))
                        : FormatWithPrintf(sp, va_arg(ap, std::size_t));
    default: // hh and h arguments arrive promoted to int; printf narrows them itself
        return isSigned ? FormatWithPrintf(sp, va_arg(ap, int))
                        : FormatWithPrintf(sp, va_arg(ap, unsigned int));
    }
}

// Parses one conversion starting at fmt[pos] == '%'; returns the index after it.
std::size_t ParseSpec(const char* fmt, std::size_t pos, Spec& sp, Length& len, va_list& ap)
{
    const std::size_t start = pos++;
    for (;; ++pos) {
        const char c = fmt[pos];
        if (c == '-') sp.left = true;
        else if (c == '+') sp.plus = true;
        else if (c == ' ') sp.space = true;
        else if (c == '0') sp.zero = true;
        else if (c == '#') sp.alt = true;
        else break;
    }
    // Reads a width or precision, either from the arguments for '*' or from digits, which are
    // capped at INT_MAX. It returns true only for '*', since digits cannot give a negative number.
    auto number = [&](int& out) {
        if (fmt[pos] == '*') {
            ++pos;
            out = va_arg(ap, int);
            return true;
        }
        long n = 0;
        for (; fmt[pos] >= '0' && fmt[pos] <= '9'; ++pos)
            n = std::min(n * 10 + (fmt[pos] - '0'), static_cast<long>(INT_MAX));
        out = static_cast<int>(n);
        return false;
    };
    // As in C, a negative width from '*' means left-aligned. INT_MIN has no positive counterpart
    // in an int, so INT_MAX takes its place.
    if (number(sp.width) && sp.width < 0) {
        sp.left = true;
        sp.width = sp.width == INT_MIN ? INT_MAX : -sp.width;
    }
    if (fmt[pos] == '.') {
        ++pos;
        // A point without digits gives precision 0; a negative one from '*' counts as not given.
        number(sp.precision);
        if (sp.precision < 0)
            sp.precision = -1;
    }
    len = Length::none;
    if (fmt[pos] == 'h') {
        len = fmt[pos + 1] == 'h' ? Length::hh : Length::h;
        pos += len == Length::hh ? 2 : 1;
    } else if (fmt[pos] == 'l') {
        len = fmt[pos + 1] == 'l' ? Length::ll : Length::l;
        pos += len == Length::ll ? 2 : 1;
    } else if (fmt[pos] == 'z') {
        len = Length::z;
        ++pos;
    }
    sp.conv = fmt[pos];
    // If the format ends inside a conversion, pos stays on the terminating zero, so FormatV stops
    // there instead of reading past it.
    if (sp.conv != '\0')
        ++pos;
    sp.text = std::string_view(fmt + start, pos - start);
    return pos;
}

std::string FormatV(const char* fmt, va_list& ap)
{
    std::string out;
    std::size_t pos = 0;
    while (fmt[pos] != '\0') {
        const char* pct = std::strchr(fmt + pos, '%');
        const std::size_t next = pct ? static_cast<std::size_t>(pct - fmt) : std::strlen(fmt);
        out.append(fmt + pos, next - pos);
        pos = next;
        if (!pct)
            break;
        Spec sp;
        Length len;
        // Arguments of '*' are taken here, before the value, in the order the caller passed them.
        // ap goes by reference, so each reader leaves it at the next argument.
        pos = ParseSpec(fmt, pos, sp, len, ap);
        switch (sp.conv) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X': out += FormatInteger(sp, len, ap); break;
        case 'c': out += FormatWithPrintf(sp, va_arg(ap, int)); break;
        case 's':
            out += len == Length::l ? FormatWithPrintf(sp, va_arg(ap, const wchar_t*))
                                    : FormatWithPrintf(sp, va_arg(ap, const char*));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': out += FormatFloating(sp, va_arg(ap, double)); break;
        case '%': out += '%'; break;
        // No argument is taken from ap for it; %n ends here too and stores nothing.
        default: out += sp.text; break; // not a conversion of ours: shown as written
        }
    }
    return out;
}

// The range from tab to carriage return also holds newline, vertical tab and form feed: C's
// isspace without its locale.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return i;
}

std::size_t SkipDigits(std::string_view s, std::size_t i)
{
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    return i;
}

} // namespace

std::string FormatC(const char* fmt, ...)
{
    if (fmt == nullptr)
        return {};
    va_list ap;
    va_start(ap, fmt);
    std::string s = FormatV(fmt, ap);
    va_end(ap);
    return s;
}

void AppendRoundTrip(std::string& out, double x)
{
    if (!std::isfinite(x)) {
        out += FormatC("%.17g", x);
        return;
    }
    if (std::signbit(x))
        out += '-';
    AppendShortestG17(out, std::fabs(x));
}

std::string FormatFixed(double x, int decimals)
{
    // A negative decimals arrives through '*' as a precision not given and so shows six decimals.
    return FormatC("%.*f", decimals, x);
}

// Pushes x slightly away from zero, so a computed 2.49999999995 meant as 2.5 shows as 3 with no
// decimals. -0.0 takes the plus branch and loses its minus.
double CellRounding(double x) { return x < 0 ? x - 1e-10 : x + 1e-10; }

std::string CellText(double x, int decimals) { return FormatFixed(CellRounding(x), decimals); }

bool SameInCell(double a, double b, int decimals)
{
    if (a == b)
        return true;
    // (values a unit of the last decimal or more apart never show alike: most comparisons end here)
    double unit = 1.0;
    for (int i = 0; i < decimals; ++i)
        unit /= 10.0;
    // Written as a negated less-than so that a NaN operand gives false too. The factor 1.01 leaves
    // room for the binary error of the repeated division.
    if (!(std::fabs(a - b) < 1.01 * unit))
        return false;
    // Being close is not enough: with one decimal 0.149 shows 0.1 and 0.151 shows 0.2.
    return CellText(a, decimals) == CellText(b, decimals);
}

namespace {

// The digits RoundHalfUp rounds, without the sign: 15 significant digits carry what a double
// holds reliably and drop the binary noise of a computed value.
std::string RoundedBody(double magnitude, int decimals)
{
    Decimal d = ShortestDecimal(magnitude);
    // 1.0049999999999997 becomes 1.005 here and then 1.01 with two decimals; rounded directly it
    // would give 1.00.
    RoundToDigits(d, 15);
    return FixedBody(d, decimals, false);
}

} // namespace

double RoundHalfUp(double x, int decimals)
{
    if (!std::isfinite(x))
        return 0.0;
    const double v = ParseDouble(RoundedBody(std::fabs(x), std::max(decimals, 0)));
    // The sign is put back after rounding the magnitude, so -2.5 goes to -3, and a result of zero
    // never carries a minus.
    return v == 0 ? 0.0 : x < 0 ? -v : v;
}

std::string FormatRounded(double x, int decimals)
{
    decimals = std::max(decimals, 0);
    if (!std::isfinite(x))
        x = 0;
    const std::string body = RoundedBody(std::fabs(x), decimals);
    // -0.004 with two decimals has the body "0.00" and is shown without a minus.
    const bool zero = body.find_first_not_of("0.") == std::string::npos;
    return x < 0 && !zero ? "-" + body : body;
}

double SettlingDays(double days)
{
    // Whole days, at least one: 0.4 gives 1 and 2.5 gives 3. NaN and infinities also give 1, since
    // RoundHalfUp turns them into 0.
    return std::max(RoundHalfUp(days, 0), 1.0);
}

double Difference(double a, double b)
{
    const double d = a - b;
    const double larger = std::max(std::fabs(a), std::fabs(b));
    // Past this test both operands are finite, as ShortestDecimal requires.
    if (!std::isfinite(d) || d == 0)
        return 0.0;
    // The 15th significant digit of the larger operand is the last one the difference can hold;
    // rounding there (once, on the difference's own decimal form) drops the binary noise.
    const int decimals = 14 - ShortestDecimal(larger).exp;
    // From 1e15 up the 15th digit lies left of the point, and the difference is returned as it is.
    if (decimals < 0)
        return d;
    // 0.3 - 0.1 comes as 0.19999999999999998; the larger operand has exp -1, so 15 decimals are
    // kept and the result is 0.2.
    const double v = ParseDouble(FixedBody(ShortestDecimal(std::fabs(d)), decimals, false));
    return v == 0 ? 0.0 : d < 0 ? -v : v;
}

double ParseDouble(std::string_view s, std::size_t* consumed)
{
    if (consumed)
        *consumed = 0;
    const std::size_t begin = SkipBlanks(s);
    std::size_t i = begin;
    const bool negative = i < s.size() && s[i] == '-';
    // from_chars accepts no plus sign, so the sign is stepped over here and applied at the end.
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    const std::size_t numberStart = i;
    std::size_t end = SkipDigits(s, i);
    bool digits = end > i;
    if (end < s.size() && s[end] == '.') {
        const std::size_t fracEnd = SkipDigits(s, end + 1);
        // Digits on one side of the point are enough: "5." and ".5" are numbers, "." is not.
        digits = digits || fracEnd > end + 1;
        end = fracEnd;
    }
    // Text without a number, "inf" and "nan" included, gives 0 and leaves consumed at 0, which
    // tells it from a real zero.
    if (!digits)
        return 0.0;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        std::size_t e = end + 1;
        if (e < s.size() && (s[e] == '-' || s[e] == '+'))
            ++e;
        const std::size_t expEnd = SkipDigits(s, e);
        // An 'e' without digits after it does not belong to the number: "2em" ends after the 2.
        if (expEnd > e)
            end = expEnd;
    }
    double value = 0.0;
    const char* first = s.data() + numberStart;
    const char* last = s.data() + end;
    const auto r = std::from_chars(first, last, value);
    if (r.ec == std::errc::result_out_of_range) { // overflow or underflow: what strtod gives
        // Created once and kept for the life of the process. from_chars leaves value untouched
        // when out of range, so strtod_l supplies the infinity for 1e999.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
        value = strtod_l(std::string(first, last).c_str(), nullptr, c);
    }
    if (consumed)
        *consumed = end;
    return negative ? -value : value;
}

int ParseInt(std::string_view s, std::size_t* consumed)
{
    if (consumed)
        *consumed = 0;
    std::size_t i = SkipBlanks(s);
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    const std::size_t end = SkipDigits(s, i);
    if (end == i)
        return 0;
    // Held as long long because the magnitude of INT_MIN is one more than an int can hold.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long v = 0;
    for (; i < end; ++i)
        v = std::min(v * 10 + (s[i] - '0'), limit);
    if (consumed)
        *consumed = end;
    return static_cast<int>(negative ? -v : v);
}

} // namespace text
