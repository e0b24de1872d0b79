#include "main/app/CalcCommands.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "main/app/CommandHost.h"
#include "main/app/CommandRules.h"
#include "main/engine/CalcMain.h"
#include "main/engine/CalcTate.h"
#include "main/engine/TateLoadAuto.h"
#include "main/model/CKd4App.h"
#include "main/model/CommandIds.h"
#include "main/model/DomainCodes.h"
#include "main/model/ProgramFolder.h"
#include "main/model/ResultRecords.h"
#include "main/model/Tolerance.h"
#include "main/res/AppConstants.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"

namespace {

constexpr const char* kWorkFiles[] = {
    "TateIn1NC.dat",  "TateIn2NC.dat",  "TateIn3NC.dat",  "TateIn1N.dat",   "TateIn2N.dat",   "TateIn3N.dat",
    "TateIn1EC.dat",  "TateIn2EC.dat",  "TateIn3EC.dat",  "TateIn1E.dat",   "TateIn2E.dat",   "TateIn3E.dat",
    "TateOut1NC.dat", "TateOut2NC.dat", "TateOut3NC.dat", "TateOut1N.dat",  "TateOut2N.dat",  "TateOut3N.dat",
    "TateOut1EC.dat", "TateOut2EC.dat", "TateOut3EC.dat", "TateOut1E.dat",  "TateOut2E.dat",  "TateOut3E.dat",
    "Qd7Input.Dat",   "Qd7Result.Dat"};

// A failed check: the message, then the input command where the data are corrected.
int Refuse(CommandHost& host, const std::string& text, int command)
{
    msg::Show(text, {}, msg::Buttons::Ok, msg::Icon::Warning);
    if (command != 0)
        host.PostCommand(command);
    return 0;
}

bool IsCurveTableEmpty(const CurveData (&table)[kMaxCurves]) { return table[0].curveId == 0; }

int Spans() { return ModelSpans(g_TateModel); }

double CulvertLength()
{
    double length = 0.0;
    for (int i = 0; i < Spans(); ++i)
        length += g_TateModel.spanLength[i];
    return length;
}

// ---- Ground displacement (kinds 1 and 2) ----

int CheckJibanInput(CommandHost& host)
{
    if (g_Morido.layerCount == 0 && g_Load.loadCount == 0)
        return Refuse(host, "盛土・埋戻土データを設定してください。", ID_MORIDO);
    if (g_Soil.layerCount < 2)
        return Refuse(host, "函体床付け面を考慮した地層データを設定してください。", ID_SOIL);
    const int layers = std::min<int>(g_Soil.layerCount, kMaxSoilLayers);
    for (int i = 0; i < layers; ++i) {
        if (g_Soil.soilKind[i] != 2)
            continue;
        const int method = g_Soil.chinkaMethod[i];
        if ((method == 1 || method == 3) && IsCurveTableEmpty(g_ElogP))
            return Refuse(host, "e-logP 線図データを設定してください。", ID_SOIL);
        if (method == 2 && IsCurveTableEmpty(g_LogMv))
            return Refuse(host, "logMv-logP 線図データを設定してください。", ID_SOIL);
        if (g_Morido.timeCalc == 1 && IsCurveTableEmpty(g_LogCv))
            return Refuse(host, "logCv-logP 線図データを設定してください。", ID_SOIL);
    }
    if (g_Kentou.posCount == 0)
        return Refuse(host, "沈下量検討位置を設定してください。", ID_KENTOU);
    if (IsZeroTol(g_Load.widthB)) {
        const msg::Answer a = msg::Show("即時沈下用荷重データが設定されていないため、即時沈下量・側方変位量の計算を行いません。よろしいですか？",
                                        {}, msg::Buttons::YesNo, msg::Icon::Question);
        if (a != msg::Answer::Yes) {
            host.PostCommand(ID_LOAD);
            return 0;
        }
    }
    return 1;
}

// ---- Longitudinal analysis (kinds 1 and 3) ----

int CheckInnerDimensions(CommandHost& host)
{
    const KeijyoTateData& a = g_KeijyoTate;
    auto refuse = [&](const char* text) { return Refuse(host, text, ID_KEIJYO_TATE); };
    switch (g_Kihon.culvertType) {
    case culvert::kBox1:
        if (IsZeroTol(a.innerWidth))
            return refuse("内空幅を設定してください。");
        if (IsZeroTol(a.innerHeight))
            return refuse("内空高を設定してください。");
        break;
    case culvert::kBox2:
        if (IsZeroTol(a.innerWidth))
            return refuse("１連目内空幅を設定してください。");
        if (IsZeroTol(a.innerWidth2))
            return refuse("２連目内空幅を設定してください。");
        if (IsZeroTol(a.innerHeight))
            return refuse("内空高を設定してください。");
        break;
    case culvert::kConcretePipe:
    case culvert::kSteelPipe:
    case culvert::kDuctilePipe:
        if (IsZeroTol(a.outerDiameter))
            return refuse("外径を設定してください。");
        if (g_Kihon.culvertType != culvert::kConcretePipe && IsZeroTol(a.innerDiameter))
            return refuse("内径を設定してください。");
        break;
    default: break;
    }
    return 1;
}

// Without check positions the two culvert ends become positions with zero settlement (rigid
// support), when the user agrees.
int AskForEndPositions(CommandHost& host, double length)
{
    const msg::Answer a = msg::Show("沈下量検討位置が設定されていないため、函体の始点と終点を\n 検討位置として沈下量ゼロの剛支持で検討されますが\nよろしいですか？",
                                    {}, msg::Buttons::YesNo, msg::Icon::Question);
    if (a != msg::Answer::Yes) {
        host.PostCommand(ID_KENTOU);
        return 0;
    }
    ZeroRecord(g_Kentou);
    g_Kentou.posCount = 2;
    g_Kentou.position[0] = -g_Morido.offset;
    g_Kentou.position[1] = length - g_Morido.offset;
    text::SetText(g_Kentou.posName[0], text::Cp932("函体始点"));
    text::SetText(g_Kentou.posName[1], text::Cp932("函体終点"));
    host.SetModified();
    return 1;
}

bool HasPosition(double x)
{
    const int n = std::clamp<int>(g_Kentou.posCount, 0, kMaxKentouPositions);
    return std::any_of(g_Kentou.position, g_Kentou.position + n, [x](double p) { return IsEqualTol(p, x); });
}

// A pile lies within the culvert when its span exists and the pile is not beyond the span's end.
bool PileInSpan(const YaitaSide& side, int pile)
{
    const int span = side.pileSpan[pile];
    if (span < 1 || span > Spans())
        return false;
    return !IsLessTol(g_TateModel.spanLength[span - 1], side.pilePos[pile]);
}

int CheckPiles(CommandHost& host)
{
    const int piles = std::clamp<int>(g_Yaita.pileCount, 0, kMaxPiles);
    for (int i = 0; i < piles; ++i) {
        if (!PileInSpan(g_Yaita.normal, i))
            return Refuse(host, "矢板バネ[常時]の設定位置が函体以外の位置に設置されています。\n\n函体の各スパン内で矢板バネを設定してください。", ID_YAITA);
        if (!PileInSpan(g_Yaita.seismic, i))
            return Refuse(host, "矢板バネ[地震時]の設定位置が各スパンの範囲外に設置されています。\n\n函体の各スパン内で矢板バネを設定してください。", ID_YAITA);
    }
    return 1;
}

// The first load of the span's list that lies beyond the span's end; -1 when none.
int LoadBeyondSpan(const TateLoadList& list, int span)
{
    const TateLoadSpan& loads = list.span[span];
    const int n = std::clamp<int>(list.loadCount[span], 0, kMaxSpanLoads);
    for (int j = 0; j < n; ++j) {
        const double pos = loads.loadType[j] == 4 ? loads.loadValue[4][j] : loads.loadValue[3][j];
        if (IsLessTol(g_TateModel.spanLength[span], pos))
            return j;
    }
    return -1;
}

int CheckLoads(CommandHost& host)
{
    for (int c = 0; c < kLoadCases; ++c) {
        for (int s = 0; s < Spans(); ++s) {
            const std::string where = text::FormatC("ケース %d スパン %d\n\n", c + 1, s + 1);
            if (LoadBeyondSpan(g_TateLoad.listN[c], s) >= 0)
                return Refuse(host, where + "荷重データ[常時]の設定位置が各スパンの範囲外に設置されています。\n\n函体の各スパン内で荷重データを設定してください。", ID_TATE_LOAD);
            if (LoadBeyondSpan(g_TateLoad.listE[c], s) >= 0)
                return Refuse(host, where + "荷重データ[地震時]の設定位置が各スパンの範囲外に設置されています。\n\n函体の各スパン内で荷重データを設定してください。", ID_TATE_LOAD);
        }
    }
    return 1;
}

bool AnyCombinationActive()
{
    return std::any_of(std::begin(g_TateLoad.caseModeN), std::end(g_TateLoad.caseModeN), [](int m) { return m != 0; })
        || std::any_of(std::begin(g_TateLoad.caseModeE), std::end(g_TateLoad.caseModeE), [](int m) { return m != 0; });
}

int CheckTateInput(CommandHost& host)
{
    if (Spans() == 0)
        return Refuse(host, "函体のスパン数を設定してください。", 0);
    const double length = CulvertLength();
    if (g_Kihon.inputTateVal == 0 && g_KeijyoTate.spanCount > 0) {
        if (!CheckBlockSectionPages(host, ID_KEIJYO_YOKO) || !CheckInnerDimensions(host))
            return 0;
    }
    if (g_Kentou.posCount == 0 && !AskForEndPositions(host, length))
        return 0;
    if (!HasPosition(-g_Morido.offset) || !HasPosition(length - g_Morido.offset))
        return Refuse(host, "函体の始点と終点を必ず検討位置として設定してください。", ID_KENTOU);
    for (int i = 0; i < Spans(); ++i)
        if (g_TateVal.blockCount[i] == 0)
            return Refuse(host, "地盤反力係数を設定してください。\n\n[条件]-[縦方向データ自動作成] 画面から自動作成可能です。\nあるいは、[条件]-[基本条件] 画面から地盤反力係数を直接入力に設定します。", 0);
    const int camberPoints = std::clamp<int>(g_TateHeni.camberCount, 0, kMaxCamberPoints);
    if (g_Kihon.camber == 1 && camberPoints > 0 && IsGreaterTol(g_TateHeni.camberPos[camberPoints - 1], length))
        return Refuse(host, "キャンバー量の設定位置が函体以外の位置に設置されています。\n\n函体の全スパン内でキャンバー量を設定してください。", ID_TATE_HENI);
    if (!CheckPiles(host) || !CheckLoads(host))
        return 0;
    if (!AnyCombinationActive())
        return Refuse(host, "組合せケースの設定画面から、計算する組合せを１つ以上設定してください。", ID_CONBINE);
    return 1;
}

// The self-weight terms of the section of every block.
void RecalcSectionWeights()
{
    const int spans = AxisSpans(g_KeijyoTate);
    for (int i = 0; i < spans; ++i) {
        const int blocks = std::clamp<int>(g_KeijyoTate.blockCount[i], 0, kMaxBlocks);
        for (int j = 0; j < blocks; ++j) {
            const int s = g_KeijyoTate.blockSection[i][j];
            if (s >= 0 && s < kMaxSections)
                CalcDanmenWeights(g_Kihon, g_KeijyoTate, g_KeijyoYoko.page[s][sectionpage::kSelfWeight]);
        }
    }
}

int OwnCommand(int kind) { return kind == 1 ? ID_CALC_ALL : kind == 2 ? ID_CALC_JIBAN : ID_CALC_TATE; }

// The wait cursor while it lives.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

bool CheckBlockSectionPages(CommandHost& host, int failCommand)
{
    const int used = std::clamp(theApp.m_danmenCount, 0, kMaxSections);
    for (int p = 0; p < kSectionPages; ++p) {
        SectionPage pages[kMaxSections] = {};
        for (int s = 0; s < used; ++s)
            pages[s] = g_KeijyoYoko.page[s][p];
        if (!theApp.CheckBlockSections(g_KeijyoTate, pages, std::string(PageName(p)) + " 断面に対して", p)) {
            host.PostCommand(failCommand);
            return false;
        }
    }
    return true;
}

std::span<const char* const> CalcWorkFileNames() { return kWorkFiles; }

void DeleteCalcWorkFiles()
{
    for (const char* name : kWorkFiles) {
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(MakeProgramFilePath(name)), ec);
    }
}

int PrepareCalc(int kind, CommandHost& host)
{
    if ((kind == 1 || kind == 2) && !CheckJibanInput(host))
        return 0;
    if ((kind == 1 || kind == 3) && !CheckTateInput(host))
        return 0;
    // Old results go only once a new calculation is sure to run.
    DeleteCalcWorkFiles();
    // Results of an earlier run, longitudinal ones included, must not stand in for a case that fails now.
    theApp.ClearResults();
    theApp.LoadCurveLibrary();
    theApp.ClearCommandFlags();
    RecalcSectionWeights();
    return 1;
}

int SetCalcStates(int kind)
{
    theApp.m_kihonState = g_Kihon.culvertType > 0 ? 1 : 0;
    theApp.m_jibanState = (kind != 3 && CanCalcJiban()) ? 1 : 0;
    theApp.m_tateState = (kind != 2 && CanCalcTate()) ? 1 : 0;
    return 1;
}

std::string FailedCombinationText()
{
    std::string lines;
    for (int state = 0; state < 2; ++state) {
        for (int c = 0; c < kLoadCombinations; ++c) {
            for (int v = 0; v < 2; ++v) {
                if (g_TateCaseStatus[state][c][v] == 0)
                    continue;
                lines += text::FormatC("組合せケース %d %s%s\n", c + 1, state == 0 ? "常時" : "地震時",
                                       v == 1 ? "（キャンバー考慮）" : "");
            }
        }
    }
    return lines;
}

void RunCalcCommand(int kind, CommandHost& host)
{
    if (!PrepareCalc(kind, host))
        return;
    ZeroRecord(g_TateCaseStatus);
    {
        const WaitCursor wait;
        if (QWidget* w = host.Window())
            w->repaint(); // the window shows its state before the engine takes over
        CalcMain(kind);
    }
    ClearCommandFlag(OwnCommand(kind));
    SetCalcStates(kind);
    const std::string failed = FailedCombinationText();
    if (!failed.empty())
        msg::Show("次の組合せケースは縦方向の計算ができませんでした。\n\n" + failed, {},
                  msg::Buttons::Ok, msg::Icon::Warning);
}

void OnCalcAll(CommandHost& host) { RunCalcCommand(1, host); }
void OnCalcJiban(CommandHost& host) { RunCalcCommand(2, host); }
void OnCalcTate(CommandHost& host) { RunCalcCommand(3, host); }
