/*
 * Rounds values for the report, through decimal text or through floor and a power of ten.
 */
#include "report/core/CalcCommon.h"

#include "platform/text/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace CalcCommon {
namespace {

// Decimals of the patterns are never negative.
int Decimals(int n) { return std::max(n, 0); }

double ParseOrZero(const std::string& s)
{
    const double v = text::ParseDouble(s);
    // A small negative value cut to "-0.00" parses as -0, which would print with a sign.
    return v == 0 ? 0.0 : v; // no -0
}

} // namespace

double GetMin(double a, double b) { return a > b ? b : a; }
double GetMax(double a, double b) { return a > b ? a : b; }

double RoundUpDigits(double value, int n)
{
    // With n = 1 an exact 2.5 still moves up: floor(25) + 1 = 26 gives 2.6.
    const double scale = std::pow(10.0, n);
    return (std::floor(value * scale) + 1) / scale;
}

double TruncateDigits(double value, int n)
{
    n = Decimals(n);
    std::string s = text::FormatFixed(value, n + 1);
    s.pop_back();
    return ParseOrZero(s);
}

double RoundHalfUp(double value, int n)
{
    return text::RoundHalfUp(value, n);
}

} // namespace CalcCommon
