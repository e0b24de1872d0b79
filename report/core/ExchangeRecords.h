#pragma once
// The report program's records, one per section of the exchange files and named after its tag
// (Inp01 ... LOGCVLOGP, Out01 ... Out11). They are filled once by FileRead and only read by the
// chapters afterwards. Every array is 1-based: element 0 is unused, so list item i (from 1) is
// element i in every dimension. Texts are UTF-8, cut or blank-padded to their fixed length in
// characters; integers hold 16-bit values; booleans are the file's #TRUE#/#FALSE#.
#include "platform/text/ExchangeFormat.h"

#include <string>

namespace rpt {

// Largest counts of the writer; arrays hold one element more (index 0 unused).
using namespace exchange::limits;

// Fixed text lengths in characters.
constexpr int kTitleLength = 50;
constexpr int kPosNameLength = 50;
constexpr int kNameLength = 20;    // strip loads, spans, embankment layers, load cases and loads
constexpr int kPageNameLength = 21;
constexpr int kCurveNameLength = 51;

} // namespace rpt

struct Inp01Record {
    std::string title;
    double unitWeightRC, unitWeightWater, unitWeightSnow, unitWeightSteel, unitWeightDuctile, unitWeightMortar;
    double youngSteelPipe, youngConcrete, youngSteel, youngDuctile;
    double poissonSoil, poissonSteel, poissonDuctile;
    double alphaNormal, alphaSeismic, ratioHV;
    double snowDepth;
    int jointType, culvertType;
    double residualAllow, relativeAllowPct, relativeAllowMm;
    bool camber, inputSokuji, inputSokuhou, inputChinka, inputTateVal, inputTugite, unitSI;
    double allowConcComp, allowRebarNormal, allowRebarSeismic, allowConcShear, youngRatio, rigidResidual;
    int increaseMode;
    double spareValue;
    int spareIndex, dakuInputMode, dakuDiameter, loadPosMode;
};

struct Inp02Record {
    int layerCount;
    double waterDepth, foundationDepth;
    int mvCvPMethod;
    double depthSokuji, depthTate, depthChinka;
    int ePMethod;
    int soilKind[rpt::kSoilLayers + 1];
    double depth[rpt::kSoilLayers + 1];
    double unitWeightWet[rpt::kSoilLayers + 1];
    double unitWeightSat[rpt::kSoilLayers + 1];
    int eMethodSokuji[rpt::kSoilLayers + 1];
    double eSokuji[rpt::kSoilLayers + 1];
    int chinkaMethod[rpt::kSoilLayers + 1];
    int drainage[rpt::kSoilLayers + 1];
    int elogpNo[rpt::kSoilLayers + 1];
    int logCvNo[rpt::kSoilLayers + 1];
    int logMvNo[rpt::kSoilLayers + 1];
    int nSokuji[rpt::kSoilLayers + 1];
    double cc[rpt::kSoilLayers + 1];
    double spareValue[rpt::kSoilLayers + 1];
    double eTate[rpt::kSoilLayers + 1];
    int eMethodTate[rpt::kSoilLayers + 1];
    int nTate[rpt::kSoilLayers + 1];
    double qo[rpt::kSoilLayers + 1];
};

struct Inp03Record {
    int posCount;
    double spareValue;
    std::string posName[rpt::kPositions + 1];
    double position[rpt::kPositions + 1];
    double sokujiChinka[rpt::kPositions + 1];
    double chinka[rpt::kPositions + 1];
    double sokuhouHeni[rpt::kPositions + 1];
};

struct Inp04Record {
    int loadCount;
    double widthB, depth2b, depthL, spareValue;
    std::string loadName[rpt::kStripLoads + 1];
    double loadStart[rpt::kStripLoads + 1];
    double loadEnd[rpt::kStripLoads + 1];
    double loadIntensity[rpt::kStripLoads + 1];
};

struct Inp05Record {
    int spanCount;
    std::string spanName[rpt::kSpans + 1];
    int blockCount[rpt::kSpans + 1];
    int blockSection[rpt::kSpans + 1][rpt::kBlocks + 1]; // the section definition counted from 0
    double blockLength[rpt::kSpans + 1][rpt::kBlocks + 1];
    double innerWidth, innerWidth2, middleWall, innerHeight, outerDiameter, innerDiameter;
    double waterLevelNormal, waterLevelSeismic, mortarThickness;
    double topHaunchHeight, topHaunchWidth, bottomHaunchHeight, bottomHaunchWidth;
};

struct ElsInpRecord {
    int spanCount;
    double spanLength[rpt::kSpans + 1];
};

struct MoridoLayerRecord {
    std::string layerName;
    double unitWeight;
    bool chinkaFlag;
    double x[rpt::kMoridoPoints + 1];
    double y[rpt::kMoridoPoints + 1];
    double surcharge[rpt::kMoridoSegments + 1];
};

struct Inp06Record {
    double offset;
    int moridoType, timeCalc;
    double loadDays;
    bool settingMode;
    int layerCount;
    MoridoLayerRecord layer[rpt::kMoridoLayers + 1];
};

struct SectionPageRecord {
    std::string name;
    double topSlab, bottomSlab, sideWall, footingWidth, haunch, spanLength, overhangSlab;
    int typeCode;
    double midWall, innerWater, innerWidth1, innerWidth2, wallHeight, area1, area2, area3, areaTotal;
    bool autoCalc;
};

struct Inp07Record {
    SectionPageRecord page[rpt::kSections + 1][rpt::kPages + 1]; // (section, page)
};

// The loads of one span of one load list.
struct SpanLoadsRecord {
    std::string loadName[rpt::kSpanLoads + 1];
    int loadType[rpt::kSpanLoads + 1];
    double loadValue[rpt::kSpanLoads + 1][rpt::kLoadValues + 1]; // (load, value 1 .. 7)
    bool autoFlag[rpt::kSpanLoads + 1];
};

struct TateLoadListRecord {
    int loadCount[rpt::kSpans + 1];
    SpanLoadsRecord span[rpt::kSpans + 1];
};

struct Inp08Record {
    bool loadOption;
    std::string caseNameN[rpt::kCases + 1], caseNameE[rpt::kCases + 1];
    double caseFactorN[rpt::kCases + 1], caseFactorE[rpt::kCases + 1];
    bool caseFlagN[rpt::kCases + 1], caseFlagE[rpt::kCases + 1];
    int caseModeN[rpt::kCases + 1], caseModeE[rpt::kCases + 1];
    bool caseUseN[rpt::kCases + 1][rpt::kCases + 1]; // (combination, single load case)
    bool caseUseE[rpt::kCases + 1][rpt::kCases + 1];
    TateLoadListRecord loadN[rpt::kCases + 1];       // by single load case
    TateLoadListRecord loadE[rpt::kCases + 1];
};

struct TateValSpanRecord {
    double blockStart[rpt::kBlocks + 1];
    double blockEnd[rpt::kBlocks + 1];
    double kVertical[rpt::kBlocks + 1];
    double kAxial[rpt::kBlocks + 1];
};

struct Inp09Record {
    int blockCount[rpt::kSpans + 1];
    TateValSpanRecord normal[rpt::kSpans + 1];
    TateValSpanRecord seismic[rpt::kSpans + 1];
};

struct YaitaPilesRecord {
    int span[rpt::kPiles + 1];
    double pos[rpt::kPiles + 1];
    double kHorizontal[rpt::kPiles + 1];
    double kVertical[rpt::kPiles + 1];
    double kBending[rpt::kPiles + 1];
};

struct Inp10Record {
    int pileCount;
    YaitaPilesRecord normal;
    YaitaPilesRecord seismic;
};

struct SteelBellowsRecord {
    int corrugationCount;
    double youngModulus, meanDiameter, plateThickness, corrugationPitch, corrugationHeight, effectiveLength;
};

struct RubberBellowsRecord {
    int corrugationCount;
    double nominalDiameter;
};

struct PrestrainedRecord {
    double dimA, dimAo, dimB, dimBo, deformationModulus, shearModulus, bearingArea, thickness;
};

struct DuctileRecord {
    double nominalDiameter, xDimension, youngModulus, wallThicknessSum;
};

struct Inp11Record {
    int jointType;
    SteelBellowsRecord steelBellows[rpt::kJoints + 1];
    RubberBellowsRecord rubberBellows[rpt::kJoints + 1];
    PrestrainedRecord prestrained[rpt::kJoints + 1];
    DuctileRecord ductile[rpt::kJoints + 1];
    double spring[rpt::kJoints + 1][4 + 1]; // (joint, 1 K_F, 2 K_S, 3 K_M, 4 initial bend angle)
    // Where the ductile-iron table gives the springs: why each joint's are what they are (0 the
    // table's, 1 free as the table lacks the diameter, 2 free as a side is no pipe section, 3 not
    // made by the table method); absent from an older file.
    bool hasSpringSources;
    int springSource[rpt::kJoints + 1];
};

struct MInp12Record {
    int camberCount;
    double camberPos[rpt::kCamberPoints + 1];
    double camberValue[rpt::kCamberPoints + 1];
};

struct KukeiSpanRecord {
    double width, height, topThick, topWidth;
    int topBar1Dia, topBar1Count;
    double topBar1Cover;
    int topBar2Dia, topBar2Count;
    double topBar2Cover, bottomThick, bottomWidth;
    int bottomBar1Dia, bottomBar1Count;
    double bottomBar1Cover;
    int bottomBar2Dia, bottomBar2Count;
    double bottomBar2Cover, sideWall;
};

struct MInp13Record {
    KukeiSpanRecord span[rpt::kSpans + 1];
};

struct YaitaInpRecord {
    double pos, netArea, youngModulus, length;
    int sheetCount;
    double tipArea, perimeter, kvNormal, kvSeismic, coefCs;
    bool tipConsidered;
};

struct YaitaOutRecord {
    double springCoef, gamma, betaL;
};

struct CurveRecord {
    std::string curveName;
    int curveId, interp;
    double curveP[rpt::kCurvePoints + 1];
    double curveValue[rpt::kCurvePoints + 1];
};

struct OptTateRecord {
    int divisionMode;
    int divisionInterval[rpt::kSpans + 1];
    int divisionCount[rpt::kSpans + 1];
    bool listOut, maxMinValues, spanMaxDisp, spanMaxMoment, spanMaxAxial, spanMaxShear, spanMaxReaction;
    int shearWidthMode, axialMode, maxMinMode, camberOutMode, tensionMode, kvSpanMode;
};

// ---- Results ----

struct PointPairRecord {
    double distance[rpt::kPositions + 1];
    double value[rpt::kPositions + 1];
};

struct PointTermRecord {
    double term[6 + 1][rpt::kPositions + 1]; // (term 1 .. 6, position)
};

struct Out01Record {
    double modulusEm;
    PointPairRecord perLoad[rpt::kStripLoads + 1];
    PointTermRecord terms[rpt::kStripLoads + 1];
    PointPairRecord total;
};

struct Out02Record {
    PointPairRecord perLoad[rpt::kStripLoads + 1];
    PointTermRecord terms[rpt::kStripLoads + 1];
    PointPairRecord total;
};

// One consolidation layer, by check position.
struct ChinkaLayerRecord {
    double po[rpt::kPositions + 1];
    double deltaP[rpt::kPositions + 1];
    double e0[rpt::kPositions + 1];
    double e1[rpt::kPositions + 1];
    double mv[rpt::kPositions + 1];
    double settlement[rpt::kPositions + 1];
    double pressureP[rpt::kPositions + 1];
};

struct Out03Record {
    int layerCount;
    double layerBottom[rpt::kSubLayers + 1];
    double layerThickness[rpt::kSubLayers + 1];
    double unitWeightEff[rpt::kSubLayers + 1];
    double qo[rpt::kSubLayers + 1];
    ChinkaLayerRecord layer[rpt::kSubLayers + 1];
};

struct Out04Record {
    double position[rpt::kPositions + 1];
    double settlement[rpt::kPositions + 1];
};

struct KvDetailRecord {
    double centroid, inertia, beta, betaL, widthBv, kv0;
    bool rigidBody;
    double column[rpt::kDetailColumns + 1][rpt::kDetailRows + 1]; // (A, Y, AY, AY², Io; row)
};

struct Out05Record {
    double modulusEom[rpt::kSpans + 1][rpt::kBlocks + 1];
    double coefNormal[rpt::kSpans + 1][rpt::kBlocks + 1][4 + 1];
    double coefSeismic[rpt::kSpans + 1][rpt::kBlocks + 1][4 + 1];
    KvDetailRecord detail[rpt::kSpans + 1][rpt::kBlocks + 1];
};

// One span of one longitudinal case: row 1 top slab in tension, row 2 bottom slab in tension.
struct TateSpanRecord {
    int method[2 + 1];
    double value[10 + 1][2 + 1]; // (value 1 .. 10, row)
};

struct TateResultRecord {
    TateSpanRecord span[rpt::kSpans + 1];
};

// Variants in the file's order.
enum TateVariant { kVariantNC = 1, kVariantN = 2, kVariantEC = 3, kVariantE = 4 };

struct Out06Record {
    TateResultRecord result[4 + 1][rpt::kCases + 1]; // (variant, load combination)
};

struct ChinkaTimeLayersRecord {
    int layerCount[rpt::kPositions + 1]; // the file repeats it per position
    double pressureP[rpt::kPositions + 1][rpt::kSubLayers + 1];
    double cv[rpt::kPositions + 1][rpt::kSubLayers + 1];
    double thickness[rpt::kPositions + 1][rpt::kSubLayers + 1];
    double settlement[rpt::kPositions + 1][rpt::kSubLayers + 1];
};

struct ChinkaTimeStepsRecord {
    double convertedThickness[rpt::kPositions + 1];
    double days[rpt::kPositions + 1][rpt::kDegreeSteps + 1];
    double settlement[rpt::kPositions + 1][rpt::kDegreeSteps + 1];
};

struct Out07Record {
    int groupCount;
    int groupDrainage[rpt::kTimeGroups + 1];
    ChinkaTimeLayersRecord groupLayers[rpt::kTimeGroups + 1];
    ChinkaTimeStepsRecord groupSteps[rpt::kTimeGroups + 1];
    ChinkaTimeStepsRecord totalSteps;
};

struct WaterRecord {
    int hasWater[rpt::kSpans + 1][rpt::kBlocks + 1];
    double innerArea[rpt::kSpans + 1][rpt::kBlocks + 1];
    double dryArea[rpt::kSpans + 1][rpt::kBlocks + 1];
};

struct Out08Record {
    WaterRecord normal;
    WaterRecord seismic;
};

struct JointRow9Record {
    int intValue[2 + 1];
    double value[7 + 1];
};

struct JointRow7Record {
    int intValue[2 + 1];
    double value[5 + 1];
};

struct Out10Record {
    JointRow9Record row[4 + 1][rpt::kCases + 1][rpt::kJoints + 1]; // (variant, combination, joint)
};

struct Out11Record {
    JointRow7Record row[4 + 1][rpt::kCases + 1][rpt::kJoints + 1];
    // The main program's rigid/flexible support verdict, a line after the rows; files written
    // before it was added lack it.
    bool hasSupportVerdict;
    bool rigidSupport;
    // The settlement (m) the verdict compared with the limit, on the verdict's line after a comma.
    bool hasSupportSettlement;
    double supportSettlement;
};

extern Inp01Record Inp01;
extern Inp02Record Inp02;
extern Inp03Record Inp03;
extern Inp04Record Inp04;
extern Inp05Record Inp05;
extern ElsInpRecord elsInp;
extern Inp06Record Inp06;
extern Inp07Record Inp07;
extern Inp08Record Inp08;
extern Inp09Record Inp09;
extern Inp10Record Inp10;
extern Inp11Record Inp11;
extern MInp12Record mInp12;
extern MInp13Record mInp13;
extern YaitaInpRecord YAITAINP[rpt::kPiles + 1];
extern YaitaOutRecord YAITAOUT[rpt::kPiles + 1];
extern CurveRecord ELOGP[rpt::kCurves + 1];
extern CurveRecord LOGMVLOGP[rpt::kCurves + 1];
extern CurveRecord LOGCVLOGP[rpt::kCurves + 1];
extern OptTateRecord OPTTATE;

extern Out01Record Out01;
extern Out02Record Out02;
extern Out03Record Out03;
extern Out04Record Out04;
extern Out05Record Out05;
extern Out06Record Out06;
extern Out07Record Out07;
extern Out08Record Out08;
extern Out10Record Out10;
extern Out11Record Out11;

// Empty the records (zeros, empty texts) of the input file, of the result file, of both.
void ClearInputRecords();
void ClearResultRecords();
void ClearExchangeRecords();
