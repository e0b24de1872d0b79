#pragma once
// Lays inline markup out into boxes: text runs on the fixed-pitch grid, super- and subscripts,
// fractions, sums with limits, roots, large brackets, highlighted runs and figures in cells.
// A box's origin is the left end of its baseline; y grows downwards; units are millimetres.
#include "viewer/markup/InlineMarkup.h"
#include "viewer/render/DisplayList.h"
#include "viewer/render/DxfCache.h"

#include <filesystem>
#include <vector>

namespace render {

struct TextStyle {
    QString family = QStringLiteral("IPAMincho");
    double em = 10 * 25.4 / 72.0; // millimetres
    double hScale = 1.0;
    bool underline = false;
    QColor color = Qt::black;
};

struct Box {
    DisplayList list;
    double width = 0;
    double ascent = 0;
    double descent = 0;
    double Height() const { return ascent + descent; }
};

class InlineLayout {
public:
    InlineLayout(DxfCache& figures, std::filesystem::path folder)
        : m_figures(figures), m_folder(std::move(folder)) {}

    // Width of a figure placed inline (in a cell: the cell's inner width).
    void SetFigureWidth(double mm) { m_figureWidth = mm; }

    // One box for the whole list; "@n" breaks are ignored.
    Box Layout(const markup::InlineList& list, const TextStyle& style);
    // One box per line: "@n" breaks, and text wider than maxWidth wraps (0: never).
    std::vector<Box> Lines(const markup::InlineList& list, const TextStyle& style, double maxWidth = 0);

private:
    Box Node(const markup::Inline& n, const TextStyle& style);
    Box Text(const QString& text, const TextStyle& style);
    static void Put(Box& line, const Box& piece);

    DxfCache& m_figures;
    std::filesystem::path m_folder;
    double m_figureWidth = 40;
};

} // namespace render
