#pragma once
// The load combinations: three normal and three earthquake combinations, each with its setting
// (not calculated, ordinary, superposition), name, single load cases and increase factor.
#include "main/dialogs/CRecordDlg.h"
#include "main/model/CommandIds.h"
#include "main/model/CulvertRecords.h"

class CGridStd;

class CDlg_Conbine : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 152;
    static constexpr int IDC_GRID = 1026;
    static constexpr int kBackCmd = ID_KUKEI; // the stress-check sections
    static constexpr int kNoNext = -1; // 次へ is shown, disabled

    explicit CDlg_Conbine(QWidget* parent = nullptr);

    TateLoadData m_tateLoad{};

    CGridStd* Grid() const { return m_grid; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;

private:
    void ModeChosen(int index, int col, int row);

    CGridStd* m_grid;
    int m_modeList = 0;
    int m_useList = 0;
};
