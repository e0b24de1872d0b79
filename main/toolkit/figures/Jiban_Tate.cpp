/*
 * Draws subgrade springs below the span outlines in two passes. The first finds the largest
 * vertical value over the spans in use; the second walks the spans from the start span's offset,
 * drawing the outline and then the blocks.
 */
#include "main/toolkit/figures/Jiban_Tate.h"

#include <algorithm>

#include "main/model/Tolerance.h"

void Jiban_Tate::Draw(QPainter& p)
{
    const int spans = SpansInUse();
    auto blocksOf = [&](int i) { return std::clamp(blockCount[i], 0, kMaxBlocks); };

    double kMax = 0.0;
    for (int i = 0; i < spans; ++i)
        for (int j = 0; j < blocksOf(i); ++j)
            kMax = std::max(kMax, block[i].vertical[j]);
    // With yScale 20 and kMax 60 the factor is 0.5, so a block of 20 is 10 units deep.
    const double scale = DivideSafe(1.5 * yScale, kMax);

    double x0 = -SpanStart(startSpan);
    const QPen entryPen = p.pen();
    for (int i = 0; i < spans; ++i) {
        DrawSpanOutline(p, x0, spanLength[i], 1.5);
        p.setPen(figure::Pen(QColor(255, 0, 0)));
        const TateValSpan& b = block[i];
        for (int j = 0; j < blocksOf(i); ++j) {
            if (IsZeroTol(b.blockEnd[j]) || IsZeroTol(b.vertical[j] + b.axial[j]))
                continue;
            DrawSpringBox(p, MapX(x0 + b.blockStart[j]), MapX(x0 + b.blockEnd[j]), origin.y(),
                          origin.y() + figure::Trunc(scale * b.vertical[j]));
        }
        p.setPen(entryPen);
        x0 += spanLength[i];
    }
}
