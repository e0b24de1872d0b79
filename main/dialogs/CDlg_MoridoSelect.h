#pragma once
// Which embankment and backfill layers count as soil weight on the culvert (their surcharges
// follow the choice), and how the vertical earth-pressure coefficient α is set. Works on a copy of
// the embankment whose layer flags the caller set; the project's embankment is not changed.
#include "main/dialogs/CRecordDlg.h"
#include "main/model/ConditionRecords.h"

class CEnterComboList;
class CGridStd;
class FigureArea;

class CDlg_MoridoSelect : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 171;
    enum : int { IDC_TEXT = 1056, IDC_ALPHA = 1029, IDC_GRID = 1026, IDC_FIGURE = 1027 };

    explicit CDlg_MoridoSelect(QWidget* parent = nullptr);

    MoridoData m_morido{}; // chinkaFlag 1: the layer's soil weight is used
    int m_alphaMode = 0;   // 0 always 1.0, 1 from h/B

    CGridStd* Grid() const { return m_grid; }
    CEnterComboList* AlphaList() const { return m_alpha; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override { return std::nullopt; }

private:
    void StoreFlags();

    CGridStd* m_grid;
    CEnterComboList* m_alpha;
    FigureArea* m_figure;
    int m_useList = 0;
    bool m_filled = false; // the grid shows the layers
};
