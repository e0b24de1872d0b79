#pragma once
// Records of the culvert body and of the longitudinal analysis: axis and block division, cross
// sections, longitudinal loads, subgrade reaction, piles, joints, camber, stress-check sections,
// options and the span setting. Plain fixed-size data copied whole by assignment; texts are CP932
// with their terminator; every array is kept at its full size with its count beside it.
#include "main/model/ConditionRecords.h"

#include <cstdint>
#include <type_traits>

constexpr int kMaxSpans = 20;
constexpr int kMaxBlocks = 5;             // blocks per span
constexpr int kMaxJoints = kMaxSpans - 1;
constexpr int kRecordNameSize = 21;       // span, section, combination and load names: 20 bytes
constexpr int kMaxSections = 10;          // section definitions
constexpr int kSectionPages = 4;          // stiffness, coefficient, weight settings, self weight
constexpr int kWeightAreaTerms = 3;
constexpr int kLoadCases = 3;             // single load cases and load combinations
constexpr int kMaxSpanLoads = 20;         // loads per span of one load list
constexpr int kLoadValues = 7;
constexpr int kMaxPiles = 50;
constexpr int kSpringRows = 4;            // axial, shear, bending spring, initial bend angle
constexpr int kMaxCamberPoints = 50;
constexpr int kMaxForcePoints = 50;       // section-force positions per span
constexpr int kMaxDispPoints = 72;        // ground displacement profile of the model
constexpr int kMaxModelLoads = kLoadCases * kMaxSpanLoads;

constexpr int kDefaultBarDiameter = 13;   // D13
constexpr double kDefaultFactorNormal = 1.0;
constexpr double kDefaultFactorSeismic = 1.5;

struct KeijyoTateData {
    std::int32_t spanCount;
    std::int32_t blockCount[kMaxSpans];
    std::int32_t blockSection[kMaxSpans][kMaxBlocks]; // 0-based section definition
    double blockLength[kMaxSpans][kMaxBlocks];
    char spanName[kMaxSpans][kRecordNameSize];
    double innerWidth;
    double innerWidth2;
    double middleWallThickness;   // old files only; the section pages hold it now
    double innerHeight;
    double outerDiameter;
    double innerDiameter;
    double topHaunchHeight;
    double topHaunchWidth;
    double bottomHaunchHeight;
    double bottomHaunchWidth;
    double waterLevelNormal;
    double waterLevelSeismic;
    double mortarThickness;
};

// Pages: 0 stiffness section, 1 coefficients, 2 weight settings, 3 self-weight section.
struct SectionPage {
    char name[kRecordNameSize];
    double topThickness;
    double bottomThickness;
    double wallThickness;
    double footingWidth;
    double haunch;
    double spanLength;
    unsigned char autoCalc;
    std::int32_t typeCode;
    double footingThickness;
    double middleWallThickness;
    double waterLevel;
    double innerWidth1;
    double innerWidth2;
    double wallHeight;
    double weightArea[kWeightAreaTerms]; // computed, not stored in the project file
    double weightAreaTotal;
};

struct KeijyoYokoData {
    SectionPage page[kMaxSections][kSectionPages]; // [section][page]
};

struct TateLoadSpan {
    std::int32_t loadType[kMaxSpanLoads];           // 1 axial, 2 vertical, 3 moment, 4 trapezoid
    double loadValue[kLoadValues][kMaxSpanLoads];   // [value kind][load]
    char loadName[kMaxSpanLoads][kRecordNameSize];
    unsigned char loadAuto[kMaxSpanLoads];
};

struct TateLoadList {
    std::int32_t loadCount[kMaxSpans];
    TateLoadSpan span[kMaxSpans];
};

struct TateLoadData {
    char nameN[kLoadCases][kRecordNameSize];
    char nameE[kLoadCases][kRecordNameSize];
    unsigned char includeN[kLoadCases][kLoadCases]; // [combination][single load case]
    unsigned char includeE[kLoadCases][kLoadCases];
    TateLoadList listN[kLoadCases];
    TateLoadList listE[kLoadCases];
    unsigned char activeN[kLoadCases];              // old files only, converted into caseModeN
    unsigned char activeE[kLoadCases];
    double factorN[kLoadCases];
    double factorE[kLoadCases];
    unsigned char reservedFlag;
    std::int32_t caseModeN[kLoadCases];             // 0 off, 1 ordinary, 2 superposition
    std::int32_t caseModeE[kLoadCases];
};

struct TateValSpan {
    double blockStart[kMaxBlocks];
    double blockEnd[kMaxBlocks];
    double vertical[kMaxBlocks];
    double axial[kMaxBlocks];
};

struct TateValData {
    std::int32_t blockCount[kMaxSpans];
    TateValSpan normal[kMaxSpans];
    TateValSpan seismic[kMaxSpans];
};

struct YaitaSide {
    std::int32_t pileSpan[kMaxPiles]; // 1-based
    double pilePos[kMaxPiles];
    double pileKh[kMaxPiles];
    double pileKv[kMaxPiles];
    double pileKr[kMaxPiles];
};

struct YaitaData {
    std::int32_t pileCount;
    YaitaSide normal;
    YaitaSide seismic;
};

struct YaitaInpRow {
    double pos;
    double ap;
    double ep;
    double length;
    std::int32_t count;
    double ai;
    double perimeter;
    double kvNormal;
    double kvSeismic;
    double cs;
    unsigned char tipFlag;
};

struct YaitaInpData {
    YaitaInpRow row[kMaxPiles];
};

// Terms of the pile formula left by the last (earthquake) pass of the vertical spring calculation.
struct YaitaOutData {
    double springCoef; // coefficient of the pile formula
    double gamma;      // tip term
    double betaL;      // lambda times the pile length
};

struct SteelBellowsInput {
    double modulus;
    double meanDiameter;
    double plateThickness;
    std::int32_t convolutions;
    double pitch;
    double height;
    double effectiveLength;
};

struct RubberBellowsInput {
    double nominalDiameter;
    std::int32_t convolutions;
};

struct DuctileJointInput {
    double nominalDiameter;
    double xDimension;
    double modulus;
    double wallThickness;
};

struct PrestrainedRubberInput {
    double a;
    double ao;
    double b;
    double bo;
    double modulus;
    double shearModulus;
    double bearingArea;
    double thickness;
};

struct TugiteData {
    std::int32_t jointType;
    SteelBellowsInput bellows[kMaxJoints];
    RubberBellowsInput rubber[kMaxJoints];
    DuctileJointInput ductile[kMaxJoints];
    PrestrainedRubberInput prestrained[kMaxJoints];
    double spring[kSpringRows][kMaxJoints];
};

struct TateHeniData {
    std::int32_t camberCount;
    double camberPos[kMaxCamberPoints];
    double camberValue[kMaxCamberPoints];
};

struct KukeiBar {
    std::int32_t diameter; // 13 … 29 for D13 … D29
    std::int32_t count;
    double cover;          // mm
};

struct KukeiSection {
    double memberWidth;    // 0: the span is not checked
    double memberHeight;
    double flangeThickness1;
    double webWidth1;
    KukeiBar barTop1;
    KukeiBar barTop2;
    double flangeThickness2;
    double webWidth2;
    KukeiBar barBottom1;
    KukeiBar barBottom2;
    double reservedWidth;
};

struct KukeiData {
    KukeiSection section[kMaxSpans];
};

struct TateOptionData {
    std::int32_t divisionMode;                 // 1 by count, 2 by interval
    std::int32_t divisionInterval[kMaxSpans];  // mm
    std::int32_t divisionCount[kMaxSpans];
    unsigned char listOut;
    unsigned char maxMinValues;
    unsigned char spanMaxDisp;
    unsigned char spanMaxMoment;
    unsigned char spanMaxAxial;
    unsigned char spanMaxShear;
    unsigned char spanMaxReaction;
    double forcePoint[kMaxSpans][kMaxForcePoints];
    std::int32_t shearWidthMode;
    std::int32_t axialMode;
    std::int32_t maxMinMode;
    std::int32_t camberOutMode;
    std::int32_t tensionMode;
    std::int32_t kvSpanMode;
};

// One case's longitudinal model. The global g_TateModel uses only spanCount and spanLength: the
// span setting of the project (spanCount 0 = the spans of the axis definition).
struct TateModelData {
    std::int32_t spanCount;
    double spanLength[kMaxSpans];
    std::int32_t axialDispCount;
    double axialDispX[kMaxDispPoints];
    double axialDispValue[kMaxDispPoints];
    std::int32_t vertDispCount;
    double vertDispX[kMaxDispPoints];
    double vertDispValue[kMaxDispPoints];
    double jointAxial[kMaxJoints];
    double jointShear[kMaxJoints];
    double jointBend[kMaxJoints];
    double jointAngle[kMaxJoints];
    std::int32_t blockCount[kMaxSpans];
    double blockStart[kMaxSpans][kMaxBlocks];
    double blockEnd[kMaxSpans][kMaxBlocks];
    double blockKv[kMaxSpans][kMaxBlocks];
    double blockKh[kMaxSpans][kMaxBlocks];
    std::int32_t loadCount[kMaxSpans];
    std::int32_t loadType[kMaxSpans][kMaxModelLoads];
    double loadValue[kMaxSpans][kLoadValues][kMaxModelLoads];
    char loadName[kMaxSpans][kMaxModelLoads][kRecordNameSize];
    unsigned char loadAuto[kMaxSpans][kMaxModelLoads];
    std::int32_t pileCount;
    std::int32_t pileSpan[kMaxPiles];
    double pilePos[kMaxPiles];
    double pileKh[kMaxPiles];
    double pileKv[kMaxPiles];
    double pileKr[kMaxPiles];
};

template <typename T>
inline constexpr bool kIsPlainRecord = std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>;

static_assert(kIsPlainRecord<KeijyoTateData>);
static_assert(kIsPlainRecord<SectionPage> && kIsPlainRecord<KeijyoYokoData>);
static_assert(kIsPlainRecord<TateLoadSpan> && kIsPlainRecord<TateLoadList> && kIsPlainRecord<TateLoadData>);
static_assert(kIsPlainRecord<TateValSpan> && kIsPlainRecord<TateValData>);
static_assert(kIsPlainRecord<YaitaSide> && kIsPlainRecord<YaitaData>);
static_assert(kIsPlainRecord<YaitaInpRow> && kIsPlainRecord<YaitaInpData> && kIsPlainRecord<YaitaOutData>);
static_assert(kIsPlainRecord<SteelBellowsInput> && kIsPlainRecord<RubberBellowsInput>);
static_assert(kIsPlainRecord<DuctileJointInput> && kIsPlainRecord<PrestrainedRubberInput>);
static_assert(kIsPlainRecord<TugiteData>);
static_assert(kIsPlainRecord<TateHeniData>);
static_assert(kIsPlainRecord<KukeiBar> && kIsPlainRecord<KukeiSection> && kIsPlainRecord<KukeiData>);
static_assert(kIsPlainRecord<TateOptionData>);
static_assert(kIsPlainRecord<TateModelData>);

extern KeijyoTateData g_KeijyoTate;
extern KeijyoYokoData g_KeijyoYoko;
extern TateLoadData g_TateLoad;
extern TateValData g_TateVal;
extern YaitaData g_Yaita;
extern YaitaInpData g_YaitaInp;
extern YaitaOutData g_YaitaOut[kMaxPiles];
extern TugiteData g_Tugite;
extern TateHeniData g_TateHeni;
extern KukeiData g_Kukei;
extern TateModelData g_TateModel;
extern TateOptionData g_TateOption;

// Each record zeroed except its defaults. None of them depends on the unit system except the joint
// moduli, which are those of the basic conditions passed in (so that a reset follows g_Kihon).
KeijyoTateData DefaultKeijyoTate();
KeijyoYokoData DefaultKeijyoYoko();
TateLoadData DefaultTateLoad();
TateValData DefaultTateVal();
YaitaData DefaultYaita();
YaitaInpData DefaultYaitaInp();
YaitaOutData DefaultYaitaOut();
TugiteData DefaultTugite(const KihonData& kihon);
TateHeniData DefaultTateHeni();
KukeiData DefaultKukei();
TateModelData DefaultTateModel();
TateOptionData DefaultTateOption();
