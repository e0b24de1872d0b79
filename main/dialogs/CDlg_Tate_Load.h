#pragma once
// The single load cases of the longitudinal analysis: cases 1-3 in the normal and the earthquake
// state on six tabs, each showing the loads of one span at a time (axial force, vertical force,
// moment, trapezoidal load), with the copy between the states and the loads of the embankment.
#include <functional>

#include <QWidget>

#include "main/dialogs/CRecordDlg.h"
#include "main/model/CommandIds.h"
#include "main/dialogs/rules/TateLoadRules.h"
#include "main/model/CulvertRecords.h"
#include "main/model/ResultInput.h"

class CDlg_MoridoSelect;
class CEnterComboList;
class CEnterSpin;
class CGridStd;
class CPropertySheetTab;
class FigureArea;
class QLabel;
class QPushButton;
class TwoStateTabs;

// One load list: the span chooser, the load count of the shown span and its grid.
class CDlg_Tate_LoadSub1 : public QWidget {
    Q_OBJECT
public:
    enum : int { IDC_SPAN = 1029, IDC_COUNT = 1011, IDC_INSERT = 1044, IDC_DELETE = 1045, IDC_POS_TEXT = 1081 };

    CDlg_Tate_LoadSub1(int page, int gridId, QWidget* parent);

    int m_page;              // 1-3 normal cases 1-3, 4-6 earthquake cases 1-3
    TateLoadList m_list{};
    bool m_editable = true;

    // Sets the page up on its list (once, when the dialog opens).
    void Create(const TateLoadList& list, bool editable);
    // The shown span's rows into the list (an editable page only).
    void StoreGrid();
    // A new list: all rows emptied, then the selected span's rows filled.
    void SetList(const TateLoadList& list);
    void SelectSpan(int span);
    void OnInsert();
    void OnDelete();

    int CurrentSpan() const { return m_span; }
    CGridStd* Grid() const { return m_grid; }
    CEnterSpin* Count() const { return m_count; }
    CEnterComboList* SpanList() const { return m_spanList; }

private:
    int CountValue() const;
    void SetRows(int n);
    void FillRow(int i);
    void KindCells(int i, int kind);
    void SpanChanged(int index);
    void CountChanged();
    void KindChosen(int index, int col, int row);
    void SetQuietCount(int n);

    CEnterComboList* m_spanList;
    CEnterSpin* m_count;
    QPushButton* m_insert;
    QPushButton* m_delete;
    QLabel* m_posText;
    CGridStd* m_grid;
    int m_kindList = 0;
    int m_span = -1;                 // shown span
    int m_rows = 0;                  // active grid rows
    int m_rowKind[kMaxSpanLoads] = {}; // the kind each row's cells are laid out for
    double m_offsets[kMaxSpans] = {}; // start of each span as positions are shown
    bool m_quiet = false;
};

class CDlg_Tate_Load : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 141;
    static constexpr int kBackCmd = ID_YAITA; // the pile springs
    static constexpr int kNextCmd = ID_KUKEI; // the stress-check sections
    enum : int { IDC_TABS = 1033, IDC_FIGURE = 1032, IDC_UPDATE = 1074, IDC_COPY = 1075, IDC_EMBANKMENT = 1076 };

    explicit CDlg_Tate_Load(QWidget* parent = nullptr);

    TateLoadData m_tateLoad{};

    // Runs the soil weight selection; 1 for OK. Replaceable so the dialog can be driven without a loop.
    std::function<int(CDlg_MoridoSelect&)> runSelect;

    void OnUpdateFigure();
    void OnEmbankmentLoads();
    void accept() override;
    // The next load dialog opens on tab `tab` (the one a question before the calculation named).
    static void OpenAtTabNextTime(int tab) { s_openAtTab = tab; }

    CDlg_Tate_LoadSub1* Page(int tab) const { return m_pages[tab]; }
    CPropertySheetTab* Tabs() const { return m_tabs; }
    QPushButton* CopyButton() const { return m_copy; }
    QPushButton* EmbankmentButton() const { return m_embankment; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;

private:
    void TabChanged(int tab);

    CPropertySheetTab* m_tabs;
    CDlg_Tate_LoadSub1* m_pages[6];
    FigureArea* m_figure;
    QPushButton* m_copy;
    QPushButton* m_embankment;
    TwoStateTabs* m_states = nullptr;
    static inline int s_openAtTab = -1;
    bool m_caseOneAutomatic = false;
    // What made each tab's earth loads, as this dialog leaves them: the project's once OK takes
    // the loads, never on キャンセル.
    EarthLoadChoice m_choice[tateload::kTabCount]{};
};
