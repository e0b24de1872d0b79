#pragma once
// The longitudinal results as the report reads them from the TateOut files: per span and file the
// points of the span, and the extremes per span and per file. Index 0 of every dimension is
// unused; spans count from 1, files from 1 to 12 in the order of out1::tateOutFiles.
#include <array>
#include <string>
#include <vector>

// One span of one result file. The arrays hold indices 0 to pointCount; point k is at index k.
struct TateOutSpan {
    int pointCount = 0;
    double jointOpening = 0, jointStep = 0, jointAngle = 0;
    std::vector<double> x;               // m from the span's left end
    std::vector<double> groundAxialDisp; // mm
    std::vector<double> groundVertDisp;  // mm
    std::vector<double> boxAxialDisp;    // mm
    std::vector<double> boxVertDisp;     // mm
    std::vector<double> axialForce, shearForce, moment, reaction;
};

// Nine groups of (position of the minimum, position of the maximum, minimum, maximum).
struct TateOutExtremes {
    double groundAxialMinX = 0, groundAxialMaxX = 0, groundAxialMin = 0, groundAxialMax = 0;
    double groundVertMinX = 0, groundVertMaxX = 0, groundVertMin = 0, groundVertMax = 0;
    double boxAxialMinX = 0, boxAxialMaxX = 0, boxAxialMin = 0, boxAxialMax = 0;
    double boxVertMinX = 0, boxVertMaxX = 0, boxVertMin = 0, boxVertMax = 0;
    double relVertMinX = 0, relVertMaxX = 0, relVertMin = 0, relVertMax = 0; // box minus ground
    double axialForceMinX = 0, axialForceMaxX = 0, axialForceMin = 0, axialForceMax = 0;
    double shearForceMinX = 0, shearForceMaxX = 0, shearForceMin = 0, shearForceMax = 0;
    double momentMinX = 0, momentMaxX = 0, momentMin = 0, momentMax = 0;
    double reactionMinX = 0, reactionMaxX = 0, reactionMin = 0, reactionMax = 0;
};

namespace CommonHari {

constexpr int kFiles = 12;

extern std::vector<std::array<TateOutSpan, kFiles + 1>> tateOut;        // (span, file)
extern std::vector<std::array<TateOutExtremes, kFiles + 1>> spanExtremes; // (span, file)
extern std::array<TateOutExtremes, kFiles + 1> fileExtremes;              // (file)
// The file existed and gave at least one point: a case without it has no result to print.
extern std::array<bool, kFiles + 1> hasResult;
// Result files found but read only in part by the last reading: the report is then incomplete.
extern int partlyRead;
// Why each file gave less than a whole result, as the report says it where the file's case stands
// (empty where it was read whole): missing, unreadable, or read only in part.
extern std::array<std::string, kFiles + 1> fileFault;
extern std::array<bool, kFiles + 1> fileMissing;
// Result files the report needed and did not find: the report is then incomplete.
extern int missingFiles;

} // namespace CommonHari
