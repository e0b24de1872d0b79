#pragma once
// The auxiliary input of the joints between the spans: one grid row per joint with the columns of
// the joint type, from which the joint springs are later computed.
#include "main/dialogs/CRecordDlg.h"
#include "main/model/CommandIds.h"
#include "main/model/CulvertRecords.h"

class CGridStd;

class CDlg_Tugite_S : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 153;
    enum : int { IDC_GRID = 1026 };
    static constexpr int kFirstRow = 2;
    static constexpr int kBackCmd = ID_KEIJYO_TATE; // the axis definition

    explicit CDlg_Tugite_S(QWidget* parent = nullptr);

    TugiteData m_tugite{};

    CGridStd* Grid() const { return m_grid; }
    int JointCount() const { return m_joints; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;

private:
    CGridStd* m_grid;
    int m_joints = 0;
};
