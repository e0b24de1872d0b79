/*
 * Lays the blocks of all spans end to end and draws them as bands with outer edges symmetrical
 * about a horizontal axis. The width helpers read a block's section through one bounds-checked
 * lookup. Drawing first measures the total length and the greatest half width, derives scales and
 * grid from them, then walks the blocks carrying the running position and the previous block's
 * edges, from which the joints are drawn.
 */
#include "main/toolkit/figures/KeijyoTateDisp.h"

#include <algorithm>
#include <cmath>

#include "main/model/Tolerance.h"
#include "main/toolkit/figures/FigureAxisGrid.h"

namespace {

// Must equal AxisGrid's default steps, since Draw leaves the grid's own steps unset; the extents
// then end on grid lines.
constexpr double kStep = 2.0;

} // namespace

int KeijyoTateDisp::SpansInUse() const { return std::clamp(keijyoTate.spanCount, 0, kMaxSpans); }

int KeijyoTateDisp::BlocksInUse(int span) const { return std::clamp(keijyoTate.blockCount[span], 0, kMaxBlocks); }

const SectionPage& KeijyoTateDisp::Section(int span, int block) const
{
    // A zeroed page has type code 0, so the width helpers return 0 for a bad index instead of
    // reading outside the arrays.
    static const SectionPage empty = {};
    if (span < 0 || span >= kMaxSpans || block < 0 || block >= kMaxBlocks)
        return empty;
    const int s = keijyoTate.blockSection[span][block];
    return (s >= 0 && s < kMaxSections) ? sections[s] : empty;
}

double KeijyoTateDisp::OuterHalfWidth(int span, int block) const { return Section(span, block).footingWidth / 2.0; }

double KeijyoTateDisp::InnerHalfWidthAbove(int span, int block) const
{
    const SectionPage& s = Section(span, block);
    switch (s.typeCode) {
    case 1: return keijyoTate.innerWidth / 2.0;
    // Two cells with a wall between them: the halving applies to the wall alone, so a cell of 3
    // and a wall of 0.4 put the face 3.2 from the axis.
    case 2: return keijyoTate.innerWidth + s.middleWallThickness / 2.0;
    case 5: return s.innerWidth1 / 2.0;
    case 6: return s.middleWallThickness / 2.0 + s.innerWidth1;
    case 3:
    case 4:
    case 7:
    case 8: return keijyoTate.outerDiameter / 2.0;
    default: return 0.0;
    }
}

double KeijyoTateDisp::InnerHalfWidthBelow(int span, int block) const
{
    const SectionPage& s = Section(span, block);
    switch (s.typeCode) {
    // The two cells may differ in width, so the lower face uses its own cell width; the other
    // types mirror the upper face.
    case 2: return s.middleWallThickness / 2.0 + keijyoTate.innerWidth2;
    case 6: return s.middleWallThickness / 2.0 + s.innerWidth2;
    default: return InnerHalfWidthAbove(span, block);
    }
}

bool KeijyoTateDisp::HasMiddleWall(int span, int block) const
{
    const int t = Section(span, block).typeCode;
    return t == 2 || t == 6;
}

double KeijyoTateDisp::MiddleWallHalf(int span, int block) const
{
    return HasMiddleWall(span, block) ? Section(span, block).middleWallThickness / 2.0 : 0.0;
}

void KeijyoTateDisp::Draw(QPainter& p, const QRect& rect)
{
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    p.fillRect(rect, figure::kWhite);
    const FigureRect area = FigureRect::From(rect).Inset(20, 20, 20, 20);
    // Emptied before the early return, so a drawing that stops there leaves no rectangles of an
    // earlier one.
    blockRects.clear();

    double length = 0.0;
    double hMax = 0.0;
    for (int i = 0; i < SpansInUse(); ++i)
        for (int j = 0; j < BlocksInUse(i); ++j) {
            length += keijyoTate.blockLength[i][j];
            hMax = std::max(hMax, OuterHalfWidth(i, j));
        }
    if (!std::isfinite(length) || !std::isfinite(hMax)) {
        p.restore();
        return;
    }
    const double minX = -kStep;
    const double minY = -kStep;
    const double maxX = figure::GridAbove(length, kStep);
    const double maxY = figure::GridAbove(2.0 * hMax, kStep);
    const double xScale = figure::FitScale(area.Width(), minX, maxX);
    const double yScale = figure::FitScale(area.Height(), minY, maxY);
    const QPoint origin = figure::FigureOrigin(area, minX, maxX, std::fabs(minY), xScale, yScale);

    AxisGrid grid;
    grid.SetFrame(xScale, yScale, origin.x(), origin.y(), static_cast<int>(maxX), static_cast<int>(maxY),
                  static_cast<int>(minX), static_cast<int>(minY));
    grid.Draw(p, area.left, area.top, area.right, area.bottom);

    // The widest block then rests on the grid's zero line: with hMax 3, yScale 10 and the origin
    // at 200, the axis is at 170 and that block runs from 140 to 200.
    const int axisY = origin.y() - figure::Trunc(hMax * yScale);
    const QPen entryPen = p.pen();
    const QPen innerPen = figure::Pen(QColor(0, 0, 255), Qt::DotLine);
    const QPen jointPen = figure::Pen(QColor(192, 192, 192));
    auto offset = [&](double half) { return figure::Trunc(half * yScale); };

    double x0 = 0.0;
    int prevTop = 0;
    int prevBottom = 0;
    for (int i = 0; i < SpansInUse(); ++i) {
        for (int j = 0; j < BlocksInUse(i); ++j) {
            const double len = keijyoTate.blockLength[i][j];
            const int left = figure::Trunc(x0 * xScale) + origin.x();
            // Both ends come from the running length, not from added pixel widths, so truncation
            // does not build up and this edge is also the next block's left.
            const int right = figure::Trunc((x0 + len) * xScale) + origin.x();
            const int outer = offset(OuterHalfWidth(i, j));
            const int top = axisY - outer;
            const int bottom = axisY + outer;

            p.setPen(innerPen);
            const int above = axisY - offset(InnerHalfWidthAbove(i, j));
            const int below = axisY + offset(InnerHalfWidthBelow(i, j));
            p.drawLine(left, above, right, above);
            p.drawLine(left, below, right, below);
            const double wall = MiddleWallHalf(i, j);
            if (HasMiddleWall(i, j) && !IsZeroTol(wall)) {
                p.drawLine(left, axisY + offset(wall), right, axisY + offset(wall));
                p.drawLine(left, axisY - offset(wall), right, axisY - offset(wall));
            }
            p.setPen(entryPen);

            if (j == 0)
                p.drawLine(left, top, left, bottom);
            p.drawLine(left, top, right, top);
            p.drawLine(left, bottom, right, bottom);
            if (!blockRects.isEmpty()) {
                // The stored rectangle ends one unit before the drawn edge, and QRect::right() is
                // the last unit inside, hence the 1.
                const int x = blockRects.back().right() + 1;
                p.drawLine(x, prevTop, x, top);
                p.drawLine(x, prevBottom, x, bottom);
                if (j > 0) {
                    p.setPen(jointPen);
                    // The grey line covers the narrower of the two blocks; the step lines above
                    // have filled the rest. With prevTop 150 and top 140 it starts at 150.
                    if (top < prevTop)
                        p.drawLine(x, prevTop, x, prevBottom);
                    else
                        p.drawLine(x, top, x, bottom);
                    p.setPen(entryPen);
                }
            }
            blockRects.append(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
            prevTop = top;
            prevBottom = bottom;
            x0 += len;
        }
    }
    if (!blockRects.isEmpty()) {
        const QRect& last = blockRects.back();
        p.drawLine(last.right() + 1, prevTop, last.right() + 1, prevBottom);
    }
    p.restore();
}
