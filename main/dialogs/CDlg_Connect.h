#pragma once
// The spring constants of every joint (axial, shear, bending) and its initial bend angle: entered
// here, or shown as computed from the joint input when the joint type has one.
#include "main/dialogs/CRecordDlg.h"
#include "main/model/CommandIds.h"
#include "main/model/CulvertRecords.h"

class CGridStd;

class CDlg_Connect : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 150;
    enum : int { IDC_GRID = 1026 };
    static constexpr int kFirstRow = 2;
    static constexpr int kSubgradeCmd = ID_TATE_VAL; // the subgrade reaction coefficients
    static constexpr int kCamberCmd = ID_TATE_HENI; // the camber
    static constexpr int kNextCmd = ID_YAITA; // the pile springs

    explicit CDlg_Connect(QWidget* parent = nullptr);

    TugiteData m_tugite{};

    CGridStd* Grid() const { return m_grid; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;
    int BackCommand() const override;

private:
    bool Entered(int springRow) const;

    CGridStd* m_grid;
    int m_joints = 0;
};
