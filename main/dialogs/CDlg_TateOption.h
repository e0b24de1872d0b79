#pragma once
// The calculation options of the longitudinal analysis: how each span is divided, the arbitrary
// section-force positions, the extraction of extremes, the span length of kv and the options of
// the section calculation.
#include "main/dialogs/CRecordDlg.h"
#include "main/model/CulvertRecords.h"

class CGridStd;
class QComboBox;
class QPushButton;

class CDlg_TateOption : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 164;
    enum : int {
        IDC_BLOCK_POINTS = 1002,
        IDC_GRID = 1026,
        IDC_DIVISION_MODE = 1029,
        IDC_MAXMIN_MODE = 1030,
        IDC_SHEAR_WIDTH = 1031,
        IDC_AXIAL_MODE = 1032,
        IDC_KV_SPAN = 1033,
        IDC_TENSION_MODE = 1034,
    };

    explicit CDlg_TateOption(QWidget* parent = nullptr);

    TateOptionData m_tateOption{};

    CGridStd* Grid() const { return m_grid; }
    QComboBox* List(int id) const;
    QPushButton* BlockPointsButton() const { return m_blockPoints; }
    // The positions of span row s (0-based) through the positions dialog.
    void EditPositions(int s);
    void AddBlockPoints();

signals:
    // The positions dialog of span s is about to run (tests answer it).
    void positionsDialog(class CDlg_TateOption_Sub* dlg);

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;

private:
    void AxialChanged();
    void DivisionModeChanged();

    int m_spans = 0;
    CGridStd* m_grid;
    QComboBox* m_lists[6];
    QPushButton* m_blockPoints;
};
