/*
 * Runs the report program from its list file to a written report. Main reads three paths and six
 * integers, puts the integers and the report's folder into namespace variables, and hands over to
 * ReportMain. That loads the two exchange files, derives the shared values and unit texts from
 * their records, then opens the writer and runs the switched-on chapters. The chapters get the
 * results through these variables rather than arguments, so every value must be set before the
 * first chapter starts.
 */
#include "report/core/out1.h"

#include "platform/files/ReadFile.h"
#include "platform/messages/MessageService.h"
#include "platform/text/NumberFormat.h"
#include "report/core/CommonHari.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/FigureSettings.h"
#include "report/core/FileRead.h"
#include "report/core/SharedLookups.h"
#include "report/core/UnitKeta.h"
#include "report/core/clsZVOut.h"

#include <string_view>

namespace out1 {

int danmenCount = 0;
int outInput = 0;
int kihonState = 0;
int jibanState = 0;
int jibanDetail = 0;
int tateState = 0;
std::filesystem::path workFolder;
std::filesystem::path tateOutFiles[12 + 1];
std::string seqLetters[200 + 1];
std::string circledDigits[10 + 1];
double maxResidualMm = 0;
bool isRigidSupport = false;
bool hasKukeiSection = false;
double influenceDepth = 0;

std::string unitM, unitMm, unitPerM, unitPerMEq, unitM2, unitMm2, unitForce, unitMoment, unitLineLoad, unitRigidity,
    unitPressure, unitModulus, unitWeight, unitWeightEq, unitStress, unitModulusE5, unitModulusE4, powE8, powE7,
    unitM3, unitM4, unitM4Eq;

namespace {

constexpr const char* kCaption = "Kd4out";

void Refuse(const std::string& text)
{
    msg::Show(text, kCaption, msg::Buttons::Ok, msg::Icon::Error);
}

// Full-width capital letter n (1 = Ａ … 26 = Ｚ), UTF-8.
std::string WideLetter(int n)
{
    // The last UTF-8 byte of Ａ is 0xA1, so n = 1 gives 0xA0 + 1 and n = 26 gives 0xBA, Ｚ.
    return std::string("\xEF\xBC") + static_cast<char>(0xA0 + n);
}

// A line without its line end.
std::string_view StripCr(std::string_view s)
{
    // Fields are cut at the newline alone, so a CRLF file leaves a carriage return that would end
    // up in a path or make a number fail the full-length check.
    if (!s.empty() && s.back() == '\r')
        s.remove_suffix(1);
    return s;
}

} // namespace

std::optional<ListFile> ReadListFile(const std::filesystem::path& path)
{
    const files::FileContents file = files::ReadRegularFile(path);
    if (!file) {
        Refuse("リストファイルを開けません。\n" + path.string() + "\n" + files::ReadErrorText(file.error));
        return std::nullopt;
    }
    const std::string& data = file.data;
    // The paths are taken as whole lines (a folder name may hold a comma); the six numbers
    // follow one to a line or separated by commas.
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    // A final newline adds no field, but an empty line or a doubled comma inside the file adds an
    // empty one and shifts the fields after it.
    while (pos < data.size()) {
        const bool pathLine = fields.size() < 3;
        // Without a further separator the search gives npos; the cap at the data size lets the
        // last field end with the file.
        const std::size_t end = std::min(data.find_first_of(pathLine ? "\n" : ",\n", pos), data.size());
        fields.push_back(StripCr(std::string_view(data).substr(pos, end - pos)));
        pos = end + 1;
    }
    ListFile list;
    // Fields after the ninth are ignored.
    bool complete = fields.size() >= 9;
    for (int i = 0; complete && i < 6; ++i) {
        const std::string_view f = fields[3 + i];
        std::size_t used = 0;
        list.values[i] = text::ParseInt(f, &used);
        // The parse must use up the whole field: three characters of which only two were read make
        // the list invalid.
        complete = !f.empty() && used == f.size();
    }
    // `complete` is tested first because fields[0] to fields[2] may not exist in a short file.
    if (!complete || fields[0].empty() || fields[1].empty() || fields[2].empty()) {
        Refuse("リストファイルの内容が不足しているか正しくありません。\n" + path.string());
        return std::nullopt;
    }
    list.reportPath = std::string(fields[0]);
    list.inputPath = std::string(fields[1]);
    list.resultPath = std::string(fields[2]);
    return list;
}

void FillTables(const std::filesystem::path& folder)
{
    static const char* const kVariants[] = {"NC", "N", "EC", "E"};
    // Three files for each variant in turn: v = 2, c = 1 gives index 7, TateOut1EC.dat, and v = 3,
    // c = 3 gives the last, 12.
    for (int v = 0; v < 4; ++v)
        for (int c = 1; c <= 3; ++c)
            tateOutFiles[v * 3 + c] = folder / ("TateOut" + std::to_string(c) + kVariants[v] + ".dat");
    for (int i = 1; i <= 200; ++i) {
        // Taking 1 off first keeps multiples of 26 in their own row: 52 gives k = 1 and letter 26,
        // ＡＺ, and 200 gives k = 7 and letter 18, ＧＲ.
        const int k = (i - 1) / 26;
        seqLetters[i] = i <= 26 ? WideLetter(i) : WideLetter(k) + WideLetter(i - 26 * k);
    }
    for (int i = 1; i <= 10; ++i)
        circledDigits[i] = std::string("\xE2\x91") + static_cast<char>(0x9F + i);
}

// Needs both exchange files read. The settlement is settled before the support verdict, whose
// fallback compares it: 30.04 against a limit of 30 is rounded to 30.0, does not exceed it, and
// counts as rigid.
void DeriveValues()
{
    // The settlement the main program's verdict judged when the result file carries it; else the
    // largest over every check position.
    maxResidualMm = 0;
    // The maximum starts at 0, so with no positions, or only negative sums, it stays 0.
    for (int i = 1; i <= Inp03.posCount; ++i)
        maxResidualMm = std::max(maxResidualMm, ToMm(Inp03.sokujiChinka[i] + Inp03.chinka[i]));
    if (Out11.hasSupportVerdict && Out11.hasSupportSettlement)
        maxResidualMm = ToMm(Out11.supportSettlement);
    // The main program's verdict when the result file carries it; else the maximum as the report
    // prints it, to one decimal.
    isRigidSupport = Out11.hasSupportVerdict
                         ? Out11.rigidSupport
                         : !(text::ParseDouble(UnitKeta::FormatFixed(maxResidualMm, 0, 1)) > Inp01.rigidResidual);
    hasKukeiSection = false;
    for (int i = 1; i <= elsInp.spanCount; ++i)
        if (!UnitKeta::IsNearEqual(mInp13.span[i].width, 0))
            hasKukeiSection = true;
    influenceDepth = text::Difference(Inp02.depthSokuji, Inp02.foundationDepth);
}

void ChooseUnitTexts(bool unitSI)
{
    auto pick = [unitSI](const char* si, const char* traditional) { return std::string(unitSI ? si : traditional); };
    unitM = "（m）";
    unitMm = "（mm）";
    unitPerM = "（m@^{-1}）";
    unitPerMEq = "（m^{-1}）";
    unitM2 = "（m@^{2}）";
    unitMm2 = "（mm@^{2}）";
    unitForce = pick("（kN）", "（tf）");
    unitMoment = pick("（kN･m）", "（tf･m）");
    unitLineLoad = pick("（kN/m）", "（tf/m）");
    unitRigidity = pick("（kN･m@^{2}）", "（tf･m@^{2}）");
    unitPressure = pick("（kN/m@^{2}）", "（tf/m@^{2}）");
    // Same text as unitPressure in SI but not in the traditional system, so the two are not
    // interchangeable.
    unitModulus = pick("（kN/m@^{2}）", "（kgf/cm@^{2}）");
    unitWeight = pick("（kN/m@^{3}）", "（tf/m@^{3}）");
    unitWeightEq = pick("（kN/m^{3}）", "（tf/m^{3}）");
    unitStress = pick("(N/mm@^{2})", "(kgf/cm@^{2})");
    // 1 N/mm² is about 10.2 kgf/cm², so the traditional power is one higher and the printed figure
    // stays of similar size.
    unitModulusE5 = pick("10@^{5} (N/mm@^{2})", "10@^{6} (kgf/cm@^{2})");
    unitModulusE4 = pick("10@^{4} (N/mm@^{2})", "10@^{5} (kgf/cm@^{2})");
    // Here the traditional power is one lower, the reverse of the modulus texts above.
    powE8 = pick("10^{8}", "10^{7}");
    powE7 = pick("10^{7}", "10^{6}");
    unitM3 = " (m@^{3}) ";
    unitM4 = " (m@^{4}) ";
    unitM4Eq = " (m^{4}) ";
}

namespace {

void WriteContentsBlock(clsZVOut& zv)
{
    static const char* const kLines[] = {
        "@Contents_Begin;FontName=ＭＳ ゴシック;FontSize=12.0;",
        "@Head=目　次;",
        "@Section1;FontName=ＭＳ ゴシック;FontSize=11.0;Line=1;",
        "@Section2;FontName=ＭＳ ゴシック;FontSize=10.0;Line=3;",
        "@Section3;FontName=ＭＳ ゴシック;FontSize=10.0;Line=3;",
        "@Contents_End;",
    };
    for (const char* line : kLines)
        zv.SetRowData(line);
}

// The chapters whose list value is 1, in their fixed order, a page break between two written ones.
void WriteChapters(clsZVOut& zv, const Chapters& chapters)
{
    const std::pair<int, const std::function<void(clsZVOut&)>*> order[] = {
        {outInput, &chapters.input},
        {kihonState, &chapters.sekkei},
        {jibanState, &chapters.chinka},
        {tateState, &chapters.tate},
    };
    bool written = false;
    for (const auto& [state, entry] : order) {
        // Any list value other than 1 skips the chapter; the second test matters because calling
        // an empty std::function throws.
        if (state != 1 || !*entry)
            continue;
        // Breaking before a chapter instead of after it leaves no blank page at the end: with only
        // input and chinka on, the single break precedes chinka.
        if (written)
            zv.NewPage();
        (*entry)(zv);
        written = true;
    }
}

} // namespace

bool ReportMain(const std::filesystem::path& reportPath, const std::filesystem::path& inputPath,
                const std::filesystem::path& resultPath, const Chapters& chapters)
{
    // Uses workFolder, which Main sets; a direct caller of ReportMain must set it first.
    FillTables(workFolder);
    if (!FileRead::ReadInputFile(inputPath) || !FileRead::ReadResultFile(resultPath))
        return false;
    DeriveValues();
    ChooseUnitTexts(Inp01.unitSI);

    clsZVOut zv;
    if (!zv.ZVOut_Open(reportPath))
        return false;
    Jijyu::dimOffsetA = 1;
    Jijyu::dimOffsetB = 1;
    Jijyu::dimSizeA = 0.6;
    Jijyu::dimSizeB = 0.3;
    Jijyu::textHeight = 2;
    // These counters outlive a run, so they restart here; otherwise an earlier run's failures
    // would make this one return false.
    Jijyu::failedFigures = 0;
    CommonHari::partlyRead = 0;
    CommonHari::missingFiles = 0;
    WriteContentsBlock(zv);
    zv.CreateFont(clsZVOut::FONT_MINCHO, 10, {}, 6);
    zv.CreateEqua(clsZVOut::FONT_MINCHO, 10, {}, 6);
    WriteChapters(zv, chapters);
    // Closed before the counters are checked, so a report with failed figures is still completed
    // although the result is false.
    const bool closed = zv.ZVOut_Close(); // a failed write has been reported by the writer
    // Each failed figure and each result file read only in part or needed and missing has been reported.
    return closed && Jijyu::failedFigures == 0 && CommonHari::partlyRead == 0 && CommonHari::missingFiles == 0;
}

int Main(const std::filesystem::path& listFile, const Chapters& chapters)
{
    const std::optional<ListFile> list = ReadListFile(listFile);
    if (!list)
        return 1;
    // Same order as the six integers in the list file: values[1] goes to outInput, so a 1 there
    // switches on the input chapter.
    int* const targets[] = {&danmenCount, &outInput, &kihonState, &jibanState, &jibanDetail, &tateState};
    for (int i = 0; i < 6; ++i)
        *targets[i] = list->values[i];
    workFolder = list->reportPath.parent_path();
    // A bare file name has no parent path, and the TateOut file paths are built from this folder.
    if (workFolder.empty()) {
        Refuse("計算書ファイルのフォルダがわかりません。\n" + list->reportPath.string());
        return 1;
    }
    return ReportMain(list->reportPath, list->inputPath, list->resultPath, chapters) ? 0 : 1;
}

} // namespace out1
