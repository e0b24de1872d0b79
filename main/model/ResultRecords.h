#pragma once
// Result records of the calculations. The calculations fill them; the project's layout stores none
// of them but the inner water of the automatic loads, the record after it the rest (ProjectMemory.h);
// ClearResults (CKd4App) zeroes all but the consolidation-time result and that inner water. Plain fixed-size data in the field order the
// result exchange file walks.
#include <cstdint>
#include <string>
#include <type_traits>

#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"
#include "main/model/ZeroRecord.h"

constexpr int kResultPositions = kMaxKentouPositions;
constexpr int kResultStripLoads = kMaxStripLoads;
constexpr int kStripTotalRow = kResultStripLoads; // row of the totals over all strips
constexpr int kMaxSubLayers = 22;          // consolidation sub-layers (21 layers, one split)
constexpr int kMaxTimeGroups = 22;         // consolidation-time groups
constexpr int kDegreeSteps = 10;           // 10 % .. 100 % of consolidation
constexpr int kResultSpans = kMaxSpans;
constexpr int kResultBlocks = kMaxBlocks;
constexpr int kResultJoints = kMaxJoints;
constexpr int kLoadCombinations = kLoadCases;
constexpr int kSectionColumns = 6;         // up to 5 section elements and their total

// ---- Immediate settlement and lateral displacement ----

// Per check position the distance from a strip's centre and the displacement it causes.
struct StripLoadRow {
    double distance[kResultPositions];
    double value[kResultPositions];
};

// The six formula terms of one strip load, per check position.
struct StripLoadTerms {
    double t1[kResultPositions];
    double t2[kResultPositions];
    double t3[kResultPositions];
    double t4[kResultPositions];
    double t5[kResultPositions];
    double t6[kResultPositions];
};

struct SokujiChinkaResult {
    double E0;                                  // converted deformation modulus
    StripLoadRow rows[kResultStripLoads + 1];   // per strip; row 200 the totals
    StripLoadTerms terms[kResultStripLoads];
};

struct SokuhouHeniResult {
    StripLoadRow rows[kResultStripLoads + 1];   // per strip; row 200 the totals
    StripLoadTerms terms[kResultStripLoads];    // t5 and t6 stay 0
};

// ---- Consolidation settlement ----

// One sub-layer, per check position.
struct ChinkaSubLayerBlock {
    double P0[kResultPositions];      // overburden pressure at mid-depth
    double deltaP[kResultPositions];  // stress increase at mid-depth
    double e0[kResultPositions];
    double e1[kResultPositions];
    double mv[kResultPositions];
    double S[kResultPositions];       // settlement of the sub-layer, m
    double P[kResultPositions];       // pressure at which mv and cv are read
};

struct ChinkaResult {
    std::int32_t count;               // sub-layers in use
    double depth[kMaxSubLayers];      // bottom depth of the sub-layer
    double thick[kMaxSubLayers];
    double gamma[kMaxSubLayers];      // unit weight for the overburden
    ChinkaSubLayerBlock blocks[kMaxSubLayers];
    double qo[kMaxSubLayers];
};

// ---- Consolidation time ----

// The sub-layers of one group, indexed [position][sub-layer].
struct ChinkaTimeGroup {
    std::int32_t count;
    double P[kResultPositions][kMaxSubLayers];
    double cv[kResultPositions][kMaxSubLayers];
    double S[kResultPositions][kMaxSubLayers];
    double H[kResultPositions][kMaxSubLayers];
};

struct ChinkaTimeCurve {
    double Heq[kResultPositions];                    // converted thickness
    double days[kResultPositions][kDegreeSteps];     // days to 10 % .. 100 %
    double settle[kResultPositions][kDegreeSteps];   // settlement at 10 % .. 100 %
};

struct ChinkaTimeResult {
    std::int32_t groupCount;
    std::int32_t drainage[kMaxTimeGroups];           // 1 both sides, 2 one side
    ChinkaTimeGroup groups[kMaxTimeGroups];
    ChinkaTimeCurve curves[kMaxTimeGroups];
    ChinkaTimeCurve total;
};

// ---- Total settlement per check position ----

struct TotalChinkaData {
    double position[kResultPositions];
    double total[kResultPositions];                  // immediate plus consolidation settlement
};

// ---- Subgrade reaction coefficients ----

struct TateValCoef {
    double kv;   // vertical coefficient
    double ks;   // axial coefficient, kv * ratioHV
    double kvB;  // kv * spring width
    double ksB;  // ks * spring width
};

struct TateValDetail {
    double area[kSectionColumns];      // per element, the entry after the last the total
    double centroid[kSectionColumns];
    double areaY[kSectionColumns];
    double areaY2[kSectionColumns];
    double inertia0[kSectionColumns];
    double yG;
    double inertia;
    double beta;
    double betaL;
    double bv;
    double kv0;
    unsigned char rigid;               // 1 when the last pass treated the block as rigid
};

struct TateValResult {
    double eom[kResultSpans][kResultBlocks];
    TateValCoef normal[kResultSpans][kResultBlocks];
    TateValCoef seismic[kResultSpans][kResultBlocks];
    TateValDetail detail[kResultSpans][kResultBlocks];
};

// ---- Inner water of the automatic loads ----

struct TateWaterData {
    std::int32_t flag[kResultSpans][kResultBlocks];  // 1 when the block carries inner water
    double grossArea[kResultSpans][kResultBlocks];
    double deductArea[kResultSpans][kResultBlocks];
};

// ---- Stress check of one longitudinal case ----

// Index 0 the check for the span's minimum moment, 1 for its maximum moment.
struct TateSpanResult {
    std::int32_t checkState[2];  // 1 rectangle, 2 T-section
    double flangeTestX[2];
    double effDepth[2];
    double sigmaC[2];
    double sigmaS[2];
    double neutralAxis[2];
    double tau[2];
    double steelArea[2];
    double moment[2];
    double shear[2];
    double axial[2];
};

struct TateResultData {
    TateSpanResult span[kResultSpans];
};

// ---- Joint results (no calculation fills them; exported as zeros) ----

struct JointResultA {
    std::int32_t intValue[2];
    double value[7];
};

struct JointResultB {
    std::int32_t intValue[2];
    double value[5];
};

// Blocks of the joint-result records, in memory order.
enum JointResultVariant { kJointN = 0, kJointNC = 1, kJointE = 2, kJointEC = 3, kJointVariants = 4 };

static_assert(std::is_trivially_copyable_v<SokujiChinkaResult>);
static_assert(std::is_trivially_copyable_v<SokuhouHeniResult>);
static_assert(std::is_trivially_copyable_v<ChinkaResult>);
static_assert(std::is_trivially_copyable_v<ChinkaTimeResult>);
static_assert(std::is_trivially_copyable_v<TotalChinkaData>);
static_assert(std::is_trivially_copyable_v<TateValResult>);
static_assert(std::is_trivially_copyable_v<TateWaterData>);
static_assert(std::is_trivially_copyable_v<TateResultData>);
static_assert(std::is_trivially_copyable_v<JointResultA>);
static_assert(std::is_trivially_copyable_v<JointResultB>);

extern SokujiChinkaResult g_SokujiChinkaResult;
extern SokuhouHeniResult g_SokuhouHeniResult;
extern ChinkaResult g_ChinkaResult;
extern ChinkaTimeResult g_ChinkaTimeResult;
extern TotalChinkaData g_TotalChinka;
extern TateValResult g_TateValResult;
extern TateWaterData g_TateWaterN;   // normal inner water level
extern TateWaterData g_TateWaterE;   // earthquake inner water level
// Stress-check results per load combination: normal with camber, normal, earthquake with camber,
// earthquake.
extern TateResultData g_TateResultNC[kLoadCombinations];
extern TateResultData g_TateResultN[kLoadCombinations];
extern TateResultData g_TateResultEC[kLoadCombinations];
extern TateResultData g_TateResultE[kLoadCombinations];
extern JointResultA g_JointResultA[kJointVariants][kLoadCombinations][kResultJoints];
extern JointResultB g_JointResultB[kJointVariants][kLoadCombinations][kResultJoints];
// Statuses of the last longitudinal calculation per state (0 normal, 1 earthquake), combination
// and variant (0 without, 1 with camber): 0 solved or not run, else the solver's status or
// kTateMergeFailed. The calculation command names the combinations that failed from it.
extern int g_TateCaseStatus[2][kLoadCombinations][2];
// Per case as above: why it failed when a work file could not be written or read (the file's path
// and the reason), else "".
extern std::string g_TateCaseFailure[2][kLoadCombinations][2];
