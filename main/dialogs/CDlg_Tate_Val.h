#pragma once
// The subgrade reaction coefficients of the longitudinal model: for the span chosen, up to five
// blocks with their positions and axial and vertical coefficients, in the normal and the
// earthquake state on two tabs. Shown only when the calculation provides them.
#include "main/dialogs/CRecordDlg.h"
#include "main/model/CommandIds.h"
#include "main/model/CulvertRecords.h"

class CDlg_Tate_ValSub1;
class CEnterSpin;
class CPropertySheetTab;
class FigureArea;
class QComboBox;
class QLabel;
class QPushButton;
class TwoStateTabs;

class CDlg_Tate_Val : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 137;
    enum : int {
        IDC_BLOCK_COUNT = 1011, IDC_RANGE = 1021, IDC_SPAN = 1029, IDC_TABS = 1075, IDC_FIGURE = 1032,
        IDC_COPY = 1074,
    };
    // The grids of the two state pages.
    static constexpr int kGridIds[2] = {1026, 1126};
    static constexpr int kCamberCmd = ID_TATE_HENI;
    static constexpr int kConnectCmd = ID_CONNECT;
    static constexpr int kYaitaCmd = ID_YAITA;

    explicit CDlg_Tate_Val(QWidget* parent = nullptr);

    TateValData m_tateVal{};

    QComboBox* SpanList() const;
    CEnterSpin* BlockCount() const { return m_count; }
    CPropertySheetTab* Tabs() const { return m_tabs; }
    CDlg_Tate_ValSub1* Page(int tab) const { return m_pages[tab]; }
    QPushButton* CopyButton() const { return m_copy; }
    QLabel* RangeLabel() const { return m_range; }
    int CurrentSpan() const { return m_current; }
    bool Editable() const { return m_editable; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;
    int NextCommand() const override;

private:
    TateValSpan& Blocks(int tab, int span) { return tab == 0 ? m_tateVal.normal[span] : m_tateVal.seismic[span]; }
    void StorePages();
    void LoadPages();
    void SpanSelected();
    void CountChanged();
    void SelectSpan(int span);

    QComboBox* m_span;
    CEnterSpin* m_count;
    QLabel* m_range;
    CPropertySheetTab* m_tabs;
    CDlg_Tate_ValSub1* m_pages[2];
    FigureArea* m_figure;
    QPushButton* m_copy;
    TwoStateTabs* m_states = nullptr;
    int m_spans = 0;
    int m_current = 0;
    bool m_editable = true;
    bool m_quiet = false; // the dialog sets its own controls
};
