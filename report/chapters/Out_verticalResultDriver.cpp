// The results half of the longitudinal chapter: which cases are reported in which order, with
// their headings; every table and figure is written by its own writer.
#include "report/chapters/Out_verticalResult.h"

#include "platform/messages/MessageService.h"

#include "report/chapters/TateBasisText.h"
#include "report/core/CommonHari.h"
#include "report/core/UnitKeta.h"
#include "report/core/clsZVOut.h"
#include "report/core/out1.h"
#include "report/figures/Danmenzu.h"
#include "report/figures/FigureFrame.h"

#include <algorithm>

using tatebasis::Title;

namespace {

constexpr const char* kNoResult = "この組合せケースの計算結果はありません。";

// Camber counts only when the support is not rigid, the input flag is on and at least one camber
// row exists. The variant range and the heading suffix both depend on this one test, so they
// cannot disagree.
bool CamberApplies()
{
    return !out1::isRigidSupport && Inp01.camber && mInp12.camberCount > 0;
}

void Caption(clsZVOut& report, const std::string& text)
{
    report.TextWriteEx(text, {}, clsZVOut::FONT_GOTHIC, {}, {}, 9, {}, 3);
}

void Figure(clsZVOut& report, const std::string& name)
{
    report.WriteGrap(name, {}, {}, {}, {}, figure::kDiagramFigureWidth);
}

void TextLine(clsZVOut& report, const std::string& text)
{
    report.TextWriteEx(text, {}, {}, {}, {}, 9, {}, 2);
}

// The heading text and the combination name of one case.
std::pair<std::string, std::string> CaseName(int state, int nameIndex, int caseNo)
{
    // Guards the reads of the name tables. With an index outside 1 to kCases the heading is still
    // built and only the name stays empty.
    const bool known = nameIndex >= 1 && nameIndex <= rpt::kCases;
    const std::string no = std::to_string(caseNo);
    if (state == 1)
        return {"常時－ケース" + no, known ? UnitKeta::CellText(tatebasis::TrimRight(Inp08.caseNameN[nameIndex])) : std::string()};
    if (state == 2) {
        // Mode 2 marks an earthquake case as a superposition, which changes its heading. The range
        // test comes first so that caseNo never indexes outside the table.
        const bool merged = caseNo >= 1 && caseNo <= rpt::kCases && Inp08.caseModeE[caseNo] == 2;
        return {(merged ? "地震時 重ね合わせ－ケース" : "地震時－ケース") + no,
                known ? UnitKeta::CellText(tatebasis::TrimRight(Inp08.caseNameE[nameIndex])) : std::string()};
    }
    // Any other state gives two empty strings; WriteCaseTitle checks for the empty heading before
    // it adds a suffix.
    return {};
}

bool HasResult(int setIndex)
{
    // The range test must stay in front, as it stops a bad index from reaching the array.
    return setIndex >= 1 && setIndex <= CommonHari::kFiles && CommonHari::hasResult[setIndex];
}

// The result files of the reported cases that were not found, each named once: the report says
// each under its case and, at the end of the section, in one message, and is then incomplete.
class MissingFiles {
public:
    // Says under the case's heading why its result file gave less than a whole result.
    void Say(clsZVOut& report, int set)
    {
        if (set < 1 || set > CommonHari::kFiles)
            return;
        // The fault text is printed on every call, so it appears under the case in both the
        // diagram part and the summary part. Only the list of missing sets is kept free of
        // duplicates.
        if (!CommonHari::fileFault[set].empty())
            TextLine(report, CommonHari::fileFault[set]);
        Note(set);
    }
    void Note(int set)
    {
        // A set can be noted twice, once per pass over the cases; the search keeps its first entry
        // only, so the list stays in report order.
        if (set >= 1 && set <= CommonHari::kFiles && CommonHari::fileMissing[set] &&
            std::find(m_sets.begin(), m_sets.end(), set) == m_sets.end())
            m_sets.push_back(set);
    }
    const std::vector<int>& Sets() const { return m_sets; }
    // The message, once the section is written.
    void Tell() const
    {
        if (m_sets.empty())
            return;
        // Adds to a total shared outside this class, so Tell must run once per section; a second
        // call would count the same files again.
        CommonHari::missingFiles += static_cast<int>(m_sets.size());
        std::string paths;
        for (const int set : m_sets)
            paths += "\n" + out1::tateOutFiles[set].string();
        msg::Show("計算結果ファイルがありません。その組合せケースの計算結果を除いて出力します。" + paths, "Kd4out",
                  msg::Buttons::Ok, msg::Icon::Warning);
    }

private:
    std::vector<int> m_sets;
};

} // namespace

namespace Vertical_Graph {

void WriteCaseTitle(clsZVOut& report, int state, int nameIndex, int caseNo, bool withCamber)
{
    auto [heading, name] = CaseName(state, nameIndex, caseNo);
    // The suffix is needed only where both variants can exist. Without camber there is nothing to
    // tell apart, and the heading stays plain.
    if (!heading.empty() && CamberApplies() && !withCamber)
        heading += " (キャンバー無し)";
    Title(report, heading, 3);
    TextLine(report, "　　組合せケース名称　：" + name);
}

// The variant is ignored here because the summary title above the cases already names it.
void WriteCaseCaption(clsZVOut& report, int state, int nameIndex, int caseNo, bool /*withCamber*/)
{
    const auto [heading, name] = CaseName(state, nameIndex, caseNo);
    TextLine(report, "　　" + heading);
    TextLine(report, "　　組合せケース名称　：" + name);
}

} // namespace Vertical_Graph

namespace Out_vertical {

void WriteForceSection(clsZVOut& report, Vertical_chart2::TateOutFiles& files)
{
    bool anyNormal = false, anyQuake = false;
    for (int c = 1; c <= rpt::kCases; ++c) {
        anyNormal = anyNormal || Inp08.caseModeN[c] != 0;
        anyQuake = anyQuake || Inp08.caseModeE[c] != 0;
    }
    if (!anyNormal && !anyQuake)
        return;
    // Decides only the force results; the combination table, settlement figure and design model
    // pages are written either way.
    const bool found = files.Found();

    report.NewPage();
    Title(report, "荷重組合せ", 2);
    WriteConbineTable(report);
    if (!out1::isRigidSupport) {
        if (Inp01.camber) {
            Caption(report, "　地盤沈下量とキャンバー量");
            Figure(report, Danmenzu::DrawChinkaDiagram(report, 4, 100, 160));
            // The diagram is drawn whenever the camber flag is on, but the table needs at least
            // one row.
            if (mInp12.camberCount > 0) {
                report.LineSpaces(2);
                WriteCamberTable(report);
            }
        } else {
            Caption(report, "　地盤沈下量");
            Figure(report, Danmenzu::DrawChinkaDiagram(report, 4, 100, 160));
        }
    }
    if (anyNormal) {
        report.NewPage();
        WriteDesignModelSection(report, 1);
    }
    if (anyQuake) {
        report.NewPage();
        WriteDesignModelSection(report, 2);
    }
    // Variants 1 with camber, 2 without.
    const int vFirst = CamberApplies() ? 1 : 2;
    // With camber, output mode 1 gives variant 1 alone and any other mode gives 1 and 2. Without
    // camber both bounds are 2, so only variant 2 runs.
    const int vLast = CamberApplies() && OPTTATE.camberOutMode == 1 ? 1 : 2;
    // Result set of combination c: 1-3 normal with camber, 4-6 without, 7-9 and 10-12 earthquake.
    auto setOf = [](int state, int v, int c) { return (state == 1 ? 0 : 6) + (v == 1 ? 0 : 3) + c; };
    // Normal cases need mode 1 exactly, while earthquake cases pass with any nonzero mode, so
    // superposed ones (mode 2) are included.
    auto reported = [](int state, int c) {
        return state == 1 ? Inp08.caseModeN[c] == 1 : Inp08.caseModeE[c] != 0;
    };
    MissingFiles missing;

    report.NewPage();
    Title(report, "断面力の計算", 2);
    if (!found) { // (the section is there, saying why it has nothing)
        // Uses Note rather than Say, since no case headings are written here for a fault text to
        // stand under.
        for (int state = 1; state <= 2; ++state)
            for (int v = vFirst; v <= vLast; ++v)
                for (int c = 1; c <= rpt::kCases; ++c)
                    if (reported(state, c))
                        missing.Note(setOf(state, v, c));
        TextLine(report, "　　　縦方向の計算結果ファイルがないため、断面力の計算及び断面力の集計は出力しない。");
        const std::vector<int>& sets = missing.Sets();
        // Three file names go on each row: five missing sets give rows starting at i = 0 and i =
        // 3, with three and two names. Later rows are indented with blanks in place of the label.
        for (std::size_t i = 0; i < sets.size(); i += 3) {
            std::string names;
            for (std::size_t k = i; k < std::min(sets.size(), i + 3); ++k)
                names += (k > i ? "、" : "") + out1::tateOutFiles[sets[k]].filename().string();
            TextLine(report, (i == 0 ? "　　　ない計算結果ファイル：" : "　　　　　　　　　　　　　") + names);
        }
        // This path returns early, so the message has to be given here as well.
        missing.Tell();
        return;
    }
    bool firstCase = true;
    for (int state = 1; state <= 2; ++state)
        for (int v = vFirst; v <= vLast; ++v)
            for (int c = 1; c <= rpt::kCases; ++c) {
                if (!reported(state, c))
                    continue;
                // The first reported case shares the page with the section title. The flag runs
                // across states and variants, so each later case starts a new page.
                if (!firstCase)
                    report.NewPage();
                firstCase = false;
                // For example, earthquake, without camber, combination 3 gives 6 + 3 + 3 = 12.
                const int set = setOf(state, v, c);
                Vertical_Graph::WriteCaseTitle(report, state, c, c, v == 1);
                // Comes before the result test, so a case with a result can still show a fault
                // text.
                missing.Say(report, set);
                if (!HasResult(set)) {
                    TextLine(report, kNoResult);
                    continue;
                }
                if (OPTTATE.listOut) {
                    Vertical_chart2::WriteSpanResultTables(report, set);
                    report.NewPage();
                }
                WriteResultDiagrams(report, set);
            }

    bool firstVariant = true;
    for (int v = vFirst; v <= vLast; ++v) {
        report.NewPage();
        // The suffix follows the order, not the variant number: when only variant 2 runs it is the
        // first, and its title stays plain.
        Title(report, firstVariant ? "断面力の集計" : "断面力の集計（キャンバー無し）", 3);
        tatebasis::DivisionPointExtremesNote(report);
        firstVariant = false;
        // Reset for each variant, because its title has just opened a new page that the first case
        // should share.
        firstCase = true;
        for (int state = 1; state <= 2; ++state)
            for (int c = 1; c <= rpt::kCases; ++c) {
                if (!reported(state, c))
                    continue;
                if (!firstCase)
                    report.NewPage();
                firstCase = false;
                const int set = setOf(state, v, c);
                Vertical_Graph::WriteCaseCaption(report, state, c, c, v == 1);
                missing.Say(report, set);
                if (!HasResult(set)) {
                    TextLine(report, kNoResult);
                    continue;
                }
                WriteJointDispTable(report, set);
                WriteForceSummaryTable(report, set);
                Caption(report, "　相対沈下量");
                Figure(report, Danmenzu::DrawSoutaiChinka(report, set, 100, 160));
            }
    }
    // Called after both passes, so one message covers every missing file of the section.
    missing.Tell();
}

} // namespace Out_vertical
