// The figures of the ground-displacement chapter that do not depend on the project: the model
// sketch of the immediate settlement and the formula-term symbols of the detail tables.
#include "report/chapters/Out_chinka.h"

#include "platform/dxf/DxfDrawing.h"
#include "report/core/clsZVOut.h"
#include "report/figures/FigureFrame.h"

#include <algorithm>
#include <functional>
#include <map>

namespace Model_Graph {

// The indices' height: over 1.5 mm where the sketch, some 12.4 units across, prints 95 mm wide.
constexpr double kLeastIndexHeight = 0.21;

void Draw(DxfDrawing& d)
{
    d.SetMode(2);
    // Layer boundaries.
    d.DrawLine(0, 0, 8.45, 0);
    d.SetLineType(4);
    d.DrawLine(0, 1, 8.45, 1);
    d.DrawLine(0, 1.95, 8.45, 1.95);
    d.SetLineType(0);
    d.DrawLine(0, 2.85, 8.45, 2.85);
    // Depth dimensions on the right.
    d.DrawLine(8.55, 0, 9.95, 0);
    d.DrawLine(8.55, 1, 9.45, 1);
    d.DrawLine(8.55, 1.95, 9.45, 1.95);
    d.DrawLine(8.55, 2.85, 9.95, 2.85);
    auto both = [&](double x, double y1, double y2) {
        d.DrawArrow(x, y1, x, y2);
        d.DrawArrow(x, y2, x, y1);
    };
    both(9.35, 0, 1);
    both(9.35, 1, 1.95);
    both(9.35, 1.95, 2.85);
    both(9.85, 0, 2.85);
    // The two strip loads.
    d.BeginPolyline(true);
    d.AddVertex(2.0, 2.85);
    d.AddVertex(2.0, 3.35);
    d.AddVertex(7.2, 3.35);
    d.AddVertex(7.2, 2.85, true);
    d.AddVertex(3.1, 3.35);
    d.AddVertex(3.1, 3.95);
    d.AddVertex(5.4, 3.95);
    d.AddVertex(5.4, 3.35, true);
    // Their widths.
    d.DrawLine(2.0, 3.45, 2.0, 5.35);
    d.DrawLine(7.2, 3.45, 7.2, 5.35);
    d.DrawArrow(2.0, 5.25, 7.2, 5.25);
    d.DrawArrow(7.2, 5.25, 2.0, 5.25);
    d.DrawLine(3.1, 4.05, 3.1, 4.85);
    d.DrawLine(5.4, 4.05, 5.4, 4.85);
    d.DrawArrow(3.1, 4.75, 5.4, 4.75);
    d.DrawArrow(5.4, 4.75, 3.1, 4.75);
    // Hatching of the upper load, then of the lower one.
    for (int k = 0; k <= 6; ++k)
        d.DrawLine(5.1 - 0.3 * k, 3.95, 5.4 - 0.3 * k, 3.35);
    d.DrawLine(3.1, 3.75, 3.3, 3.35);
    for (int k = 0; k <= 10; ++k)
        d.DrawLine(5.4 - 0.3 * k, 3.35, 5.1 - 0.3 * k, 2.85);
    d.DrawLine(2.1, 3.35, 2.0, 2.85 + 1.0 / 3);
    for (int k = 0; k <= 5; ++k)
        d.DrawLine(5.7 + 0.3 * k, 3.35, 5.4 + 0.3 * k, 2.85);
    // Ground marks right of the loads: ticks in threes with a double stroke between the groups.
    double s = 0;
    for (int i = 1; i <= 12; ++i) {
        d.DrawLine(7.45 + s, 2.85, 7.4 + s, 2.75);
        if (i % 3 == 0 && i < 12) {
            d.DrawLine(7.45 + s, 2.85, 7.45 + s + 0.1 - 0.05 / 3, 2.85 - 0.1 / 3);
            d.DrawLine(7.45 + s - 0.05 / 3, 2.85 - 0.1 / 3, 7.45 + s + 0.1 - 2 * 0.05 / 3, 2.85 - 2 * 0.1 / 3);
            s += 0.05;
        }
        s += 0.05;
    }
    // The embankment outline.
    d.SetLineType(16);
    d.DrawLine(1.6, 2.85, 3.7, 3.95);
    d.DrawLine(4.75, 3.95, 6.05, 3.35);
    d.DrawLine(6.8, 3.35, 7.75, 2.85);
    // Centre lines of the loads and the line of the sought position.
    d.SetLineType(4);
    d.DrawLine(4.25, 4.15, 4.25, 2.05);
    d.DrawLine(4.6, 3.55, 4.6, 1.1);
    d.SetLineType(16);
    d.DrawLine(5.65, 4.15, 5.65, -0.2);
    d.SetLineType(0);
    d.DrawArrow(5.65, 5.95, 5.65, 4.25);
    d.DrawArrow(4.25, 2.25, 5.65, 2.25);
    d.DrawArrow(4.6, 1.32, 5.65, 1.32);
    struct Label {
        double x, y;
        const char* text;
        double h;
    };
    static const Label kLabels[] = {
        {5.55, 6.0, "沈下を求める位置", 0.3},
        {3.85, 5.35, "2ａ", 0.3}, {4.4, 5.35, "1", 0.15},
        {3.85, 4.85, "2ａ", 0.3}, {4.4, 4.85, "2", 0.15},
        {4.55, 3.95, "ｑ", 0.3},  {4.85, 3.95, "2", 0.15},
        {6.6, 3.35, "ｑ", 0.3},   {6.9, 3.35, "1", 0.15},
        {4.8, 2.35, "ｘ", 0.3},   {5.1, 2.35, "2", 0.15},
        {4.8, 1.43, "ｘ", 0.3},   {5.1, 1.43, "1", 0.15},
        {6.45, 2.3, "Ｅ", 0.3},   {6.75, 2.3, "1", 0.15},
        {6.45, 1.375, "Ｅ", 0.3}, {6.75, 1.375, "2", 0.15},
        {6.45, 0.4, "Ｅ", 0.3},   {6.75, 0.4, "n", 0.15},
        {8.8, 2.3, "Ｈ", 0.3},    {9.1, 2.3, "1", 0.15},
        {8.8, 1.375, "Ｈ", 0.3},  {9.1, 1.375, "2", 0.15},
        {8.8, 0.4, "Ｈ", 0.3},    {9.1, 0.4, "n", 0.15},
        {9.5, 1.375, "Ｈ", 0.3},  {10.02, 1.375, "Ｅ", 0.3}, {10.32, 1.375, "m", 0.15},
    };
    // The indices at the least height the sketch prints legibly in its box, on their baselines
    // (saving would raise them about their middles onto the lines under them).
    for (const Label& l : kLabels)
        d.DrawText(l.x, l.y, l.text, std::max(l.h, kLeastIndexHeight));
}

void DrawModelFigure(clsZVOut& report)
{
    const std::unique_ptr<DxfDrawing> d = dxf::NewDrawing();
    d->PrintBox(95, 50);
    Draw(*d);
    const std::string name = figure::Save(*d, "Model.dxf");
    report.WriteGrap(name, 80, 30, {}, d->PrintHeight(), d->PrintWidth());
}

} // namespace Model_Graph

namespace ChinkaSymbols {
namespace {

constexpr double kHeight = 9; // two header rows of a table

// A formula laid out left to right on one baseline: texts, fractions and raised texts. Widths
// count a full-width character as wide as its height, others as 0.6 of it.
class Formula {
public:
    Formula& Text(std::string s, double h = 1.8)
    {
        m_items.push_back({Kind::Text, std::move(s), {}, h});
        return *this;
    }
    Formula& Raised(std::string s, double h = 1.1)
    {
        m_items.push_back({Kind::Raised, std::move(s), {}, h});
        return *this;
    }
    Formula& Frac(std::string top, std::string bottom, double h = 1.6)
    {
        m_items.push_back({Kind::Frac, std::move(top), std::move(bottom), h});
        return *this;
    }

    // Drawn centred in a box w wide and kHeight high, the fraction bars at half height.
    void DrawCentred(DxfDrawing& d, double w) const
    {
        double x = (w - Width()) / 2;
        const double mid = kHeight / 2;
        for (const Item& it : m_items) {
            const double iw = ItemWidth(it);
            switch (it.kind) {
            case Kind::Text:
                d.DrawText(x, mid - it.h / 2, it.a, it.h);
                break;
            case Kind::Raised:
                d.DrawText(x, mid + 0.3, it.a, it.h);
                break;
            case Kind::Frac:
                DrawRich(d, x + (iw - TextWidth(it.a, it.h)) / 2, mid + 0.5, it.a, it.h);
                d.DrawLine(x, mid, x + iw, mid);
                DrawRich(d, x + (iw - TextWidth(it.b, it.h)) / 2, mid - 0.5 - it.h, it.b, it.h);
                break;
            }
            x += iw;
        }
    }

private:
    enum class Kind { Text, Raised, Frac };
    struct Item {
        Kind kind;
        std::string a, b;
        double h;
    };

    static std::size_t CharLength(unsigned char c) { return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }

    // "^" raises the next character as an exponent.
    static double TextWidth(const std::string& s, double h)
    {
        double w = 0;
        for (std::size_t i = 0; i < s.size();) {
            const bool raised = s[i] == '^' && i + 1 < s.size();
            i += raised ? 1 : 0;
            const std::size_t len = CharLength(static_cast<unsigned char>(s[i]));
            w += (len == 1 ? 0.6 : 1.0) * (raised ? 0.6 * h : h);
            i += len;
        }
        return w;
    }
    static void DrawRich(DxfDrawing& d, double x, double y, const std::string& s, double h)
    {
        std::string run;
        auto flush = [&] {
            if (!run.empty())
                d.DrawText(x, y, run, h);
            x += TextWidth(run, h);
            run.clear();
        };
        for (std::size_t i = 0; i < s.size();) {
            if (s[i] == '^' && i + 1 < s.size()) {
                flush();
                const std::string e = s.substr(i + 1, CharLength(static_cast<unsigned char>(s[i + 1])));
                d.DrawText(x, y + 0.5 * h, e, 0.6 * h);
                x += TextWidth(e, 0.6 * h);
                i += 1 + e.size();
                continue;
            }
            const std::size_t len = CharLength(static_cast<unsigned char>(s[i]));
            run += s.substr(i, len);
            i += len;
        }
        flush();
    }
    static double ItemWidth(const Item& it)
    {
        if (it.kind == Kind::Frac)
            return std::max(TextWidth(it.a, it.h), TextWidth(it.b, it.h)) + 0.4;
        return TextWidth(it.a, it.h);
    }
    double Width() const
    {
        double w = 0;
        for (const Item& it : m_items)
            w += ItemWidth(it);
        return w;
    }

    std::vector<Item> m_items;
};

struct Symbol {
    const char* name;
    double width; // the table column's width
    std::function<Formula()> formula;
};

const std::vector<Symbol>& Symbols()
{
    static const std::vector<Symbol> symbols = {
        {"chinkaep1.dxf", 11, [] { return Formula().Frac("－3ａｑ", "Ｅmπ"); }},
        {"chinkaep2.dxf", 18,
         [] { return Formula().Text("logsin(tan", 1.8).Raised("-1").Frac("ａ", "Ｈ", 1.6).Text(")", 1.8); }},
        {"chinkaep3.dxf", 10, [] { return Formula().Text("1＋", 1.6).Frac("ｘ", "ａ"); }},
        {"chinkaep4.dxf", 12, [] { return Formula().Text("log|1＋", 1.8).Frac("ｘ", "ａ", 1.6).Text("|", 1.8); }},
        {"chinkaep5.dxf", 10, [] { return Formula().Text("1－", 1.6).Frac("ｘ", "ａ"); }},
        {"chinkaep6.dxf", 12, [] { return Formula().Text("log|1－", 1.8).Frac("ｘ", "ａ", 1.6).Text("|", 1.8); }},
        {"sokuhouep1.dxf", 17, [] { return Formula().Frac("(1＋ν)(1－2ν)ｑａ", "Ｅmπ", 1.25); }},
        {"sokuhouep2.dxf", 17,
         [] { return Formula().Frac("ｂ", "2ａ", 1.3).Text("log", 1.3).Frac("(ａ－ｘ)^2＋ｂ^2", "(ａ＋ｘ)^2＋ｂ^2", 1.15); }},
        {"sokuhouep3.dxf", 17,
         [] { return Formula().Frac("ａ－ｘ", "ａ", 1.4).Text("tan", 1.4).Raised("-1", 1.0).Frac("ｂ", "ａ－ｘ", 1.4); }},
        {"sokuhouep4.dxf", 17,
         [] { return Formula().Frac("ａ＋ｘ", "ａ", 1.4).Text("tan", 1.4).Raised("-1", 1.0).Frac("ｂ", "ａ＋ｘ", 1.4); }},
    };
    return symbols;
}

} // namespace

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const Symbol& s : Symbols())
        names.push_back(s.name);
    return names;
}

bool Draw(const std::string& name, DxfDrawing& drawing)
{
    for (const Symbol& s : Symbols()) {
        if (name != s.name)
            continue;
        drawing.SetExtent(0, 0);
        drawing.SetExtent(s.width, kHeight);
        s.formula().DrawCentred(drawing, s.width);
        return true;
    }
    return false;
}

bool WriteAll(const std::filesystem::path& folder) { return figure::SaveShipped(folder, Names(), Draw); }

} // namespace ChinkaSymbols
