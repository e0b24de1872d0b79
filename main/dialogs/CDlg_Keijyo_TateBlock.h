#pragma once
// The blocks of one span of the culvert axis: for each block the section definition it uses and
// its length. Run by the axis dialog on the span's values, which it takes back after OK.
#include "main/dialogs/CRecordDlg.h"
#include "main/model/CulvertRecords.h"

class CGridStd;

class CDlg_Keijyo_TateBlock : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 158;
    enum : int { IDC_GRID = 1026 };

    explicit CDlg_Keijyo_TateBlock(QWidget* parent = nullptr);

    int m_span = 0; // 0-based: the span whose blocks these are
    int m_blockCount = 0;
    int m_sections[kMaxBlocks] = {};
    double m_lengths[kMaxBlocks] = {};

    CGridStd* Grid() const { return m_grid; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;

private:
    CGridStd* m_grid;
};
