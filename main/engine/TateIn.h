#pragma once
// The TateIn work file: one longitudinal case as text (the model and the output-point settings),
// written by the case driver and read back by the solver.
#include <string>

#include "main/model/CulvertRecords.h"

constexpr int kMaxSpanPoints = 300;       // output points per span
constexpr int kMaxExtremePoints = 16;     // added by the solver's extreme search

// Statuses of ReadTateIn (0: the whole file was read).
enum TateInStatus {
    kTateInOpenFailed = 1,
    kTateInSpanCount = 3,
    kTateInDivisionMode = 4,
    kTateInDivisionValue = 5,
    kTateInVertCount = 6,
    kTateInAxialCount = 7,
    kTateInAxialStart = 8,
    kTateInVertStart = 9,
    kTateInAxialEnd = 10,
    kTateInVertEnd = 11,
    kTateInPileCount = 13,
    // A number missing or unreadable, a negative count, or a count beyond its table (blocks,
    // loads, output points).
    kTateInMalformed = 14,
};

// The solver's working model of one case.
struct TateSolverModel {
    int spanCount;
    double spanLength[kMaxSpans];
    int pointCount[kMaxSpans];
    double pitch[kMaxSpans];
    double forcePoint[kMaxSpans][kMaxForcePoints];
    double point[kMaxSpans][kMaxSpanPoints];
    int axialDispCount;
    double axialDispX[kMaxDispPoints];
    double axialDispValue[kMaxDispPoints];
    int vertDispCount;
    double vertDispX[kMaxDispPoints];
    double vertDispValue[kMaxDispPoints];
    double vertDispOrig[kMaxDispPoints];
    bool axialDispAscending;  // set by the solver: the profile positions never decrease
    bool vertDispAscending;
    double jointAxial[kMaxJoints];
    double jointShear[kMaxJoints];
    double jointBend[kMaxJoints];
    double jointAngle[kMaxJoints];
    int blockCount[kMaxSpans];
    double blockStart[kMaxSpans][kMaxBlocks];
    double blockEnd[kMaxSpans][kMaxBlocks];
    double blockKv[kMaxSpans][kMaxBlocks];
    double blockKh[kMaxSpans][kMaxBlocks];
    int loadCount[kMaxSpans];
    int loadType[kMaxSpans][kMaxModelLoads];
    double loadValue[kMaxSpans][kLoadValues][kMaxModelLoads]; // value 2 stored with inverted sign
    int pileCount;
    int pileSpan[kMaxPiles];
    double pilePos[kMaxPiles];
    double pileKh[kMaxPiles];
    double pileKv[kMaxPiles];
    double pileKr[kMaxPiles];
};

// Writes the model with the division and force-point settings of option. Returns 0, or 1 when the
// file cannot be written (its errno in *error when given).
int WriteTateIn(const std::string& path, const TateModelData& model, const TateOptionData& option,
                int* error = nullptr);

// Zeroes and fills model from the file and derives every span's output points. Returns 0 or a
// TateInStatus.
int ReadTateIn(const std::string& path, TateSolverModel& model);
