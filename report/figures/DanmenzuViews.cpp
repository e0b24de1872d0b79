// Side and plan views of the culvert body.
#include "report/figures/Danmenzu.h"

#include "platform/text/NumberFormat.h"
#include "report/core/CalcCommon.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/UnitKeta.h"
#include "report/figures/FigureFrame.h"
#include "report/figures/Jijyu.h"
#include "report/figures/LabelFit.h"
#include "report/figures/dispDanmen.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Danmenzu {

namespace {

using UnitKeta::IsNearEqual;

// One block of the views, in drawing order (index 0 unused).
struct ViewBlock {
    int span = 0, block = 0, section = 0;
    double length = 0;
    double a = 0, b = 0;    // side view: top, bottom thickness; plan view: inner, side width
    double X = 0;           // left end
    double yTop = 0, yBot = 0;
    bool spanStart = true;
    bool marked = true;
};

std::vector<ViewBlock> Blocks()
{
    std::vector<ViewBlock> blocks(1);
    for (int i = 1; i <= std::clamp(Inp05.spanCount, 0, rpt::kSpans); ++i) {
        for (int j = 1; j <= std::clamp(Inp05.blockCount[i], 0, rpt::kBlocks); ++j) {
            ViewBlock b;
            b.span = i;
            b.block = j;
            b.section = Inp05.blockSection[i][j] + 1;
            b.length = Inp05.blockLength[i][j];
            b.spanStart = j == 1;
            blocks.push_back(b);
        }
    }
    return blocks;
}

// Each distinct value pair is dimensioned once, at its first block.
template <typename Same>
void MarkFirstOfEach(std::vector<ViewBlock>& blocks, Same same)
{
    for (std::size_t k = 1; k < blocks.size(); ++k) {
        if (!blocks[k].marked)
            continue;
        for (std::size_t m = 1; m < blocks.size(); ++m) {
            if (m != k && same(blocks[k], blocks[m]))
                blocks[m].marked = false;
        }
    }
}

// Outer edges, ends and the boundaries between blocks, shared by both views. xEnd is X(n + 1).
void DrawOutline(DxfDrawing& d, const std::vector<ViewBlock>& v, double xEnd)
{
    const std::size_t n = v.size() - 1;
    auto X = [&](std::size_t k) { return k <= n ? v[k].X : xEnd; };
    d.SetColor(3);
    for (std::size_t k = 1; k <= n; ++k) {
        d.DrawLine(X(k), v[k].yTop, X(k + 1), v[k].yTop);
        d.DrawLine(X(k), v[k].yBot, X(k + 1), v[k].yBot);
    }
    if (n >= 1) {
        d.DrawLine(X(1), v[1].yTop, X(1), v[1].yBot);
        d.DrawLine(X(n + 1), v[n].yTop, X(n + 1), v[n].yBot);
    }
    d.SetColor(7);
    for (std::size_t k = 2; k <= n; ++k) {
        const std::size_t hi = v[k].yTop >= v[k - 1].yTop ? k : k - 1;
        const std::size_t hiOther = hi == k ? k - 1 : k;
        const std::size_t lo = v[k].yBot <= v[k - 1].yBot ? k : k - 1;
        const std::size_t loOther = lo == k ? k - 1 : k;
        d.SetColor(3);
        if (!v[k].spanStart) {
            d.DrawLine(X(k), v[hiOther].yTop, X(k), v[hi].yTop);
            d.DrawLine(X(k), v[loOther].yBot, X(k), v[lo].yBot);
            d.SetColor(7);
            d.DrawLine(X(k), v[hiOther].yTop, X(k), v[loOther].yBot);
        } else {
            d.DrawLine(X(k), v[lo].yBot, X(k), v[hi].yTop);
            d.SetColor(7);
        }
    }
}

std::unique_ptr<DxfDrawing> NewViewDrawing(double height, double width)
{
    auto drawing = dxf::NewDrawing();
    figure::CopySettings(*drawing);
    drawing->SetExtent(0, 0);
    drawing->SetExtent(width, height);
    drawing->PrintBox(width, height);
    return drawing;
}

} // namespace

bool IsClosedBlock(int span, int block)
{
    if (span < 1 || span > rpt::kSpans || block < 1 || block > rpt::kBlocks)
        return false;
    return figure::SectionPage(Inp05.blockSection[span][block] + 1, 1).typeCode <= 4;
}

double GetSpanStart(int span)
{
    double sum = 0;
    for (int i = 1; i <= std::clamp(Inp05.spanCount, 0, rpt::kSpans); ++i) {
        if (i == span)
            break;
        for (int j = 1; j <= std::clamp(Inp05.blockCount[i], 0, rpt::kBlocks); ++j)
            sum += Inp05.blockLength[i][j];
    }
    return sum;
}

std::string DrawSokumenzu(clsZVOut& /*report*/, double height, double width)
{
    constexpr int kMaxPileRows = 8;
    const std::string name = "Sokumenzu.dxf";
    auto drawing = NewViewDrawing(height, width);
    DxfDrawing& d = *drawing;

    double h = Inp05.innerHeight, w = 0;
    if (Inp01.culvertType > 2) {
        h = Inp05.outerDiameter;
        w = (Inp05.outerDiameter - Inp05.innerDiameter) * 0.5;
    }
    std::vector<ViewBlock> v = Blocks();
    const std::size_t n = v.size() - 1;
    double maxTop = 0, maxBottom = 0, total = 0;
    for (std::size_t k = 1; k <= n; ++k) {
        const SectionPageRecord& p1 = figure::SectionPage(v[k].section, 1);
        const SectionPageRecord& p2 = figure::SectionPage(v[k].section, 2);
        switch (p1.typeCode) {
        case 1:
        case 2:
        case 4:
            v[k].a = p1.topSlab;
            v[k].b = p2.bottomSlab;
            break;
        case 3:
            v[k].a = w;
            v[k].b = CalcCommon::GetMax(p2.bottomSlab, w);
            break;
        case 5:
        case 6:
            v[k].a = p1.wallHeight - h - p2.bottomSlab;
            v[k].b = CalcCommon::GetMax(p2.bottomSlab, w);
            break;
        default:
            break;
        }
        maxTop = CalcCommon::GetMax(maxTop, v[k].a);
        maxBottom = CalcCommon::GetMax(maxBottom, v[k].b);
        total += v[k].length;
    }
    const double sx = UnitKeta::SafeDivide(width - 20 - 20, total);
    // The piles along the culvert, however they were entered.
    std::vector<double> pilePositions;
    for (int p = 1; p <= std::clamp(Inp10.pileCount, 0, rpt::kPiles); ++p)
        pilePositions.push_back(GetSpanStart(Inp10.normal.span[p]) + Inp10.normal.pos[p]);
    std::stable_sort(pilePositions.begin(), pilePositions.end(), [](double a, double b) {
        return a < b || (!std::isnan(a) && std::isnan(b)); // a damaged position last
    });
    // The pile spacings are a row of their own, fitted as the block row is. Where they do not all
    // fit (many short spacings), each run of equal spacings is one dimension, "n@spacing=length",
    // from its first pile to its last, so that every spacing is printed in its order.
    struct Spacing {
        double x1, x2;
        std::string text;
    };
    auto spacingsOf = [&](bool runs) {
        std::vector<Spacing> out;
        double from = 20, fromPos = 0;
        std::string last;
        int count = 0;
        double runFrom = 0, runFromPos = 0;
        for (const double pos : pilePositions) {
            if (!(pos - fromPos > 0))
                continue;
            const std::string t = dispDanmen::FormatMm(text::Difference(pos, fromPos), 0);
            const double x = 20 + pos * sx;
            if (runs && count > 0 && t == last) {
                ++count;
                out.back() = {runFrom, x,
                              std::to_string(count) + "@" + t + "=" +
                                  dispDanmen::FormatMm(text::Difference(pos, runFromPos), 0)};
            } else {
                out.push_back({from, x, t});
                count = 1;
                runFrom = from;
                runFromPos = fromPos;
                last = t;
            }
            from = x;
            fromPos = pos;
        }
        return out;
    };
    auto fitOf = [&](const std::vector<Spacing>& row) {
        std::vector<double> x1, x2;
        std::vector<std::string> texts;
        for (const Spacing& r : row) {
            x1.push_back(r.x1);
            x2.push_back(r.x2);
            texts.push_back(r.text);
        }
        return figure::FitDimensionRow(d, x1, x2, texts, figure::LabelRoom::alternate);
    };
    std::vector<Spacing> spacings = spacingsOf(false);
    figure::LabelFit spacingFit = fitOf(spacings);
    if (spacingFit.every > 1) {
        std::vector<Spacing> runs = spacingsOf(true);
        const figure::LabelFit runFit = fitOf(runs);
        if (runFit.every < spacingFit.every) {
            spacings = std::move(runs);
            spacingFit = runFit;
        }
    }
    // Where the spacings still thin out (short ones that all differ), they stand on rows of
    // dimensions stacked under the culvert, each text over its own dimension line, as few rows as
    // keep the texts of a row apart at a legible height: the culvert gives up the height they take.
    int pileRows = 1;
    double pileRowPitch = 0;
    auto staggeredFit = [&](int rows, double th) { // each text clear of the next on its row
        for (std::size_t i = 0; i + rows < spacings.size(); ++i) {
            const Spacing &a = spacings[i], &b = spacings[i + rows];
            const double aRight = (a.x1 + a.x2) / 2 + DxfTextWidth(a.text, th) / 2;
            const double bLeft = (b.x1 + b.x2) / 2 - DxfTextWidth(b.text, th) / 2;
            if (bLeft - aRight < figure::kDimensionTextGap * th)
                return false;
        }
        return true;
    };
    // A row's texts stand nearer their own line than the row's above them; the rows take at most
    // half the culvert's height.
    auto pitch = [&](double th) { return th + 2 * std::fabs(d.DimSizeB()) + th / 3; };
    if (spacingFit.every > 1)
        for (int rows = 2; rows <= kMaxPileRows && pileRows == 1; ++rows)
            for (const double th : figure::HeightsDownToFloor(d, d.TextHeight()))
                if ((rows - 1) * pitch(th) <= (height - 10 - 25) / 2 && staggeredFit(rows, th)) {
                    pileRows = rows;
                    spacingFit = {th};
                    pileRowPitch = pitch(th);
                    break;
                }
    // The bottom of the culvert's band: the pile rows under it, then the block and span rows.
    const double base = 25 + (pileRows - 1) * pileRowPitch;
    const double sy = UnitKeta::SafeDivide(height - 10 - base, maxTop + h + maxBottom);
    const double yFloor = base + maxBottom * sy;
    const double yCeil = base + (maxBottom + h) * sy;
    const double xEnd = width - 20;
    double before = 0;
    for (std::size_t k = 1; k <= n; ++k) {
        v[k].X = 20 + before * sx;
        v[k].yTop = yCeil + v[k].a * sy;
        v[k].yBot = yFloor - v[k].b * sy;
        before += v[k].length;
    }
    auto X = [&](std::size_t k) { return k <= n ? v[k].X : xEnd; };

    // Ceiling and floor, where the section's haunches were computed.
    for (std::size_t k = 1; k <= n; ++k) {
        const SectionPageRecord& p1 = figure::SectionPage(v[k].section, 1);
        const SectionPageRecord& p2 = figure::SectionPage(v[k].section, 2);
        if (p2.autoCalc && p1.typeCode <= 4)
            d.DrawLine(X(k), yCeil, X(k + 1), yCeil);
        if (p2.autoCalc)
            d.DrawLine(X(k), yFloor, X(k + 1), yFloor);
    }
    DrawOutline(d, v, xEnd);
    MarkFirstOfEach(v, [](const ViewBlock& a, const ViewBlock& b) {
        return IsNearEqual(a.a, b.a) && IsNearEqual(a.b, b.b);
    });

    // The texts of the block and span rows stay readable however many blocks there are: a block
    // text may take the room below its line (above the span texts); the span names stand below
    // the span line, so span texts only shrink or thin out.
    std::vector<double> blockStart, blockEnd, spanStart, spanEnd;
    std::vector<std::string> blockTexts, spanTexts;
    double running = 0;
    for (std::size_t b = 1; b <= n; ++b) {
        blockStart.push_back(X(b));
        blockEnd.push_back(X(b + 1));
        blockTexts.push_back(dispDanmen::FormatMm(v[b].length, 0));
        if (b == 1 || v[b].span != v[b - 1].span) {
            spanStart.push_back(X(b));
            running = 0;
        }
        running += v[b].length;
        if (b == n || v[b + 1].span != v[b].span) {
            spanEnd.push_back(X(b + 1));
            spanTexts.push_back(dispDanmen::FormatMm(running, 0));
        }
    }
    const figure::LabelFit blockFit =
        figure::FitDimensionRow(d, blockStart, blockEnd, blockTexts, figure::LabelRoom::alternate);
    const figure::LabelFit spanFit = figure::FitDimensionRow(d, spanStart, spanEnd, spanTexts, figure::LabelRoom::thin);
    // Texts too wide for their blocks or spacings stand across the ends of their neighbours: the
    // extension lines of the rows, down through the pile row, are then drawn last, past every text.
    auto crowdedRow = [&](const figure::LabelFit& f) { return f.alternate || f.every > 1 || f.height < d.TextHeight(); };
    const bool crowded = crowdedRow(blockFit) || crowdedRow(spacingFit) || pileRows > 1;

    // Sheet piles and their spacing from the left end or the pile before. A spacing's text that
    // the block row's extension lines (at every block end, down through this row) would cross
    // moves along its dimension line to where none does; among crowded blocks it keeps the middle
    // and those lines pass it by.
    std::vector<double> blockEnds;
    for (std::size_t k = 1; k <= n + 1; ++k)
        blockEnds.push_back(X(k));
    std::vector<double> piles;
    for (const double pos : pilePositions)
        piles.push_back(20 + pos * sx);
    for (std::size_t spacing = 0; spacing < spacings.size(); ++spacing) {
        const auto& [prevX, x, t] = spacings[spacing];
        if (crowded) {
            const double row = static_cast<double>(spacing % static_cast<std::size_t>(pileRows));
            figure::DrawFittedDimension(d, spacingFit, spacing, prevX, x, base - 5 - row * pileRowPitch, 0, t, false);
            continue;
        }
        const double w = DxfTextWidth(t, d.TextHeight()), gap = d.TextHeight() / 3;
        auto crossed = [&](double centre) {
            return std::any_of(blockEnds.begin(), blockEnds.end(), [&](double e) {
                return e > centre - w / 2 - gap && e < centre + w / 2 + gap;
            });
        };
        const double middle = (prevX + x) / 2;
        double at = middle;
        for (double shift = 0; crossed(at) && shift < (x - prevX) / 2; shift += gap) {
            if (!crossed(middle + shift) && middle + shift + w / 2 < x) {
                at = middle + shift;
            } else if (!crossed(middle - shift) && middle - shift - w / 2 > prevX) {
                at = middle - shift;
            }
        }
        if (at == middle) {
            Jijyu::DrawDimension(d, prevX, 20, x, 20, 0, t, 2);
        } else {
            Jijyu::DrawDimension(d, prevX, 20, x, 20, 0, "", 2);
            d.DrawText(at - w / 2, 20 + std::fabs(d.DimSizeB()), t, d.TextHeight());
        }
    }

    // The rows' extension lines are drawn last, past every text of the rows they run through.
    std::vector<figure::Extension> extensions;
    auto extend = [&](double x1, double x2, double offset) {
        for (const double x : {x1, x2})
            extensions.push_back(figure::DimensionExtension(d, x, base, offset));
    };
    std::size_t spanIndex = 0;
    std::size_t k = 1;
    std::vector<double> nameAt;
    std::vector<std::string> names;
    for (int i = 1; i <= std::clamp(Inp05.spanCount, 0, rpt::kSpans); ++i) {
        const std::size_t first = k;
        double spanLength = 0;
        for (; k <= n && v[k].span == i; ++k) {
            const double mid = (X(k) + X(k + 1)) * 0.5;
            figure::DrawFittedDimension(d, blockFit, k - 1, X(k), X(k + 1), base, base - 15,
                                        dispDanmen::FormatMm(v[k].length, 0), !crowded);
            if (crowded)
                extend(X(k), X(k + 1), base - 15);
            if (v[k].marked) {
                // In a narrow block the thickness dimensions' extension lines stop short of the
                // next block's dimension texts.
                const double extension = std::fabs(d.DimOffsetB());
                if (crowded)
                    d.DimOffsetB(std::clamp((X(k + 1) - X(k)) / 2 - 1.3, 0.2, extension));
                if (v[k].a > 0 && IsClosedBlock(v[k].span, v[k].block))
                    Jijyu::DrawDimension(d, mid, yCeil, mid, v[k].yTop, 1, dispDanmen::FormatMm(v[k].a, 0), 3);
                else
                    Jijyu::DrawDimension(d, mid, yFloor, mid, v[k].yTop, 1, dispDanmen::FormatMm(h + v[k].a, 0), 3);
                if (v[k].b > 0)
                    Jijyu::DrawDimension(d, mid, yFloor, mid, v[k].yBot, 1, dispDanmen::FormatMm(v[k].b, 0), 3);
                d.DimOffsetB(extension);
            }
            spanLength += v[k].length;
        }
        if (k > first) {
            figure::DrawFittedDimension(d, spanFit, spanIndex++, X(first), X(k), base, base - 10,
                                        dispDanmen::FormatMm(spanLength, 0), !crowded);
            if (crowded)
                extend(X(first), X(k), base - 10);
        } else
            Jijyu::DrawDimension(d, X(first), base, X(k), base, base - 10, dispDanmen::FormatMm(spanLength, 0), 2);
        nameAt.push_back((X(first) + X(k)) * 0.5);
        names.push_back(figure::TrimRight(Inp05.spanName[i]));
    }
    // The span names under the span row: smaller, then every other one a line lower.
    figure::DrawTextRowBelow(d, nameAt, names, 10, figure::LabelRoom::alternate);
    Jijyu::DrawDimension(d, X(1), height - 10, X(n + 1), height - 10, 5, dispDanmen::FormatMm(total, 0), 1);
    Jijyu::DrawDimension(d, X(n + 1), yCeil, X(n + 1), yFloor, 15, dispDanmen::FormatMm(h, 0), 3);
    // Of the extension lines at one place the longest.
    std::sort(extensions.begin(), extensions.end(), [](const figure::Extension& a, const figure::Extension& b) {
        return a.x < b.x || (a.x == b.x && a.bottom < b.bottom);
    });
    for (std::size_t e = 0; e < extensions.size(); ++e)
        if (e == 0 || !IsNearEqual(extensions[e].x, extensions[e - 1].x))
            figure::DrawLineClearOfTexts(d, extensions[e].x, extensions[e].top, extensions[e].x, extensions[e].bottom);
    // The piles last, past the texts they meet.
    d.SetColor(3);
    d.SetLineType(16);
    for (const double x : piles)
        figure::DrawLineClearOfTexts(d, x, yFloor, x, 20);
    d.SetLineType(0);
    d.SetColor(7);
    return figure::Save(d, name);
}

std::string DrawHeimenzu(clsZVOut& /*report*/, double height, double width)
{
    const std::string name = "Heimenzu.dxf";
    auto drawing = NewViewDrawing(height, width);
    DxfDrawing& d = *drawing;

    double w0 = Inp05.outerDiameter;
    double w = (Inp05.outerDiameter - Inp05.innerDiameter) * 0.5;
    if (Inp01.culvertType == 1 || Inp01.culvertType == 2) {
        w0 = Inp01.culvertType == 1 ? Inp05.innerWidth : Inp05.innerWidth + Inp05.innerWidth2 + Inp05.middleWall;
        w = 0;
    }
    std::vector<ViewBlock> v = Blocks();
    const std::size_t n = v.size() - 1;
    double maxSide = 0, maxInner = 0, total = 0;
    for (std::size_t k = 1; k <= n; ++k) {
        const SectionPageRecord& p1 = figure::SectionPage(v[k].section, 1);
        switch (p1.typeCode) {
        case 1:
        case 3:
        case 4: v[k].a = w0; break;
        case 2: v[k].a = Inp05.innerWidth + Inp05.innerWidth2 + p1.midWall; break;
        case 5: v[k].a = p1.innerWidth1; break;
        case 6: v[k].a = p1.innerWidth1 + p1.innerWidth2 + p1.midWall; break;
        default: v[k].a = 0; break;
        }
        v[k].b = CalcCommon::GetMax((figure::SectionPage(v[k].section, 3).footingWidth - v[k].a) * 0.5, w);
        maxSide = CalcCommon::GetMax(maxSide, v[k].b);
        maxInner = CalcCommon::GetMax(maxInner, v[k].a);
        total += v[k].length;
    }
    const double sx = UnitKeta::SafeDivide(width - 20 - 20, total);
    const double sy = UnitKeta::SafeDivide(height - 10 - 25, maxSide + maxInner + maxSide);
    const double yc = 25 + maxSide * sy;
    const double xEnd = width - 20;
    struct Inner {
        double yC = 0, yD = 0, yM1 = 0, yM2 = 0;
    };
    std::vector<Inner> in(n + 1);
    double before = 0;
    for (std::size_t k = 1; k <= n; ++k) {
        const SectionPageRecord& p1 = figure::SectionPage(v[k].section, 1);
        v[k].X = 20 + before * sx;
        v[k].yTop = yc + (v[k].a / 2 + v[k].b) * sy;
        v[k].yBot = yc - (v[k].a / 2 + v[k].b) * sy;
        in[k].yC = yc + (v[k].a / 2) * sy;
        in[k].yD = yc - (v[k].a / 2) * sy;
        if (p1.typeCode == 2) {
            in[k].yM1 = in[k].yC - Inp05.innerWidth * sy;
            in[k].yM2 = in[k].yD + Inp05.innerWidth2 * sy;
        } else if (p1.typeCode == 6) {
            in[k].yM1 = in[k].yC - p1.innerWidth1 * sy;
            in[k].yM2 = in[k].yD + p1.innerWidth2 * sy;
        }
        before += v[k].length;
    }
    auto X = [&](std::size_t k) { return k <= n ? v[k].X : xEnd; };

    DrawOutline(d, v, xEnd);
    auto footing = [](const ViewBlock& b) { return figure::SectionPage(b.section, 3).footingWidth; };
    MarkFirstOfEach(v, [&](const ViewBlock& a, const ViewBlock& b) { return IsNearEqual(footing(a), footing(b)); });
    // The widths of each footing in its first block; where that block is too narrow for the two
    // dimensions, the first block's stand left of the culvert, another's in the next block of that
    // footing wide enough, else right of the culvert.
    auto wide = [&](std::size_t k) { return X(k + 1) - X(k) >= 7; };
    double right = 0;
    for (std::size_t k = 1; k <= n; ++k) {
        if (!v[k].marked)
            continue;
        const std::string outer = dispDanmen::FormatMm(footing(v[k]), 0);
        const std::string inner = "(" + dispDanmen::FormatMm(v[k].a, 0) + ")";
        if (k == 1 && !wide(1)) {
            Jijyu::DrawDimension(d, X(1), v[k].yTop, X(1), v[k].yBot, 3, outer, 4);
            Jijyu::DrawDimension(d, X(1), in[k].yC, X(1), in[k].yD, 8, inner, 4);
            continue;
        }
        std::size_t at = k;
        while (at <= n && !(wide(at) && IsNearEqual(footing(v[at]), footing(v[k])) && IsNearEqual(v[at].a, v[k].a)))
            ++at;
        if (at > n && right < 20) {
            Jijyu::DrawDimension(d, X(n + 1), v[k].yTop, X(n + 1), v[k].yBot, right + 5, outer, 3);
            Jijyu::DrawDimension(d, X(n + 1), in[k].yC, X(n + 1), in[k].yD, right + 10, inner, 3);
            right += 10;
            continue;
        }
        if (at > n)
            at = k;
        const double mid = (X(at) + X(at + 1)) * 0.5;
        Jijyu::DrawDimension(d, mid - 2, v[k].yTop, mid - 2, v[k].yBot, 1, outer, 3);
        Jijyu::DrawDimension(d, mid, in[k].yC, mid, in[k].yD, 2, inner, 3);
    }
    // The inner walls, past the dimensions' texts.
    d.SetLineType(16);
    for (std::size_t k = 1; k <= n; ++k) {
        if (!figure::SectionPage(v[k].section, 2).autoCalc)
            continue;
        for (const double y : {in[k].yC, in[k].yD})
            figure::DrawLineClearOfTexts(d, X(k), y, X(k + 1), y);
        if (in[k].yM1 > 0) {
            figure::DrawLineClearOfTexts(d, X(k), in[k].yM1, X(k + 1), in[k].yM1);
            figure::DrawLineClearOfTexts(d, X(k), in[k].yM2, X(k + 1), in[k].yM2);
        }
    }
    d.SetLineType(0);
    return figure::Save(d, name);
}

} // namespace Danmenzu
