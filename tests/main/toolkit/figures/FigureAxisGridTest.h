#pragma once
// Helpers of the preview-figure tests: paint into the recording device and pick records by kind
// and pen colour.
#include "platform/ui/RecordingPaintDevice.h"

#include <QColor>
#include <QPainter>
#include <QPolygon>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace figtest {

using ui::PaintRecord;
using Kind = PaintRecord::Kind;

struct Recording {
    ui::RecordingPaintDevice dev{QSize(400, 300)};

    explicit Recording(const std::function<void(QPainter&)>& paint)
    {
        QPainter p(&dev);
        paint(p);
    }

    std::vector<PaintRecord> Of(Kind kind, const QColor& color) const
    {
        std::vector<PaintRecord> out;
        for (const PaintRecord& r : dev.records())
            if (r.kind == kind && r.pen.color() == color)
                out.push_back(r);
        return out;
    }
    std::vector<PaintRecord> Of(Kind kind) const { return dev.recordsOf(kind); }
};

inline QPolygon Points(const PaintRecord& r) { return r.points.toPolygon(); }

// Every recorded point is a number within a range any painter can take.
inline ::testing::AssertionResult AllCoordinatesSane(const ui::RecordingPaintDevice& dev)
{
    for (const PaintRecord& r : dev.records())
        for (const QPointF& pt : r.points)
            if (!std::isfinite(pt.x()) || !std::isfinite(pt.y()) || std::fabs(pt.x()) > 4e7 ||
                std::fabs(pt.y()) > 4e7)
                return ::testing::AssertionFailure() << "point " << pt.x() << ", " << pt.y();
    return ::testing::AssertionSuccess();
}

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGrey(192, 192, 192);
const QColor kDarkGrey(128, 128, 128);

} // namespace figtest
