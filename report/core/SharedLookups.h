#pragma once
// Small lookups that several report chapters share. They take the values they need of the
// exchange records, so the callers pass e.g. the span lengths of elsInp or the blocks of Inp05.
#include <span>
#include <string>
#include <vector>

// The blocks of one span (Inp05): lengths (m) and 0-based cross-section indices.
struct SpanBlocks {
    std::vector<double> lengths;
    std::vector<int> sections;
};

namespace out1 {
// Sum of the span lengths.
double GetTotalLength(std::span<const double> spanLengths);
// The block table matches the spans: same non-zero span count, and each span's blocks add up
// to its length (within 1e-10).
bool AreBlocksAligned(std::span<const SpanBlocks> blocks, std::span<const double> spanLengths);
// Metres to millimetres.
double ToMm(double value);

// A soil layer as a converted modulus takes it: its number (from 1), the thickness used and its
// bottom (m below the ground surface), cut at the depth limit.
struct ModulusLayer {
    int layer;
    double thickness;
    double bottom;
};
// The layers from the foundation level down to depthLimit, cut the way the calculation cuts them:
// below the layer whose bottom is the foundation level, else from the foundation level in the layer
// that holds it; the first one less `offset`. depths[i] is the bottom of layer i + 1.
std::vector<ModulusLayer> ModulusLayers(std::span<const double> depths, double foundation, double depthLimit,
                                        double offset);

// The same over the report records: the span lengths of elsInp, the blocks of Inp05, the layers of
// Inp02.
double GetTotalLength();
bool AreBlocksAligned();
std::vector<ModulusLayer> ModulusLayers(double depthLimit, double offset);
} // namespace out1

namespace Out_Sekkei {
using out1::GetTotalLength;
// Name of a culvert type (1..5); " " for any other value.
std::string GetKeijyoName(int culvertType);
// Name of a joint type (1..6); " " for any other value.
std::string GetTugiteName(int jointType);
// Fixed decimals with a leading zero, no grouping, no parentheses; -0 written as 0.
std::string FormatDecimals(double value, int decimals);
// The mortar lining thickness is not 0 within 1e-10.
bool HasMortarLining(double mortarThickness);

// The same over the report records (Inp01, Inp05).
std::string GetKeijyoName();
std::string GetTugiteName();
bool HasMortarLining();
// A ductile-iron pipe (culvert type 5) with a mortar lining.
bool IsLinedDuctile();
} // namespace Out_Sekkei

namespace Vertical_chart2 {

// What GetYieldDisp reads of Inp01, Inp05, Inp07 and elsInp.
struct YieldInput {
    std::span<const SpanBlocks> blocks;       // Inp05, span 1 first
    std::span<const double> spanLengths;      // elsInp, span 1 first
    double relativeAllowMm = 0;               // Inp01: allowable relative settlement (mm)
    double relativeAllowPct = 0;              // Inp01: the same as % of the foundation width
    std::span<const double> footingWidth;     // Inp07 page 4 of each section (m), by section index
};

// Allowable relative settlement (mm) at x (m from the span's start) of span `span` (from 1);
// 0 when x lies in no block of the span.
double GetYieldDisp(const YieldInput& in, int span, double x);
// The same over the report records Inp01, Inp05, Inp07 and elsInp.
double GetYieldDisp(int span, double x);

} // namespace Vertical_chart2
