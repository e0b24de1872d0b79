#pragma once
// Records of the design conditions and the ground: basic conditions, soil layers, settlement check
// positions, strip loads, embankment and the consolidation-curve tables. Plain fixed-size data,
// copied whole by assignment; texts are CP932 with their terminator; every array is stored at its
// full size, the count beside it says how many entries are in use.
#include <cstdint>
#include <type_traits>

constexpr int kTitleSize = 50;            // KihonData::title
constexpr int kMaxSoilLayers = 21;
constexpr int kMaxKentouPositions = 51;
constexpr int kKentouNameSize = 51;
constexpr int kMaxStripLoads = 200;
constexpr int kLoadNameSize = 21;
constexpr int kMaxMoridoLayers = 20;
constexpr int kMaxMoridoPoints = 21;
constexpr int kMoridoSegments = kMaxMoridoPoints - 1;
constexpr int kMoridoLayerNameSize = 21;
constexpr int kMaxCurves = 30;            // slots of each curve table
constexpr int kMaxCurvePoints = 10;
constexpr int kCurveNameSize = 50;

struct KihonData {
    char title[kTitleSize];
    double unitWeightRC;
    double unitWeightWater;
    double unitWeightSnow;
    double unitWeightSteel;
    double unitWeightDuctile;
    double unitWeightMortar;
    double youngSteelPipe;
    double youngConcrete;
    double youngSteel;
    double youngDuctile;
    double poissonSoil;
    double poissonSteel;
    double poissonDuctile;
    double alphaNormal;
    double alphaSeismic;
    double ratioHV;
    double snowDepth;
    std::int32_t jointType;    // 0 not chosen, 1 steel bellows … 6 ductile cast-iron pipe joint
    std::int32_t culvertType;  // 0 not chosen, 1 one-cell box … 5 ductile cast-iron pipe
    double residualAllow;      // mm
    double relativeAllowPct;   // % of the bottom-slab width
    double relativeAllowMm;    // mm
    unsigned char camber;
    unsigned char inputSokuji;
    unsigned char inputSokuhou;
    unsigned char inputChinka;
    unsigned char unitSI;      // 1 SI, 0 traditional units
    unsigned char inputTateVal;
    unsigned char inputTugite;
    double allowConcComp;
    double allowRebarNormal;
    double allowConcShear;
    double youngRatio;
    double rigidResidual;      // mm
    double allowRebarSeismic;
    std::int32_t increaseMode; // 0 increase factor considered, 1 not
    double reservedDouble;
    std::int32_t reservedInt;
    std::int32_t dakuInputMode;
    std::int32_t dakuDiameter;
    std::int32_t loadPosMode;
};

struct SoilData {
    std::int32_t layerCount;
    std::int32_t soilKind[kMaxSoilLayers];      // 1 sand, 2 clay
    double depth[kMaxSoilLayers];               // bottom of the layer below the ground surface
    double unitWeightWet[kMaxSoilLayers];
    double unitWeightSat[kMaxSoilLayers];
    std::int32_t eMethodSokuji[kMaxSoilLayers]; // 1 entered, 2 from the N value
    std::int32_t nSokuji[kMaxSoilLayers];
    double eSokuji[kMaxSoilLayers];
    double depthSokuji;
    std::int32_t eMethodTate[kMaxSoilLayers];
    std::int32_t nTate[kMaxSoilLayers];
    double eTate[kMaxSoilLayers];
    double depthTate;
    double depthChinka;
    double cc[kMaxSoilLayers];
    double reservedLayerValue[kMaxSoilLayers];
    std::int32_t chinkaMethod[kMaxSoilLayers];  // 0 none, 1 e-logP, 2 mv, 3 Cc
    std::int32_t drainage[kMaxSoilLayers];      // 1 both sides, 2 one side
    std::int32_t elogpNo[kMaxSoilLayers];
    std::int32_t logCvNo[kMaxSoilLayers];
    double waterDepth;
    std::int32_t mvCvPMethod;
    std::int32_t logMvNo[kMaxSoilLayers];
    double foundationDepth;
    double qo[kMaxSoilLayers];
    std::int32_t ePMethod;
};

struct KentouData {
    std::int32_t posCount;
    double reservedValue;
    double position[kMaxKentouPositions];
    char posName[kMaxKentouPositions][kKentouNameSize];
    double sokujiChinka[kMaxKentouPositions];
    double chinka[kMaxKentouPositions];
    double sokuhouHeni[kMaxKentouPositions];
};

// posCount clamped to the positions a record holds.
inline int PositionCount(const KentouData& kentou)
{
    return kentou.posCount < 0 ? 0 : kentou.posCount > kMaxKentouPositions ? kMaxKentouPositions : kentou.posCount;
}

struct LoadData {
    std::int32_t loadCount;
    double loadStart[kMaxStripLoads];
    double loadEnd[kMaxStripLoads];
    double loadIntensity[kMaxStripLoads];
    char loadName[kMaxStripLoads][kLoadNameSize];
    double widthB;
    double depth2b;
    double depthL;
    double reservedValue;
};

struct MoridoLayer {
    double x[kMaxMoridoPoints];          // outline, clockwise, first and last point equal
    double y[kMaxMoridoPoints];
    double surcharge[kMoridoSegments];   // on the segment from point i to point i + 1
    double unitWeight;
    unsigned char chinkaFlag;            // 1: counts as load for the consolidation settlement
    char layerName[kMoridoLayerNameSize];
};

struct MoridoData {
    unsigned char settingMode;           // 1 fixed-shape, 0 free-shape embankment
    std::int32_t moridoType;
    std::int32_t layerCount;
    MoridoLayer layer[kMaxMoridoLayers];
    double offset;
    std::int32_t timeCalc;
    double loadDays;
};

struct CurveData {
    std::int32_t curveId;                // 0 or less: empty slot
    char curveName[kCurveNameSize];
    std::int32_t interp;                 // 2 cubic spline in log p, else straight lines
    double curveP[kMaxCurvePoints];
    double curveValue[kMaxCurvePoints];
};

static_assert(std::is_trivially_copyable_v<KihonData> && std::is_standard_layout_v<KihonData>);
static_assert(std::is_trivially_copyable_v<SoilData> && std::is_standard_layout_v<SoilData>);
static_assert(std::is_trivially_copyable_v<KentouData> && std::is_standard_layout_v<KentouData>);
static_assert(std::is_trivially_copyable_v<LoadData> && std::is_standard_layout_v<LoadData>);
static_assert(std::is_trivially_copyable_v<MoridoLayer> && std::is_standard_layout_v<MoridoLayer>);
static_assert(std::is_trivially_copyable_v<MoridoData> && std::is_standard_layout_v<MoridoData>);
static_assert(std::is_trivially_copyable_v<CurveData> && std::is_standard_layout_v<CurveData>);

extern KihonData g_Kihon;
extern SoilData g_Soil;
extern KentouData g_Kentou;
extern LoadData g_Load;
extern MoridoData g_Morido;
extern CurveData g_ElogP[kMaxCurves];
extern CurveData g_LogMv[kMaxCurves];
extern CurveData g_LogCv[kMaxCurves];

// Each record zeroed except its defaults; DefaultKihon also sets unitSI to the flag.
KihonData DefaultKihon(bool unitSI);
SoilData DefaultSoil();
KentouData DefaultKentou();
LoadData DefaultLoad();
MoridoData DefaultMorido();
CurveData DefaultCurve();
