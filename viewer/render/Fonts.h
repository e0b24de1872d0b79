#pragma once
// The report's fonts on this system and the one way text is measured and drawn.
// Text is laid out in millimetres on fixed-pitch CJK fonts: a character that takes one byte in
// CP932 (ASCII, half-width kana) is half an em wide, every other character a whole em, so columns
// aligned with blanks in the document stay aligned on the page whatever the device.
#include <QFont>
#include <QPointF>
#include <QString>

#include <string_view>

class QPainter;

namespace render {

constexpr double kMmPerPoint = 25.4 / 72.0;

// "ＭＳ 明朝" and other Mincho (serif) names → IPAMincho, everything else → IPAGothic.
QString FamilyFor(std::string_view reportFontName);

bool IsHalfWidth(char32_t c);
// Width in ems of a text at one em.
double EmWidth(const QString& text);

// Draws `text` with its baseline starting at `at`, `em` millimetres high (the painter in
// millimetres), stretched horizontally by hScale; each character sits on its fixed-pitch cell.
void DrawText(QPainter& p, QPointF at, const QString& text, const QString& family, double em,
              double hScale = 1.0, double angleDeg = 0.0);

} // namespace render
