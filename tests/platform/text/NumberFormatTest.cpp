/*
 * Pins down how numbers become text and text becomes numbers. FormatC is compared with the C
 * library's printf wherever no decimal tie occurs, and with fixed texts where ties must round away
 * from zero. Rounding and differences are then checked as decimal results rather than binary ones,
 * and AppendRoundTrip and ParseDouble are run against each other for bit-exact return. The parsers
 * are also tested for how much they consume, for staying inside their view and for ignoring the
 * process locale.
 */
#include "platform/text/NumberFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives the reference text. The buffer holds 511 characters and snprintf cuts anything longer, so
// long results, such as those of "%.300f" and "%400d", are checked by their size elsewhere.
template <class... A>
std::string Printf(const char* fmt, A... a)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, a...);
    return buf;
}

// Cases without a decimal tie: the formatter must give exactly what glibc printf gives.
template <class... A>
void ExpectLikePrintf(const char* fmt, A... a)
{
    EXPECT_EQ(text::FormatC(fmt, a...), Printf(fmt, a...)) << fmt;
}

TEST(FormatC, FloatingLikePrintfWhereNoTie)
{
    // For %g the table sits on both sides of the switch to exponent form: 0.0001234 stays fixed
    // and 0.00001234 becomes 1.234e-05; 100000.0 stays fixed and 1e6 becomes 1e+06, since its
    // exponent reaches the default precision of 6.
    const struct { const char* fmt; double v; } cases[] = {
        {"%f", 3.14159265}, {"%.2f", 2.71828}, {"%10.3f", -1234.5678}, {"[%-10.1f]", 9.96},
        {"%+.3f", 0.0}, {"%+.3f", -0.0}, {"% .1f", 7.04}, {"%010.2f", -3.14159}, {"%#.0f", 3.0},
        {"%.0f", 2.4}, {"%5.1lf", 12.34}, {"%.2f", 1e-10}, {"%.2f", -1e-10}, {"%.3f", 9.9996},
        {"%f", 1e15}, {"%.0f", 1e22}, {"%F", 0.1}, {"%.1f", 0.96},
        {"%e", 12345.678}, {"%.3E", 0.000123456}, {"%.0e", 7.1e10}, {"%#.0e", 3.0},
        {"%e", 0.0}, {"%+12.4e", -9.99996}, {"%e", 1e-300}, {"%E", 1.7976931348623157e308},
        {"%g", 0.0001234}, {"%g", 0.00001234}, {"%g", 123456789.0}, {"%g", 100000.0},
        {"%g", 1e6}, {"%.3g", 9.9996}, {"%#g", 1.5}, {"%G", 1.5e-10}, {"%g", 0.0}, {"%#g", 0.0},
        {"%.10g", 1.0 / 3}, {"%.0g", 0.7}, {"%-12g|", -2.5}, {"%012g", 3.25}, {"%#.3g", 100.0},
        {"%f", INFINITY}, {"%F", -INFINITY}, {"%5.1f", NAN}, {"%-6e|", INFINITY}, {"%+g", INFINITY},
    };
    for (const auto& c : cases)
        ExpectLikePrintf(c.fmt, c.v);
    // Each star takes an int from the arguments before the value itself: width 9 and precision 3
    // for 3.14159, then width 4 for 7.
    ExpectLikePrintf("%*.*f|%-*d|", 9, 3, 3.14159, 4, 7);
    ExpectLikePrintf("%*f|%.*f", -9, 1.25, -1, 2.7); // negative width: left; negative precision: none
    ExpectLikePrintf("%.1f and %.1f", 1.04, -1.06);
}

TEST(FormatC, IntegersCharactersAndStringsLikePrintf)
{
    ExpectLikePrintf("%d %5d [%-5d] %05d %+d % d %.3d %i", 42, -42, 42, -42, 42, 42, 7, 0);
    ExpectLikePrintf("%u %x %#X %o%%", 3000000000u, 255u, 255u, 8u);
    ExpectLikePrintf("%ld %lld %llu %zu %zd", -5L, LLONG_MIN, ULLONG_MAX, std::size_t{77},
                     static_cast<std::ptrdiff_t>(-77));
    // The length modifier narrows the passed int before it is printed: 70000 becomes 4464 as a
    // short, 300 becomes 44 as an unsigned char, 200 becomes -56 as a signed char and 0x12345
    // becomes 2345.
    ExpectLikePrintf("%hd %hhu %hhd %hx", 70000, 300, 200, 0x12345);
    ExpectLikePrintf("%c[%-3c][%3c]", 'A', 'b', 'c');
    ExpectLikePrintf("%s|%-50s|%.3s|%10.2s|%s", "plain", "left", "abcdef", "xyz", "");
    ExpectLikePrintf("%ls", L"wide");
}

TEST(FormatC, DecimalTiesRoundAwayFromZero)
{
    // A tie is judged on the decimal number as written, not on the stored double. 1.005 is stored
    // slightly below the half, so printf gives 1.00, but 1.01 is wanted here. The carry may also
    // lengthen the number or move its exponent: 9.995 becomes 10.00, and 9.95 with "%.1e" becomes
    // 1.0e+01.
    const struct { const char* fmt; double v; const char* expected; } cases[] = {
        {"%.2f", 2.125, "2.13"}, {"%.2f", 0.125, "0.13"}, {"%.2f", 2.345, "2.35"},
        {"%.2f", -2.125, "-2.13"}, {"%.2f", 1.005, "1.01"}, {"%.2f", 9.995, "10.00"},
        {"%.0f", 0.5, "1"}, {"%.0f", 1.5, "2"}, {"%.0f", 2.5, "3"}, {"%.0f", -0.5, "-1"},
        {"%.3f", 0.0005, "0.001"}, {"%.1f", 0.05, "0.1"}, {"%.0f", 1234.5, "1235"},
        {"%8.1f", -0.25, "    -0.3"}, {"%.2e", 1.125, "1.13e+00"}, {"%.0e", 2.5, "3e+00"},
        {"%.1e", 9.95, "1.0e+01"}, {"%.3g", 2.125, "2.13"}, {"%g", 0.0000125, "1.25e-05"},
        {"%.2g", 0.000125, "0.00013"}, {"%.2g", 99.5, "1e+02"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::FormatC(c.fmt, c.v), c.expected) << c.fmt << ' ' << c.v;
    EXPECT_EQ(text::FormatFixed(2.125, 2), "2.13");
    EXPECT_EQ(text::FormatFixed(-0.001, 2), "-0.00"); // printf's sign for a negative value
    EXPECT_EQ(text::FormatFixed(7.0, 0), "7");
}

TEST(FormatC, FormatsTheWholeTextAndOddSpecs)
{
    EXPECT_EQ(text::FormatC("no conversions"), "no conversions");
    EXPECT_EQ(text::FormatC("%s=%d, %.1f%%", "n", 3, 2.25), "n=3, 2.3%");
    // 302 is the digit 1, the point and 300 decimals, which shows that a long result is not cut.
    EXPECT_EQ(text::FormatC("%.300f", 1.0).size(), 302u);
    EXPECT_EQ(text::FormatC("%400d", 1).size(), 400u);
    EXPECT_EQ(text::FormatC("%f", 1e300).substr(0, 4), "1000");
}

// Shared by both parser tests. A double holds INT_MIN and INT_MAX exactly, so the cast back to int
// in the ParseInt test loses nothing. The consumed count includes leading blanks and the sign.
struct ParseCase {
    const char* s;
    double value;
    std::size_t consumed;
};

// The value is rounded once, straight from its decimal form to the wanted digit. Going through two
// decimals first would turn 50.0496 into 50.05 and then 50.1, where 50.0 is right. NaN and
// infinity come out as zero, and a negative value that rounds to zero loses its sign.
TEST(RoundHalfUp, RoundsOnceAtThePrintedDigit)
{
    // value, decimals, the text; RoundHalfUp gives the same number.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {50.0496, 1, "50.0"},      // no second rounding through 50.05
        {50.05, 1, "50.1"},        {50.04999999, 1, "50.0"},
        {499.9496, 1, "499.9"},    {499.95, 1, "500.0"},
        {-1.25, 1, "-1.3"},        {-1.24, 1, "-1.2"},      {-0.05, 1, "-0.1"},
        {-0.04, 1, "0.0"},         {-0.0, 2, "0.00"},
        {0.0005, 3, "0.001"},      {0.00049999, 3, "0.000"},
        {2.675, 2, "2.68"},        {1.15, 1, "1.2"},        // binary just below the half
        {4.35 * 100, 0, "435"},    // 434.99999999999994 computed: 435 at 15 digits
        {1.0049999999999999, 2, "1.01"},
        {0.1 + 0.2, 1, "0.3"},     {9.995, 2, "10.00"},     {99999.95, 1, "100000.0"},
        {2.2496, 1, "2.2"},        {12345.6, 0, "12346"},   {7, -2, "7"},
        {123456789012.345, 2, "123456789012.35"},
        {std::nan(""), 1, "0.0"},  {-INFINITY, 0, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::FormatRounded(c.value, c.decimals), c.text) << c.value << " at " << c.decimals;
        EXPECT_EQ(text::RoundHalfUp(c.value, c.decimals), text::ParseDouble(c.text)) << c.value;
        // Negative decimals count as none, as in the row for 7 at -2, so the precision is raised
        // to 0 before it goes to FormatFixed.
        EXPECT_EQ(text::FormatFixed(text::RoundHalfUp(c.value, c.decimals), std::max(c.decimals, 0)),
                  c.text)
            << c.value;
    }
    // The comparisons above cannot tell the number -0.0 from 0.0 by value, so the sign bit is
    // looked at directly.
    EXPECT_FALSE(std::signbit(text::RoundHalfUp(-0.04, 1)));
}

// Subtracting in binary can land just under a half: 157.650 - 160.000 gives -2.3499999999999943,
// which would print as -2.3. The decimal difference is -2.35 and prints as -2.4.
TEST(Difference, IsTheDecimalDifferenceOfTheOperands)
{
    // a, b, decimals, the printed difference.
    const struct {
        double a, b;
        int decimals;
        const char* text;
    } cases[] = {
        {157.650, 160.000, 1, "-2.4"}, // binary -2.3499999999999943
        {145.957, 136.007, 1, "10.0"}, // binary 9.949999999999989
        {157.655, 160.0, 2, "-2.35"},  {12.35, 12.0, 1, "0.4"},  {100.005, 100.0, 2, "0.01"},
        {0.1 + 0.2, 0.3, 17, "0.00000000000000000"},               // equal at 15 digits
        {-33.0498, 0.0, 1, "-33.0"},   {2.5, -2.5, 0, "5"},       {1e20, 1.0, 0, "100000000000000000000"},
        {std::nan(""), 1.0, 1, "0.0"}, {INFINITY, INFINITY, 1, "0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::FormatRounded(text::Difference(c.a, c.b), c.decimals), c.text) << c.a << " - " << c.b;
    EXPECT_FALSE(std::signbit(text::Difference(-1.0, -1.0)));
}

// The work and exchange files' numbers: the text of "%.17g" (the general path's, spelled "%.17G"
// here to keep it), written without temporaries, and read back to the same bits.
TEST(AppendRoundTrip, IsPercent17gAndReadsBackToTheSameDouble)
{
    std::vector<double> values = {0.0,     -0.0,    0.1,      -2.5,     1e-4,      9.9999999999999e-5, 1e-5,
                                  1e16,    1e17,    9.5e16,   123456789012345678.0, 1.0 / 3.0,  5e-324,
                                  2.2250738585072014e-308, 1.7976931348623157e308, 540.75,   -0.001, 100.0};
    // The fixed seed makes a failing value come back on each run. It must not be zero, because
    // xorshift would then stay at zero.
    std::uint64_t state = 88172645463325252ull; // xorshift: random bit patterns, every exponent
    while (values.size() < 20000) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The bits are copied rather than converted, so the patterns spread over the whole
        // exponent range. Those that form NaN or infinity are dropped.
        double v;
        std::memcpy(&v, &state, sizeof v);
        if (std::isfinite(v))
            values.push_back(v);
        // Added on each pass, even when the random pattern was dropped: a multiple of 0.001 from
        // -1000 to 999.999.
        values.push_back(static_cast<double>(state % 2000000) / 1000.0 - 1000.0); // file-like values
    }
    for (const double v : values) {
        // Starting with a character already in the string shows that the number is appended and
        // does not replace the text.
        std::string written = "x";
        text::AppendRoundTrip(written, v);
        std::string general = text::FormatC("%.17G", v);
        std::replace(general.begin(), general.end(), 'E', 'e');
        ASSERT_EQ(written, "x" + general);
        ASSERT_EQ(text::FormatC("%.17g", v), general);
        std::size_t used = 0;
        const double back = text::ParseDouble(std::string_view(written).substr(1), &used);
        ASSERT_EQ(used, written.size() - 1) << written;
        // Comparing bytes tells -0.0 from 0.0, which == would take as equal.
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << written;
    }
}

TEST(ParseDouble, ReadsTheLongestNumericPrefix)
{
    // An exponent counts only when digits follow it, so "1e" gives 1 with one character used.
    // Hexadecimal is not read: "0x10" stops after the 0. Overflow gives infinity with its sign and
    // underflow gives 0, and both still consume the whole number.
    const ParseCase cases[] = {
        {"12.5abc", 12.5, 4}, {"  -3", -3, 4}, {"abc", 0, 0}, {"", 0, 0}, {"+.5", 0.5, 3},
        {"5.", 5, 2}, {"1e3x", 1000, 3}, {"1e", 1, 1}, {"2E+", 2, 1}, {"-2.5e-1", -0.25, 7},
        {"-", 0, 0}, {".", 0, 0}, {"-.e1", 0, 0}, {"1,5", 1, 1}, {"\t\n 7", 7, 4},
        {"0x10", 0, 1}, {"1e999", HUGE_VAL, 5}, {"-1e999", -HUGE_VAL, 6}, {"1e-999", 0, 6},
        {"0.1", 0.1, 3}, {"123456789012345678901234567890", 1.2345678901234568e29, 30},
    };
    for (const auto& c : cases) {
        // The 99 shows that the count is written even when nothing is read and it has to become 0.
        std::size_t consumed = 99;
        EXPECT_EQ(text::ParseDouble(c.s, &consumed), c.value) << c.s;
        EXPECT_EQ(consumed, c.consumed) << c.s;
    }
}

TEST(ParseInt, ReadsSignAndDigitsAndClamps)
{
    // Digits beyond the range of int are still consumed while the value is clamped: the twenty
    // nines give INT_MAX with 20 used. A blank after the sign ends the number before it starts, so
    // "- 5" uses nothing.
    const ParseCase cases[] = {
        {"42", 42, 2}, {"  -17x", -17, 5}, {"+8", 8, 2}, {"12.7", 12, 2}, {"x", 0, 0},
        {"- 5", 0, 0}, {"", 0, 0}, {"-2147483648", INT_MIN, 11}, {"2147483647", INT_MAX, 10},
        {"99999999999999999999", INT_MAX, 20}, {"-99999999999", INT_MIN, 12},
    };
    for (const auto& c : cases) {
        std::size_t consumed = 99;
        EXPECT_EQ(text::ParseInt(c.s, &consumed), static_cast<int>(c.value)) << c.s;
        EXPECT_EQ(consumed, c.consumed) << c.s;
    }
}

TEST(Parse, NeverReadsPastTheView)
{
    // Exactly sized heap blocks without a terminating zero: ASan reports any read past them.
    auto block = [](const char* s, std::size_t n) {
        auto p = std::make_unique<char[]>(n);
        std::copy(s, s + n, p.get());
        return p;
    };
    const auto a = block("1.5", 3);
    EXPECT_EQ(text::ParseDouble({a.get(), 3}), 1.5);
    // After the "e" a parser looks for a sign or digit, which here lies past the block's end.
    const auto b = block("2e", 2);
    EXPECT_EQ(text::ParseDouble({b.get(), 2}), 2.0);
    const auto c = block("  -", 3);
    EXPECT_EQ(text::ParseInt({c.get(), 3}), 0);
    EXPECT_EQ(text::ParseDouble({c.get(), 3}), 0.0);
    EXPECT_EQ(text::ParseInt(std::string_view("123456").substr(0, 3)), 123);
    EXPECT_EQ(text::ParseDouble(std::string_view("1.25").substr(0, 3)), 1.2);
}

TEST(NumberFormat, SameTextUnderADecimalCommaLocale)
{
    // The name is copied because a later setlocale call may overwrite the text this pointer leads
    // to.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    const bool comma = Printf("%.1f", 1.5) == "1,5"; // the locale really is in force
    // All results are taken while the comma locale is in force and checked after the old one is
    // back, so a failed check cannot leave the locale changed for other tests.
    const std::string fixed = text::FormatC("%.2f|%10.3f|%e|%g", 2.125, -1234.5678, 0.5, 1.25);
    const double parsed = text::ParseDouble("12.5");
    const double huge = text::ParseDouble("1.5e999");
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_TRUE(comma);
    EXPECT_EQ(fixed, "2.13| -1234.568|5.000000e-01|1.25");
    EXPECT_EQ(parsed, 12.5);
    EXPECT_EQ(huge, HUGE_VAL);
}

} // namespace
