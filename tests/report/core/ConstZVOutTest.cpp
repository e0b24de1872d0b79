/*
 * Checks the functions that turn report values into the writer's text: alignment codes into words,
 * pieces of text into `@` markup, and numbers into plain, two-decimal, integer or power-of-ten
 * form. They are called directly on values, with no writer and no shared records, so the tests do
 * not depend on each other's order.
 */
#include "report/core/clsConstZVOut.h"

#include <gtest/gtest.h>

namespace {

using C = clsConstZVOut;

TEST(ConstZVOut, AlignmentWordsAndOutOfRangeCodes)
{
    EXPECT_EQ(C::RetAlignH(0), "left");
    EXPECT_EQ(C::RetAlignH(3), "equally");
    // An Empty code counts as 0, and a text that reads as a number is taken as that number. Codes
    // without a word, fractions and other texts give an empty word.
    EXPECT_EQ(C::RetAlignH(ReportArg::Empty()), "left");
    EXPECT_EQ(C::RetAlignH("2"), "right");
    for (const ReportArg& bad : {ReportArg(4), ReportArg(-1), ReportArg(1.5), ReportArg("x")})
        EXPECT_EQ(C::RetAlignH(bad), "");
    EXPECT_EQ(C::RetAlignV(0), "top");
    EXPECT_EQ(C::RetAlignV(1), "center");
    EXPECT_EQ(C::RetAlignV(2), "bottom");
    EXPECT_EQ(C::RetAlignV(4), "");
}

TEST(ConstZVOut, MarkupBuilders)
{
    EXPECT_EQ(C::Upp("2"), "@^{2}");
    EXPECT_EQ(C::Upp("2", true), "^{2}");
    EXPECT_EQ(C::Low(" "), "@_{ }");
    EXPECT_EQ(C::Low("i", true), "_{i}");
    EXPECT_EQ(C::Frac("a", "b"), "@frac{a}{b}");
    EXPECT_EQ(C::Sum("ｉ＝1", "ｎ", "ｘ"), "@sum{ｉ＝1;ｎ}{ｘ}");
    EXPECT_EQ(C::Sqrt("x"), "@sqrt{x}");
    EXPECT_EQ(C::Kakko("("), "@(");
    EXPECT_EQ(C::CR(), "@n");
    EXPECT_EQ(C::GrapInChart("a.dxf"), "{@Grap=a.dxf;}");
}

TEST(ValueForms, PlainTwoDecimalAndIntegerForms)
{
    EXPECT_EQ(ReportArg(6).Text(), "6");
    EXPECT_EQ(ReportArg(0.4).Text(), "0.4");
    EXPECT_EQ(ReportArg(0.00001).Text(), "1E-05");
    // The plain form holds up to 15 digits, as the next value shows; 1e15 needs 16 and changes to
    // the E form.
    EXPECT_EQ(ReportArg(1e15).Text(), "1E+15");
    EXPECT_EQ(ReportArg(123456789012345.0).Text(), "123456789012345");
    EXPECT_EQ(ReportArg(-0.0).Text(), "0");
    EXPECT_EQ(ReportArg(true).Text(), "True");
    EXPECT_EQ(ReportArg("a;b").Text(), "a;b");
    EXPECT_EQ(ReportArg::Empty().Text(), "");
    EXPECT_EQ(reportform::TwoDecimals(10), "10.0");
    EXPECT_EQ(reportform::TwoDecimals(2.125), "2.13");
    // The double nearest 1.005 lies slightly below it, so rounding the raw binary value would give
    // 1.00. The half must be rounded up as the decimal number reads.
    EXPECT_EQ(reportform::TwoDecimals(1.005), "1.01");
    EXPECT_EQ(reportform::TwoDecimals(-0.001), "0.0");
    EXPECT_EQ(reportform::TwoDecimals(ReportArg("+7")), "7.0");
    EXPECT_EQ(reportform::Integer(2.5), "3");
    EXPECT_EQ(reportform::Integer(-2.5), "-3");
    EXPECT_EQ(ReportArg(" 12.5 ").ToNumber(), 12.5);
    EXPECT_FALSE(ReportArg("12.5abc").ToNumber());
    // As a number true is -1, not 1, although its text is "True".
    EXPECT_EQ(ReportArg(true).ToNumber(), -1);
}

struct ExpoCase {
    ReportArg value;
    int iDeci, ieWidth;
    bool isEqua, onlyExpo, wide, kakko;
    const char* expected;
};

TEST(ConstZVOut, ExpoStrWritesPowersOfTen)
{
    // The mantissa is rounded before the exponent is settled: 9.999 with two decimals becomes
    // 10.00 and so 1.00 with exponent 1. With onlyExpo a value changes only if its plain text is
    // in E form, so 0.5 stays and 0.00001 does not. A width pads the exponent on the right, and
    // negative decimals or widths act as 0.
    const ExpoCase cases[] = {
        {123.45, 1, 0, false, false, false, false, "1.2×10@^{2}"},
        {0.012, 1, 0, false, false, false, false, "1.2×10@^{-2}"},
        {9.999, 2, 0, false, false, false, false, "1.00×10@^{1}"},
        {99.99, 2, 0, false, false, false, false, "1.00×10@^{2}"},
        {0.0999, 1, 0, false, false, false, false, "1.0×10@^{-1}"},
        {0, 2, 0, false, false, false, false, "0.00×10@^{-0}"},
        {-250, 1, 0, false, false, false, true, "(-2.5×10@^{2})"},
        {-250, 1, 0, false, false, false, false, "-2.5×10@^{2}"},
        {5, 0, 0, false, false, false, false, "5×10@^{0}"},
        {"abc", 0, 0, false, false, false, false, "abc"},
        {0.5, 0, 0, false, true, false, false, "0.5"},
        {0.00001, 0, 0, false, true, false, false, "1×10@^{-5}"},
        {"2.5E+20", 1, 0, false, true, false, false, "2.5×10@^{20}"},
        {123, 0, 3, false, false, false, false, "1×10@^{2  }"},
        {123, 0, 0, true, false, false, false, "1×10^{2}"},
        {0.012, 0, 0, false, false, true, false, "1×10@^{－２}"},
        {-3, -2, -1, false, false, false, false, "-3×10@^{0}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(C::ExpoStr(c.value, c.iDeci, c.ieWidth, c.isEqua, c.onlyExpo, c.wide, c.kakko), c.expected)
            << c.expected;
}

} // namespace
