/*
 * Paints a marked-up caption in one pass from left to right. paintEvent cuts the text at the next
 * marker, draws the piece before it in the mode the previous marker set, and moves x on by the
 * piece's width. Out draws a piece and gives it the embossed look when the widget is disabled.
 * MakeFonts has to run before any measuring in the paint.
 */
#include "main/toolkit/controls/CScriptStatic.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// A marker's position here is its mode number in paintEvent's switch, so reordering the string
// changes the markup.
constexpr char16_t kMarkers[] = u"`^_&~";

int ModeOf(QChar marker)
{
    const int i = QStringView(kMarkers).indexOf(marker);
    return i < 0 ? 0 : i; // grave 0, ^ 1, _ 2, & 3, ~ 4
}

int FirstMarker(const QString& t)
{
    for (int i = 0; i < t.size(); ++i)
        if (QStringView(kMarkers).contains(t[i]))
            return i;
    return -1;
}

} // namespace

CScriptStatic::CScriptStatic(const QString& t, QWidget* parent) : QWidget(parent), text(t) {}

void CScriptStatic::SetText(const QString& t)
{
    text = t;
    updateGeometry();
    update();
}

void CScriptStatic::MakeFonts()
{
    // Taken once, from the font the caption has when it first paints.
    if (fontsReady)
        return;
    fontsReady = true;
    baseFont = font();
    scriptFont = baseFont;
    // A font set in points has no pixel size, so QFontInfo supplies the resolved one; 20 px gives
    // an 18 px script font.
    const int px = baseFont.pixelSize() > 0 ? baseFont.pixelSize() : QFontInfo(baseFont).pixelSize();
    scriptFont.setPixelSize(std::max(1, static_cast<int>(px * scale)));
}

QSize CScriptStatic::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text) + 4, fm.height() * 2};
}

void CScriptStatic::Out(QPainter& p, const QFont& f, int x, int y, const QString& s) const
{
    if (s.isEmpty())
        return;
    p.setFont(f);
    const int ascent = QFontMetrics(f, p.device()).ascent();
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(x, y + ascent, s);
        return;
    }
    // The white copy goes first, one pixel right and down, so that the dark copy covers it except
    // at the edges.
    p.setPen(Qt::white);
    p.drawText(x + 1, y + 1 + ascent, s);
    p.setPen(palette().color(QPalette::Dark));
    p.drawText(x, y + ascent, s);
}

void CScriptStatic::paintEvent(QPaintEvent*)
{
    MakeFonts();
    QPainter p(this);
    if (!transparent)
        p.fillRect(rect(), palette().color(QPalette::Button));
    const QFontMetrics base(baseFont, p.device());
    const QFontMetrics script(scriptFont, p.device());
    const int h = base.height();
    int x = 0;
    int y = 0;
    // A numerator stands 3h/4 above the line and raised text h/4, so the line starts that much
    // lower to keep them inside the top edge: at 12 or 4 when h is 16.
    if (text.contains(u'~'))
        y += 3 * h / 4;
    else if (text.contains(u'^'))
        y += h / 4;

    QString t = text;
    int mode = 0;
    for (;;) {
        const int m = FirstMarker(t);
        QString segment = m < 0 ? t : t.left(m);
        const bool small = mode == 1 || mode == 2;
        switch (mode) {
        case 1: Out(p, scriptFont, x, y - h / 4, segment); break;
        // Lines up the bottoms of the two font boxes: heights 20 and 18 lower the text by 2.
        case 2: Out(p, scriptFont, x, y + h - script.height(), segment); break;
        case 3:
            Out(p, baseFont, x, y + 1, QStringLiteral("_"));
            Out(p, baseFont, x, y, segment);
            break;
        case 4: {
            const int slash = segment.indexOf(u'/');
            if (slash < 0) {
                Out(p, baseFont, x, y, segment);
                break;
            }
            const QString num = segment.left(slash);
            const QString den = segment.mid(slash + 1);
            const int wN = base.horizontalAdvance(num);
            const int wD = base.horizontalAdvance(den);
            const int d = base.height();
            const int wide = std::max(wN, wD);
            // Half a line height is left free on both sides and the narrower text is centred. With
            // widths 10 and 30 and d 16, the numerator starts at x + 18, the denominator at x + 8.
            const int xN = x + d / 2 + (wN < wD ? (wD - wN) / 2 : 0);
            const int xD = x + d / 2 + (wD < wN ? (wN - wD) / 2 : 0);
            Out(p, baseFont, xN, y - 3 * d / 4, num);
            Out(p, baseFont, xD, y + 3 * d / 4, den);
            p.setPen(palette().color(isEnabled() ? QPalette::WindowText : QPalette::Dark));
            p.drawLine(x, y + d / 2, x + wide + d, y + d / 2);
            // Two dollar widths stand in for the line's extra length.
            segment = (wN >= wD ? num : den) + QStringLiteral("$$");
            break;
        }
        default: Out(p, baseFont, x, y, segment); break;
        }
        if (m < 0)
            break;
        x += (small ? script : base).horizontalAdvance(segment);
        mode = ModeOf(t[m]);
        t = t.mid(m + 1);
    }
}

void CScriptStatic::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        update();
}
