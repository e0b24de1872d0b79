#include "main/engine/SpringConstants.h"

#include <algorithm>
#include <cmath>

#include "main/engine/EngineMath.h"
#include "main/model/DomainCodes.h"
#include "main/model/Tolerance.h"

namespace {

constexpr double kCollarShear = 9999999999.9; // a collar joint is rigid in shear

using namespace joint;

void SetSprings(double kF, double kS, double kM, double& outF, double& outS, double& outM)
{
    outF = FiniteOrZero(kF);
    outS = FiniteOrZero(kS);
    outM = FiniteOrZero(kM);
}

} // namespace

void CalcSteelBellowsSpring(const SteelBellowsInput& in, double modulusFactor, double& kF, double& kS,
                            double& kM)
{
    const double t = in.plateThickness;
    const double dm = in.meanDiameter;
    const double f = DivideSafe(2.0 * in.modulus * modulusFactor * dm * t * t * t,
                                3.0 * in.convolutions * std::sqrt(0.5 * in.pitch * std::pow(in.height, 5)));
    const double s = DivideSafe(1.5 * f * dm * dm, in.effectiveLength * in.effectiveLength);
    // (K_F·D_m²/8)·(π/180): the established formula, kept although it reads as per degree.
    const double m = DivideSafe(kPi * f * dm * dm, 1440.0);
    SetSprings(f, s, m, kF, kS, kM);
}

void CalcRubberBellowsSpring(const RubberBellowsInput& in, double& kF, double& kS, double& kM)
{
    // Empirical constants, used as they stand in both unit systems.
    const double d = in.nominalDiameter;
    const double n = in.convolutions;
    SetSprings(DivideSafe(27.0 * std::pow(d, 1.15), n), DivideSafe(5.0 * std::pow(d, 1.17), n),
               DivideSafe(0.1 * std::pow(d, 3.13), n), kF, kS, kM);
}

void CalcDuctileSpring(const DuctileJointInput& in, double modulusFactor, double& kF, double& kS,
                       double& kM)
{
    const double s = DivideSafe(kPi * in.nominalDiameter * in.xDimension * in.modulus * modulusFactor,
                                6.0 * in.wallThickness);
    SetSprings(0.0, s, 0.0, kF, kS, kM);
}

void CalcPrestrainedRubberSpring(const PrestrainedRubberInput& in, double& kF, double& kS, double& kM)
{
    const double f = DivideSafe(in.modulus * (in.a * in.b - in.ao * in.bo), in.thickness);
    const double s = DivideSafe(in.shearModulus * in.bearingArea, in.thickness);
    const double m = DivideSafe(in.modulus * (in.a * in.a * in.a * in.b - in.ao * in.ao * in.ao * in.bo),
                                12.0 * in.thickness);
    SetSprings(f, s, m, kF, kS, kM);
}

void CalcTugiteSpring(TugiteData& tugite, int jointCount, int unitSI)
{
    for (int row = 0; row < 3; ++row)
        std::fill_n(tugite.spring[row], kMaxJoints, 0.0);
    const int n = std::clamp(jointCount, 0, kMaxJoints);
    const double cE = ModulusFactor(unitSI);
    for (int i = 0; i < n; ++i) {
        double& kF = tugite.spring[0][i];
        double& kS = tugite.spring[1][i];
        double& kM = tugite.spring[2][i];
        switch (tugite.jointType) {
        case kSteelBellows: CalcSteelBellowsSpring(tugite.bellows[i], cE, kF, kS, kM); break;
        case kRubberBellows: CalcRubberBellowsSpring(tugite.rubber[i], kF, kS, kM); break;
        case kCollar: kS = kCollarShear; break;
        case kPrestrainedRubber: CalcPrestrainedRubberSpring(tugite.prestrained[i], kF, kS, kM); break;
        case kDuctile: CalcDuctileSpring(tugite.ductile[i], cE, kF, kS, kM); break;
        default: break; // flexible joint and unknown types: no spring
        }
    }
}

YaitaOutData PileTerms(const YaitaInpRow& in, double kv)
{
    const double ae = in.ap * in.ep;
    const double c = FiniteOrZero(std::sqrt(DivideSafe(in.cs * in.perimeter, ae)) * in.length);
    const double e = in.tipFlag == 1 ? FiniteOrZero(DivideSafe(kv * in.ai * in.length, ae)) : 0.0;
    const double th = std::tanh(c);
    const double den = c + e * th;
    // Without shaft friction (c -> 0) the formula tends to e / (1 + e): the pile and the tip
    // spring in series.
    const double gamma = std::fabs(den) >= 1e-10 ? c * (c * th + e) / den : DivideSafe(e, 1.0 + e);
    return {FiniteOrZero(gamma), e, c};
}

YaitaOutData ReportedPileTerms(const YaitaInpRow& in) { return PileTerms(in, in.kvSeismic); }

void CalcPileKv(int pile, YaitaSide& state, const YaitaInpRow& in, YaitaOutData& out, double kv)
{
    out = PileTerms(in, kv);
    const double ae = in.ap * in.ep;
    state.pileKv[pile] = FiniteOrZero(DivideSafe(out.springCoef * ae * in.count, in.length));
}

void CalcYaitaKv(YaitaData& yaita, YaitaInpData& inp, YaitaOutData (&out)[kMaxPiles], int count)
{
    const int n = std::clamp(count, 0, kMaxPiles);
    yaita.pileCount = n;
    for (int i = 0; i < n; ++i) {
        inp.row[i].pos = yaita.normal.pilePos[i];
        // An earthquake pile with no place entered (a new row: the first span, no position)
        // stands where its normal pile stands, as a user who fills only the normal tab expects;
        // a place entered for the earthquake state stays.
        if (yaita.seismic.pileSpan[i] <= 1 && IsZeroTol(yaita.seismic.pilePos[i])) {
            yaita.seismic.pileSpan[i] = yaita.normal.pileSpan[i];
            yaita.seismic.pilePos[i] = yaita.normal.pilePos[i];
        }
        CalcPileKv(i, yaita.normal, inp.row[i], out[i], inp.row[i].kvNormal);
        CalcPileKv(i, yaita.seismic, inp.row[i], out[i], inp.row[i].kvSeismic);
    }
}
