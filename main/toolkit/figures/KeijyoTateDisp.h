#pragma once
// Plan of the culvert body seen from below: every block of every span as a band as wide as its
// section's foundation, inner faces and middle walls as dotted lines, joints as vertical lines.
// Draw also returns the rectangle of every block, in span order and then block order, for the
// dialog's hit test (QRect::contains finds the block under a click; right and bottom edges, as
// drawn, lie just outside).
#include <QPainter>
#include <QRect>
#include <QVector>

#include "main/model/CulvertRecords.h"

class KeijyoTateDisp {
public:
    QVector<QRect> blockRects;
    KeijyoTateData keijyoTate = {};
    SectionPage sections[kMaxSections] = {};

    void Draw(QPainter& p, const QRect& rect);

    double OuterHalfWidth(int span, int block) const;
    double InnerHalfWidthAbove(int span, int block) const;
    double InnerHalfWidthBelow(int span, int block) const;
    bool HasMiddleWall(int span, int block) const;
    double MiddleWallHalf(int span, int block) const;

private:
    // The section page of a block; an empty page for a section index out of range.
    const SectionPage& Section(int span, int block) const;
    int SpansInUse() const;
    int BlocksInUse(int span) const;
};
