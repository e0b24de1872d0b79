/*
 * Weights each layer's 1/E by the part of a closed-form load-spread term that falls within its
 * depth, then divides the term for the whole depth by that sum, so a single layer gives back its
 * own modulus.
 */
#include "main/engine/ConvertedModulus.h"

#include "main/engine/EngineMath.h"
#include "main/model/Tolerance.h"

namespace {

constexpr double kTan30 = 0.5773502691896257; // tan(0.5235987755982988)

} // namespace

double ConvertedModulus(int n, double B, double L, const double* t, const double* E)
{
    if (n <= 0 || !IsPositiveFinite(B) || !IsPositiveFinite(L))
        return 0.0;
    const double k2 = 2.0 * kTan30;
    double htot = 0.0;
    for (int i = 0; i < n; ++i)
        htot += t[i];
    const double D = k2 * htot;
    const bool square = IsEqualTol(B, L) != 0;

    double sum = 0.0;
    double z1 = 0.0;
    for (int i = 0; i < n; ++i) {
        const double z2 = z1 + t[i];
        const double inv = DivideSafe(1.0, E[i]);
        // With B equal to L the logarithm below would be ln 1 = 0 for each layer and for top
        // alike, so a square takes the reciprocal form. Both branches on square have to use the
        // same form.
        if (square) {
            sum += inv * (DivideSafe(1.0, B + k2 * z1) - DivideSafe(1.0, B + k2 * z2));
        } else {
            const double ratio = DivideSafe((B + k2 * z2) * (L + k2 * z1), (L + k2 * z2) * (B + k2 * z1));
            if (!IsPositiveFinite(ratio))
                return 0.0; // layers reaching above the loaded area: nothing sensible to convert
            sum += inv * SafeLn(ratio);
        }
        z1 = z2;
    }

    double top;
    if (square) {
        top = DivideSafe(1.0, B) - DivideSafe(1.0, B + D);
    } else {
        const double ratio = DivideSafe((B + D) * L, B * (D + L));
        if (!IsPositiveFinite(ratio))
            return 0.0;
        top = SafeLn(ratio);
    }
    return FiniteOrZero(DivideSafe(top, sum));
}
