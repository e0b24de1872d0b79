#pragma once
// The cross-section definitions of the culvert body: up to ten named sections, each described for
// the stiffness, for the ground coefficients and for the self weight, on three tabs of one grid
// each; a figure of the current row's section type with its dimension labels. Edits a working copy
// of the sections and their count.
#include "main/dialogs/CRecordDlg.h"
#include "main/model/CommandIds.h"
#include "main/model/CulvertRecords.h"

class CDlg_Keijyo_YokoSub;
class CEnterSpin;
class CPicture;
class QLabel;
class QPushButton;
class QTabWidget;

class CDlg_Keijyo_Yoko : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 145;
    static constexpr int kBackCmd = ID_SOIL; // the soil layers
    static constexpr int kNextCmd = ID_KEIJYO_TATE; // the axis definition
    enum : int { IDC_COUNT = 1011, IDC_COPY = 1074, IDC_INSERT = 1044, IDC_DELETE = 1045, IDC_TABS = 1075,
                 IDC_PICTURE = 1032, IDC_HELP_TEXT = 1081 };
    // The labels over the figure, in the order of their ids 1076-1080, 1082-1086.
    static constexpr int kLabelIds[10] = {1076, 1077, 1078, 1079, 1080, 1082, 1083, 1084, 1085, 1086};
    static constexpr int kFocusCell = 1; // after a failed check: the failing cell is made current

    explicit CDlg_Keijyo_Yoko(QWidget* parent = nullptr);

    KeijyoYokoData m_data{};
    int m_count = 0;

    void ShowTab(int tab) override;
    void ShowSectionFigure(int type);

    CDlg_Keijyo_YokoSub* Page(int tab) const { return m_pages[tab]; }
    CEnterSpin* CountEdit() const { return m_countEdit; }
    QTabWidget* Tabs() const { return m_tabs; }
    int FigureType() const { return m_figureType; }
    QLabel* Label(int i) const { return m_labels[i]; }
    QPushButton* CopyButton() const { return m_copy; }

    void OnRowInsert();
    void OnRowDelete();
    void OnCopy();

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;
    void OpenSubDialog(const CheckFailure& f) override;

private:
    void CountChanged();
    void TabChanged(int tab);
    void RedrawPages();
    void ClearRow(int tab, int row);
    void MoveRow(int tab, int from, int to);

    CEnterSpin* m_countEdit;
    QPushButton* m_copy;
    QTabWidget* m_tabs;
    CPicture* m_picture;
    QLabel* m_labels[10];
    QLabel* m_help;
    CDlg_Keijyo_YokoSub* m_pages[3];
    int m_curTab = 0;
    int m_figureType = -1;
    int m_pendingOp = 0; // 1 insert, 2 delete
    int m_pendingFirst = 0, m_pendingLast = 0;
    bool m_started = false;
};
