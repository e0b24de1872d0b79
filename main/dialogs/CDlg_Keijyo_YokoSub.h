#pragma once
// One tab of the cross-section dialog: a grid with one row per section definition and the columns
// of its tab (0 stiffness, 1 coefficients, 2 self weight). It keeps its own rows; the dialog fills
// them before the page is set up and maps them to the four pages of every section when it saves.
#include <functional>
#include <vector>

#include <QWidget>

#include "main/model/CulvertRecords.h"

class CGridStd;

class CDlg_Keijyo_YokoSub : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 154;
    static constexpr int kHeaderRows = 3;

    explicit CDlg_Keijyo_YokoSub(QWidget* parent = nullptr);

    int m_pageKind = 0;
    int m_count = 1;
    SectionPage m_pages[kMaxSections] = {};
    unsigned char m_setAuto[kMaxSections] = {};
    double m_directValue[kMaxSections] = {};

    // Creates the grid (the kind, culvert type and unit system must be set).
    void Create(int culvertType, bool unitSI);
    void StoreGrid();
    void Refresh();
    void SetRowCount(int n);
    void ShowRow(int row);

    CGridStd* Grid() const { return m_grid; }
    int TypeColumn() const { return m_pageKind == 1 ? 2 : 3; }
    // The type code a row's type cell shows.
    int RowType(int row) const;

    // The dialog shows the figure of a type.
    std::function<void(int type)> showFigure;

private:
    void OnListChoice(int index, int col, int row);
    void OnEnterCell(int id, int col, int row);
    void SetNumber(int col, int row, double value, const char* format);
    void SetReadOnly(int col, int row);

    CGridStd* m_grid = nullptr;
    int m_culvertType = 1;
    int m_shown = 0;
    int m_listSetting = 0, m_listHaunch = 0, m_listType = 0;
    std::vector<int> m_codes;
};
