/*
 * Draws the culvert's band and then, in red, one spring below the axis for each pile, placed at
 * its span's start plus its offset.
 */
#include "main/toolkit/figures/Yaita_Tate.h"

#include <algorithm>

void Yaita_Tate::Draw(QPainter& p)
{
    DrawSpanBand(p, 0.0, 1.0);
    const QPen entryPen = p.pen();
    p.setPen(figure::Pen(QColor(255, 0, 0)));
    const int n = std::clamp(pileCount, 0, kMaxPiles);
    for (int i = 0; i < n; ++i) {
        const int span = piles.pileSpan[i];
        if (span < 0 || span > kMaxSpans)
            continue; // no such span: nowhere to place the pile
        // MapX turns the summed position into a pixel.
        const int x = MapX(SpanStart(span - 1) + piles.pilePos[i]);
        DrawSpring(p, x, origin.y(), Below(1.0));
    }
    p.setPen(entryPen);
}
