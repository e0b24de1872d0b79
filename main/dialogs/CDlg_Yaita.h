#pragma once
// The springs of the piles under the culvert: per pile its span, position and vertical, horizontal
// and bending springs, for the normal and the earthquake state on two tabs. The vertical springs
// can be calculated from the pile data of the auxiliary input. The auxiliary rows and formula
// terms are edited here on copies and reach the project with OK only.
#include <functional>

#include "main/dialogs/CRecordDlg.h"
#include "main/model/CommandIds.h"
#include "main/model/CulvertRecords.h"

class CDlgYaitaInp;
class CEnterSpin;
class CGridStd;
class CPropertySheetTab;
class FigureArea;
class QPushButton;
class TwoStateTabs;

class CDlg_Yaita : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 151;
    static constexpr int kNextCmd = ID_TATE_LOAD; // the loads
    enum : int {
        IDC_COUNT = 1011, IDC_CALC_KV = 1093, IDC_INSERT = 1044, IDC_DELETE = 1045, IDC_TABS = 1075,
        IDC_FIGURE = 1032, IDC_COPY = 1074,
    };
    // The grids of the two state pages (the earthquake page's under an id of its own).
    static constexpr int kGridIds[2] = {1026, 1126};

    explicit CDlg_Yaita(QWidget* parent = nullptr);

    YaitaData m_yaita{};
    YaitaInpData m_inp{};             // the auxiliary rows (g_YaitaInp)
    YaitaOutData m_out[kMaxPiles]{};  // their formula terms (g_YaitaOut)

    // Runs the auxiliary input; 1 for OK. Replaceable so the dialog can be driven without a loop.
    std::function<int(CDlgYaitaInp&)> runInput;

    void OnCalcKv();
    void OnInsert();
    void OnDelete();
    // Inserts a pile before the current row's (or after the last) or deletes the current row's (or
    // the last) pile, its auxiliary rows and formula terms with it, in both states.
    void EditPiles(bool insert);

    CGridStd* Grid(int tab) const { return m_grids[tab]; }
    CPropertySheetTab* Tabs() const { return m_tabs; }
    CEnterSpin* Count() const { return m_count; }
    QPushButton* CopyButton() const { return m_copy; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;
    int BackCommand() const override;

private:
    YaitaSide& Side(int tab) { return tab == 0 ? m_yaita.normal : m_yaita.seismic; }
    int CountValue() const;
    void FillPage(int tab);
    void StorePage(int tab);
    void StoreBoth();
    void FillBoth();
    void CountChanged();
    void SetCountQuietly(int n);

    CEnterSpin* m_count;
    CPropertySheetTab* m_tabs;
    CGridStd* m_grids[2];
    FigureArea* m_figure;
    QPushButton* m_copy;
    TwoStateTabs* m_states = nullptr;
    int m_spanList = 0;
    int m_shown = 0;      // rows filled from the record
    bool m_quiet = false; // the count is being set by the dialog
};
