#include "report/chapters/StaticFigures.h"

#include "platform/dxf/DxfDrawing.h"
#include "report/figures/FigureFrame.h"
#include "report/figures/LabelFit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace StaticFigures {
namespace {

constexpr int kConcrete = 8; // grey hatching of concrete and rubber
constexpr int kAxis = 1;     // red centre lines
constexpr int kDimension = 3;
constexpr int kOutline = 7;

struct Pen {
    DxfDrawing& d;

    void Colour(int c) { d.SetColor(static_cast<std::uint8_t>(c)); }
    void Line(double x1, double y1, double x2, double y2) { d.DrawLine(x1, y1, x2, y2); }
    void Rect(double x0, double y0, double x1, double y1)
    {
        Line(x0, y0, x1, y0);
        Line(x1, y0, x1, y1);
        Line(x1, y1, x0, y1);
        Line(x0, y1, x0, y0);
    }
    // 45° hatching inside a rectangle, left out around the texts drawn already.
    void Hatch(double x0, double y0, double x1, double y1, double step = 2.0)
    {
        Colour(kConcrete);
        for (double c = x0 - y1 + step; c < x1 - y0; c += step) {
            const double a = std::max(x0, y0 + c), b = std::min(x1, y1 + c);
            if (b > a)
                figure::DrawLineClearOfTexts(d, a, a - c, b, b - c);
        }
        Colour(kOutline);
    }
    void Solid(double x0, double y0, double x1, double y1, double step = 2.0)
    {
        Hatch(x0, y0, x1, y1, step);
        Rect(x0, y0, x1, y1);
    }
    void Text(double x, double y, const char* s, double h = 2.5) { d.DrawText(x, y, s, h); }
    void Dim(double x1, double y1, double x2, double y2, double offset, const char* s, int angle = 0)
    {
        Colour(kDimension);
        d.DrawDimension(x1, y1, x2, y2, offset, s, angle);
        Colour(kOutline);
    }
    // Left out around the texts drawn already.
    void CentreLine(double x0, double y, double x1)
    {
        Colour(kAxis);
        d.SetLineType(7);
        figure::DrawLineClearOfTexts(d, x0, y, x1, y);
        d.SetLineType(0);
        Colour(kOutline);
    }
    void Dashed(double x1, double y1, double x2, double y2)
    {
        d.SetLineType(4);
        Line(x1, y1, x2, y2);
        d.SetLineType(0);
    }
    // A label with a leader line to the point it names.
    void Leader(double tx, double ty, double px, double py, const char* s)
    {
        Colour(kDimension);
        d.DrawArrow(tx, ty, px, py);
        Colour(kOutline);
        Text(tx + (tx < px ? -1.0 - 2.5 * static_cast<double>(std::string(s).size()) * 0.6 : 0.5), ty + 0.5, s);
    }
};

void Begin(DxfDrawing& d, double w, double h)
{
    d.SetExtent(0, 0);
    d.SetExtent(w, h);
    d.TextHeight(2.5);
    d.DimOffsetA(1);
    d.DimOffsetB(1);
    d.DimSizeA(1.5);
    d.DimSizeB(0.8);
}

// A root sign over the given height, its bar from x = 5 to `end`.
void Root(Pen& p, double bottom, double top, double end)
{
    p.Line(0.5, bottom + 4, 2, bottom + 5);
    p.Line(2, bottom + 5, 3.5, bottom);
    p.Line(3.5, bottom, 5, top);
    p.Line(5, top, end, top);
}

// B_v of a rigid body: the root of the loaded area A_v.
void Egoutai(DxfDrawing& d)
{
    Begin(d, 20, 12);
    Pen p{d};
    Root(p, 1, 11, 19);
    p.Text(6.5, 2.5, "A", 6);
    p.Text(11.5, 1.5, "v", 3.5);
}

// B_v of an elastic body: the root of D / β.
void Edanseitai(DxfDrawing& d)
{
    Begin(d, 20, 16);
    Pen p{d};
    Root(p, 1, 15, 19);
    p.Text(9.5, 9, "D", 4.5);
    p.Line(6.5, 8, 18, 8);
    p.Text(9.5, 2, "β", 4.5);
}

void SteelBellows(DxfDrawing& d)
{
    Begin(d, 100, 55);
    Pen p{d};
    p.CentreLine(2, 8, 98);
    p.Text(80, 9, "函軸");
    // The walls of the two culvert ends, the plate anchored in both.
    p.Solid(4, 24, 30, 38);
    p.Solid(70, 24, 96, 38);
    p.Text(12, 40, "函体");
    p.Text(78, 40, "函体");
    const double base = 27, crest = 34, x0 = 36, pitch = 7;
    p.Dashed(22, base, 30, base);
    p.Dashed(70, base, 78, base);
    // Four crests of pitch w and height H between x = 36 and 64.
    p.Line(30, base, x0, base);
    for (int i = 0; i < 4; ++i) {
        const double a = x0 + i * pitch;
        p.Line(a, base, a + pitch / 2, crest);
        p.Line(a + pitch / 2, crest, a + pitch, base);
    }
    p.Line(64, base, 70, base);
    p.Dim(x0 + pitch / 2, crest, x0 + 1.5 * pitch, crest, 6, "w");
    p.Dim(64, base, 64, crest, -2.5, "H", 90);
    p.Dim(x0, base, 64, base, -13, "L");
    p.Dim(50, 8, 50, base, 14, "Dm/2", 90);
    p.Leader(66, 44, x0 + 3.5 * pitch - 0.8, crest - 1.5, "t");
    p.Text(26, 50, "ベローズ（山の数 m）");
}

void RubberBellows(DxfDrawing& d)
{
    Begin(d, 60, 47);
    Pen p{d};
    for (const double sign : {1.0, -1.0}) {
        const double inner = 23.5 + sign * 12.5, outer = 23.5 + sign * 15.5;
        p.Solid(2, std::min(inner, outer), 18, std::max(inner, outer), 1.5);
        p.Solid(42, std::min(inner, outer), 58, std::max(inner, outer), 1.5);
        // Three rubber crests between the pipe ends.
        for (int i = 0; i < 3; ++i)
            d.DrawArc(22 + 8 * i, outer, 4, sign > 0 ? 0 : 180, sign > 0 ? 180 : 360);
    }
    p.Dim(8, 11, 8, 36, -2.5, "D", 90);
    p.CentreLine(1, 23.5, 59); // past the diameter's text
    p.Leader(46, 43, 41.2, 41.5, "山数 n");
}

void PreRubber(DxfDrawing& d)
{
    Begin(d, 100, 80);
    Pen p{d};
    // Front view of the rubber: the ring between a x b and a_o x b_o.
    const double x0 = 6, y0 = 18, x1 = 61, y1 = 63, ix0 = 16, iy0 = 28, ix1 = 51, iy1 = 53;
    p.Hatch(x0, y0, x1, iy0, 2.5);
    p.Hatch(x0, iy1, x1, y1, 2.5);
    p.Hatch(x0, iy0, ix0, iy1, 2.5);
    p.Hatch(ix1, iy0, x1, iy1, 2.5);
    p.Rect(x0, y0, x1, y1);
    p.Rect(ix0, iy0, ix1, iy1);
    p.Dim(x0, y0, x1, y0, -7, "a");
    p.Dim(ix0, iy0, ix1, iy0, 7, "ao");
    p.Dim(x0, y0, x0, y1, 2, "b", 90);
    p.Dim(ix1, iy0, ix1, iy1, 7, "bo", 90);
    p.Text(6, 3, "A：網掛け部の面積");
    p.Text(22, 72, "正面図");
    // Side view: the rubber of thickness t pressed between the culvert ends.
    p.Solid(70, 18, 80, 63);
    p.Solid(88, 18, 98, 63);
    p.Hatch(80, 23, 88, 58, 1.5);
    p.Rect(80, 23, 88, 58);
    p.Dim(80, 63, 88, 63, 4, "t");
    p.Text(77, 72, "側面図");
}

void Ductile(DxfDrawing& d)
{
    Begin(d, 60, 60);
    Pen p{d};
    p.CentreLine(1, 8, 59);
    p.Dim(12, 30, 12, 34, 3, "t2", 90); // on the spigot, its hatching left out around the text
    // Spigot (left pipe) pushed into the socket of the right pipe.
    p.Solid(2, 30, 38, 34, 1.5);
    p.Colour(kOutline);
    const double socket[][2] = {{20, 36}, {20, 41}, {44, 41}, {48, 34}, {58, 34}, {58, 30}, {40, 30}, {40, 36}};
    for (std::size_t i = 0; i < std::size(socket); ++i) {
        const auto& a = socket[i];
        const auto& b = socket[(i + 1) % std::size(socket)];
        p.Line(a[0], a[1], b[0], b[1]);
    }
    d.DrawCircle(24, 35, 1);
    p.Text(4, 36, "挿し口");
    p.Text(46, 43, "受口");
    p.Dim(20, 41, 38, 41, 7, "X");
    p.Dim(30, 36, 30, 41, -12, "t1", 90);
    p.Text(4, 52, "T = t1 + t2");
    p.Dim(54, 8, 54, 30, -2, "D/2", 90);
}

// The box section and its model: flanges of width B and thickness t, webs combined to b_o.
void Perm(DxfDrawing& d)
{
    Begin(d, 150, 100);
    Pen p{d};
    p.Text(18, 88, "函体断面");
    p.Hatch(10, 20, 66, 28);
    p.Hatch(10, 70, 66, 78);
    p.Hatch(10, 28, 17, 70);
    p.Hatch(59, 28, 66, 70);
    p.Rect(10, 20, 66, 78);
    p.Rect(17, 28, 59, 70);
    d.DrawArrow(71, 49, 87, 49);
    p.Text(104, 88, "モデル化断面");
    const double l = 92, r = 140, wl = 109, wr = 123;
    p.Solid(l, 70, r, 78);
    p.Solid(l, 20, r, 28);
    p.Solid(wl, 28, wr, 70);
    for (double x : {95.0, 101.0, 107.0, 113.0, 119.0, 125.0, 131.0, 137.0}) {
        d.DrawCircle(x, 23.5, 0.8);
        d.DrawCircle(x, 74.5, 0.8);
    }
    p.Dim(l, 78, r, 78, 5, "B");
    p.Dim(wl, 28, wr, 28, -13, "bo");
    p.Dim(l, 70, l, 78, 3, "t", 90);
    p.Dim(r, 20, r, 78, -8, "H", 90);
    p.Dim(l, 23.5, l, 78, 12, "d", 90);
    p.Text(100, 8, "bo：側壁厚の合計");
}

// Rectangular section when the neutral axis lies in the flange, T-section when below it.
void PermMid(DxfDrawing& d)
{
    Begin(d, 90, 50);
    Pen p{d};
    const struct {
        double x, axis;
        const char* title;
        bool depth;
    } cases[] = {{12, 40, "x ≦ t：矩形断面", true}, {54, 30, "x ＞ t：Ｔ形断面", false}};
    for (const auto& c : cases) {
        const double l = c.x, r = c.x + 30, wl = c.x + 11, wr = c.x + 19;
        p.Hatch(l, std::max(c.axis, 36.0), r, 42, 1.5);
        if (c.axis < 36)
            p.Hatch(wl, c.axis, wr, 36, 1.5);
        p.Rect(l, 36, r, 42);
        p.Rect(wl, 10, wr, 36);
        d.DrawCircle(c.x + 15, 13, 0.8);
        p.Colour(kAxis);
        d.SetLineType(4);
        p.Line(l - 1, c.axis, r + 1, c.axis);
        d.SetLineType(0);
        p.Colour(kOutline);
        p.Dim(r, c.axis, r, 42, -4, "x", 90); // its text right of the flange's edge
        p.Dim(l, 36, l, 42, 1.5, "t", 90);
        if (c.depth)
            p.Dim(l, 13, l, 42, 7, "d", 90);
        p.Text(c.x - 4, 2, c.title);
    }
    p.Text(36, 46, "中立軸の位置", 2.5);
}

const std::map<std::string, std::function<void(DxfDrawing&)>>& Figures()
{
    static const std::map<std::string, std::function<void(DxfDrawing&)>> figures = {
        {"Egoutai.dxf", Egoutai},   {"Edanseitai.dxf", Edanseitai}, {"perm.dxf", Perm},
        {"permMid.dxf", PermMid},   {"steelbr.dxf", SteelBellows},  {"gomubr.dxf", RubberBellows},
        {"pregomu.dxf", PreRubber}, {"daku.dxf", Ductile},
    };
    return figures;
}

} // namespace

std::vector<std::string> Names()
{
    return {"Egoutai.dxf", "Edanseitai.dxf", "perm.dxf",   "permMid.dxf",
            "steelbr.dxf", "gomubr.dxf",     "pregomu.dxf", "daku.dxf"};
}

bool Draw(const std::string& name, DxfDrawing& drawing)
{
    const auto it = Figures().find(name);
    if (it == Figures().end())
        return false;
    it->second(drawing);
    return true;
}

bool WriteAll(const std::filesystem::path& folder) { return figure::SaveShipped(folder, Names(), Draw); }

} // namespace StaticFigures
