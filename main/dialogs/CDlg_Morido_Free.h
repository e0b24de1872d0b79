#pragma once
// One embankment layer as a free polygon of up to 21 points closed by a point equal to the first,
// with a surcharge on each segment. Works on a copy of the layer.
#include "main/dialogs/CRecordDlg.h"
#include "main/dialogs/rules/MoridoRules.h"

class CGridStd;

class CDlg_Morido_Free : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 162;

    explicit CDlg_Morido_Free(QWidget* parent = nullptr);

    MoridoLayer m_layer{};
    QPoint m_position{-1, -1};

    CGridStd* Grid() const { return m_grid; }
    // The point of the current cell (0-20).
    int CurrentPoint() const;
    void OnInsertRow();
    void OnDeleteRow();

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;

private:
    void FillGrid();

    CGridStd* m_grid;
};
