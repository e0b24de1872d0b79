#pragma once
// The input each result of a calculation was computed from: kept when the calculation ends, so a
// result counts only while that input stands, and saved with the results (ProjectMemory.h). And
// what 盛土荷重追加 made each tab's earth loads from (the choice its selection dialog does not
// store), kept while the program runs and derived again from the loads of a project read from a
// file.
#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"

// The results of the calculations.
enum class CalcResult : int { kGround = 0, kLongitudinal = 1 };

// The input a result read, as it was when the result was computed.
struct ResultInputRecord {
    bool recorded[2];
    KihonData kihon[2];
    MoridoData morido[2];
    SoilData soil[2];
    CurveData elogp[kMaxCurves], logMv[kMaxCurves], logCv[kMaxCurves];
    KentouData kentou[2];
    LoadData load;
    KeijyoTateData keijyoTate;
    KeijyoYokoData keijyoYoko;
    int sections;
    TateModelData model;
    TateValData tateVal;
    TugiteData tugite;
    TateHeniData tateHeni;
    YaitaData yaita;
    YaitaInpData yaitaInp; // the pile helper's input: the report derives its terms from it again
    TateLoadData tateLoad;
    KukeiData kukei;
    TateOptionData option;
    // The ground input the displacements of g_Kentou were computed from: by the last calculation
    // of the ground, or by 自動計算 of 地盤変位量 kept with OK, or as a project was read.
    bool displacementRecorded;
    KihonData displacementKihon;
    MoridoData displacementMorido;
    SoilData displacementSoil;
    CurveData displacementElogp[kMaxCurves], displacementLogMv[kMaxCurves], displacementLogCv[kMaxCurves];
    KentouData displacementKentou;
    LoadData displacementLoad;
    // The displacements of a project read without the record of their input that a fresh
    // calculation does not give: they stand on no input (未計算) until computed again.
    bool displacementUnknown;
};

extern ResultInputRecord g_ResultInput;

// Keeps the input of the results a calculation of `kind` made (1 all, 2 ground displacement, 3
// longitudinal analysis), read after it ended.
void RecordResultInput(int kind);

// Keeps the ground input now as the one the displacements of `kentou` (g_Kentou as it will be
// stored) were computed from.
void RecordDisplacementInput(const KentouData& kentou);

// Whether the displacements g_Kentou holds were computed from the input that stands now. True when
// nothing is recorded.
bool DisplacementInputStands();

// The displacements of a project read without the record of their input: they stand where a fresh
// calculation of the ground on the input read gives them (as stored), else they are taken for none.
// The check is the calculation's, set by it (without one, nothing read counts as computed).
using StoredDisplacementCheck = bool (*)(const KentouData& stored);
void SetStoredDisplacementCheck(StoredDisplacementCheck check);
void JudgeStoredDisplacements();

// Forgets every result's input (a new or opened project has no results).
void ForgetResultInput();

// The basic conditions the ground displacement reads: the soil's Poisson ratio, the water's unit
// weight, which displacements are entered rather than computed, the units, and the allowances its
// results are judged by; every other field 0. The calculation reads them through this.
KihonData GroundKihon(const KihonData& kihon);

// The basic conditions the longitudinal result rests on: what its calculation reads and what the report
// prints beside it, which is every field but the title and the ductile-iron fields that no joint
// reads; those are 0. The calculation reads them through this, and its result stands while they do.
KihonData LongitudinalKihon(const KihonData& kihon);

// The joint input the calculations read and the report prints beside their results: the joint
// type, the springs of the joints between `spans` spans and, where the springs are computed from
// it, those joints' own input of their type; every other field 0. The spring formulas read the
// input through this.
TugiteData TugiteAsRead(const KihonData& kihon, const TugiteData& tugite, int spans);

// Whether two joint records differ in what the calculations read of them (TugiteAsRead).
bool IsTugiteAsReadChanged(const KihonData& kihon, const TugiteData& a, const TugiteData& b, int spans);

// Whether the input `result` was computed from still stands: every value the calculation reads is
// as it was (names and the report's own choices aside). True for a result not recorded here.
bool ResultInputStands(CalcResult result);

// The choice 盛土荷重追加 made a tab's earth loads with, and the tab's loads it made then.
struct EarthLoadChoice {
    bool known;
    unsigned layers; // bit i: embankment layer i chosen
    int alphaMode;   // embload::AlphaMode
    TateLoadList loads;
};

struct MadeChoiceRecord {
    EarthLoadChoice tab[6]; // the load tabs: cases 1-3 normal, then earthquake
    // The strip loads last made from the embankment: a list still equal to them was made, whatever
    // has been renamed since. (A project read from a file knows as made the strips that are what
    // the embankment it was read with makes.)
    bool stripsKnown;
    LoadData strips;
    // Lists of a project read without the record of what made them (an older format, another
    // program's file) that hold loads no command makes now: made from older input or typed, which
    // cannot be known. Named as such while they stay as read (the snapshots), until the user
    // calculates with them as they stand.
    bool stripsUnknown;
    LoadData unknownStrips;
    bool tabUnknown[6];
    TateLoadList unknownLoads[6];
    // Case 1's self weight, water and snow that 縦方向データ自動作成 made were cleared by a change of
    // the basic conditions they were made from: named until case 1 holds loads again.
    bool selfWeightCleared;
    // A project read without the record of that (an older file): case 1 holds none of the loads
    // 縦方向データ自動作成 makes, which may be the user's choice or a clearing: named while case 1 stays
    // as read (the snapshots), until the user calculates with it as it stands.
    bool selfWeightUnknown;
    TateLoadList unknownCaseOne[2]; // normal, earthquake
    // The stress-check sections 断面連動 made last: a span whose sizes are still these was made by it
    // (with the side wall it took; a span it did not make is all 0). A span typed over is the user's.
    KukeiData sections;
    // A project read without the record of them: spans whose sizes it does not make now, made from
    // older input or typed, which cannot be known; named as such while they stay as read.
    bool sectionsUnknown;
    KukeiData unknownSections;
    // Case 1's loads (normal, earthquake) 縦方向データ自動作成 made last: a load still alike in its
    // cells is made, one typed over is the user's.
    bool caseOneKnown;
    TateLoadList caseOne[2];
    // Whether the project's record told what made case 1's loads and the sections (an older record
    // did not: what the program knows of them is derived from the project read).
    bool selfWeightKnown, sectionsKnown;
};

extern MadeChoiceRecord g_MadeChoice;

// Forgets every choice (a new or opened project).
void ForgetMadeChoices();

// Keeps `loads` as the strip loads last made from the embankment.
void RememberMadeStrips(const LoadData& loads);

// Whether `loads` holds the strip loads last made from the embankment, as they were made (at the
// mm and the three decimals the strip list stores).
bool AreStripsAsLastMade(const LoadData& loads);

// Whether a stress-check section's sizes are those of `made` as the section grid stores them (the
// side wall aside, which no cell holds).
bool SameSectionSizes(const KukeiSection& a, const KukeiSection& made);

// Whether span `span` of `kukei` holds the sizes 断面連動 made last.
bool IsSectionAsLastMade(const KukeiData& kukei, const KukeiData& lastMade, int span);

// Whether two strip lists are the same as the strip list stores them: each strip's ends and
// intensity to their three decimals, and its remark.
bool SameStrips(const LoadData& a, const LoadData& b);

// The made input of a project just read: what the commands would make of it as read is made; where
// the file held no record of what made it (`remembered` false), what is not is named as unknown.
// Set by the judgement of the made input; called once a project has been read.
void SetMadeInputReader(void (*learn)(bool remembered));
void LearnMadeInputOfReadProject(bool remembered = true);
