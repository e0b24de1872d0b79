#pragma once
// logMv-logP and logCv-logP curves: the graph of ElogPDisp with a logarithmic value axis, looked
// up in the logMv-logP table.
#include "main/toolkit/figures/ElogPDisp.h"

class LogPDisp : public ElogPDisp {
protected:
    int PlotLeftMargin() const override { return 80; }
    void DrawValueAxis(QPainter& p, double vMin, double vMax, const QPen& gridPen, const QPen& textPen) override;
    std::optional<int> ValueY(double v) const override;
    double LookupValue(double p) const override;
    void SwapIntoSlot(bool in) override;

private:
    CurveData table[kMaxCurves] = {};  // the lookup table with the curve in its slot
};
