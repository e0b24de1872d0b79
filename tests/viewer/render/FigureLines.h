#pragma once
// The lines of a read figure, each on its own: the figure keeps lines of one style in a row as one path.
#include "viewer/render/DxfFigure.h"

#include <QPolygonF>

#include <vector>

namespace testsupport {

inline std::vector<QPolygonF> FigureLines(const render::DxfFigure& figure)
{
    std::vector<QPolygonF> lines;
    for (const auto& s : figure.Shapes())
        if (s.kind == render::DxfFigure::Shape::Kind::Path)
            for (const QPolygonF& line : s.path.toSubpathPolygons())
                lines.push_back(line);
    return lines;
}

} // namespace testsupport
