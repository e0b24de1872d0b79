#include "main/engine/SokujiChinka.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/engine/ConvertedModulus.h"
#include "main/engine/EngineMath.h"
#include "main/model/CKd4App.h"
#include "main/model/Tolerance.h"

namespace {

constexpr double kThreeOverFourPi = 0.238732414637843;

int StripCount(const LoadData& loads)
{
    return std::clamp(static_cast<int>(loads.loadCount), 0, kMaxStripLoads);
}


// ln|v|, 0 when |v| is below 1e-10.
double LnAbs(double v)
{
    return std::fabs(v) >= 1e-10 ? SafeLn(std::fabs(v)) : 0.0;
}

// Superposes the strips at the check positions: value(b, d, q, terms, s) gives one strip's
// displacement at position s (half width b, distance d from its centre) and fills its terms. The
// rows keep distance and value, row 200 the totals, which also go to `out` unless the positions
// keep their entered values.
template <typename F>
void SuperposeStrips(const LoadData& loads, const KentouData& kentou, StripLoadRow* rows,
                     StripLoadTerms* terms, bool entered, double* out, F&& value)
{
    StripLoadRow& total = rows[kStripTotalRow];
    const int positions = PositionCount(kentou);
    for (int r = 0; r < StripCount(loads); ++r) {
        const double b = (loads.loadEnd[r] - loads.loadStart[r]) / 2.0;
        const double centre = loads.loadStart[r] + b;
        for (int s = 0; s < positions; ++s) {
            const double d = kentou.position[s] - centre;
            const double v = value(b, d, loads.loadIntensity[r], terms[r], s);
            rows[r].distance[s] = FiniteOrZero(d);
            rows[r].value[s] = v;
            total.value[s] += v;
            if (!entered)
                out[s] = total.value[s];
        }
    }
}

// E0 of the layers from the foundation level down to the influence depth, for the loading area
// widthB x depthL.
double SokujiModulus(const SoilData& soil, const LoadData& loads)
{
    double t[kMaxSoilLayers + 1] = {};
    int next = 0;
    const int first = theApp.GetLayerThicknesses(t, soil, soil.depthSokuji, &next, 0.0);
    const int layers = std::clamp(static_cast<int>(soil.layerCount), 0, kMaxSoilLayers);
    const int last = std::min(next, layers);
    if (first < 0 || last <= first)
        return 0.0;
    const int n = last - first;
    return ConvertedModulus(n, loads.widthB, loads.depthL, t, soil.eSokuji + first);
}

} // namespace

void CalcSokujiChinka(const KihonData& kihon, const SoilData& soil, KentouData& kentou,
                      const LoadData& loads, SokujiChinkaResult& result)
{
    ZeroRecord(result);
    const double E0 = SokujiModulus(soil, loads);
    result.E0 = E0;
    const double H = soil.depthSokuji - soil.foundationDepth;
    auto settlement = [&](double b, double d, double q, StripLoadTerms& tr, int s) {
        const double xi = DivideSafe(d, b);
        const double t1 = FiniteOrZero(DivideSafe(-3.0 * b * q, std::numbers::pi * E0));
        // A sine of 0 or below (no layer under the foundation level) gives no settlement.
        const double t2 = SafeLn(std::sin(std::atan(DivideSafe(b, H))));
        const double t3 = 1.0 + xi;
        const double t4 = LnAbs(t3);
        const double t5 = 1.0 - xi;
        const double t6 = LnAbs(t5);
        const double S = t1 * t2 * (1.0 - kThreeOverFourPi * (t3 * t4 + t5 * t6));
        tr.t1[s] = t1;
        tr.t2[s] = t2;
        tr.t3[s] = FiniteOrZero(t3);
        tr.t4[s] = t4;
        tr.t5[s] = FiniteOrZero(t5);
        tr.t6[s] = t6;
        return (S >= 0.0 && std::isfinite(S)) ? S : 0.0;
    };
    SuperposeStrips(loads, kentou, result.rows, result.terms, kihon.inputSokuji,
                    kentou.sokujiChinka, settlement);
}

void CalcSokuhouHeni(const KihonData& kihon, const SoilData& soil, KentouData& kentou,
                     const LoadData& loads, SokuhouHeniResult& result)
{
    ZeroRecord(result);
    const double E0 = SokujiModulus(soil, loads);
    const double nu = kihon.poissonSoil;
    const double c = DivideSafe((1.0 + nu) * (1.0 - 2.0 * nu), std::numbers::pi * E0);
    const double z = loads.depth2b * 0.5;
    auto displacement = [&](double b, double d, double q, StripLoadTerms& tr, int s) {
        const double t1 = FiniteOrZero(c * q * b);
        const double ratio = DivideSafe((b - d) * (b - d) + z * z, (b + d) * (b + d) + z * z);
        const double t2 = FiniteOrZero(DivideSafe(z, 2.0 * b) * SafeLn(ratio));
        const double t3 = FiniteOrZero(DivideSafe(b - d, b) * std::atan(DivideSafe(z, b - d)));
        const double t4 = FiniteOrZero(DivideSafe(b + d, b) * std::atan(DivideSafe(z, b + d)));
        tr.t1[s] = t1;
        tr.t2[s] = t2;
        tr.t3[s] = t3;
        tr.t4[s] = t4;
        return FiniteOrZero(-t1 * (t2 + t3 - t4));
    };
    SuperposeStrips(loads, kentou, result.rows, result.terms, kihon.inputSokuhou,
                    kentou.sokuhouHeni, displacement);
}
