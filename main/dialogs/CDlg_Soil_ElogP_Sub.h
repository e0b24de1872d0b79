#pragma once
// The up to ten points of one consolidation curve (pressure and value), with their checks and a
// graph of the points as entered.
#include <functional>

#include "main/dialogs/CRecordDlg.h"
#include "main/model/ConditionRecords.h"

class CGridStd;
class QDialog;

class CDlg_Soil_ElogP_Sub : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 160;
    static constexpr int kGridId = 1026;
    static constexpr int kShowId = 1074;

    explicit CDlg_Soil_ElogP_Sub(QWidget* parent = nullptr);

    int m_kind = 1;
    int m_row = 0;       // the curve's row in the list
    int m_curveId = 0;
    int m_interp = 1;
    double m_p[kMaxCurvePoints] = {};
    double m_v[kMaxCurvePoints] = {};

    CGridStd* Grid() const { return m_grid; }
    // The graph of the points as entered, after their checks; false when a check failed.
    bool OnShow();
    // A stand-in for the graph dialog in tests: gets the dialog and returns its exec() result.
    std::function<int(QDialog&)> runSubDialog;

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;
    bool RangeCounts(const CGridStd& g, int col, int row) const override;

private:
    CGridStd* m_grid;
};
