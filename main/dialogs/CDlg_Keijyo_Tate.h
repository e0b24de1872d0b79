#pragma once
// The culvert axis: the spans with their blocks and names, the common inner dimensions of the
// culvert type on a page of their own, the internal water levels, and the plan of the blocks seen
// from below (a double click on a block draws its section). Edits a working copy of the axis.
#include <QVector>

#include "main/dialogs/CRecordDlg.h"
#include "main/model/CommandIds.h"
#include "main/model/CulvertRecords.h"

class CEnterSpin;
class CGridStd;
class FigureArea;
class QPushButton;

class CDlg_Keijyo_Tate : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 144;
    static constexpr int kBackCmd = ID_KEIJYO_YOKO; // the cross-sections
    static constexpr int kNextCmd = ID_TUGITE; // the joints
    enum : int { IDC_SPAN_COUNT = 1011, IDC_GRID = 1026, IDC_INSERT = 1044, IDC_DELETE = 1045, IDC_PAGE = 1075,
                 IDC_WATER_NORMAL = 1097, IDC_WATER_SEISMIC = 1098, IDC_UNIT1 = 1099, IDC_UNIT2 = 1100,
                 IDC_PLAN = 1032, IDC_SECTION = 1074 };

    explicit CDlg_Keijyo_Tate(QWidget* parent = nullptr);

    KeijyoTateData m_axis{};

    CGridStd* Grid() const { return m_grid; }
    CEnterSpin* CountEdit() const { return m_count; }
    QWidget* SectionPage() const { return m_page; }
    const QVector<QRect>& BlockRects() const { return m_blockRects; }

    // Runs the block dialog of a span (0-based) as a click on its block-split cell does.
    void OnGridClick(int span);
    void OnRowInsert();
    void OnRowDelete();
    // A double click at a point of the plan figure.
    void OnPlanDoubleClick(const QPoint& at);
    void OnSection();

    // What opens the block and the section dialogs; replaced by tests.
    std::function<int(class CDlg_Keijyo_TateBlock&)> runBlockDialog;
    std::function<void(class CDlg_Keijyo_Tate_Danmen&)> runSectionDialog;

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;
    void OpenSubDialog(const CheckFailure& f) override;

private:
    void SetRowCount(int n);
    void ShowSpan(int row);
    void CountChanged();
    void Redraw();
    void OpenSection(int span, int block);

    CEnterSpin* m_count;
    CGridStd* m_grid;
    QWidget* m_page;
    FigureArea* m_plan;
    int m_shown = 0;
    QVector<QRect> m_blockRects;
};
