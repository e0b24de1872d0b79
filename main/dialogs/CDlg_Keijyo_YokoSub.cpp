/*
 * Shows one kind of section data as grid rows and reads it back into the page's own row arrays.
 * Create builds the columns, captions and lists for m_pageKind, then draws the first rows. After
 * that ShowRow carries one row from the arrays to the grid, and StoreGrid carries the shown rows
 * the other way. The type list holds positions, which m_codes translates to type codes. m_shown
 * remembers how many rows are drawn, apart from m_count, so that undrawn rows are not read as
 * data.
 */
#include "main/dialogs/CDlg_Keijyo_YokoSub.h"

#include <algorithm>

#include <QStyle>
#include <QVBoxLayout>

#include "main/dialogs/GridColumns.h"
#include "main/dialogs/rules/NumField.h"
#include "main/dialogs/rules/SectionRules.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/ui/ScreenFit.h"

namespace {

constexpr int kGridId = 1026;
// From column 2 on, these numbers hold for kinds 0 and 2 only. On kind 1, column 2 is the type and
// columns 3 to 6 are numbers, so each method splits that kind off before it uses them.
constexpr int kNumberCol = 0, kSectionNameCol = 1, kSettingCol = 2, kDirectCol = 4, kFootingCol = 5, kHaunchFlagCol = 16;

} // namespace

CDlg_Keijyo_YokoSub::CDlg_Keijyo_YokoSub(QWidget* parent) : QWidget(parent)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
}

// The row arrays and m_count have to be filled beforehand as well, because the SetRowCount call at
// the end draws from them. unitSI changes nothing but the caption of the weight column.
void CDlg_Keijyo_YokoSub::Create(int culvertType, bool unitSI)
{
    m_culvertType = culvertType;
    m_codes = section::TypeCodes(culvertType, m_pageKind);
    // The number column is not counted here, so the grid gets 7, 17 or 16 columns for kinds 1, 2
    // and 0. Kind 2 has one more than kind 0 for the haunch list in column 16.
    const int dataCols = m_pageKind == 1 ? 6 : m_pageKind == 2 ? 16 : 15;
    m_grid = new CGridStd;
    m_grid->Create(QRect(0, 0, 600, 200), this, kGridId, dataCols + 1, kHeaderRows + kMaxSections, 1, kHeaderRows);
    layout()->addWidget(m_grid);
    CGridStd& g = *m_grid;
    const int unit = gridcols::CharUnit(g.font()), rowHeight = gridcols::RowHeight(g.font());
    g.EnableColRange(true);
    const QString typeList = QString::fromStdString(section::TypeListText(culvertType, m_pageKind));
    m_listType = g.AddList(typeList, int(m_codes.size()) * rowHeight);
    m_listSetting = g.AddList(QStringLiteral("自動計算\n直接入力"), 2 * rowHeight);
    m_listHaunch = g.AddList(QStringLiteral("する\nしない"), 2 * rowHeight);
    const auto header = [&g](int c, const char* text) {
        g.SetCellText(c, 0, QString::fromUtf8(text));
        g.JoinCells(c, 0, c, kHeaderRows - 1);
    };
    if (m_pageKind == 1) {
        const int widths[] = {4, 22, 12, 10, 10, 10, 16};
        for (int c = 0; c < 7; ++c)
            g.ChangeColWidth(c, widths[c] * unit);
        header(0, "定義\nNo\n");
        header(1, "名称\n\n");
        header(2, "タイプ\n\n");
        // One caption spans columns 3 to 5 in the first header row, while column 6 gets its own.
        // The second captions are joined over the two header rows below.
        g.SetCellText(3, 0, QStringLiteral("地盤変形係数 Ｅ_o_m算出用"));
        g.JoinCells(3, 0, 5, 0);
        const char* sub[] = {"基礎幅\n(m)", "スパン長\n(m)", "底版厚\n(m)", "基礎幅\n(m)"};
        for (int c = 3; c <= 6; ++c) {
            g.SetCellText(c, 1, QString::fromUtf8(sub[c - 3]));
            g.JoinCells(c, 1, c, 2);
        }
        g.SetCellText(6, 0, QStringLiteral("ｋ算出用・平面図"));
        for (int c = 3; c <= 6; ++c) {
            const section::ColRange range = section::ColumnRange(m_pageKind, c, culvertType);
            g.SetColRange(c, range.min, range.max);
        }
    } else {
        g.ChangeColWidth(0, 4 * unit);
        g.ChangeColWidth(1, 22 * unit);
        g.ChangeColWidth(2, 9 * unit);
        g.ChangeColWidth(3, (m_pageKind == 2 ? 18 : 12) * unit);
        g.ChangeColWidth(4, 10 * unit);
        for (int c = 5; c <= dataCols; ++c)
            g.ChangeColWidth(c, 8 * unit);
        header(0, "定義\nNo\n");
        header(1, "名称\n\n");
        header(2, "設定方法\n\n");
        header(3, "タイプ\n\n");
        header(4, m_pageKind == 0 ? "断面二次\nモーメント\n(m^4)"
                  : unitSI        ? "自重+水重\n\n(kN/m)"
                                  : "自重+水重\n\n(tf/m)");
        const char* captions[] = {"基礎幅\n\n(m)",        "頂版厚\n\n(m)",        "底版厚\n\n(m)", "張出部\n底版厚\n(m)",
                                  "側壁厚\n\n(m)",        "内空幅\n１連目\n(m)", "内空幅\n２連目\n(m)", "中壁厚\n\n(m)",
                                  "竪壁高\n\n(m)",        "内水位\n\n(m)",        "ハンチ\n\n(m)"};
        for (int c = 5; c <= 15; ++c)
            header(c, captions[c - 5]);
        if (m_pageKind == 2)
            header(16, "内空\nハンチ\n考慮");
        // Column 16 gets no range because it holds a list, not a number.
        for (int c = 4; c <= 15; ++c) {
            const section::ColRange range = section::ColumnRange(m_pageKind, c, culvertType);
            g.SetColRange(c, range.min, range.max);
        }
    }
    for (int r = 0; r < kMaxSections; ++r)
        gridcols::BlankRow(g, kHeaderRows + r, 0, dataCols + 1);
    // Every column in view (the self-weight page's haunch columns too), as far as the screen allows.
    const QSize fit = g.GetFitSize(10000, 10000);
    // The room a window has on the screen, less the dialog's own margins.
    const QRect room = ui::WindowRoom(ui::ScreenFor(this));
    const int margins = 2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    g.setMinimumSize(room.isEmpty() ? fit.width() : std::min(fit.width(), room.width() - margins), fit.height());
    connect(m_grid, &CGridStd::listSel, this, &CDlg_Keijyo_YokoSub::OnListChoice);
    connect(m_grid, &CGridStd::enterCell, this, &CDlg_Keijyo_YokoSub::OnEnterCell);
    // All section rows are blank at this point. SetRowCount only works on the difference to
    // m_shown, so starting from 0 makes it draw every row up to m_count.
    m_shown = 0;
    SetRowCount(m_count);
}

// The cell is turned back into an edit cell first, as an earlier type or setting of the row may
// have left it read-only. The row is a grid row, header rows included.
void CDlg_Keijyo_YokoSub::SetNumber(int col, int row, double value, const char* format)
{
    m_grid->SetCellType(col, row, kEdit, 0);
    m_grid->SetCellDoubleFmt(col, row, value, QString::fromLatin1(format), 2);
}

void CDlg_Keijyo_YokoSub::SetReadOnly(int col, int row)
{
    const QString empty;
    m_grid->SetCellReadOnly(col, row, &empty);
}

// Takes a section index without the header rows and reads the grid, so it can be ahead of m_pages
// until StoreGrid has run.
int CDlg_Keijyo_YokoSub::RowType(int row) const
{
    return section::CodeAt(m_codes, m_grid->GetListIndex(TypeColumn(), kHeaderRows + row));
}

// Draws from the arrays alone, so anything typed in the row since the last StoreGrid is replaced.
void CDlg_Keijyo_YokoSub::ShowRow(int row)
{
    if (!m_grid || row < 0 || row >= kMaxSections)
        return;
    CGridStd& g = *m_grid;
    const int r = kHeaderRows + row;
    const SectionPage& p = m_pages[row];
    g.SetCellType(kSectionNameCol, r, kEdit, 0);
    g.SetCellTextFmt(kSectionNameCol, r, gridcols::BufferToCell(p.name), QStringLiteral("20s"), 0);
    g.SetListCell(TypeColumn(), r, section::IndexOf(m_codes, p.typeCode), m_listType, kList, 0);
    if (m_pageKind == 1) {
        SetNumber(3, r, p.footingWidth, "+6.3f");
        SetNumber(4, r, p.spanLength, "+6.3f");
        SetNumber(5, r, p.bottomThickness, "+6.3f");
        SetNumber(6, r, p.topThickness, "+6.3f");
        return;
    }
    const int last = m_pageKind == 2 ? kHaunchFlagCol : 15;
    // List entry 0 is the automatic calculation, stored as 1. Any other stored value shows as
    // direct input, which is also what a zeroed row gives.
    g.SetListCell(kSettingCol, r, m_setAuto[row] == 1 ? 0 : 1, m_listSetting, kList, 0);
    SetNumber(kFootingCol, r, p.footingWidth, "+6.3f");
    // A direct row takes its value in column 4 and locks the dimensions. They stay in m_pages, so
    // switching back to automatic shows them again.
    if (m_setAuto[row] != 1) {
        SetNumber(kDirectCol, r, m_directValue[row], m_pageKind == 0 ? "+7.4f" : "+8.3f");
        for (int c = 6; c <= last; ++c)
            SetReadOnly(c, r);
        return;
    }
    SetReadOnly(kDirectCol, r);
    // A row without a type opens the cells of the culvert type's first type. The stored code
    // itself stays 0 here.
    const int type = p.typeCode == 0 ? section::FirstType(m_culvertType) : p.typeCode;
    const std::vector<int> editable = section::EditableColumns(type);
    for (int c = 6; c <= 15; ++c) {
        if (std::find(editable.begin(), editable.end(), c) != editable.end())
            SetNumber(c, r, p.*section::DimField(c), "+6.3f");
        else
            SetReadOnly(c, r);
    }
    if (m_pageKind == 2) {
        if (type == 1 || type == 2)
            g.SetListCell(kHaunchFlagCol, r, p.autoCalc == 1 ? 0 : 1, m_listHaunch, kList, 0);
        else
            SetReadOnly(kHaunchFlagCol, r);
    }
}

void CDlg_Keijyo_YokoSub::StoreGrid()
{
    if (!m_grid)
        return;
    const CGridStd& g = *m_grid;
    const auto number = [&g](int c, int r) { return gridcols::ShownNumber(g, c, r); };
    // Rows that are counted but not drawn yet hold blanks, and reading them would wipe their data.
    // With m_count 5 and m_shown 3, only rows 0 to 2 are read.
    const int n = std::min({m_count, m_shown, kMaxSections});
    for (int row = 0; row < n; ++row) {
        const int r = kHeaderRows + row;
        SectionPage& p = m_pages[row];
        gridcols::CellToBuffer(g.CellText(kSectionNameCol, r), p.name);
        p.typeCode = RowType(row);
        if (m_pageKind == 1) {
            p.footingWidth = number(3, r);
            p.spanLength = number(4, r);
            p.bottomThickness = number(5, r);
            p.topThickness = number(6, r);
            continue;
        }
        m_setAuto[row] = g.GetListIndex(kSettingCol, r) == 0 ? 1 : 0;
        p.footingWidth = number(kFootingCol, r);
        if (m_setAuto[row] != 1) {
            m_directValue[row] = number(kDirectCol, r);
            continue;
        }
        // Columns 8 and 9 are read for every automatic row, the others by type. A column that is
        // not listed keeps its stored value: type 1 adds 6 and 7 and leaves the fields of columns
        // 10 to 15 alone.
        p.footingThickness = number(8, r);
        p.wallThickness = number(9, r);
        std::vector<int> read;
        switch (p.typeCode) {
        case 1: read = {6, 7}; break;
        case 2: read = {6, 7, 12}; break;
        case 4:
        case 7:
        case 8: read = {6, 7, 15}; break;
        case 5: read = {7, 10, 13, 14}; break;
        case 6: read = {7, 10, 13, 14, 11, 12}; break;
        default: break;
        }
        for (int c : read)
            p.*section::DimField(c) = number(c, r);
        // (a section without the choice keeps what it holds)
        if (m_pageKind == 2 && g.GetCellKind(kHaunchFlagCol, r) == kList)
            p.autoCalc = g.GetListIndex(kHaunchFlagCol, r) == 0 ? 1 : 0;
    }
}

// Redraws the rows already on screen and then adjusts their number. SetRowCount alone would do
// nothing when the count is unchanged, and altered contents would not appear. Typed values have to
// be stored before this call.
void CDlg_Keijyo_YokoSub::Refresh()
{
    for (int row = 0; row < std::min(m_shown, kMaxSections); ++row)
        ShowRow(row);
    SetRowCount(m_count);
}

// Draws or blanks just the rows between the old and the new count: from 3 to 5 it draws rows 3 and
// 4, numbered 4 and 5. Blanked rows keep their array data, so raising the count again brings them
// back. m_count is not changed, and a count out of range is ignored.
void CDlg_Keijyo_YokoSub::SetRowCount(int n)
{
    if (!m_grid || n < 0 || n > kMaxSections || n == m_shown)
        return;
    const int cols = m_grid->GetColCount();
    for (int row = m_shown; row < n; ++row) {
        const int r = kHeaderRows + row;
        m_grid->SetCellTextFmt(kNumberCol, r, QString::number(row + 1), QStringLiteral("d"), 1);
        m_grid->SetCellKind(kNumberCol, r, kReadOnly);
        ShowRow(row);
    }
    for (int row = n; row < m_shown; ++row)
        gridcols::BlankRow(*m_grid, kHeaderRows + row, 0, cols);
    m_shown = n;
}

void CDlg_Keijyo_YokoSub::OnListChoice(int, int col, int row)
{
    const int i = row - kHeaderRows;
    // Kind 1 has the same open cells for every type, so a choice there needs no redraw.
    if (m_pageKind == 1 || i < 0 || i >= std::min(m_count, kMaxSections))
        return;
    if (col == TypeColumn()) {
        // Storing comes first because ShowRow draws from the arrays: without it the new choice and
        // other typed numbers would be lost. The type code passed to the figure is also current
        // only after this.
        StoreGrid();
        if (showFigure)
            showFigure(m_pages[i].typeCode);
        ShowRow(i);
    } else if (col == kSettingCol) {
        StoreGrid();
        ShowRow(i);
    }
}

void CDlg_Keijyo_YokoSub::OnEnterCell(int, int, int row)
{
    const int i = row - kHeaderRows;
    // The type is taken from the grid, so the figure matches what the cell shows. An unset
    // showFigure is skipped, as calling an empty std::function throws.
    if (i >= 0 && i < std::min(m_count, m_shown) && showFigure)
        showFigure(RowType(i));
}
