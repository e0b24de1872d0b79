#pragma once
// The progress of consolidation at one check position: per consolidating layer and for all
// layers together, the days to 10 % … 90 % and the settlement at 10 % … 100 %. Read-only.
#include <memory>

#include "main/dialogs/CRecordDlg.h"
#include "main/model/ResultRecords.h"

class CGridStd;
class QComboBox;

class CDlg_KentouTime : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 170;

    explicit CDlg_KentouTime(QWidget* parent = nullptr);

    // Set before exec(): the result (the dialog keeps its own copy) and the position shown first.
    void SetResult(const ChinkaTimeResult& r);
    int m_position = 0;

    CGridStd* Grid() const { return m_grid; }
    QComboBox* PositionList() const { return m_list; }
    void ShowPosition(int i);

protected:
    bool OnInitDialog() override;
    void ReadControls() override {}
    CheckResult CheckInput() override { return std::nullopt; }

private:
    std::unique_ptr<ChinkaTimeResult> m_result;
    CGridStd* m_grid;
    QComboBox* m_list;
};
