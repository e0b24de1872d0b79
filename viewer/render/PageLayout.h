#pragma once
// The report document laid out on pages, and the one routine that paints a page.
//
// Units this layout gives the document's numbers (all on A4 portrait unless "@Page;" says else):
// - font sizes are points; ExternalLeading is extra line spacing in tenths of a millimetre, so the
//   body (10 pt, 6) runs 55 lines to a page;
// - LeftMargin and the blanks of plain and equation lines are half-width columns of the 10 pt body;
// - table column widths, figure positions and sizes are millimetres from the text area's top left;
//   the Width of a figure without a position is centimetres, cut to the text width;
// - TableBorder and CellBorder are line widths in points, VSpace the cells' inner space above and
//   below the text in tenths of a millimetre.
// Headings are numbered 1, 1.1, 1.1.1; the contents pages come first and are not numbered.
#include "viewer/markup/ReportDocument.h"
#include "viewer/render/DisplayList.h"

#include <QSizeF>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace render {

constexpr double kColumnMm = 10 * 25.4 / 72.0 / 2; // one half-width column of the body font

struct PageGeometry {
    QSizeF size{210, 297};
    double top = 22, bottom = 26, left = 20, right = 15;
    double BodyTop() const { return top; }
    double BodyBottom() const { return size.height() - bottom; }
    double BodyLeft() const { return left; }
    double BodyRight() const { return size.width() - right; }
};

struct Page {
    PageGeometry geometry;
    DisplayList items;
    int number = 0; // printed page number; 0 on contents pages
};

struct ContentsEntry {
    int level = 1;
    QString text; // with its number
    int page = 0;
};

class ReportLayout {
public:
    // Lays out a parsed document (figures are read from its folder).
    static ReportLayout Build(const markup::Document& doc);
    // Reads and lays out a document; nullopt (with `error`) when the file cannot be read at all.
    static std::optional<ReportLayout> FromFile(const std::filesystem::path& file, QString* error = nullptr);

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    const Page& PageAt(int i) const { return m_pages.at(static_cast<std::size_t>(i)); }
    const std::vector<ContentsEntry>& Contents() const { return m_contents; }

    // Paints page i scaled into `target` (painter units), white paper included.
    void PaintPage(QPainter& p, int i, const QRectF& target) const;
    // Writes every page to a PDF file; false (with `error`) when the file cannot be written.
    bool WritePdf(const QString& file, QString* error = nullptr) const;

private:
    std::vector<Page> m_pages;
    std::vector<ContentsEntry> m_contents;
    std::shared_ptr<DxfCache> m_figures;
};

} // namespace render
