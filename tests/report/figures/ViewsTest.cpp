#include "report/figures/Danmenzu.h"

#include "report/core/clsZVOut.h"
#include "tests/report/figures/FigureFixture.h"
#include "tests/report/figures/SampleProject.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <string>

namespace {

class ViewTest : public RecordedFigureTest {
protected:
    void SetUp() override
    {
        RecordedFigureTest::SetUp();
        FillSampleProject();
    }
    // The lines drawn while the given line type was set.
    static int LinesOfType(const DxfLog& log, int type)
    {
        int current = 0, count = 0;
        for (const DxfCall& c : log.calls) {
            if (c.op == "SetLineType")
                current = static_cast<int>(c.args[0]);
            else if (c.op == "DrawLine" && current == type)
                ++count;
        }
        return count;
    }
    clsZVOut report;
};

TEST_F(ViewTest, SideViewOfTwoSpansWithPilesAndSectionChanges)
{
    EXPECT_EQ(Danmenzu::DrawSokumenzu(report, 65, 160), "Sokumenzu.dxf");
    const DxfLog& log = recording.Last();
    EXPECT_EQ(log.savedAs, dir.File("Sokumenzu.dxf"));
    // The second pile's spacing, none for the pile at the left end or for the pile on top of
    // another; every block length; the span lengths; each pair of slab thicknesses once (the third
    // block repeats the first), the open section's upper dimension its wall height above the floor,
    // and the 400 of a top slab drawn thinner than its text beyond the slab's top, upright.
    const std::vector<std::string> dims = {"19000", "6000", "9000", "6000", "9000", "15000", "15000", "",
                                           "500",   "600",  "500",  "2500", "500",  "30000", "2000"};
    EXPECT_EQ(DimensionTexts(log), dims);
    ASSERT_EQ(log.Calls("DrawUprightText").size(), 1u);
    EXPECT_EQ(log.Calls("DrawUprightText")[0].text, "400");
    EXPECT_GT(log.Calls("DrawUprightText")[0].args[1], 25 + 0.5 * 30 / 3.1 + 2 * 30 / 3.1 + 0.4 * 30 / 3.1);
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"スパン1", "スパン2"}));
    EXPECT_EQ(LinesOfType(log, 16), 3); // one line per pile
    // Ceiling and floor lines for the three blocks whose haunches were computed, none for the
    // section entered directly: the first lines of the figure, before any colour.
    const auto calls = log.calls;
    int inner = 0;
    for (const DxfCall& c : calls) {
        if (c.op == "SetColor")
            break;
        inner += c.op == "DrawLine";
    }
    EXPECT_EQ(inner, 6);
    // The culvert spans x 20 to 140; its total length dimension lies above the top margin line.
    EXPECT_TRUE(HasLine(log, 20, 25 + 0.5 * 30 / 3.1 + 2 * 30 / 3.1 + 0.4 * 30 / 3.1, 44,
                        25 + 0.5 * 30 / 3.1 + 2 * 30 / 3.1 + 0.4 * 30 / 3.1));
    EXPECT_EQ(log.Calls("DrawDimension")[13].args, (std::vector<double>{20, 55, 140, 55, 5, 0}));
}

// Slabs of 12 mm (a steel wall), thinner than their dimensions' arrowheads, over a pile spacing
// whose text lies under the bottom slab: each thickness stands clear of its own arrowheads outside
// the slab (in the bore where the spacing takes the place under it) where it is drawn, so that
// saving moves none of them.
TEST_F(ViewTest, SideViewThicknessOfAThinSlabStandsClearOfItsOwnArrowheads)
{
    for (int s = 1; s <= 3; ++s)
        for (int p = 1; p <= rpt::kPages; ++p)
            Inp07.page[s][p].topSlab = Inp07.page[s][p].bottomSlab = 0.03;
    Inp10.pileCount = 1;
    Inp10.normal.span[1] = 1, Inp10.normal.pos[1] = 6; // its spacing under the first block
    Danmenzu::DrawSokumenzu(report, 65, 160);
    const DxfLog& log = recording.Last();
    int thin = 0;
    for (const DxfCall& c : log.Calls("DrawUprightText")) {
        DxfDrawing plain;
        plain.DrawUprightText(c.args[0], c.args[1], c.text, c.args[2]);
        const DxfPoint drawn = plain.Entities().back().points[0];
        bool kept = false;
        for (const DxfEntity& e : log.entities)
            kept = kept || (e.kind == DxfEntity::Kind::Text && e.text == c.text &&
                            std::hypot(e.points[0].x - drawn.x, e.points[0].y - drawn.y) < 1e-9);
        EXPECT_TRUE(kept) << c.text << " moved at saving";
        thin += c.text == "30";
    }
    EXPECT_EQ(thin, 3); // the box's two slabs, the open section's floor
}

// Piles entered in any order: the spacing row runs along the culvert from pile to pile, as for the
// same piles entered in order.
TEST_F(ViewTest, SideViewPileSpacingsFollowThePilesAlongTheCulvert)
{
    Inp10.normal.span[1] = 1, Inp10.normal.pos[1] = 3;
    Inp10.normal.span[2] = 2, Inp10.normal.pos[2] = 4;
    Inp10.normal.span[3] = 1, Inp10.normal.pos[3] = 10;
    // The dimension texts and the spacing texts that moved along their lines.
    auto texts = [&] {
        Danmenzu::DrawSokumenzu(report, 65, 160);
        std::vector<std::string> all = DimensionTexts(recording.Last());
        for (const std::string& t : Texts(recording.Last()))
            all.push_back(t);
        return all;
    };
    const std::vector<std::string> unordered = texts();
    std::swap(Inp10.normal.pos[2], Inp10.normal.pos[3]);
    std::swap(Inp10.normal.span[2], Inp10.normal.span[3]);
    const std::vector<std::string> ordered = texts();
    EXPECT_EQ(unordered, ordered);
    for (const char* spacing : {"3000", "7000", "9000"})
        EXPECT_NE(std::find(ordered.begin(), ordered.end(), spacing), ordered.end()) << spacing;
}

// Piles too close together for a text per spacing in the row (20 piles 0.2 m apart, 0.8 mm on the
// page): each run of equal spacings is one dimension naming their count, so that no spacing is
// left out, none shrinks below the least printed height and the row keeps the piles' order.
TEST_F(ViewTest, SideViewPrintsEveryPileSpacingOfARowOfShortOnes)
{
    Inp10.pileCount = 20;
    for (int p = 1; p <= 20; ++p)
        Inp10.normal.span[p] = 1, Inp10.normal.pos[p] = 1 + 0.2 * (20 - p); // entered backwards
    Danmenzu::DrawSokumenzu(report, 65, 160);
    const DxfLog& log = recording.Last();
    std::vector<std::string> row;
    for (const DxfEntity& e : log.entities)
        if (e.kind == DxfEntity::Kind::Text && (e.text == "1000" || e.text.find('@') != std::string::npos)) {
            row.push_back(e.text);
            EXPECT_GE(e.height, 1.5) << e.text; // the view prints a millimetre a unit
        }
    EXPECT_EQ(row, (std::vector<std::string>{"1000", "19@200=3800"}));

    // Spacings that all differ (205 to 295 mm, 0.8 to 1.2 mm on the page): every one printed at a
    // legible height, in the piles' order, each by its own dimension line, on rows under the
    // culvert, in the first part of a view that takes more room for texts wider than their
    // spacings.
    double pos = 1;
    for (int k = 0; k < 20; ++k) { // entered backwards
        Inp10.normal.span[20 - k] = 1, Inp10.normal.pos[20 - k] = pos;
        pos += 0.2 + 0.005 * (k + 1);
    }
    const auto [first, last] = Danmenzu::SpansInParts(Danmenzu::SokumenzuParts(65, 160)).front();
    Danmenzu::DrawSokumenzu(report, 65, 160);
    const DxfLog& stacked = recording.Last();
    // A split view's part is drawn at the usual scale it states, not fitted to its sheet: the units
    // a metre are its outline's over its length.
    double lo = kInf, hi = -kInf;
    for (const DxfEntity& e : stacked.entities)
        if (e.kind == DxfEntity::Kind::Line && e.color == 3)
            for (const DxfPoint& q : e.points) {
                lo = std::min(lo, q.x);
                hi = std::max(hi, q.x);
            }
    const double unitsPerMetre = (hi - lo) / (Danmenzu::GetSpanStart(last + 1) - Danmenzu::GetSpanStart(first));
    std::vector<std::pair<double, std::string>> printed; // the spacing texts by their middles
    for (const DxfEntity& e : stacked.entities)
        if (e.kind == DxfEntity::Kind::Text && e.text.size() == 3 && e.text[0] == '2') {
            const double middle = e.points[0].x + DxfTextWidth(e.text, e.height) / 2;
            printed.push_back({middle, e.text});
            EXPECT_GE(e.height, 1.5) << e.text;
            // By its own dimension line: a line just under or over the text, of the text's
            // spacing, centred on it.
            const double spacing = std::stod(e.text) / 1000 * unitsPerMetre;
            bool own = false;
            for (const DxfCall& c : stacked.Calls("DrawLine")) {
                const double under = e.points[0].y - c.args[1], over = c.args[1] - (e.points[0].y + e.height);
                own = own || (std::fabs(c.args[1] - c.args[3]) < 1e-9 &&
                              ((under > 0 && under < e.height) || (over > 0 && over < e.height)) &&
                              std::fabs(std::fabs(c.args[2] - c.args[0]) - spacing) < 1e-6 &&
                              std::fabs((c.args[0] + c.args[2]) / 2 - middle) < 1e-6);
            }
            EXPECT_TRUE(own) << e.text;
        }
    std::sort(printed.begin(), printed.end());
    std::vector<std::string> order, expected;
    for (const auto& [middle, text] : printed)
        order.push_back(text);
    for (int p = 1; p <= 19; ++p)
        expected.push_back(std::to_string(200 + 5 * p));
    EXPECT_EQ(order, expected);
}

// Twenty spans, each a little longer than the one before, named too long for one sheet.
static void TwentyNamedSpans()
{
    Inp05.spanCount = 20;
    for (int i = 1; i <= 20; ++i) {
        Inp05.blockCount[i] = 2;
        Inp05.blockLength[i][1] = Inp05.blockLength[i][2] = 1.5 + 0.01 * i; // all differ: many texts
        Inp05.blockSection[i][1] = Inp05.blockSection[i][2] = 0;
        Inp05.spanName[i] = "第" + std::to_string(i) + "径間函渠部函渠部函渠部";
    }
}

// The parts of a split side view and plan view, each legible at the longest part's scale, are all
// drawn at it: a metre is as long in each part (its own length's dimension over its line).
TEST_F(ViewTest, SideViewPartsShareOneScaleWhereEachStaysLegibleAtIt)
{
    TwentyNamedSpans();
    const int parts = Danmenzu::SokumenzuParts(65, 160);
    ASSERT_GT(parts, 1);
    for (const bool side : {true, false}) {
        std::vector<double> unitsPerMetre;
        for (int part = 1; part <= parts; ++part) {
            if (side)
                Danmenzu::DrawSokumenzuPart(report, part, 65, 160);
            else
                Danmenzu::DrawHeimenzuPart(report, part, 65, 160);
            // The culvert's outline: its leftmost and rightmost x.
            double lo = kInf, hi = -kInf;
            for (const DxfEntity& e : recording.Last().entities)
                if (e.kind == DxfEntity::Kind::Line && e.color == 3)
                    for (const DxfPoint& q : e.points) {
                        lo = std::min(lo, q.x);
                        hi = std::max(hi, q.x);
                    }
            const auto [first, last] = Danmenzu::SpansInParts(parts)[static_cast<std::size_t>(part - 1)];
            unitsPerMetre.push_back((hi - lo) / (Danmenzu::GetSpanStart(last + 1) - Danmenzu::GetSpanStart(first)));
        }
        for (const double u : unitsPerMetre)
            EXPECT_NEAR(u, unitsPerMetre.front(), 1e-9) << (side ? "side view" : "plan view");
    }
}

// Twenty spans of 0.5 m and of 30 m (three blocks of 10 m) in turn.
// Spans of 30 m (three blocks) and short ones of `blocks` blocks `metres` long in turn.
static void AlternatingSpans(int blocks = 1, double metres = 0.5)
{
    Inp05.spanCount = 20;
    for (int i = 1; i <= 20; ++i) {
        const bool shortSpan = i % 2 == 1;
        Inp05.blockCount[i] = shortSpan ? blocks : 3;
        for (int j = 1; j <= Inp05.blockCount[i]; ++j) {
            Inp05.blockLength[i][j] = shortSpan ? metres / blocks : 10;
            Inp05.blockSection[i][j] = 0;
        }
    }
}

// A part of a split view as drawn: its length in metres, the units of its sheet a metre along the
// culvert (its outline over its length) and the scales it states ("S=1:250", or "横 S=…" and
// "縦 S=…"), in units a metre.
struct DrawnPart {
    double metres = 0, unitsPerMetre = 0, along = 0, across = 0;
};

static DrawnPart Drawn(const DxfLog& log, int part, int parts)
{
    DrawnPart drawn;
    double lo = kInf, hi = -kInf;
    for (const DxfEntity& e : log.entities) {
        if (e.kind == DxfEntity::Kind::Line && e.color == 3)
            for (const DxfPoint& q : e.points) {
                lo = std::min(lo, q.x);
                hi = std::max(hi, q.x);
            }
        if (const std::size_t at = e.text.find("S=1:"); e.kind == DxfEntity::Kind::Text && at != std::string::npos)
            (e.text.rfind("縦", 0) == 0 ? drawn.across : drawn.along) = 1000 / std::stod(e.text.substr(at + 4));
    }
    if (drawn.across == 0)
        drawn.across = drawn.along;
    const auto [first, last] = Danmenzu::SpansInParts(parts)[static_cast<std::size_t>(part - 1)];
    drawn.metres = Danmenzu::GetSpanStart(last + 1) - Danmenzu::GetSpanStart(first);
    drawn.unitsPerMetre = (hi - lo) / drawn.metres;
    return drawn;
}

// Every part of a split side and plan view states the scales it is drawn at: a metre along the
// culvert is as long as its outline shows, and every dimension's line (along the culvert and
// across it) is as long as its value at the scale stated for its direction.
TEST_F(ViewTest, SplitViewPartsStateTheScalesTheyAreDrawnAt)
{
    const struct {
        const char* name;
        void (*project)();
    } cases[] = {{"twenty named spans", TwentyNamedSpans}, {"spans of 0.5 and 30 m", [] { AlternatingSpans(); }}};
    for (const auto& c : cases) {
        FillSampleProject();
        c.project();
        const int parts = Danmenzu::SokumenzuParts(65, 160);
        ASSERT_GT(parts, 1) << c.name;
        for (const bool side : {true, false})
            for (int part = 1; part <= parts; ++part) {
                if (side)
                    Danmenzu::DrawSokumenzuPart(report, part, 65, 160);
                else
                    Danmenzu::DrawHeimenzuPart(report, part, 65, 160);
                const std::string where = std::string(c.name) + (side ? " side view part " : " plan view part ") +
                                          std::to_string(part);
                const DxfLog& log = recording.Last();
                const DrawnPart drawn = Drawn(log, part, parts);
                ASSERT_GT(drawn.along, 0) << where << ": no scale stated";
                EXPECT_NEAR(drawn.unitsPerMetre, drawn.along, 1e-9 * drawn.along) << where;
                for (const DxfEntity& e : log.entities) {
                    if (e.kind != DxfEntity::Kind::Text || !e.tied || e.text.find('@') != std::string::npos)
                        continue;
                    std::string digits, piece = e.text; // a piece's, not the whole beside it
                    if (const std::size_t whole = piece.rfind('(');
                        whole != std::string::npos && piece.find("～") != std::string::npos)
                        piece.resize(whole);
                    for (const char ch : piece)
                        if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '.')
                            digits += ch;
                    if (digits.empty())
                        continue;
                    const bool upright = e.anchor.x == e.anchorEnd.x;
                    const double length = upright ? std::fabs(e.anchorEnd.y - e.anchor.y) : std::fabs(e.anchorEnd.x - e.anchor.x);
                    const double scale = upright ? drawn.across : drawn.along, mm = std::stod(digits);
                    if (length > 0) {
                        EXPECT_NEAR(length / scale * 1000, mm, 0.5 + 1e-9 * mm) << where << ": \"" << e.text << "\"";
                    }
                }
            }
    }
}

// Spans of 0.5 and 30 m in turn: the short spans' lengths and thicknesses do not fit between their
// ends at a scale that fits the long spans to the sheet, so they stand beside them, the lengths over
// a leader from their dimension line's middle, as drawings set a narrow dimension's value. The short
// spans then share the long spans' parts and scale (each took a part of its own at a larger scale,
// 20 parts of two scales). A short span of several blocks has its blocks' texts in a row beside it,
// each led from its own block, no leader crossing another, the neighbouring blocks' texts moved
// along their lines to give them room (it took a part of its own: 20 parts; 10 parts of one short
// and one long span where its neighbours' texts kept the middle).
TEST_F(ViewTest, SplitViewSetsAShortSpansValuesBesideItAmongLongSpans)
{
    const struct {
        int blocks;
        double metres;
        int mostParts;
    } cases[] = {{1, 0.5, 5}, {2, 0.5, 5}, {3, 0.5, 5}, {5, 0.3, 5}, {3, 2.0, 5}};
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.blocks) + " blocks of " + std::to_string(c.metres) + " m: ";
        FillSampleProject();
        AlternatingSpans(c.blocks, c.metres);
        const int parts = Danmenzu::SokumenzuParts(65, 160);
        ASSERT_GT(parts, 1) << name;
        EXPECT_LE(parts, c.mostParts) << name;
        for (const bool side : {true, false}) {
            std::vector<double> scales;
            int beside = 0;
            for (int part = 1; part <= parts; ++part) {
                if (side)
                    Danmenzu::DrawSokumenzuPart(report, part, 65, 160);
                else
                    Danmenzu::DrawHeimenzuPart(report, part, 65, 160);
                const DxfLog& log = recording.Last();
                const DrawnPart drawn = Drawn(log, part, parts);
                if (std::none_of(scales.begin(), scales.end(),
                                 [&](double u) { return std::fabs(u - drawn.unitsPerMetre) < 1e-9 * u; }))
                    scales.push_back(drawn.unitsPerMetre);
                std::vector<std::pair<DxfPoint, DxfPoint>> leaders;
                for (const DxfEntity& t : log.entities) {
                    if (t.kind != DxfEntity::Kind::Text || !t.tied || t.rotation != 0 || t.anchor.y != t.anchorEnd.y ||
                        DxfTextWidth(t.text, t.height) <= std::fabs(t.anchorEnd.x - t.anchor.x))
                        continue;
                    ++beside;
                    const double middle = (t.anchor.x + t.anchorEnd.x) / 2, left = t.points[0].x,
                                 right = left + DxfTextWidth(t.text, t.height);
                    // apart from its dimension, with a leader from the dimension line's middle to its text
                    EXPECT_TRUE(middle < left || middle > right) << name << "\"" << t.text << "\" over its dimension";
                    bool led = false;
                    for (const DxfEntity& l : log.entities)
                        for (int k = 0; k < 2 && l.kind == DxfEntity::Kind::Line && !led; ++k) {
                            const DxfPoint a = l.points[k], e = l.points[1 - k];
                            if (std::hypot(a.x - middle, a.y - t.anchor.y) < 1e-6 && e.x >= left - 1e-6 &&
                                e.x <= right + 1e-6 && e.y < t.points[0].y && e.y > t.anchor.y) {
                                led = true;
                                leaders.push_back({a, e});
                            }
                        }
                    EXPECT_TRUE(led) << name << "\"" << t.text << "\" beside its dimension without a leader";
                }
                // leaders of one row: from left to right along the row, their ends in the same order
                for (const auto& [a, e] : leaders)
                    for (const auto& [b, f] : leaders)
                        if (a.y == b.y && a.x < b.x)
                            EXPECT_LT(e.x, f.x) << name << "leaders from " << a.x << " and " << b.x << " cross";
            }
            EXPECT_EQ(scales.size(), 1u) << name << (side ? "side view" : "plan view");
            if (side)
                EXPECT_GE(beside, 10 * c.blocks) << name; // each short span's block lengths at least
        }
    }
}

// Twenty spans of 4.9 m over fifty piles whose spacings all differ (1.01 m, 1.02 m and on): a
// spacing cut at a part's end, its whole value beside its piece, stands beside the part in its
// margin, the row of the others staying one row, rather than the row going to two rows that leave
// it across its piles (7 parts of 3 spans where 4 parts hold them).
TEST_F(ViewTest, SideViewPartsSetACutSpacingsWholeBesideThemWithoutMoreParts)
{
    Inp05.spanCount = 20;
    for (int i = 1; i <= 20; ++i) {
        Inp05.blockCount[i] = 1;
        Inp05.blockLength[i][1] = 4.9;
        Inp05.blockSection[i][1] = 0;
    }
    Inp10.pileCount = 50;
    for (int p = 1; p <= 50; ++p) {
        const double at = 1.0 + (p - 1) + 0.005 * (p - 1) * p;
        Inp10.normal.span[p] = 1 + static_cast<int>(at / 4.9);
        Inp10.normal.pos[p] = at - 4.9 * (Inp10.normal.span[p] - 1);
    }
    const int parts = Danmenzu::SokumenzuParts(65, 160);
    EXPECT_GT(parts, 1);
    EXPECT_LE(parts, 4);
}

// A side view split into parts, a pile spacing across their end: each part dimensions only the
// length it shows, to its end, marked as going on ("～"), never the whole spacing over a shorter
// line; a part the spacing runs across, with no pile of its own, dimensions all of its length,
// going on at both ends. Its longest piece gives the whole spacing beside it. On two sheets: one of
// two parts, a narrower one of more.
TEST_F(ViewTest, SideViewPartsDimensionAPileSpacingCutAtTheirEndAsTheyShowIt)
{
    TwentyNamedSpans();
    Inp10.pileCount = 2;
    Inp10.normal.span[1] = 1, Inp10.normal.pos[1] = 1.0;
    Inp10.normal.span[2] = 20, Inp10.normal.pos[2] = 1.0;
    for (const double width : {160.0, 90.0}) {
        const int parts = Danmenzu::SokumenzuParts(65, width);
        ASSERT_GT(parts, 1) << width;
        std::vector<std::string> pileTexts;
        for (int part = 1; part <= parts; ++part) {
            Danmenzu::DrawSokumenzuPart(report, part, 65, width);
            for (const DxfEntity& t : recording.Last().entities)
                if (t.kind == DxfEntity::Kind::Text && t.tied && t.anchor.y == t.anchorEnd.y && t.anchor.y < 25 &&
                    t.text.find("～") != std::string::npos)
                    pileTexts.push_back(t.text);
        }
        const auto inParts = Danmenzu::SpansInParts(parts);
        auto mm = [](double m) { return std::to_string(static_cast<int>(std::lround(m * 1000))); };
        // From the first pile to the end of its part, each part between whole, from the start of the
        // last pile's part to it.
        std::vector<double> pieces{Danmenzu::GetSpanStart(inParts.front().second + 1) - 1.0};
        for (std::size_t p = 1; p + 1 < inParts.size(); ++p)
            pieces.push_back(Danmenzu::GetSpanStart(inParts[p].second + 1) - Danmenzu::GetSpanStart(inParts[p].first));
        pieces.push_back(Danmenzu::GetSpanStart(20) + 1.0 - Danmenzu::GetSpanStart(inParts.back().first));
        // The whole beside the longest piece, the first of equal ones.
        const std::size_t longest = static_cast<std::size_t>(
            std::max_element(pieces.begin(), pieces.end(), [](double a, double b) { return a < b - 1e-9; }) - pieces.begin());
        std::vector<std::string> expected;
        for (std::size_t p = 0; p < pieces.size(); ++p)
            expected.push_back((p > 0 ? "～" : "") + mm(pieces[p]) + (p + 1 < pieces.size() ? "～" : "") +
                               (p == longest ? "(" + mm(Danmenzu::GetSpanStart(20)) + ")" : ""));
        EXPECT_EQ(pileTexts, expected) << width << " wide, " << parts << " parts";
    }
}

TEST_F(ViewTest, PileBeyondTheLastSpanStandsFromTheRightEnd)
{
    EXPECT_EQ(Danmenzu::GetSpanStart(1), 0);
    EXPECT_EQ(Danmenzu::GetSpanStart(2), 15);
    EXPECT_EQ(Danmenzu::GetSpanStart(9), 30);
    EXPECT_TRUE(Danmenzu::IsClosedBlock(1, 1));
    EXPECT_FALSE(Danmenzu::IsClosedBlock(2, 2));
}

TEST_F(ViewTest, PlanViewWidthsOncePerFootingWidth)
{
    EXPECT_EQ(Danmenzu::DrawHeimenzu(report, 65, 160), "Heimenzu.dxf");
    const DxfLog& log = recording.Last();
    EXPECT_EQ(DimensionTexts(log), (std::vector<std::string>{"3700", "(2500)", "4200", "(2500)"}));
    EXPECT_EQ(LinesOfType(log, 16), 6); // inner edges of the three blocks with computed haunches

    // A two-cell block: both inner edges and both faces of the middle wall.
    FillSampleProject();
    Inp01.culvertType = 2;
    Inp05.innerWidth2 = 2.0;
    Inp05.middleWall = 0.3;
    Inp05.spanCount = 1;
    Inp05.blockCount[1] = 1;
    Inp07.page[1][1].typeCode = 2;
    Inp07.page[1][1].midWall = 0.3;
    Inp07.page[1][3].footingWidth = 5.6;
    Danmenzu::DrawHeimenzu(report, 65, 160);
    const DxfLog& two = recording.Last();
    EXPECT_EQ(DimensionTexts(two), (std::vector<std::string>{"5600", "(4800)"}));
    // sy = 30 / 5.6; the middle-wall faces lie the first cell's width below the upper inner edge,
    // near the middle, where the widths' texts stand at mid-block: the faces pass by them, each in
    // two pieces from end to end.
    EXPECT_EQ(LinesOfType(two, 16), 6);
    const double sy = 30 / 5.6, yc = 25 + 0.4 * sy;
    for (const double y : {yc + 2.4 * sy - 2.5 * sy, yc - 2.4 * sy + 2.0 * sy}) {
        int from = 0, to = 0;
        for (const DxfCall& c : two.Calls("DrawLine")) {
            if (std::fabs(c.args[1] - y) < 1e-6 && std::fabs(c.args[3] - y) < 1e-6) {
                from += std::fabs(c.args[0] - 20) < 1e-6;
                to += std::fabs(c.args[2] - 140) < 1e-6;
            }
        }
        EXPECT_EQ(from, 1) << y;
        EXPECT_EQ(to, 1) << y;
    }
}

TEST_F(ViewTest, StrataFigureDescribesEveryLayerInFullWidth)
{
    EXPECT_EQ(Danmenzu::DrawTeitai(report, 110, 170), "Teitai.dxf");
    const DxfLog& log = recording.Last();
    const std::vector<std::string> texts = Texts(log);
    for (const char* t : {"　盛土", "　押え盛土", "床付け面（Ｌ＝１．０００）",
                          "砂質土（Ｌ＝３．５００　γ＝１８．００　Ｅ＝２８００．００）",
                          "粘性土（Ｌ＝９．０００　γ＝１８．００　Ｅ＝２８００．００）", "-22", "22", "-10", "6"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    // Extents -22 to 22 by -10 to 6: s = min(105 / 44, 95 / 16); content pinned to the left and top.
    const double s = 105.0 / 44, y0 = 105 - 6 * s;
    const auto mark = log.Calls("DrawWaterMark");
    ASSERT_EQ(mark.size(), 1u);
    EXPECT_NEAR(mark[0].args[1], y0 - 1.5 * s, 1e-9);
    EXPECT_EQ(mark[0].args[0], 8);
    EXPECT_TRUE(HasLine(log, 10, y0 - 3.5 * s, 55, y0 - 3.5 * s));
    const auto soil = TextCall(log, "砂質土（Ｌ＝３．５００　γ＝１８．００　Ｅ＝２８００．００）");
    ASSERT_TRUE(soil);
    EXPECT_GE(soil->args[2], 1.5); // or the least legible height, where that is more
    EXPECT_LT(soil->args[2], 1.6);
    EXPECT_EQ(log.Calls("TextHeight").back().args[0], 2); // set back for the rest
}

// Layers too close together even for the smallest captions (a 120 m culvert drawn small, layers a
// few decimetres apart): the captions stand in the layers' order from the top, none on another,
// and no layer line runs through one.
TEST_F(ViewTest, StrataCaptionsOfCloseLayersStayInTheirOrder)
{
    const double depths[] = {1.0, 1.3, 1.6, 1.9, 2.2, 9.0};
    Inp02.layerCount = 6;
    for (int i = 1; i <= 6; ++i) {
        Inp02.depth[i] = depths[i - 1];
        Inp02.soilKind[i] = i % 2 + 1;
        Inp02.unitWeightWet[i] = 18;
        Inp02.eSokuji[i] = 2800;
    }
    Inp06.layer[1].x[3] = Inp06.layer[1].x[4] = 120; // a long embankment: a small scale
    Danmenzu::DrawTeitai(report, 110, 170);
    const DxfLog& log = recording.Last();
    std::vector<DxfCall> captions;
    for (const DxfCall& c : log.Calls("DrawText"))
        if (c.text.find("Ｌ＝") != std::string::npos)
            captions.push_back(c);
    ASSERT_EQ(captions.size(), 6u);
    for (std::size_t i = 1; i < captions.size(); ++i) {
        const double h = captions[i].args[2];
        EXPECT_GE(captions[i - 1].args[1] - captions[i].args[1], h) << i; // lower, a whole height
    }
    for (const DxfCall& line : log.Calls("DrawLine")) {
        if (line.args[1] != line.args[3])
            continue; // only the level lines
        for (const DxfCall& c : captions) {
            const double x = c.args[0], y = c.args[1], h = c.args[2];
            const double right = x + DxfTextWidth(c.text, h);
            const bool across = std::min(line.args[0], line.args[2]) < right && std::max(line.args[0], line.args[2]) > x;
            EXPECT_FALSE(across && line.args[1] > y + 0.1 * h && line.args[1] < y + 0.9 * h) << c.text;
        }
    }
}

// Spans of `shortM` (of `shortBlocks` blocks) and of `longM` (blocks of 10 m at most) in turn,
// `spans` of them, over `piles` piles: 3 spread along the culvert, else a row along it of equal
// spacings (placing 0), of spacings each a little longer (1), or from 1 m on, 1.01 m, 1.02 m and
// on apart (2).
static void AlternatingOverPiles(int spans, double shortM, int shortBlocks, double longM, int piles, int placing,
                                 bool longNames = false)
{
    Inp05.spanCount = spans;
    const int longBlocks = static_cast<int>(std::ceil(longM / 10 - 1e-9));
    for (int i = 1; i <= spans; ++i) {
        const bool isShort = i % 2 == 1;
        Inp05.blockCount[i] = isShort ? shortBlocks : longBlocks;
        for (int j = 1; j <= Inp05.blockCount[i]; ++j) {
            Inp05.blockLength[i][j] = isShort ? shortM / shortBlocks : longM / longBlocks;
            Inp05.blockSection[i][j] = 0;
        }
        Inp05.spanName[i] = longNames ? "第" + std::to_string(i) + "径間函渠部函渠部函渠部" : "S" + std::to_string(i);
    }
    const double total = Danmenzu::GetSpanStart(spans + 1);
    Inp10.pileCount = piles;
    for (int k = 0; k < piles; ++k) {
        double at = 0;
        if (piles == 3)
            at = total * (0.1 + 0.4 * k);
        else if (placing == 0)
            at = 0.5 + (total - 1) * k / (piles - 1);
        else if (placing == 1)
            at = 0.5 + (total - 1) * (k + 0.02 * k * k) / ((piles - 1) * (1 + 0.02 * (piles - 1)));
        else
            at = 1.0 + k + 0.005 * k * (k + 1);
        at = std::min(at, total);
        int span = 1;
        while (span < spans && Danmenzu::GetSpanStart(span + 1) <= at)
            ++span;
        Inp10.normal.span[k + 1] = span;
        Inp10.normal.pos[k + 1] = at - Danmenzu::GetSpanStart(span);
    }
}

// The split side view's neighbouring parts at one scale that one part as wide as its widest part
// would hold ("1+2 …", empty where none), and each part's length in metres and its scale
// ("0.5@400 …"), as its drawings state them.
static std::pair<std::string, std::string> NeighboursApart(clsZVOut& report, const DxfRecording& recording)
{
    const int parts = Danmenzu::SokumenzuParts(65, 160);
    std::vector<double> metres, denominators;
    for (int part = 1; part <= parts; ++part) {
        Danmenzu::DrawSokumenzuPart(report, part, 65, 160);
        const DxfEntity* length = nullptr; // the topmost dimension: the part's length
        double denominator = 0;
        for (const DxfEntity& e : recording.Last().entities) {
            if (e.kind != DxfEntity::Kind::Text)
                continue;
            if (const std::size_t at = e.text.find("S=1:"); at != std::string::npos && e.text.rfind("縦", 0) != 0)
                denominator = std::stod(e.text.substr(at + 4));
            if (e.tied && e.rotation == 0 && e.anchor.y == e.anchorEnd.y && (!length || e.anchor.y > length->anchor.y))
                length = &e;
        }
        std::string piece = length ? length->text.substr(0, length->text.find('(')) : "";
        for (std::size_t at; (at = piece.find("～")) != std::string::npos;)
            piece.erase(at, std::string("～").size());
        metres.push_back(piece.empty() ? 0 : std::stod(piece) / 1000);
        denominators.push_back(denominator);
    }
    double widest = 0;
    for (int i = 0; i < parts; ++i)
        widest = std::max(widest, metres[i] / denominators[i]);
    std::string apart, shape;
    for (int i = 0; i + 1 < parts && parts > 2; ++i)
        if (denominators[i] == denominators[i + 1] && (metres[i] + metres[i + 1]) / denominators[i] <= widest * (1 + 1e-9))
            apart += " " + std::to_string(i + 1) + "+" + std::to_string(i + 2);
    for (int i = 0; i < parts; ++i) {
        char part[64];
        std::snprintf(part, sizeof part, " %.1f@%.0f", metres[i], denominators[i]);
        shape += part;
    }
    return {apart, shape};
}

// Short spans among long ones over a row of piles whose spacings all differ, crowded over the
// long spans so that no scale fitting such a span to its sheet holds their texts: the short span
// beside it joins its part, whose values keep their places, rather than standing alone in a part
// a unit or two wide at the same scale (12 spans of 0.5 and 40 m took 7 parts where 6 hold them).
// A short span of five blocks has its lengths in a row beside it there, clear of the pile texts
// under their line as the crowded row draws them (it took them where a single row would have set
// its texts, which it does not draw, and found no room), and a row whose texts on two alternating
// rows stand across their piles takes rows of its own, each text over its own line, where the two
// rows left a short span's five lengths no room.
TEST_F(ViewTest, SplitViewJoinsAShortSpanToACrowdedLongNeighbourAtItsScale)
{
    const struct {
        int spans;
        double shortM;
        int shortBlocks, piles, placing;
    } cases[] = {{12, 0.5, 1, 20, 2}, {12, 0.3, 3, 50, 2}, {6, 0.3, 1, 50, 1}, {6, 1.0, 5, 50, 2}, {12, 0.5, 5, 20, 2}};
    for (const auto& c : cases) {
        FillSampleProject();
        AlternatingOverPiles(c.spans, c.shortM, c.shortBlocks, 40, c.piles, c.placing);
        const auto [apart, shape] = NeighboursApart(report, recording);
        EXPECT_EQ(apart, "") << c.spans << " spans of " << c.shortM << " m (" << c.shortBlocks << " blocks) and 40 m over "
                             << c.piles << " piles:" << shape;
    }
}

// A search beyond the suite (run by name): short spans of 1 to 5 blocks among long ones, in turn,
// over rows of piles; prints the projects whose split side view has two neighbouring parts at one
// scale that one part as wide as its widest part would hold, and their count.
TEST_F(ViewTest, DISABLED_SearchNeighbouringPartsAtOneScale)
{
    int projects = 0, apart = 0;
    for (const int spans : {6, 12, 20})
        for (const double shortM : {0.3, 0.5, 1.0, 2.0})
            for (const int shortBlocks : {1, 2, 3, 5})
                for (const double longM : {10.0, 20.0, 30.0, 40.0})
                    for (const int piles : {0, 3, 20, 50})
                        for (const int placing : {0, 1, 2})
                            for (const bool longNames : {false, true}) {
                                if (piles == 0 && placing > 0)
                                    continue;
                                FillSampleProject();
                                AlternatingOverPiles(spans, shortM, shortBlocks, longM, piles, placing, longNames);
                                ++projects;
                                const auto [found, shape] = NeighboursApart(report, recording);
                                std::printf("PROJECT spans=%d short=%g x%d long=%g piles=%d placing=%d names=%d |%s\n", spans,
                                            shortM, shortBlocks, longM, piles, placing, longNames ? 1 : 0, shape.c_str());
                                if (found.empty())
                                    continue;
                                ++apart;
                                std::printf("APART spans=%d short=%g x%d long=%g piles=%d placing=%d names=%d:%s |%s\n",
                                            spans, shortM, shortBlocks, longM, piles, placing, longNames ? 1 : 0,
                                            found.c_str(), shape.c_str());
                            }
    std::printf("SEARCH %d of %d projects have neighbouring parts at one scale that one part holds\n", apart,
                projects);
}

TEST_F(ViewTest, AnEmptyProjectGivesTheSmallestGrid)
{
    ClearExchangeRecords();
    Danmenzu::DrawTeitai(report, 110, 170);
    const DxfLog& log = recording.Last();
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"（ｍ）", "（ｍ）", "-2", "0", "2", "-2", "0", "2"}));
    EXPECT_TRUE(log.Calls("DrawWaterMark").empty());
    EXPECT_EQ(log.Calls("DrawLine").size(), 3u + 3 + 3); // the ground line in two, either side of the axis's "0"
    // Views of a culvert without blocks: nothing but their frames.
    Danmenzu::DrawSokumenzu(report, 65, 160);
    EXPECT_TRUE(AllFinite(recording.Last()));
    Danmenzu::DrawHeimenzu(report, 65, 160);
    EXPECT_TRUE(AllFinite(recording.Last()));
}

} // namespace
