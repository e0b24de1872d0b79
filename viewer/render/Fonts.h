#pragma once
// The report's fonts on this system and the one way text is measured and drawn.
// Text is laid out in millimetres on fixed-pitch CJK fonts: a character that takes one byte in
// CP932 (ASCII, half-width kana) is half an em wide, every other character a whole em, so columns
// aligned with blanks in the document stay aligned on the page whatever the device.
#include <QFont>
#include <QPointF>
#include <QColor>
#include <QList>
#include <QString>
#include <QTransform>

#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace render {

constexpr double kMmPerPoint = 25.4 / 72.0;

// "ＭＳ 明朝" and other Mincho (serif) names → IPAMincho, everything else → IPAGothic.
QString FamilyFor(std::string_view reportFontName);

bool IsHalfWidth(char32_t c);
// The text's characters (an unpaired surrogate as U+FFFD). Unlike QString::toUcs4, memory that
// runs out throws std::bad_alloc instead of ending the process.
std::u32string Ucs4(const QString& text);
// Width in ems of a text at one em.
double EmWidth(const QString& text);

// Draws `text` with its baseline starting at `at`, `em` millimetres high (the painter in
// millimetres), stretched horizontally by hScale; each character sits on its fixed-pitch cell.
void DrawText(QPainter& p, QPointF at, const QString& text, const QString& family, double em,
              double hScale = 1.0, double angleDeg = 0.0);

// Draws many runs in a row, as DrawText does each. On a PDF or an image, runs of one face, size,
// stretch and colour go to the device as one unshaped glyph run, so a PDF gets a text object per
// style and not a saved and restored graphics state around each run. A character the face lacks
// sends its run through DrawText, for the font fallback. End draws what is gathered; a pen left
// without it (an exception on its way) draws nothing more.
class TextPen {
public:
    explicit TextPen(QPainter& p);
    ~TextPen();
    TextPen(const TextPen&) = delete;
    TextPen& operator=(const TextPen&) = delete;
    void Draw(QPointF at, const QString& text, const QString& family, double em, double hScale, QColor color);
    void End();

private:
    bool AddGlyphs(QPointF at, const QString& text, const QString& family, double em, double hScale, QColor color);
    void Flush();

    QPainter& m_p;
    QTransform m_base;
    bool m_glyphs = false;
    QString m_family;
    double m_em = 0;
    double m_stretch = 1.0;
    QColor m_color;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
    std::vector<quint32> m_chars;
};

} // namespace render
