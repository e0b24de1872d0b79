#include "platform/ui/DialogUnits.h"

#include <QFontMetrics>

namespace ui {

namespace {
// a * b / c rounded half away from zero, as the template mapping does.
int mulDiv(int a, int b, int c)
{
    const long long p = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(p >= 0 ? (p + half) / c : (p - half) / c);
}
} // namespace

DialogBaseUnits dialogBaseUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    const int advance = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(advance / 26 + 1) / 2, fm.height()};
}

int dluToPxX(int dlu, DialogBaseUnits base) { return mulDiv(dlu, base.x, 4); }
int dluToPxY(int dlu, DialogBaseUnits base) { return mulDiv(dlu, base.y, 8); }

QRect dluToPx(const QRect& dlu, DialogBaseUnits base)
{
    // Edges are mapped one by one, as templates were, so adjacent controls stay adjacent.
    const int left = dluToPxX(dlu.x(), base);
    const int top = dluToPxY(dlu.y(), base);
    const int right = dluToPxX(dlu.x() + dlu.width(), base);
    const int bottom = dluToPxY(dlu.y() + dlu.height(), base);
    return {left, top, right - left, bottom - top};
}

} // namespace ui
