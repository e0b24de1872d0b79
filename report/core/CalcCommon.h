#pragma once
// Rounding helpers of the report. They work on the decimal text of the value (halves away from
// zero at the shown decimal), so 2.125 rounds to 2.13 and 1.005 to 1.01 whatever the binary value.
namespace CalcCommon {

double GetMin(double a, double b);
double GetMax(double a, double b);

// Rounds once to n decimals, halves away from zero (also for negative values), on the value's
// decimal form at 15 significant digits: 2.2496 gives 2.2 at one decimal; -0 becomes 0.
double RoundHalfUp(double value, int n);

// (the largest integer not above value * 10^n, plus 1) / 10^n: always one step up.
double RoundUpDigits(double value, int n);

// Rounds at decimal n + 1, then cuts that decimal: 1.2996 gives 1.30 at two decimals.
double TruncateDigits(double value, int n);

} // namespace CalcCommon
