#pragma once
// Start-up and driver of the report program: the list file, the exchange files, the values and
// unit texts the chapters share, the contents block and the chapters the list file switches on.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class clsZVOut;

namespace out1 {

// ---- List values and derived values (filled by Main and ReportMain, then only read) ----
extern int danmenCount;
extern int outInput;
extern int kihonState;
extern int jibanState;
extern int jibanDetail;
extern int tateState;
extern std::filesystem::path workFolder;
extern std::filesystem::path tateOutFiles[12 + 1];   // 1-based: 1NC 2NC 3NC 1N … 3E
extern std::string seqLetters[200 + 1];              // strip-load labels Ａ … ＧＲ
extern std::string circledDigits[10 + 1];            // ① … ⑩
extern double maxResidualMm;
extern bool isRigidSupport;
extern bool hasKukeiSection;
extern double influenceDepth;

// ---- Unit texts of the project's unit system ("@^{}" for text lines, "^{}" for equations) ----
extern std::string unitM, unitMm, unitPerM, unitPerMEq, unitM2, unitMm2, unitForce, unitMoment, unitLineLoad,
    unitRigidity, unitPressure, unitModulus, unitWeight, unitWeightEq, unitStress, unitModulusE5, unitModulusE4,
    powE8, powE7, unitM3, unitM4, unitM4Eq;

// The note of a table whose sums, differences or ratios are of cells rounded each once: said once
// for the table.
inline constexpr const char* kRoundedCellsNote = "※端数処理のため、合計・差が表示値の計算と一致しない場合があります。";

// The sign of the loads' axial force (the direction of the axial displacement), said once in each
// chapter that prints the load tables.
inline constexpr const char* kAxialLoadSign = "軸力(＋)：終点方向";

// The chapter entries, in report order (the report program's are out1::ReportChapters of the
// chapters' folder). An entry left empty writes nothing: tests write some chapters only.
struct Chapters {
    std::function<void(clsZVOut&)> input;  // out1.WriteInputChapter
    std::function<void(clsZVOut&)> sekkei; // Out_Sekkei.WriteSekkeiChapter
    std::function<void(clsZVOut&)> chinka; // Out_chinka.WriteChinkaChapter
    std::function<void(clsZVOut&)> tate;   // Out_vertical.WriteTateChapter
};

// The list file "Kd4Tmp.tmp": three paths (whole lines) and six integers.
struct ListFile {
    std::filesystem::path reportPath;
    std::filesystem::path inputPath;
    std::filesystem::path resultPath;
    int values[6] = {};
};

// Reads the list file; nullopt after a message when it is missing or incomplete.
std::optional<ListFile> ReadListFile(const std::filesystem::path& path);

// Reads both exchange files and writes the report. False after a message on any failure.
bool ReportMain(const std::filesystem::path& reportPath, const std::filesystem::path& inputPath,
                const std::filesystem::path& resultPath, const Chapters& chapters);

// The whole run from the list file: 0 when the report was written, 1 after a message otherwise.
int Main(const std::filesystem::path& listFile, const Chapters& chapters);

// The shared values of ReportMain's steps, from the records read (also for tests).
void FillTables(const std::filesystem::path& folder);
void DeriveValues();
void ChooseUnitTexts(bool unitSI);

} // namespace out1
