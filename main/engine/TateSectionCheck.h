#pragma once
// Reinforced-concrete stress check of a span's rectangular or T-shaped section for its minimum and
// maximum moment (allowable-stress method, cracked section: the concrete carries no tension).
// Everything here works in N (or kgf) and mm.
#include <complex>

#include "main/model/ConditionRecords.h"
#include "main/model/ResultRecords.h"

// Bars of one side: up to two layers with their areas (mm²) and covers (mm from the face of their
// own slab).
struct BarLayers {
    int count = 0;
    double area[2] = {};
    double cover[2] = {};
};

struct SectionStress {
    double sigmaC = 0.0;
    double sigmaS = 0.0;
    double tau = 0.0;
    double x = 0.0;    // neutral-axis depth
    double d = 0.0;    // effective depth of the tension bars
};

// Area of count bars of a diameter (mm²); 0 for a diameter outside the table.
double RebarArea(int diameter, int count);

// Roots of a0 x^n + a1 x^(n-1) + ... + an (coefficients from the highest power) by Durand-Kerner.
// Returns 0, 24 when 100 rounds did not converge (the last estimates are returned), -1 for a degree
// above 18 or a leading coefficient of 0.
int PolynomialRoots(const double* coef, int degree, std::complex<double>* roots);

// Rectangle of width B and depth H under |M| and N (compression positive) with shear S. A
// compression within the core (|M/N| <= H/6) acts on the full section; any other axial force, a
// tension whatever its eccentricity, on the cracked one. A neutral axis lies within the member;
// where none does under a tension, the bars alone carry it and σs is the most stressed bar's, at its
// own depth; under a compression the full section acts.
SectionStress RectangleStress(double M, double N, double S, double B, double H, double n,
                              const BarLayers& compression, const BarLayers& tension);

// T-section (flange width B, flange thickness t, web width bw, depth H) without compression bars;
// under a tension (N negative), whatever M, the concrete carries none and the bars of compression
// (the other side's, where they count) take their part as in a cracked rectangle. σs is the
// outermost tension layer's, or where the bars alone carry a tension the most stressed bar's.
SectionStress TSectionStress(double M, double N, double S, double B, double t, double bw, double H, double n,
                             const BarLayers& tension, const BarLayers& compression = {});

// Fills both checks of a span's entry from its moment, shear and axial values and the span's
// section of g_Kukei, by the check settings of option and the modulus ratio and units of kihon. A
// span without a section (memberWidth 0) is not checked: its check values stay 0 and checkState 0.
void CheckTateSection(int span, TateSpanResult& entry, const TateOptionData& option, const KihonData& kihon);
