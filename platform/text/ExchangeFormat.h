#pragma once
// The format the main program hands to the report program: the section tags of the two exchange
// files, their version line, the flag words, the largest counts a section holds, and the integer
// range of every value the programs exchange (project files and library files hold 16-bit values
// too, so a value outside it is refused where it enters and never written). The writer and the
// readers both take them from here.
#include <string>
#include <string_view>

namespace exchange {

// ---- Integers ----

constexpr int kIntMin = -32768;
constexpr int kIntMax = 32767;

constexpr bool InIntRange(long long v) { return v >= kIntMin && v <= kIntMax; }

// "-32768～32767", for messages (UTF-8).
inline std::string IntRangeText()
{
    return std::to_string(kIntMin) + "～" + std::to_string(kIntMax);
}

// ---- Lines ----

constexpr std::string_view kVersionTag = "/Ver";
constexpr std::string_view kVersion = "1.00";
constexpr std::string_view kTrue = "#TRUE#";
constexpr std::string_view kFalse = "#FALSE#";
// The last line of both files: a file without it was cut.
constexpr std::string_view kEnd = "/End";

// Sections of the input file, in the order written.
constexpr std::string_view kInp01 = "/Inp01";
constexpr std::string_view kInp02 = "/Inp02";
constexpr std::string_view kInp03 = "/Inp03";
constexpr std::string_view kInp04 = "/Inp04";
constexpr std::string_view kInp05 = "/Inp05";
constexpr std::string_view kElsInp = "/elsInp";
constexpr std::string_view kInp06 = "/Inp06";
constexpr std::string_view kInp07 = "/Inp07";
constexpr std::string_view kInp08 = "/Inp08";
constexpr std::string_view kInp09 = "/Inp09";
constexpr std::string_view kInp10 = "/Inp10";
constexpr std::string_view kInp11 = "/Inp11";
// A line that may end the joint section: where each joint's springs came from, where the
// ductile-iron table gives them (the lead, then one code per joint).
constexpr std::string_view kSpringSources = "SpringSources";
constexpr std::string_view kMInp12 = "/mInp12";
constexpr std::string_view kMInp13 = "/mInp13";
constexpr std::string_view kYaitaInp = "/YAITAINP";
constexpr std::string_view kYaitaOut = "/YAITAOUT";
constexpr std::string_view kElogP = "/ELOGP";
constexpr std::string_view kLogMvLogP = "/LOGMVLOGP";
constexpr std::string_view kLogCvLogP = "/LOGCVLOGP";
constexpr std::string_view kOptTate = "/OPTTATE";

// Sections of the result file, in the order written; the last one ends with the support verdict.
constexpr std::string_view kOut01 = "/Out01";
constexpr std::string_view kOut02 = "/Out02";
constexpr std::string_view kOut03 = "/Out03";
constexpr std::string_view kOut04 = "/Out04";
constexpr std::string_view kOut05 = "/Out05";
constexpr std::string_view kOut08 = "/Out08";
constexpr std::string_view kOut06 = "/Out06";
constexpr std::string_view kOut07 = "/Out07";
constexpr std::string_view kOut10 = "/Out10";
constexpr std::string_view kOut11 = "/Out11";

// ---- Largest counts the writer writes and the readers accept ----

namespace limits {
constexpr int kSoilLayers = 21;
constexpr int kPositions = 51;
constexpr int kStripLoads = 200;
constexpr int kSpans = 20;
constexpr int kBlocks = 5;
constexpr int kJoints = kSpans - 1;
constexpr int kMoridoLayers = 20;
constexpr int kMoridoPoints = 21;
constexpr int kMoridoSegments = 20;
constexpr int kSections = 10;
constexpr int kPages = 4;
constexpr int kCases = 3;          // single load cases and load combinations
constexpr int kSpanLoads = 20;
constexpr int kLoadValues = 7;
constexpr int kPiles = 50;
constexpr int kCamberPoints = 50;
constexpr int kCurves = 30;
constexpr int kCurvePoints = 10;
constexpr int kSubLayers = 22;     // consolidation layers of /Out03 and /Out07
constexpr int kTimeGroups = 22;
constexpr int kDegreeSteps = 10;
constexpr int kDetailRows = 6;
constexpr int kDetailColumns = 5;
} // namespace limits

} // namespace exchange
