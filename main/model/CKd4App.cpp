/*
 * Puts the global project records into their new-project state, clears results, and answers
 * questions about spans, blocks, curves and soil layers. The resets and clears write the global g_
 * records directly, so readers of those records see the change at once. Clearing widens in steps:
 * ClearLongitudinalResults, then ClearResults, which calls it and adds the ground results, then
 * ForgetResults, which adds the states, the kept result input and the work files. Loops over
 * blocks and layers bound the stored counts by the table sizes before indexing.
 */
#include "main/model/CKd4App.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "main/model/ConsolidationCurves.h"
#include "main/model/CurveLibrary.h"
#include "main/model/ProjectFile.h"
#include "main/model/DomainCodes.h"
#include "main/model/ProgramFolder.h"
#include "main/model/ResultInput.h"
#include "main/model/ResultRecords.h"
#include "main/model/Tolerance.h"
#include "platform/messages/MessageService.h"
#include "platform/text/ExchangeFormat.h"
#include "platform/text/NumberFormat.h"

CKd4App theApp;

// ---- Resets ----

int CKd4App::ResetKihon()
{
    // The unit code is taken out before the whole record is overwritten and put back afterwards.
    // Value 1 selects the SI defaults, and any other value selects the other set and is itself
    // kept unchanged.
    const unsigned char unit = g_Kihon.unitSI;
    g_Kihon = DefaultKihon(unit == 1);
    g_Kihon.unitSI = unit;
    return unit;
}

void CKd4App::ResetSoil() { g_Soil = DefaultSoil(); }
void CKd4App::ResetKentou() { g_Kentou = DefaultKentou(); }
void CKd4App::ResetLoad() { g_Load = DefaultLoad(); }
void CKd4App::ResetKeijyoTate() { g_KeijyoTate = DefaultKeijyoTate(); }
void CKd4App::ResetMorido() { g_Morido = DefaultMorido(); }
void CKd4App::ResetKeijyoYoko() { g_KeijyoYoko = DefaultKeijyoYoko(); }
void CKd4App::ResetTateLoad() { g_TateLoad = DefaultTateLoad(); }
void CKd4App::ResetTateVal() { g_TateVal = DefaultTateVal(); }
void CKd4App::ResetYaita() { g_Yaita = DefaultYaita(); }
void CKd4App::ResetTugite() { g_Tugite = DefaultTugite(g_Kihon); }
void CKd4App::ResetTateHeni() { g_TateHeni = DefaultTateHeni(); }
void CKd4App::ResetKukei() { g_Kukei = DefaultKukei(); }
void CKd4App::ResetYaitaInp() { g_YaitaInp = DefaultYaitaInp(); }
void CKd4App::ResetTateModel() { g_TateModel = DefaultTateModel(); }
void CKd4App::ResetTateOption() { g_TateOption = DefaultTateOption(); }

void CKd4App::ResetInputRecords()
{
    ResetKihon();
    ResetSoil();
    ResetKentou();
    ResetLoad();
    ResetKeijyoTate();
    ResetMorido();
    ResetKeijyoYoko();
    ResetTateLoad();
    ResetTateVal();
    ResetYaita();
    ResetTugite();
    ResetTateHeni();
    ResetKukei();
    ResetYaitaInp();
    ResetTateModel();
    ResetTateOption();
    // The inner water of the automatic loads belongs to the loads: a calculation keeps it.
    ZeroRecord(g_TateWaterN);
    ZeroRecord(g_TateWaterE);
}

void CKd4App::ClearResults()
{
    ZeroRecord(g_SokujiChinkaResult);
    ZeroRecord(g_SokuhouHeniResult);
    ZeroRecord(g_ChinkaResult);
    ClearLongitudinalResults();
}

void CKd4App::ForgetResults()
{
    m_kihonState = m_jibanState = m_tateState = 0;
    ClearResults();
    ZeroRecord(g_ChinkaTimeResult);
    ForgetResultInput();
    DeleteCalcWorkFiles();
}

void CKd4App::ClearLongitudinalResults()
{
    ZeroRecord(g_TotalChinka);
    ZeroRecord(g_TateValResult);
    ZeroRecord(g_TateResultNC);
    ZeroRecord(g_TateResultN);
    ZeroRecord(g_TateResultEC);
    ZeroRecord(g_TateResultE);
    ZeroRecord(g_JointResultA);
    ZeroRecord(g_JointResultB);
}

void CKd4App::ClearCommandFlags() { std::fill(std::begin(m_cmdFlags), std::end(m_cmdFlags), 0); }

// ---- Checks, conversions and queries ----

void CKd4App::ResetForcePoints()
{
    TateOptionData& o = g_TateOption;
    if (o.divisionMode != 1 && o.divisionMode != 2)
        o.divisionMode = 1;
    const int spans = ModelSpans(g_TateModel);
    for (int i = 0; i < spans; ++i) {
        // Metres become whole millimetres, then 20 equal parts with the remainder dropped: 12.5 m
        // gives 12500 mm and an interval of 625, and 12.345 m gives 617.
        const double mm = std::trunc(g_TateModel.spanLength[i] * 1000.0);
        // An interval the files cannot hold (a span over 655 m) is left out: the count applies.
        const double interval = std::trunc(mm / 20.0);
        // The clamp keeps the cast to long long defined for huge lengths. Finiteness is tested
        // first, because a NaN passes through clamp unchanged and must not reach the cast.
        const bool fits = std::isfinite(interval) && exchange::InIntRange(static_cast<long long>(
                                                         std::clamp(interval, -1e9, 1e9)));
        o.divisionCount[i] = 20;
        o.divisionInterval[i] = fits ? static_cast<int>(interval) : 0;
    }
    // Every span is cleared, including those past the span count, so no old points reappear when
    // spans are added.
    for (auto& span : o.forcePoint)
        std::fill(std::begin(span), std::end(span), 0.0);
}

namespace {

constexpr const char* kWidthMessage = "基礎幅が頂版幅よりも下まわって設定されています。";

// The failure of one block, or "" when it passes.
std::string BlockSectionFailure(const KeijyoTateData& axis, const SectionPage& p,
                                std::string_view pageName, int pageIndex, int section,
                                int danmenCount)
{
    // Page 0 carries the checks of the definition itself. The width checks further down run only
    // for sections that are not open, on the stiffness and self-weight pages.
    if (pageIndex == 0) {
        // Sections count from 0: with three definitions in use, index 3 is the first one refused.
        if (section >= danmenCount)
            return "定義断面が無効です。函体断面定義を確認して下さい。";
        if (IsZeroTol(p.footingWidth))
            return "定義断面の基礎幅が無効です。函体断面定義を確認して下さい。";
    }
    if (sectionpage::IsOpenSection(p.typeCode) ||
        (pageIndex != sectionpage::kStiffness && pageIndex != sectionpage::kSelfWeight))
        return "";
    const std::string page(pageName);
    // A base equal to w within the tolerance passes, so rounding in the sum does not refuse a base
    // exactly as wide as the top.
    const auto narrower = [&p](double w) { return p.footingWidth < w && !IsEqualTol(p.footingWidth, w); };
    const int type = g_Kihon.culvertType;
    if (culvert::IsBox(type)) {
        // The top is as wide as its inside plus both outer walls: walls of 0.4 and an inner width
        // of 2.0 need a base of 2.8. A second cell of 1.5 with a middle wall of 0.3 raises that to
        // 4.6.
        double w = 2.0 * p.wallThickness + axis.innerWidth;
        if (type == culvert::kBox2)
            w += axis.innerWidth2 + p.middleWallThickness;
        return narrower(w) ? page + kWidthMessage : "";
    }
    // A page whose dimensions are all zero counts as not filled in and passes; the width check
    // would otherwise refuse it.
    if (IsZeroTol(p.footingWidth + p.bottomThickness + p.haunch + p.wallThickness + p.topThickness))
        return "";
    const double w = 2.0 * p.wallThickness + axis.outerDiameter;
    if (narrower(w))
        return page + kWidthMessage;
    // The haunch may reach the middle of the top but not cross it: for w = 3.0, 1.5 passes and 1.6
    // fails.
    if (w * 0.5 < p.haunch)
        return page + "ハンチが頂版幅に対して交差する長さで設定されています。";
    return "";
}

} // namespace

std::string CKd4App::BlockSectionsFailure(const KeijyoTateData& axis, const SectionPage* pages,
                                          std::string_view pageName, int pageIndex) const
{
    const int spans = AxisSpans(axis);
    for (int i = 0; i < spans; ++i) {
        const int blocks = Bounded(axis.blockCount[i], kMaxBlocks);
        for (int j = 0; j < blocks; ++j) {
            const int s = axis.blockSection[i][j];
            std::string failure;
            // A section index outside the table is invalid on every page.
            if (s < 0 || s >= kMaxSections)
                failure = "定義断面が無効です。函体断面定義を確認して下さい。";
            else
                failure = BlockSectionFailure(axis, pages[s], pageName, pageIndex, s, m_danmenCount);
            if (failure.empty())
                continue;
            // The search ends at the first failure in span order, then block order. The message
            // counts from 1, so i = 1 and j = 2 are reported as span 2, block 3.
            return text::FormatC("%d スパン目の %d ブロックの", i + 1, j + 1) + failure;
        }
    }
    return "";
}

int CKd4App::CheckBlockSections(const KeijyoTateData& axis, const SectionPage* pages,
                                std::string_view pageName, int pageIndex) const
{
    const std::string failure = BlockSectionsFailure(axis, pages, pageName, pageIndex);
    if (failure.empty())
        return 1;
    msg::Show(failure, {}, msg::Buttons::Ok, msg::Icon::Warning);
    return 0;
}

int CKd4App::HasMultipleSpans() const { return g_TateModel.spanCount > 1 ? 1 : 0; }

int CKd4App::HasTateValData() const
{
    if (g_TateModel.spanCount <= 0)
        return 0;
    // With this setting the stored block counts are not consulted, but the test above still
    // requires at least one span.
    if (g_Kihon.inputTateVal == 1)
        return 1;
    const int spans = ModelSpans(g_TateModel);
    // One block in any span of the span setting is enough; blocks stored for spans past its count
    // are not added.
    int blocks = 0;
    for (int i = 0; i < spans; ++i)
        blocks += Bounded(g_TateVal.blockCount[i], kMaxBlocks);
    return blocks > 0 ? 1 : 0;
}

bool CKd4App::LoadCurveLibrary(const ProjectRecords* asSaved)
{
    if (m_curveMode == 2)
        return true;
    const bool si = g_Kihon.unitSI == 1;
    bool whole = true;
    for (int kind : {curvelib::kElogP, curvelib::kLogMv, curvelib::kLogCv}) {
        const CurveData(*saved)[kMaxCurves] = !asSaved                ? nullptr
                                              : kind == curvelib::kLogMv ? &asSaved->logMv
                                              : kind == curvelib::kLogCv ? &asSaved->logCv
                                                                         : &asSaved->elogP;
        // Load stands to the left of whole, so it still runs for the remaining kinds after one has
        // been refused.
        whole = curvelib::Load(curvelib::Table(kind), MakeProgramFilePath(curvelib::FileName(kind, si)), saved) && whole;
    }
    return whole;
}

bool CKd4App::IsCurveLibraryChanged() const
{
    if (m_curveMode == 2)
        return false;
    const bool si = g_Kihon.unitSI == 1;
    for (int kind : {curvelib::kElogP, curvelib::kLogMv, curvelib::kLogCv})
        if (curvelib::ChangedSinceSeen(MakeProgramFilePath(curvelib::FileName(kind, si))))
            return true;
    return false;
}

// Example with firstOffset 0: layer bottoms 2, 5 and 9, foundation level 3, depthLimit 8. No
// bottom lies at 3, so the walk starts at index 1 from 3 and gives 5 - 3 = 2, then 9 - 5 = 4 cut
// by 9 - 8 = 1 to 3. It returns 1 and sets next to 3.
int CKd4App::GetLayerThicknesses(double* out, const SoilData& soil, double depthLimit, int* next,
                                 double firstOffset) const
{
    constexpr double tol = 1e-10;
    const int n = Bounded(soil.layerCount, kMaxSoilLayers);
    // The layers start below the layer whose bottom is the foundation level. Without such a layer
    // they start with the first layer reaching below the foundation level, cut at that level.
    int first = n;
    double top = soil.foundationDepth;
    bool matched = false;
    for (int f = 0; f < n && !matched; ++f) {
        if (std::fabs(soil.depth[f] - soil.foundationDepth) < tol) {
            first = f + 1;
            top = soil.depth[f];
            matched = true;
        }
    }
    if (!matched) {
        for (int j = 0; j < n; ++j) {
            if (soil.depth[j] > soil.foundationDepth + tol) {
                first = j;
                break;
            }
        }
    }
    int i = 0;
    for (int j = first;; ++j) {
        // When no layer lies below the foundation level, first is n and the loop ends here at
        // once, with out untouched.
        if (j >= n) {
            *next = j; // the layers end above depthLimit: the last one used is n - 1
            break;
        }
        *next = j + 1;
        const double above = j == first ? top : soil.depth[j - 1];
        out[i] = soil.depth[j] - above - (j == first ? firstOffset : 0.0);
        ++i;
        // The tolerance ends the walk at a bottom equal to depthLimit; otherwise the next layer
        // would be added with a thickness of zero.
        if (depthLimit - tol < soil.depth[j]) {
            out[i - 1] -= soil.depth[j] - depthLimit;
            break;
        }
    }
    return first;
}

double CKd4App::GetMinSectionValue(const KeijyoTateData& axis, const KeijyoYokoData& sections) const
{
    double least = 9999.9;
    const int spans = AxisSpans(axis);
    for (int i = 0; i < spans; ++i) {
        const int blocks = Bounded(axis.blockCount[i], kMaxBlocks);
        for (int j = 0; j < blocks; ++j) {
            const int s = axis.blockSection[i][j];
            // Blocks whose section index lies outside the table are skipped. A thickness of 0 is
            // not skipped and becomes the minimum.
            if (s >= 0 && s < kMaxSections)
                least = std::min(least, sections.page[s][1].bottomThickness);
        }
    }
    return least;
}

int CKd4App::GetMaxMinMode() const { return g_TateOption.maxMinMode; }
