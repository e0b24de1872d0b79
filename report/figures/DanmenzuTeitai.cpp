// The soil strata figure.
#include "report/figures/Danmenzu.h"

#include "report/core/CalcCommon.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/UnitKeta.h"
#include "report/figures/EmbankmentSection.h"
#include "report/figures/FigureFrame.h"
#include "report/figures/Jijyu.h"
#include "report/figures/LabelFit.h"
#include "report/figures/TextClearance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Danmenzu {

std::string DrawTeitai(clsZVOut& /*report*/, double height, double width)
{
    const std::string name = "Teitai.dxf";
    auto drawing = dxf::NewDrawing();
    DxfDrawing& d = *drawing;
    figure::CopySettings(d);
    d.SetExtent(0, 0);
    d.SetExtent(width, height);
    d.PrintBox(width, height);

    const int soilLayers = std::clamp(Inp02.layerCount, 0, rpt::kSoilLayers);
    figure::Extremes e;
    e.TakeEmbankment();
    e.TakeCulvert();
    if (Inp02.layerCount > 0) {
        if (std::fabs(e.minY) < Inp02.depth[std::max(soilLayers, 1)])
            e.minY = -Inp02.depth[std::max(soilLayers, 1)];
        if (std::fabs(e.minY) < Inp02.waterDepth)
            e.minY = -Inp02.waterDepth;
    }
    e.WidenToGrid();
    const double rangeX = std::fabs(e.minX) + e.maxX;
    const double rangeY = std::fabs(e.minY) + e.maxY;
    const double s = CalcCommon::GetMin(UnitKeta::SafeDivide(width - 55 - 10, rangeX),
                                        UnitKeta::SafeDivide(height - 5 - 10, rangeY));
    const double x0 = 55 + std::fabs(e.minX) * s;
    const double y0 = (height - 5) - std::fabs(e.maxY) * s;
    auto text = [&](double x, double y, const std::string& t, int vAlign, int hAlign) {
        const double h = d.TextHeight();
        Jijyu::DrawTextAligned(d, x, y, t, h, vAlign, hAlign);
    };

    d.DrawLine(0, y0 + e.minY * s, 0, height);
    text(0, height, "（ｍ）", 2, 4);
    text(width, y0, "（ｍ）", 2, 5);
    const double labelsDownTo = figure::DrawGridTicks(d, e, x0, y0, s);
    figure::DrawLineClearOfTexts(d, 0, y0, width, y0); // the ground line, clear of the height axis's "0"
    const double leftLabel = x0 + e.minX * s -
                             static_cast<double>(UnitKeta::CharCount(Jijyu::FormatDecimals(e.minX, 0))) / 2 * d.TextHeight();
    DrawMorido(d, x0, y0, s, s, true);

    d.SetColor(1);
    d.TextHeight(1.5);
    if (soilLayers > 0) {
        // The captions stand on their layer lines; layers close together take smaller captions.
        std::vector<figure::Label> captions;
        std::vector<double> lineY;
        for (int i = 1; i <= soilLayers; ++i) {
            captions.push_back({-(y0 - Inp02.depth[i] * s), -4.0 / 3, -1.0 / 3});
            lineY.push_back(y0 - Inp02.depth[i] * s);
        }
        // Whether the captions at height h fit between the ground and the layer lines, each on its
        // line or, where allowed and there is no room there, hanging below it.
        std::vector<bool> hanging(lineY.size(), false);
        auto fits = [&](double h, bool mayHang) {
            const double gap = h / 3;
            double above = y0; // the lowest line or caption above
            for (std::size_t i = 0; i < lineY.size(); ++i) {
                const double Y = lineY[i];
                const double next = i + 1 < lineY.size() ? lineY[i + 1] : -std::numeric_limits<double>::infinity();
                hanging[i] = false;
                if (Y + gap + h <= above - 0.1) {
                    above = Y;
                } else if (mayHang && Y - gap - h >= next + 0.1) {
                    hanging[i] = true;
                    above = Y - gap - h;
                } else {
                    return false;
                }
            }
            return true;
        };
        const double least = figure::LeastTextHeight(d), floor = std::max(1.5 * figure::kLabelFloorRatio, least);
        double captionHeight = figure::FitLabels(captions, 1.5, 0.1, figure::LabelRoom::shrink, least).height;
        bool fitted = fits(captionHeight, false);
        if (!fitted) {
            captionHeight = std::max(1.5, least);
            while (!(fitted = fits(captionHeight, true)) && captionHeight > floor + 1e-9)
                captionHeight = std::max(captionHeight - 0.075, floor);
        }
        // Layers too close even for the smallest captions: the captions, each wanting to stand on
        // its line, move apart in the layers' order under the ground line.
        std::vector<double> captionMiddle;
        if (!fitted) {
            const double h = captionHeight;
            for (const double Y : lineY)
                captionMiddle.push_back(Y + h / 3 + h / 2);
            captionMiddle = figure::SpreadLabels(captionMiddle, {}, h * 1.15, h * 1.15, h, y0 - h / 3 - h / 2);
        }
        for (int i = 1; i <= soilLayers; ++i) {
            const double depth = Inp02.depth[i];
            const double Y = y0 - depth * s;
            // A line through the axis labels stops short of the leftmost one.
            const double lineEnd = Y < y0 && Y > labelsDownTo - 0.5 ? leftLabel - 0.4 : 55;
            if (captionMiddle.empty())
                d.DrawLine(10, Y, lineEnd, Y);
            std::string t;
            if (UnitKeta::IsNearEqual(depth, Inp02.foundationDepth)) {
                t = "床付け面(Ｌ＝" + UnitKeta::FormatFixed(depth, 1, 3) + ")";
            } else {
                t = std::string(Inp02.soilKind[i] == 1 ? "砂質土(Ｌ＝" : "粘性土(Ｌ＝") +
                    UnitKeta::FormatFixed(depth, 1, 3) + " γ＝" + UnitKeta::FormatFixed(Inp02.unitWeightWet[i], 1, 2) +
                    " Ｅ＝" + UnitKeta::FormatFixed(Inp02.eSokuji[i], 1, 2) + ")";
            }
            if (!captionMiddle.empty())
                Jijyu::DrawTextAligned(d, 10, captionMiddle[static_cast<std::size_t>(i - 1)], UnitKeta::ToWideChars(t),
                                       captionHeight, 3, 4);
            else
                Jijyu::DrawTextAligned(d, 10, Y, UnitKeta::ToWideChars(t), captionHeight,
                                       hanging[static_cast<std::size_t>(i - 1)] ? 2 : 1, 4);
        }
        // Moved captions stand on the lines of other layers: those lines pass by them.
        for (std::size_t i = 0; i < captionMiddle.size(); ++i) {
            const double Y = lineY[i];
            figure::DrawLineClearOfTexts(d, 10 + captionHeight / 3, Y,
                                         Y < y0 && Y > labelsDownTo - 0.5 ? leftLabel - 0.4 : 55, Y);
        }
        d.DrawWaterMark(8, y0 - Inp02.waterDepth * s, 5, 5);
    }
    d.SetColor(7);
    DrawHakotai(d, x0, y0, s, s, labelsDownTo);
    d.TextHeight(Jijyu::textHeight);
    return figure::Save(d, name);
}

} // namespace Danmenzu
