#pragma once
// One state (normal or earthquake) of the subgrade reaction coefficients: the blocks of the span
// the dialog shows, in a five-row grid.
#include <QWidget>

#include "main/model/CulvertRecords.h"

class CGridStd;

class CDlg_Tate_ValSub1 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 138;
    static constexpr int kFirstRow = 2;

    CDlg_Tate_ValSub1(int page, int gridId, QWidget* parent);

    // Header, widths and column ranges.
    void SetUpGrid(bool unitSI);
    // Shows `rows` blocks of `blocks` (the rows below are blank); read-only shows them only.
    void Show(const TateValSpan& blocks, int rows, bool editable);
    // The shown blocks into `blocks`.
    void Take(TateValSpan& blocks) const;

    CGridStd* Grid() const { return m_grid; }
    int Page() const { return m_page; } // 1 normal, 2 earthquake

private:
    int m_page;
    int m_rows = 0;
    bool m_editable = true;
    CGridStd* m_grid;
};
