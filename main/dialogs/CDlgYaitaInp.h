#pragma once
// The pile data from which the vertical pile springs are calculated: areas, modulus, length,
// number of sheets, perimeter, the ground's vertical reaction coefficient per state, the skin
// friction coefficient and whether the tip counts. Opened from the pile springs dialog on a copy.
#include "main/dialogs/CRecordDlg.h"
#include "main/model/CulvertRecords.h"

class CGridStd;

class CDlgYaitaInp : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 167;
    enum : int { IDC_GRID = 1026 };

    explicit CDlgYaitaInp(QWidget* parent = nullptr);

    int m_count = 0;      // piles in use
    YaitaInpData m_inp{}; // all 50 rows

    CGridStd* Grid() const { return m_grid; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;

private:
    CGridStd* m_grid;
    int m_tipList = 0;
};
