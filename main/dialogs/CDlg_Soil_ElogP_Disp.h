#pragma once
// Graph of consolidation curves: all curves of one kind (their extents, the frame drawn for the
// chosen first curve, then every curve on it), or the one curve being edited.
#include "main/dialogs/CRecordDlg.h"
#include "main/model/ConditionRecords.h"

class FigureArea;
class QPainter;

class CDlg_Soil_ElogP_Disp : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 163;
    static constexpr int kFigureId = 1085;

    explicit CDlg_Soil_ElogP_Disp(QWidget* parent = nullptr);

    int m_mode = 0;                       // 1 all curves, 0 one curve
    int m_kind = 1;                       // 1 e-logP, 2 logMv-logP, 3 logCv-logP
    int m_count = 0;                      // curves shown in all-curves mode
    CurveData m_table[kMaxCurves] = {};   // the curves (one-curve mode: the curve at m_position)
    int m_position = 0;

    // Draws the graph into area (the figure's paint).
    void Paint(QPainter& p, const QRect& area) const;

protected:
    bool OnInitDialog() override;
    void ReadControls() override {}
    CheckResult CheckInput() override { return std::nullopt; }

private:
    FigureArea* m_figure;
};
