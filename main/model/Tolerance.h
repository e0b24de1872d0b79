#pragma once
// Tolerant comparisons of doubles and the rounding helpers shared by the records, the checks and
// the calculations. Truth values are ints (1 or 0).

// Tolerance of the comparisons below; kDefaultTolerance unless a check widens it for a while.
constexpr double kDefaultTolerance = 1e-9;
extern double g_Tolerance;

void SetTolerance(double t);

int IsEqualTol(double a, double b);                 // |a - b| <= tolerance
int IsZeroTol(double x);                            // |x| <= tolerance
int IsGreaterTol(double a, double b);               // a - b > tolerance
int IsLessTol(double a, double b);                  // a - b < -tolerance
int IsGreaterEqualTol(double a, double b);
int IsLessEqualTol(double a, double b);
int IsBetweenTol(double lo, double x, double hi);   // lo < x < hi, strictly
int IsInRangeTol(double lo, double x, double hi);   // lo <= x <= hi, within the tolerance

// a / b, or 0 when |b| is below 1e-10.
double DivideSafe(double a, double b);

// x to `digits` decimals, halves away from zero (a scaled fraction from 0.4999999999 rounds up).
double RoundDecimal(double x, int digits);

// x to a multiple of 10^power: mode 0 up, mode 1 down, any other mode half up.
double RoundToPower(double x, int power, int mode);
