/*
 * Turns an anchor point into the starting point of a text from its estimated width, one text
 * height per character, and draws it there.
 */
#include "report/figures/zukei.h"

#include "report/core/UnitKeta.h"

namespace zukei {

void DrawTextAnchored(DxfDrawing& drawing, double x, double y, std::string_view text, double height,
                      int hAnchor, int vAnchor)
{
    const double n = static_cast<double>(UnitKeta::CharCount(text));
    const double gap = height / 10;
    double X = x;
    double Y = y;
    switch (hAnchor) {
    // Three characters of height 2 at x = 100 start at 100 - 6.2 = 93.8.
    case 0: X = x - (n * height + gap); break;
    case 1: X = x - n * height / 2; break;
    case 2: X = x + gap; break;
    default: break;
    }
    switch (vAnchor) {
    case 0: Y = y + gap; break;
    case 1: Y = y - height / 2; break;
    case 2: Y = y - (gap + height); break;
    default: break;
    }
    drawing.DrawText(X, Y, text, height);
}

} // namespace zukei
