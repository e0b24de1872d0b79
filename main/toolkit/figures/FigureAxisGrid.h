#pragma once
// Background grid of the preview figures (AxisGrid) and the small drawing helpers that every
// preview figure shares. Figures work in integer logical coordinates like the dialogs' paint
// code; rectangles keep exclusive right and bottom ends (FigureRect), so widths are right - left.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cmath>
#include <vector>

struct FigureRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static FigureRect From(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    int CenterX() const { return (left + right) / 2; }
    FigureRect Inset(int l, int t, int r, int b) const { return {left + l, top + t, right - r, bottom - b}; }
};

namespace figure {

// Figures are drawn on white.
inline const QColor kWhite(255, 255, 255);

// Truncation toward zero into a logical coordinate. Values from records can be anything: NaN
// gives 0 and magnitudes are held within a range the raster engine draws safely.
int Trunc(double v);

// Data extents are held within +-kExtentLimit before they become ints.
constexpr double kExtentLimit = 1e8;
double ClampExtent(double v);

// Grid multiples of step: the largest strictly below v (0 when v is above 0) and the smallest
// strictly above v (0 when v is below 0). A value already on the grid gains one step. The value
// is first held within +-kExtentLimit.
double GridBelow(double v, double step);
double GridAbove(double v, double step);

// A usable grid step: the value, 1 when it is below 1 or not finite, at most kExtentLimit.
double SafeStep(double step);

// Scale that fits the extents lo .. hi (lo at most 0) into `length` units; 0 for an empty range.
double FitScale(int length, double lo, double hi);

// Origin of a figure in area at the given scales: x centres the extents minX .. maxX across the
// area, y stands `below` data units above the area's bottom.
QPoint FigureOrigin(const FigureRect& area, double minX, double maxX, double below, double xScale, double yScale);

// A solid or dotted cosmetic pen of width 1.
QPen Pen(const QColor& color, Qt::PenStyle style = Qt::SolidLine);

// The label font of a figure: the current font's pixel height times num / den, Japanese gothic.
QFont LabelFont(const QFont& current, int num, int den);

// Text with its top-left corner at (x, y), as the figures place their labels.
void DrawTextAt(QPainter& p, int x, int y, const QString& text);

// Width and height of one blank in the painter's current font.
QSize BlankExtent(const QPainter& p);

// Positions of the arrows (or springs) across a width: with w = |right - left|, n = w / spacing and
// r = (w mod spacing) / 2, n + 1 positions from left + r when r is not 0, else n - 1 positions from
// left + spacing, all `spacing` apart. Only positions within [visibleLeft, visibleRight] are
// returned, so a band far wider than the picture costs no more than the visible part.
std::vector<int> SpacedPositions(int left, int right, int spacing, int visibleLeft, int visibleRight);

// Horizontal range the painter can show (its clip, else its window).
void VisibleXRange(const QPainter& p, int& lo, int& hi);

// An arrow from yTip to yBase with its head at the base, pointing at the base.
void DrawLoadArrow(QPainter& p, int x, int yBase, int yTip);

// Outline of a trapezoid standing on yBase with its top from (left, yLeft) to (right, yRight), and
// arrows from the top down to the base every `spacing` units.
void DrawLoadTrapezoid(QPainter& p, int left, int right, int yLeft, int yRight, int yBase, int spacing);

} // namespace figure

class AxisGrid {
public:
    int xStep = 2;
    int yStep = 2;
    double xScale = 0.0;
    double yScale = 0.0;
    QPoint origin;
    int maxX = 0;
    int maxY = 0;
    int minX = 0;
    int minY = 0;
    bool xLabels = true;
    bool yLabels = true;

    void SetFrame(double xScale, double yScale, int originX, int originY, int maxX, int maxY, int minX,
                  int minY);

    // Grid, axes and labels into the drawing area (exclusive right and bottom as in FigureRect).
    void Draw(QPainter& p, int left, int top, int right, int bottom) const;

    // The values at which lines are drawn: every step from min to max; a range of more lines than
    // a picture can show is thinned to whole multiples of a larger step, keeping both ends and 0.
    static std::vector<long long> LineValues(int min, int max, int step);
};

namespace figure {

// The drawing order of the framed preview figures (Base_Tate, MoridoDisp and their subclasses):
// clear rect to white, find the data extents, widen them onto the grid, scale, then the grid and
// the figure's own Draw. CalcScale may replace the extents; nothing is drawn over extents that
// are not finite.
template <typename Figure>
void DrawFramedFigure(Figure& f, QPainter& p, const QRect& rect)
{
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    p.fillRect(rect, kWhite);
    f.frameRect = FigureRect::From(rect).Inset(20, 20, 20, 20);
    if (!f.CalcExtent() || !std::isfinite(f.minX + f.maxX + f.minY + f.maxY)) {
        p.restore();
        return;
    }
    const double sx = SafeStep(f.xStep);
    const double sy = SafeStep(f.yStep);
    f.minX = ClampExtent(GridBelow(f.minX, sx));
    f.minY = ClampExtent(GridBelow(f.minY, sy));
    f.maxX = ClampExtent(GridAbove(f.maxX, sx));
    f.maxY = ClampExtent(GridAbove(f.maxY, sy));
    f.CalcScale();
    if (!std::isfinite(f.minY + f.maxY)) {
        p.restore();
        return;
    }

    AxisGrid grid;
    grid.xStep = static_cast<int>(sx);
    grid.yStep = static_cast<int>(sy);
    grid.xLabels = f.xLabels;
    grid.yLabels = f.yLabels;
    grid.SetFrame(f.xScale, f.yScale, f.origin.x(), f.origin.y(), static_cast<int>(ClampExtent(f.maxX)),
                  static_cast<int>(ClampExtent(f.maxY)), static_cast<int>(ClampExtent(f.minX)),
                  static_cast<int>(ClampExtent(f.minY)));
    grid.Draw(p, f.frameRect.left, f.frameRect.top, f.frameRect.right, f.frameRect.bottom);
    f.Draw(p);
    p.restore();
}

} // namespace figure
