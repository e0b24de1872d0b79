#pragma once
// Dialog units: sizes given for the dialog font are turned into pixels the way dialog templates
// were, from the font's average character width and its height.
#include <QFont>
#include <QRect>

namespace ui {

struct DialogBaseUnits {
    int x = 0; // (advance of "A".."Z","a".."z" / 26 + 1) / 2
    int y = 0; // line height of the font
};

DialogBaseUnits dialogBaseUnits(const QFont& font);

// px = dlu * base / 4 horizontally, dlu * base / 8 vertically, rounded half away from zero.
int dluToPxX(int dlu, DialogBaseUnits base);
int dluToPxY(int dlu, DialogBaseUnits base);
QRect dluToPx(const QRect& dlu, DialogBaseUnits base);

} // namespace ui
