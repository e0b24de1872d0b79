#pragma once
// Cell model and geometry of the grid control, without any window: cells with text, format, kind,
// list, alignment, sizes and lines; fixed header columns and rows; merged cells; the choice lists;
// current cell and selection; the pixel coordinate model, hit testing and the scroll-bar decision.
// The widget (CGridStd) derives from it and reacts through the protected hooks; tests use it bare.
#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Direction of a navigation step (the arrow keys).
enum class GridDir { Left, Up, Right, Down };

// Cell kinds.
enum GridKind { kEdit = 0, kEditList = 1, kList = 2, kToggle = 3, kReadOnly = 4, kClick = 5 };

// A kind with a drop-down list and its button.
inline bool IsListKind(int kind)
{
    return kind == kEditList || kind == kList;
}

// Value types of a cell by the last character of its format.
enum GridValueType { kTypeNone = 0, kTypeString = 1, kTypeInt = 2, kTypeReal = 3 };

struct GridCell {
    QString text;
    QString format;       // printf conversion without '%': "6.3f", "+6.3f", "d", "20s"
    int kind = kEdit;
    int list = 0;         // 1-based choice list, 0 none
    int align = 0;        // 0 left, 1 centre, 2 right, 3/4 centre/right left of the list button
    int flags = 0;        // kPlainText: header text drawn without sub/superscript markup
    int width = 0;        // own width; a merged block's owner holds the block; 0 when covered
    int height = 0;
    int rightLine = 1;
    int bottomLine = 1;
    QColor textColor;
    QColor backColor;
    // The number the cell was given and the text it showed for it: while the text stays, the cell
    // gives that number back, not the rounded one its text reads.
    std::optional<double> value;
    QString valueText;
};

class CGrid {
public:
    static constexpr int kPlainText = 2;
    static constexpr int kColorSlots = 9;

    // Selection modes.
    enum { kSelCells = 1, kSelCols = 2, kSelRows = 3, kSelAll = 4 };

    CGrid();
    virtual ~CGrid() = default;
    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;

    // Allocates the cells; fontHeight gives the default row height (font height + 4) unless one was
    // set before. Used by the widget's creation; tests call it directly.
    void InitCells(int cols, int rows, int fixedCols, int fixedRows, int fontHeight);
    bool HasCells() const { return !cells.empty(); }

    // ---- counts and sizes ----
    int GetColCount() const { return ax[0].count; }
    int GetRowCount() const { return ax[1].count; }
    int GetFixedCols() const { return ax[0].fixed; }
    int GetFixedRows() const { return ax[1].fixed; }
    int SetColCount(int n) { return SetCount(0, n); }
    virtual int SetRowCount(int n) { return SetCount(1, n); }
    int GetColWidth(int c) const;
    int GetRowHeight(int r) const;
    int SetColLine(int n, int px) { return SetLine(0, n, px); }
    int SetRowLine(int n, int px) { return SetLine(1, n, px); }
    int GetColLine(int n) const;
    int GetRowLine(int n) const;
    // Never refused for being too wide; a merged block's owner follows the change.
    virtual int ChangeColWidth(int c, int px) { return ChangeSize(0, c, px); }
    virtual int ChangeRowHeight(int r, int px) { return ChangeSize(1, r, px); }
    void SetDefaultColWidth(int px) { ax[0].defaultSize = px; }
    void SetDefaultRowHeight(int px) { ax[1].defaultSize = px; }

    // ---- merged cells ----
    virtual int JoinCells(int c1, int r1, int c2, int r2, bool repaint = true);
    virtual int SplitCell(int c, int r, bool repaint = true);
    int MergeCells(int c1, int r1, int c2, int r2) { return JoinCells(c1, r1, c2, r2, true); }
    int UnmergeCell(int c, int r) { return SplitCell(c, r, true); }
    // The top-left cell of the merged block that covers (c, r).
    void OwnerOf(int& c, int& r) const;

    // ---- moving, inserting, deleting, copying ----
    int MoveCols(int dst, int src, int count) { return MoveBlock(0, dst, src, count, true); }
    int MoveRows(int dst, int src, int count) { return MoveBlock(1, dst, src, count, true); }
    int InsertCols(int at, int n) { return Insert(0, at, n); }
    int InsertRows(int at, int n) { return Insert(1, at, n); }
    int DeleteCols(int at, int n) { return Delete(0, at, n); }
    int DeleteRows(int at, int n) { return Delete(1, at, n); }
    virtual int MoveRowBlock(int dst, int src, int count);
    virtual int OpenRows(int row, int count);
    virtual int RemoveRows(int row, int count);
    virtual int CopyRowDown(int row, int count);

    // ---- cell contents and attributes ----
    bool IsValidCell(int c, int r) const;
    bool IsEditCell(int c, int r) const;
    int SetCellText(int c, int r, const QString& text);
    int GetCellText(int c, int r, QString& text) const;
    QString CellText(int c, int r) const;
    int SetCellFormat(int c, int r, const QString& format);
    QString GetCellFormat(int c, int r) const;
    int SetCellDouble(int c, int r, double value);
    int SetCellValueText(int c, int r, const QString& text);
    int SetCellType(int c, int r, int kind, int list);
    int SetCellAlign(int c, int r, int align);
    int GetCellAlign(int c, int r) const;
    int SetColAlign(int c, int align);
    int SetCellFlags(int c, int r, int flags);
    int GetCellFlags(int c, int r) const;
    QColor SetCellColor(int c, int r, const QColor& color);
    QColor SetCellTextColor(int c, int r, const QColor& color);
    const GridCell* Cell(int c, int r) const;
    int GetCellListNo(int c, int r) const;

    // ---- choice lists ----
    int AddList(const QString& choices, int dropHeight);
    int SetList(int n, const QString& choices, int dropHeight);
    int GetListCount() const { return int(lists.size()); }
    // Choices of list n (1-based); empty when there is no such list.
    QStringList ListChoices(int n) const;
    int ListDropHeight(int n) const;
    int GetListIndex(int c, int r) const;

    // ---- ranges ----
    // A range family switched on gives each of its columns (rows) a minimum and maximum, 0 and 9
    // until set; before or after the cells are made.
    void EnableColRange(bool on);
    void EnableRowRange(bool on);
    bool IsColRangeOn() const { return ax[0].rangeOn; }
    bool IsRowRangeOn() const { return ax[1].rangeOn; }
    int SetColRange(int c, double mn, double mx) { return SetRange(0, c, mn, mx); }
    int SetRowRange(int r, double mn, double mx) { return SetRange(1, r, mn, mx); }
    int GetColRange(int c, double* mn, double* mx) const { return GetRange(0, c, mn, mx); }
    int GetRowRange(int r, double* mn, double* mx) const { return GetRange(1, r, mn, mx); }

    // ---- current cell and selection ----
    void GetCurCell(int* c, int* r) const { *c = curCol; *r = curRow; }
    int CurCol() const { return curCol; }
    int CurRow() const { return curRow; }
    int SetCurCell(int c, int r);
    void GetSelection(QRect* sel) const { *sel = selection; }
    QRect Selection() const { return selection; }
    int SelectionMode() const { return selMode; }
    // rect holds cells: left column, top row, right column, bottom row.
    void SetSelection(const QRect& rect);
    int SetAllReadOnly();
    void SetSelectable(bool on) { selectable = on; }
    bool IsSelectable() const { return selectable; }
    QColor SetColor(int slot, const QColor& color);
    QColor Color(int slot) const;
    // Next navigable cell from (c, r): a column for Left/Right, a row for Up/Down; c or r itself
    // when there is none. Pass F - 1 or the count to search a whole row or column from its edge.
    int NextCell(int c, int r, GridDir dir) const;
    // What a press on cell (c, r) selects: a data cell itself, the corner the whole grid, a header
    // whole columns or rows (widened over the headers merged into it). With extend the block
    // reaches from the current cell, which stays current; otherwise col and row name the cell that
    // becomes current. None when a header or the corner has no cell that is not read-only.
    struct Pick {
        int mode = kSelCells;
        QRect block;
        int col = 0, row = 0;
    };
    std::optional<Pick> PickAt(int c, int r, bool extend) const;

    // ---- typed access (the typed grid's setters and getters) ----
    static int ValueTypeOf(const QString& format);
    int GetValueType(int index) const;
    int CellValueType(int c, int r) const;
    void SetCellKind(int c, int r, int kind);
    void SetCellReadOnly(int c, int r, const QString* text);
    int SetCellReadOnlyDouble(int c, int r, double value, const QString& format, int align);
    int SetCellDoubleFmt(int c, int r, double value, const QString& format, int align);
    int SetCellTextFmt(int c, int r, const QString& text, const QString& format, int align);
    int SetCellTextAlign(int c, int r, const QString& text, int align);
    void SetListCell(int c, int r, int choice, int list, int kind, int align);
    void SetListSel(int c, int r, int n, bool notify);
    // The number of a cell: the one it was given while it shows the text it was given with, else
    // its text read.
    double GetCellDouble(int c, int r) const;
    // The number the cell was given, while it still shows the text it was given with (none once
    // the user or the program put another text in it).
    std::optional<double> GivenCellDouble(int c, int r) const;
    int GetCellKind(int c, int r) const;
    virtual int IsValueInRange(int c, int r, int type) const;
    // True when the cell's text is drawn red: a range family is on, the kind is 0 or 1 and the
    // value fails the range check.
    bool IsOutOfRange(int c, int r) const;
    QString CellHelpText(int c, int r) const;
    // What a cell takes, for a key it refused: its help, else what its format allows.
    QString CellRuleText(int c, int r) const;
    // The format a number cell's edit types with: the cell's own, widened so that both ends of its
    // range can be typed (the range, not the width of the shown format, says what it takes).
    QString EntryFormat(int c, int r) const;
    // Next choice of a list or toggle cell (double-click, Space).
    virtual void OnCellAction(int c, int r);
    // Column of the next cell for Tab in the row (dir Left or Right), -1 when none.
    int NextTabCol(int c, int r, GridDir dir) const;
    // Cell that Tab (backward: Shift+Tab) goes to from the current one; false when none.
    bool TabTarget(bool backward, int& c, int& r) const;
    // First cell that is not read-only from the top-left (backward: from the bottom-right).
    bool FindEntryCell(bool backward, int& c, int& r) const;

    // ---- geometry (client pixels) ----
    int FixedEdge(int d) const;               // XF (d 0) or YF (d 1)
    int TotalSize(int d) const;               // all sizes and lines with both borders
    int Start(int d, int i) const;            // x (y) where column (row) i begins
    int FirstScroll(int d) const { return ax[d].first; }
    int LastVisible(int d) const { return ax[d].lastVisible; }
    int ScrollMax(int d) const { return ax[d].scrollMax; }
    void SetFirstScroll(int d, int i);
    // Recomputes the last visible column (row) for a client width (height); returns the drawn end:
    // the right edge of the first column that does not fit, or of the last column.
    int UpdateVisible(int d, int client);
    // Last index painted: one partly visible beyond the last visible, at most the last.
    int LastPainted(int d) const;
    bool IsCellVisible(int c, int r) const;
    bool GetCellRect(int c, int r, QRect& rect, bool withLines) const;
    // Rectangle of the cell from its corner by the coordinate model (also left of the fixed edge).
    QRect CellRectAnywhere(int c, int r, bool withLines) const;
    int HitTest(int x, int y, int* c, int* r) const;
    int CellFromPoint(int x, int y, int* c, int* r) const { return HitTest(x, y, c, r); }
    // Scroll-bar decision for a window size: horizontal bar when the columns are wider than the
    // window, vertical when the rows are higher; the two are independent.
    static constexpr int kBarNone = -1, kBarH = 0, kBarV = 1, kBarBoth = 3;
    int DecideBars(int windowWidth, int windowHeight) const;
    // Fixed edge, scroll range maximum and first scrolling index for a client size.
    void LayoutAxis(int d, int client, bool barShown);
    QRect GetViewRange() const;
    bool IsColInView(int c) const;
    bool IsRowInView(int r) const;
    bool IsCellInView(int c, int r) const { return IsColInView(c) && IsRowInView(r); }
    // Window size that shows the first n columns and m rows (0 or more than there are: all).
    QSize GetExtent(int n, int m) const;
    QSize GetFitSize(int maxWidth, int maxHeight) const;
    int barExtent = 16;    // scroll-bar thickness, also the list button width
    int frameEdge = 0;     // extra frame of the static-edge look
    int barsShown = kBarNone;
    int fontHeight = 12;

protected:
    struct Axis {
        int count = 0;
        int fixed = 0;
        std::vector<int> size;
        std::vector<int> line;   // count + 1: line before index i; the last is the far border
        bool rangeOn = false;
        std::vector<double> rmin, rmax;
        int defaultSize = 120;
        int defaultLine = 1;
        int first = 0;           // first scrolling index shown
        int lastVisible = 0;
        int edge = 0;            // fixed edge
        int scrollMax = 0;
    };

    // Hooks for the widget. The model calls them after it changed something.
    virtual void CellChanged(int, int) {}
    virtual void AllChanged() {}
    virtual void LayoutChanged() {}
    virtual void CurCellChanged() {}
    virtual void CurFormatChanged() {}
    virtual void CurAlignChanged() {}
    virtual void ListChosen() {}
    virtual void ListSelNotify(int, int, int) {}
    virtual void SelectionChanged(const QRect&) {}
    // Live text of the in-cell edit when it shows (c, r) and holds the current cell.
    virtual std::optional<QString> EditText(int, int) const { return std::nullopt; }
    virtual void EditTextSet(const QString&) {}

    GridCell& At(int c, int r) { return cells[std::size_t(c) * std::size_t(ax[1].count) + std::size_t(r)]; }
    const GridCell& At(int c, int r) const { return cells[std::size_t(c) * std::size_t(ax[1].count) + std::size_t(r)]; }
    // Cell by axis: i along d, j along the other axis.
    GridCell& AtD(int d, int i, int j) { return d == 0 ? At(i, j) : At(j, i); }
    const GridCell& AtD(int d, int i, int j) const { return d == 0 ? At(i, j) : At(j, i); }
    static int& SizeD(GridCell& cell, int d) { return d == 0 ? cell.width : cell.height; }
    static int SizeD(const GridCell& cell, int d) { return d == 0 ? cell.width : cell.height; }
    static int& LineD(GridCell& cell, int d) { return d == 0 ? cell.rightLine : cell.bottomLine; }
    GridCell NewCell(int c, int r) const;

    int SetCount(int d, int n);
    int SetLine(int d, int n, int px);
    int ChangeSize(int d, int i, int px);
    int MoveBlock(int d, int dst, int src, int count, bool withRanges);
    int Insert(int d, int at, int n);
    int Delete(int d, int at, int n);
    int SetRange(int d, int i, double mn, double mx);
    int GetRange(int d, int i, double* mn, double* mx) const;
    int ExtentAlong(int d, int n, bool otherShort) const;
    void ClampState();

    Axis ax[2];
    std::vector<GridCell> cells;
    struct ChoiceList { QString choices; int dropHeight = 0; };
    std::vector<ChoiceList> lists;
    QColor colors[kColorSlots];
    int curCol = 0, curRow = 0;
    QRect selection;                 // cells
    int endCol = 0, endRow = 0;      // moving end of the selection
    int selMode = kSelCells;
    bool selectable = true;
    bool redraw = true;
};
