#pragma once
// The spans of the longitudinal model, set apart from the axis definition: a span count and the
// length of each span.
#include "main/dialogs/CRecordDlg.h"
#include "main/model/CulvertRecords.h"

class CEnterSpin;
class CGridStd;
class NumberedRows;

class CDlg_Keijyo_Point : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 147;
    enum : int { IDC_SPAN_COUNT = 1011, IDC_GRID = 1026 };

    explicit CDlg_Keijyo_Point(QWidget* parent = nullptr);

    TateModelData m_model{};

    CGridStd* Grid() const { return m_grid; }
    CEnterSpin* CountEdit() const { return m_count; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;

private:
    CEnterSpin* m_count;
    CGridStd* m_grid;
    NumberedRows* m_rows = nullptr;
};
