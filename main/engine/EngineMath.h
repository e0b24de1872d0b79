#pragma once
// Small guards of the ground-displacement formulas: a logarithm of a non-positive or non-finite
// argument and a non-finite result both become 0, so no NaN or infinity reaches a record.
#include <cmath>

inline double FiniteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// ln x, or 0 when x is not a positive finite number.
inline double SafeLn(double x)
{
    return (std::isfinite(x) && x > 0.0) ? std::log(x) : 0.0;
}

// log10 x, or 0 when x is not a positive finite number.
inline double SafeLog10(double x)
{
    return (std::isfinite(x) && x > 0.0) ? std::log10(x) : 0.0;
}

inline constexpr double kPi = 3.141592653589793;

inline bool IsPositiveFinite(double x)
{
    return std::isfinite(x) && x > 0.0;
}
