/*
 * Keeps the cells, sizes, joins, choice lists, value ranges and selection of an input grid, and
 * works out its scrolling geometry and hit testing. Columns and rows share one set of routines
 * through ax[0] and ax[1], with d choosing the axis, while the cells lie in one array, column
 * after column. InitCells has to come first, as it builds the vectors that the rest index. Numbers
 * become text through the cell's format, and reading goes back through CellText, which prefers
 * text still being typed. Changes end in calls such as CellChanged, AllChanged and LayoutChanged,
 * and LayoutAxis and UpdateVisible supply the scroll positions that Start and HitTest rely on.
 */
#include "main/toolkit/grid/CGrid.h"

#include "platform/text/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Widens both ends of a range for real numbers only, so 9.000000001 still passes a maximum of 9.
// Whole numbers are compared exactly.
constexpr double kGridRangeTol = 1e-8;

// Truncation toward zero, kept inside the int range.
int TruncToInt(double v)
{
    // Converting NaN or a value outside int is undefined in C++, so NaN becomes 0 and values too
    // large or too small stop at the int limits before the cast. Inside the range -2.7 gives -2.
    if (std::isnan(v))
        return 0;
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(std::trunc(v));
}

// Only digits and at most one point before the type letter, so what reaches the formatter is a
// plain conversion whatever a format string holds.
bool IsPlainNumberFormat(const QString& body)
{
    int points = 0;
    // The loop stops before the last character, which is the type letter. "6.2f" passes, while
    // "6.2.1f" has two points and "*d" would make the formatter read an argument nobody passes.
    // The 0x7F test is needed because isDigit also accepts digits of other scripts.
    for (int i = 0; i + 1 < body.size(); ++i) {
        const QChar ch = body[i];
        if (ch == u'.')
            ++points;
        else if (!ch.isDigit() || ch.unicode() > 0x7F)
            return false;
    }
    return points <= 1;
}

std::string Utf8(const QString& s)
{
    return s.toStdString();
}

double Atof(const QString& s)
{
    return text::ParseDouble(Utf8(s));
}

int Atoi(const QString& s)
{
    return text::ParseInt(Utf8(s));
}

QString FromStd(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

CGrid::CGrid()
{
    colors[0] = QColor(240, 240, 240);
    colors[1] = QColor(126, 126, 126);
    colors[2] = QColor(255, 255, 255);
    colors[3] = QColor(240, 240, 240);
    colors[4] = QColor(0, 0, 0);
    colors[5] = QColor(0, 0, 0);
    colors[6] = QColor(255, 0, 0);
    colors[7] = QColor(0, 120, 215);
    colors[8] = QColor(255, 255, 255);
    // Zero marks the row height as not chosen yet. InitCells then takes the font height plus 4,
    // and keeps any other value it finds here.
    ax[1].defaultSize = 0;
}

// Starts the grid afresh: texts, joins, sizes and limits are lost, while choice lists, colours and
// the range switches stay as they were.
void CGrid::InitCells(int cols, int rows, int fixedCols, int fixedRows, int fontH)
{
    fontHeight = fontH;
    if (ax[1].defaultSize == 0)
        ax[1].defaultSize = fontH + 4;
    // At least one column and one row exist, and at least one of each stays unfixed: asking for 3
    // fixed columns out of 3 gives 2. FindEntryCell divides by the number of unfixed columns and
    // relies on this.
    const int counts[2] = {std::max(cols, 1), std::max(rows, 1)};
    const int fixeds[2] = {std::clamp(fixedCols, 0, counts[0] - 1), std::clamp(fixedRows, 0, counts[1] - 1)};
    for (int d = 0; d < 2; ++d) {
        Axis& a = ax[d];
        a.count = counts[d];
        a.fixed = fixeds[d];
        a.size.assign(std::size_t(a.count), a.defaultSize);
        // There is one more line than there are cells. line[i] lies before cell i, and line[count]
        // closes the grid after the last cell.
        a.line.assign(std::size_t(a.count) + 1, a.defaultLine);
        a.rmin.assign(std::size_t(a.count), 0.0);
        a.rmax.assign(std::size_t(a.count), 9.0);
        a.first = a.fixed;
        a.lastVisible = a.count;   // every cell counts as visible until the first paint
        a.scrollMax = a.fixed;
    }
    cells.assign(std::size_t(counts[0]) * std::size_t(counts[1]), GridCell());
    for (int c = 0; c < counts[0]; ++c)
        for (int r = 0; r < counts[1]; ++r) {
            GridCell& cell = At(c, r);
            cell.width = ax[0].size[std::size_t(c)];
            cell.height = ax[1].size[std::size_t(r)];
            cell.textColor = colors[5];
            cell.backColor = colors[2];
        }
    // The current cell and the opposite corner of the selection both start on the first unfixed
    // cell, which makes the selection a single cell.
    curCol = endCol = ax[0].fixed;
    curRow = endRow = ax[1].fixed;
    selection = QRect(QPoint(curCol, curRow), QPoint(curCol, curRow));
    selMode = kSelCells;
}

// ---------------------------------------------------------------- counts and sizes

GridCell CGrid::NewCell(int c, int r) const
{
    // Sizes and lines are read from the axis vectors, so SetCount has to resize those before it
    // asks for new cells.
    GridCell cell;
    cell.width = ax[0].size[std::size_t(c)];
    cell.height = ax[1].size[std::size_t(r)];
    cell.rightLine = ax[0].line[std::size_t(c) + 1];
    cell.bottomLine = ax[1].line[std::size_t(r) + 1];
    cell.textColor = colors[5];
    cell.backColor = colors[2];
    return cell;
}

// Grows or cuts one axis at its end. The new count must leave at least one unfixed cell, and an
// unchanged count returns 1 without any change call.
int CGrid::SetCount(int d, int n)
{
    Axis& a = ax[d];
    if (!HasCells() || n <= a.fixed)
        return 0;
    if (n == a.count)
        return 1;
    // Both old counts are kept because the copy below has to find each cell under its former
    // index.
    const int oldCols = ax[0].count, oldRows = ax[1].count;
    const int old = a.count;
    a.size.resize(std::size_t(n), a.defaultSize);
    a.line.resize(std::size_t(n) + 1, a.defaultLine);
    a.rmin.resize(std::size_t(n), 0.0);
    a.rmax.resize(std::size_t(n), 9.0);
    a.count = n;
    // The array has to be rebuilt even when only rows are added, as a cell's index depends on the
    // row count: cell (2, 1) sits at 2 * 3 + 1 = 7 with 3 rows and at 2 * 4 + 1 = 9 with 4.
    std::vector<GridCell> grown(std::size_t(ax[0].count) * std::size_t(ax[1].count));
    const std::vector<GridCell> oldCells = std::move(cells);
    cells = std::move(grown);
    for (int c = 0; c < ax[0].count; ++c)
        for (int r = 0; r < ax[1].count; ++r)
            At(c, r) = (c < oldCols && r < oldRows)
                ? oldCells[std::size_t(c) * std::size_t(oldRows) + std::size_t(r)]
                : NewCell(c, r);
    if (n > old)
        a.line[std::size_t(n)] = a.defaultLine;
    // Cutting can leave the current cell, the selection or the scroll position past the end, so
    // they are pulled back before the change calls run.
    ClampState();
    LayoutChanged();
    AllChanged();
    return 1;
}

void CGrid::ClampState()
{
    const int lastC = ax[0].count - 1, lastR = ax[1].count - 1;
    curCol = std::min(curCol, lastC);
    curRow = std::min(curRow, lastR);
    endCol = std::min(endCol, lastC);
    endRow = std::min(endRow, lastR);
    selection.setLeft(std::min(selection.left(), lastC));
    selection.setRight(std::min(selection.right(), lastC));
    selection.setTop(std::min(selection.top(), lastR));
    selection.setBottom(std::min(selection.bottom(), lastR));
    for (int d = 0; d < 2; ++d)
        ax[d].first = std::min(ax[d].first, ax[d].count - 1);
}

int CGrid::GetColWidth(int c) const
{
    return (c >= 0 && c < ax[0].count) ? ax[0].size[std::size_t(c)] : 0;
}

int CGrid::GetRowHeight(int r) const
{
    return (r >= 0 && r < ax[1].count) ? ax[1].size[std::size_t(r)] : 0;
}

int CGrid::GetColLine(int n) const
{
    // Line numbers run from 0 to the count inclusive. A bad number gives -1, since 0 is a valid
    // thickness.
    return (HasCells() && n >= 0 && n <= ax[0].count) ? ax[0].line[std::size_t(n)] : -1;
}

int CGrid::GetRowLine(int n) const
{
    return (HasCells() && n >= 0 && n <= ax[1].count) ? ax[1].line[std::size_t(n)] : -1;
}

// Sets the thickness of line n, which lies between cells n - 1 and n. Where the line is a real
// border, the cell before it records the new value; where a join runs across it, the join grows or
// shrinks instead.
int CGrid::SetLine(int d, int n, int px)
{
    Axis& a = ax[d];
    if (!HasCells() || n < 0 || n > a.count || px < 0)
        return 0;
    const int old = a.line[std::size_t(n)];
    if (old == px)
        return 1;
    if (n > 0) {
        for (int j = 0; j < ax[1 - d].count; ++j) {
            if (n == a.count || SizeD(AtD(d, n, j), d) != 0) {
                // The cell before the line may itself be covered. Its owner ends at this line too,
                // so the walk back gives the owner the same value.
                LineD(AtD(d, n - 1, j), d) = px;
                if (SizeD(AtD(d, n - 1, j), d) == 0) {
                    int i = n - 1;
                    while (i > 0 && SizeD(AtD(d, i, j), d) == 0)
                        --i;
                    LineD(AtD(d, i, j), d) = px;
                }
            } else {
                // The line is hidden inside a join. Three columns of 50 joined over lines of 1 are
                // 152 wide; widening one inner line from 1 to 3 makes the owner 154.
                int i = n - 1;
                while (i > 0 && SizeD(AtD(d, i, j), d) == 0)
                    --i;
                SizeD(AtD(d, i, j), d) += px - old;
            }
        }
    }
    a.line[std::size_t(n)] = px;
    LayoutChanged();
    AllChanged();
    return 1;
}

// Sets the size of one column or row. Zero is refused because a cell size of 0 marks a covered
// cell, and an unchanged size returns 0 like a bad index.
int CGrid::ChangeSize(int d, int i, int px)
{
    Axis& a = ax[d];
    if (!HasCells() || i < 0 || i >= a.count || px <= 0 || px == a.size[std::size_t(i)])
        return 0;
    const int delta = px - a.size[std::size_t(i)];
    a.size[std::size_t(i)] = px;
    for (int j = 0; j < ax[1 - d].count; ++j) {
        // A covered cell must stay at 0, so the difference goes to the first cell before it that
        // has a size. With columns 2 and 3 joined at 50 each over a line of 1, widening column 3
        // to 60 takes the owner from 101 to 111.
        int k = i;
        while (k > 0 && SizeD(AtD(d, k, j), d) == 0)
            --k;
        SizeD(AtD(d, k, j), d) += delta;
    }
    // Every change relayouts: the scroll-bar decision depends on the total size, whatever part
    // of the grid is in view.
    LayoutChanged();
    AllChanged();
    return 1;
}

// ---------------------------------------------------------------- merged cells

void CGrid::OwnerOf(int& c, int& r) const
{
    // Covered cells hold width 0 right of the first column and height 0 below the first row, so
    // going left and then up ends on the owner. In a join from (2, 1) to (4, 3), cell (4, 3) leads
    // to (2, 3) and then to (2, 1).
    while (c > 0 && At(c, r).width == 0)
        --c;
    while (r > 0 && At(c, r).height == 0)
        --r;
}

// Merges a block into its top left cell, the owner, which takes the whole size. The covered cells
// keep their texts, so SplitCell brings them back. The block must have at least two cells and lie
// inside the grid.
int CGrid::JoinCells(int c1, int r1, int c2, int r2, bool repaint)
{
    if (!HasCells() || c2 < c1 || r2 < r1 || (c1 == c2 && r1 == r2) || c1 < 0 || r1 < 0
        || c2 >= ax[0].count || r2 >= ax[1].count)
        return 0;
    // A join may not cross from fixed to scrolling cells: Start places the two parts
    // independently, so the block would come apart on scrolling.
    if ((c1 < ax[0].fixed && ax[0].fixed <= c2) || (r1 < ax[1].fixed && ax[1].fixed <= r2))
        return 0;
    // A cell already covered belongs to another owner, and taking it in would leave that owner
    // with a size that no longer matches.
    for (int c = c1; c <= c2; ++c)
        for (int r = r1; r <= r2; ++r)
            if (At(c, r).width == 0 || At(c, r).height == 0)
                return 0;
    // Lines inside the block count towards the size, the outer ones do not. Columns of 60 and 40
    // with a line of 2 between them give 102.
    int width = 0, height = 0;
    for (int c = c1; c <= c2; ++c)
        width += At(c, r1).width + (c > c1 ? ax[0].line[std::size_t(c)] : 0);
    for (int r = r1; r <= r2; ++r)
        height += At(c1, r).height + (r > r1 ? ax[1].line[std::size_t(r)] : 0);
    for (int c = c1; c <= c2; ++c)
        for (int r = r1; r <= r2; ++r) {
            // Cells in the first column keep their width and those in the first row their height.
            // OwnerOf needs these to know where to stop.
            if (c > c1)
                At(c, r).width = 0;
            if (r > r1)
                At(c, r).height = 0;
        }
    GridCell& owner = At(c1, r1);
    owner.width = width;
    owner.height = height;
    owner.rightLine = ax[0].line[std::size_t(c2) + 1];
    owner.bottomLine = ax[1].line[std::size_t(r2) + 1];
    if (repaint)
        AllChanged();
    return 1;
}

// Undoes a join from its owner; a covered cell is refused.
int CGrid::SplitCell(int c, int r, bool repaint)
{
    if (!IsValidCell(c, r) || At(c, r).width == 0 || At(c, r).height == 0)
        return 0;
    const int lastC = ax[0].count - 1, lastR = ax[1].count - 1;
    bool right = true, down = true;
    // In the last column a join can only run downwards, and in the last row only to the right. If
    // the next cell that way is not covered, there is nothing to split.
    if (c == lastC) {
        if (r == lastR || At(c, r + 1).height != 0)
            return 0;
        right = false;
    } else if (r == lastR) {
        if (At(c + 1, r).width != 0)
            return 0;
        down = false;
    }
    int c2 = c, r2 = r;
    // A zero width right of this cell can only belong to its own join, since OwnerOf would walk
    // left from there to here. The run of zeros therefore measures how far the join reaches, and
    // the same holds downwards.
    while (right && c2 < lastC && At(c2 + 1, r).width == 0)
        ++c2;
    while (down && r2 < lastR && At(c, r2 + 1).height == 0)
        ++r2;
    for (int i = c; i <= c2; ++i)
        for (int j = r; j <= r2; ++j) {
            GridCell& cell = At(i, j);
            // Sizes and lines come from the axes, not from the values before the join, so resizing
            // done while the cells were joined is taken over.
            cell.width = ax[0].size[std::size_t(i)];
            cell.height = ax[1].size[std::size_t(j)];
            cell.rightLine = ax[0].line[std::size_t(i) + 1];
            cell.bottomLine = ax[1].line[std::size_t(j) + 1];
        }
    if (repaint)
        AllChanged();
    return 1;
}

// ---------------------------------------------------------------- moving and copying

int CGrid::MoveBlock(int d, int dst, int src, int count, bool withRanges)
{
    // Copies cells with their size and following line to another place on the same axis. The
    // source keeps its contents wherever the target does not overlap it.
    Axis& a = ax[d];
    if (!HasCells() || dst < 0 || src < 0 || count < 0 || dst + count > a.count || src + count > a.count
        || dst == src)
        return 0;
    const bool backward = src < dst;   // copy the last first when the block moves forward
    for (int k = 0; k < count; ++k) {
        // With src 2, dst 3 and count 3 the steps run 2, 1, 0: cell 4 goes to 5, 3 to 4 and 2 to
        // 3. In rising order cell 2 would overwrite 3 before 3 had been read.
        const int step = backward ? count - 1 - k : k;
        const std::size_t s = std::size_t(src + step), t = std::size_t(dst + step);
        for (int j = 0; j < ax[1 - d].count; ++j)
            AtD(d, int(t), j) = AtD(d, int(s), j);
        a.size[t] = a.size[s];
        a.line[t + 1] = a.line[s + 1];
        // Insert and Delete carry the limits along with the cells. MoveRowBlock does not, so there
        // the limits stay with the row number.
        if (withRanges) {
            a.rmin[t] = a.rmin[s];
            a.rmax[t] = a.rmax[s];
        }
    }
    // A target that begins beyond the partly shown cell changes nothing on screen, so the repaint
    // is left out.
    if (dst < a.fixed || dst <= a.lastVisible + 1)
        AllChanged();
    return 1;
}

// Opens n places before index at; at equal to the count appends. The opened places are not
// cleared: inserting 2 rows at 1 into 5 moves rows 1-4 to 3-6, and rows 1 and 2 still hold their
// old contents until the caller fills them.
int CGrid::Insert(int d, int at, int n)
{
    if (!HasCells() || at < 0 || at > ax[d].count || n <= 0)
        return 0;
    // redraw stays off over both steps and gets its earlier value back before the closing
    // AllChanged. Restoring it, not setting it to true, respects a caller that had switched it off
    // itself.
    const bool keep = redraw;
    redraw = false;
    const int old = ax[d].count;
    // The axis must grow first, since MoveBlock refuses a target beyond the count.
    SetCount(d, old + n);
    if (at < old)
        MoveBlock(d, at + n, at, old - at, true);
    redraw = keep;
    AllChanged();
    return 1;
}

// Removes n places. At least one unfixed cell has to remain: with 5 rows, 1 of them fixed, 3 can
// go but not 4. The number of fixed cells stays, so when a fixed row is removed the next one takes
// its role.
int CGrid::Delete(int d, int at, int n)
{
    const Axis& a = ax[d];
    if (!HasCells() || n <= 0 || at < 0 || at >= a.count || a.count - at < n || a.fixed >= a.count - n)
        return 0;
    const bool keep = redraw;
    redraw = false;
    // The cells behind the gap are moved forward first, then SetCount cuts the tail. The other
    // order would cut off cells that are still needed.
    if (at + n < a.count)
        MoveBlock(d, at, at + n, a.count - at - n, true);
    SetCount(d, a.count - n);
    redraw = keep;
    AllChanged();
    return 1;
}

int CGrid::MoveRowBlock(int dst, int src, int count)
{
    return MoveBlock(1, dst, src, count, false);
}

// Makes room without changing the row count, so the last rows drop out. With 6 rows, opening 2 at
// row 1 moves rows 1-3 to 3-5 and loses the old rows 4 and 5; rows 1 and 2 keep their old contents
// for the caller to replace.
int CGrid::OpenRows(int row, int count)
{
    const int rows = ax[1].count;
    // Opening past the end would copy an unrelated row; nothing asks for it.
    if (!HasCells() || row < 0 || row > rows || count <= 0 || row + count > rows)
        return 0;
    const bool keep = redraw;
    redraw = false;
    if (row + count < rows)
        MoveRowBlock(row + count, row, rows - count - row);
    redraw = keep;
    AllChanged();
    return 1;
}

// The counterpart of OpenRows, again with a constant row count. With 6 rows, removing 2 at row 1
// moves rows 3-5 to 1-3, and rows 4 and 5 still hold what they had.
int CGrid::RemoveRows(int row, int count)
{
    const int rows = ax[1].count;
    if (!HasCells() || row < 0 || row >= rows || count <= 0 || count > rows - row
        || ax[1].fixed >= rows - count)
        return 0;
    const bool keep = redraw;
    redraw = false;
    if (row + count < rows)
        MoveRowBlock(row, row + count, rows - row - count);
    EditTextSet(CellText(curCol, curRow));
    redraw = keep;
    AllChanged();
    return 1;
}

// Repeats a row in the count rows below it, with its height, its lower line and its joined cells'
// zero sizes. The limits of the rows written to are left alone, and the last copy must still fit
// in the grid.
int CGrid::CopyRowDown(int row, int count)
{
    if (!HasCells() || row < 0 || count < 0 || row + count >= ax[1].count)
        return 0;
    Axis& a = ax[1];
    for (int k = 1; k <= count; ++k) {
        for (int c = 0; c < ax[0].count; ++c)
            At(c, row + k) = At(c, row);
        a.size[std::size_t(row + k)] = a.size[std::size_t(row)];
        a.line[std::size_t(row + k) + 1] = a.line[std::size_t(row) + 1];
    }
    if (row + 1 <= a.lastVisible + 1)
        AllChanged();
    return 1;
}

// ---------------------------------------------------------------- cell contents

bool CGrid::IsValidCell(int c, int r) const
{
    return HasCells() && c >= 0 && c < ax[0].count && r >= 0 && r < ax[1].count;
}

bool CGrid::IsEditCell(int c, int r) const
{
    return IsValidCell(c, r) && (At(c, r).kind == kEdit || At(c, r).kind == kEditList);
}

const GridCell* CGrid::Cell(int c, int r) const
{
    return IsValidCell(c, r) ? &At(c, r) : nullptr;
}

int CGrid::SetCellText(int c, int r, const QString& text)
{
    if (!IsValidCell(c, r))
        return 0;
    // The value stored by SetCellDouble is not cleared here. GivenCellDouble ignores it as soon as
    // the text differs from the one that value produced.
    At(c, r).text = text;
    // The edit on the current cell needs the new text as well, because CellText reads the edit
    // first and would go on returning the old entry.
    if (c == curCol && r == curRow)
        EditTextSet(text);
    CellChanged(c, r);
    return 1;
}

int CGrid::GetCellText(int c, int r, QString& text) const
{
    if (!IsValidCell(c, r))
        return 0;
    text = CellText(c, r);
    return 1;
}

QString CGrid::CellText(int c, int r) const
{
    if (!IsValidCell(c, r))
        return {};
    // While the current cell is being typed into, its stored text is behind, so the edit's text
    // wins whenever there is one.
    if (c == curCol && r == curRow && IsEditCell(c, r))
        if (auto live = EditText(c, r))
            return *live;
    return At(c, r).text;
}

int CGrid::SetCellFormat(int c, int r, const QString& format)
{
    if (!IsValidCell(c, r))
        return 0;
    At(c, r).format = format;
    if (c == curCol && r == curRow)
        CurFormatChanged();
    return 1;
}

QString CGrid::GetCellFormat(int c, int r) const
{
    return IsValidCell(c, r) ? At(c, r).format : QString();
}

int CGrid::SetCellDouble(int c, int r, double value)
{
    if (!IsValidCell(c, r))
        return 0;
    // An empty format is handled like "s", so body.back() always has a character to read. Formats
    // ending in neither d nor f show the number with "%f".
    QString body = At(c, r).format.isEmpty() ? QStringLiteral("s") : At(c, r).format;
    const QChar type = body.back();
    std::string out;
    double given = value;
    if (type == u'd' || type == u'f') {
        if (body.startsWith(u'+')) {
            // A leading plus admits only values from 0 up. Written as a negated comparison, the
            // test refuses NaN too, and the cell stays as it was.
            if (!(value >= 0))
                return 0;
            // The plus has to go before formatting: it is a rule of the grid, while to the
            // formatter it would mean printing a sign.
            body.remove(0, 1);
        }
        if (!IsPlainNumberFormat(body))
            body = QString(type);
        const std::string fmt = "%" + Utf8(body);
        if (type == u'd')
            given = TruncToInt(value);
        out = type == u'f' ? text::FormatC(fmt.c_str(), text::CellRounding(value))
                           : text::FormatC(fmt.c_str(), TruncToInt(value));
    } else {
        out = text::FormatC("%f", value);
    }
    // The width in the format pads with blanks on the left, so 3 under "5d" arrives as four blanks
    // and a 3. They are cut here, since alignment is the cell's own setting.
    const auto first = out.find_first_not_of(' ');
    const QString shown = FromStd(first == std::string::npos ? std::string() : out.substr(first));
    // The value and the text it gave are stored as a pair, which GivenCellDouble compares with the
    // text now in the cell.
    At(c, r).value = given;
    At(c, r).valueText = shown;
    return SetCellText(c, r, shown);
}

int CGrid::SetCellValueText(int c, int r, const QString& text)
{
    if (!IsValidCell(c, r))
        return 0;
    const int type = ValueTypeOf(At(c, r).format);
    if (type == kTypeInt || type == kTypeReal) {
        // A number emptied where 0 is no value the cell takes stays blank: OK names it as blank,
        // not as a 0 never typed.
        if (text.trimmed().isEmpty()) {
            // The blank is stored before the test because IsOutOfRange reads the cell's own text.
            // With limits 1 to 9 the cell stays blank; with 0 to 9 the entry goes on as a 0.
            SetCellText(c, r, QString());
            if (IsOutOfRange(c, r))
                return 1;
        }
        return SetCellDouble(c, r, Atof(text));
    }
    return SetCellText(c, r, text);
}

int CGrid::SetCellType(int c, int r, int kind, int list)
{
    if (!IsValidCell(c, r))
        return 0;
    GridCell& cell = At(c, r);
    // Only the kinds in this span take a list number. It is checked before anything is written,
    // and for other kinds the cell keeps the number it had, which SetListCell depends on.
    if (kind >= kEditList && kind <= kToggle) {
        if (list > GetListCount())
            return 0;
        cell.list = list;
    }
    cell.kind = kind;
    // A change of kind also resets the background, so a caller wanting another colour sets it
    // afterwards.
    SetCellColor(c, r, colors[2]);
    return 1;
}

int CGrid::SetCellAlign(int c, int r, int align)
{
    // Covered cells are refused, and only 0 to 2 are accepted here, whereas SetColAlign takes up
    // to 4 and writes to covered cells too.
    if (!IsValidCell(c, r) || At(c, r).width == 0 || At(c, r).height == 0 || align < 0 || align > 2)
        return 0;
    At(c, r).align = align;
    if (c == curCol && r == curRow)
        CurAlignChanged();
    CellChanged(c, r);
    return 1;
}

int CGrid::GetCellAlign(int c, int r) const
{
    return IsValidCell(c, r) ? At(c, r).align : -1;
}

int CGrid::SetColAlign(int c, int align)
{
    // Alignments outside 0-4 would place the edit and the text nowhere sensible.
    if (!HasCells() || c < 0 || c >= ax[0].count || align < 0 || align > 4)
        return 0;
    for (int r = 0; r < ax[1].count; ++r)
        At(c, r).align = align;
    AllChanged();
    return 1;
}

int CGrid::SetCellFlags(int c, int r, int flags)
{
    if (!IsValidCell(c, r))
        return 0;
    At(c, r).flags = flags;
    CellChanged(c, r);
    return 1;
}

int CGrid::GetCellFlags(int c, int r) const
{
    return IsValidCell(c, r) ? At(c, r).flags : 0;
}

QColor CGrid::SetCellColor(int c, int r, const QColor& color)
{
    if (!IsValidCell(c, r))
        return colors[2];
    const QColor old = At(c, r).backColor;
    At(c, r).backColor = color;
    CellChanged(c, r);
    return old;
}

QColor CGrid::SetCellTextColor(int c, int r, const QColor& color)
{
    if (!IsValidCell(c, r))
        return colors[5];
    const QColor old = At(c, r).textColor;
    At(c, r).textColor = color;
    CellChanged(c, r);
    return old;
}

int CGrid::GetCellListNo(int c, int r) const
{
    return IsValidCell(c, r) ? At(c, r).list : 0;
}

// ---------------------------------------------------------------- lists

int CGrid::AddList(const QString& choices, int dropHeight)
{
    if (dropHeight < fontHeight)
        return 0;
    lists.push_back({choices, dropHeight});
    // List numbers start at 1, because 0 means refusal here and no list in a cell.
    return int(lists.size());
}

int CGrid::SetList(int n, const QString& choices, int dropHeight)
{
    if (n <= 0 || n > GetListCount())
        return 0;
    lists[std::size_t(n) - 1].choices = choices;
    if (dropHeight > 0)
        lists[std::size_t(n) - 1].dropHeight = dropHeight;
    return 1;
}

QStringList CGrid::ListChoices(int n) const
{
    if (n <= 0 || n > GetListCount())
        return {};
    return lists[std::size_t(n) - 1].choices.split(u'\n');
}

int CGrid::ListDropHeight(int n) const
{
    return (n <= 0 || n > GetListCount()) ? 0 : lists[std::size_t(n) - 1].dropHeight;
}

// Finds the cell's text among its list's choices as a whole entry, counting from 0, or gives -1.
// The choices stay one string with line breaks between them, so a middle, a first and a last entry
// are looked for separately.
int CGrid::GetListIndex(int c, int r) const
{
    const int n = GetCellListNo(c, r);
    if (n <= 0 || n > GetListCount())
        return -1;
    const QString& all = lists[std::size_t(n) - 1].choices;
    const QString t = CellText(c, r);
    qsizetype p = all.indexOf(u'\n' + t + u'\n');
    // Stepping past the leading line break makes it count below. For the choices A, BC and D, the
    // text BC is found at 1, moves to 2, and one break before it gives index 1.
    if (p >= 0)
        ++p;
    else if (all == t || all.startsWith(t + u'\n'))
        p = 0;
    else if (all.endsWith(u'\n' + t))
        p = all.size() - t.size();
    else
        return -1;
    // The number of line breaks before the match is the index. D starts at position 5 with two
    // breaks before it, which gives 2.
    return int(QStringView(all).left(p).count(u'\n'));
}

// ---------------------------------------------------------------- ranges

void CGrid::EnableColRange(bool on)
{
    // Also once the cells exist: the dialogs switch ranges on while they set their grids up.
    ax[0].rangeOn = on;
    if (HasCells())
        AllChanged();
}

void CGrid::EnableRowRange(bool on)
{
    ax[1].rangeOn = on;
    if (HasCells())
        AllChanged();
}

int CGrid::SetRange(int d, int i, double mn, double mx)
{
    // Limits are refused until ranges are on for this axis, so EnableColRange or EnableRowRange
    // comes first. Switching them off again keeps the stored limits.
    if (!ax[d].rangeOn || !HasCells() || i < 0 || i >= ax[d].count)
        return 0;
    ax[d].rmin[std::size_t(i)] = mn;
    ax[d].rmax[std::size_t(i)] = mx;
    return 1;
}

int CGrid::GetRange(int d, int i, double* mn, double* mx) const
{
    if (!ax[d].rangeOn || !HasCells() || i < 0 || i >= ax[d].count)
        return 0;
    *mn = ax[d].rmin[std::size_t(i)];
    *mx = ax[d].rmax[std::size_t(i)];
    return 1;
}

// ---------------------------------------------------------------- current cell and selection

int CGrid::SetCurCell(int c, int r)
{
    if (!IsValidCell(c, r))
        return 0;
    curCol = c;
    curRow = r;
    CurCellChanged();
    return 1;
}

// Stores the block and works out the corner opposite the current cell, so the current cell has to
// be set beforehand. With the current column 5, a block over columns 5-8 ends at 8 and one over
// 2-5 ends at 2.
void CGrid::SetSelection(const QRect& rect)
{
    const QRect old = selection;
    selection = rect;
    endCol = curCol == rect.left() ? rect.right() : rect.left();
    endRow = curRow == rect.top() ? rect.bottom() : rect.top();
    SelectionChanged(old);
}

int CGrid::SetAllReadOnly()
{
    // The kinds are written directly, so unlike SetCellReadOnly the backgrounds stay as they are.
    selectable = false;
    for (GridCell& cell : cells)
        cell.kind = kReadOnly;
    return 1;
}

QColor CGrid::SetColor(int slot, const QColor& color)
{
    if (slot < 0 || slot >= kColorSlots)
        return QColor();
    // Cells hold their own copies of the text and background colours, so a new slot colour does
    // not alter those already stored in cells.
    const QColor old = colors[slot];
    colors[slot] = color;
    AllChanged();
    return old;
}

QColor CGrid::Color(int slot) const
{
    return (slot >= 0 && slot < kColorSlots) ? colors[slot] : QColor();
}

// Gives the next cell that is not read-only in one direction: a column for Left and Right, a row
// for Up and Down. When there is none the starting index comes back, which the caller can take as
// no movement. The coordinate across the direction must be valid.
int CGrid::NextCell(int c, int r, GridDir dir) const
{
    if (!HasCells())
        return 0;
    // Only the size along the movement is tested. Going sideways can therefore end on a cell
    // covered from above, which NextTabCol deals with itself.
    const auto navigable = [&](int i, int j, bool horizontal) {
        const GridCell& cell = At(i, j);
        return cell.kind != kReadOnly && (horizontal ? cell.width : cell.height) != 0;
    };
    switch (dir) {
    case GridDir::Left:
        for (int i = c - 1; i >= ax[0].fixed; --i)
            if (i < ax[0].count && navigable(i, r, true))
                return i;
        return c;
    case GridDir::Right:
        for (int i = std::max(c + 1, 0); i < ax[0].count; ++i)
            if (navigable(i, r, true))
                return i;
        return c;
    case GridDir::Up:
        for (int j = r - 1; j >= ax[1].fixed; --j)
            if (j < ax[1].count && navigable(c, j, false))
                return j;
        return r;
    case GridDir::Down:
        for (int j = std::max(r + 1, 0); j < ax[1].count; ++j)
            if (navigable(c, j, false))
                return j;
        return r;
    }
    return 0;
}

// ---------------------------------------------------------------- typed access

std::optional<CGrid::Pick> CGrid::PickAt(int c, int r, bool extend) const
{
    // Turns a click on cell (c, r) into a selection without storing it. A body cell selects
    // itself, the corner everything, and a header its rows or columns. With extend the current
    // cell stays and only the block reaches out to the click.
    const int fc = ax[0].fixed, fr = ax[1].fixed, nc = ax[0].count, nr = ax[1].count;
    // Starting from the current cell means the extending branches need not set col and row.
    Pick pick{kSelCells, QRect(), curCol, curRow};
    if (c >= fc && r >= fr) {
        if (extend) {
            pick.block = QRect(QPoint(std::min(curCol, c), std::min(curRow, r)),
                               QPoint(std::max(curCol, c), std::max(curRow, r)));
        } else {
            pick.col = c;
            pick.row = r;
            pick.block = QRect(QPoint(c, r), QPoint(c, r));
        }
        return pick;
    }
    if (c < fc && r < fr) {
        int ec = -1, er = -1;
        // The search runs down each column in turn for the first cell that is not read-only. The
        // break leaves just the inner loop, so the outer one tests ec as well.
        for (int i = fc; i < nc && ec < 0; ++i)
            for (int j = fr; j < nr; ++j)
                if (At(i, j).kind != kReadOnly) {
                    ec = i;
                    er = j;
                    break;
                }
        if (ec < 0)
            return std::nullopt;
        pick.mode = kSelAll;
        pick.block = QRect(QPoint(fc, fr), QPoint(nc - 1, nr - 1));
        if (!extend) {
            pick.col = ec;
            pick.row = er;
        }
        return pick;
    }
    // A header: whole rows (fixed column) or whole columns (fixed row).
    const int d = c < fc ? 1 : 0;
    // With d = 1 the header stands for rows and the scan below goes across the columns; with d = 0
    // the roles are swapped. A row or column in which every unfixed cell is read-only cannot be
    // picked.
    const int along = d == 1 ? r : c;
    int found = -1;
    for (int i = ax[1 - d].fixed; i < ax[1 - d].count && found < 0; ++i)
        if (AtD(d, along, i).kind != kReadOnly)
            found = i;
    if (found < 0)
        return std::nullopt;
    // A joined header stands for all the rows or columns it covers, so a header over rows 3 and 4
    // selects both. This counts forward only, and so expects the header's owner, which is what
    // HitTest returns.
    int end = along;
    while (end + 1 < ax[d].count && SizeD(AtD(d, end + 1, d == 1 ? c : r), d) == 0)
        ++end;
    pick.mode = d == 1 ? kSelRows : kSelCols;
    int from = along, to = end;
    if (extend) {
        const int cur = d == 1 ? curRow : curCol;
        // The block runs from the current cell to the far side of the header. With current row 5
        // and a header over rows 3-4 it becomes 3 to 5.
        from = std::min(cur, along);
        to = std::max(cur, end);
    } else {
        pick.col = d == 1 ? found : along;
        pick.row = d == 1 ? along : found;
        // The cell found may be covered by a join, and the current cell should be the owner that
        // is shown.
        OwnerOf(pick.col, pick.row);
    }
    const int ofix = ax[1 - d].fixed, olast = ax[1 - d].count - 1;
    pick.block = d == 1 ? QRect(QPoint(ofix, from), QPoint(olast, to)) : QRect(QPoint(from, ofix), QPoint(to, olast));
    return pick;
}

int CGrid::ValueTypeOf(const QString& format)
{
    if (format.isEmpty())
        return kTypeNone;
    switch (format.back().unicode()) {
    case 'd': return kTypeInt;
    case 'f': return kTypeReal;
    case 's': return kTypeString;
    default: return kTypeNone;
    }
}

// The index runs down the columns: in a grid of 4 rows, index 9 is column 2, row 1.
int CGrid::GetValueType(int index) const
{
    if (index < 0 || std::size_t(index) >= cells.size())
        return kTypeNone;
    return ValueTypeOf(cells[std::size_t(index)].format);
}

int CGrid::CellValueType(int c, int r) const
{
    return IsValidCell(c, r) ? ValueTypeOf(At(c, r).format) : kTypeNone;
}

void CGrid::SetCellKind(int c, int r, int kind)
{
    SetCellType(c, r, kind, 0);
    SetCellColor(c, r, colors[2]);
}

void CGrid::SetCellReadOnly(int c, int r, const QString* text)
{
    if (!IsValidCell(c, r))
        return;
    At(c, r).kind = kReadOnly;
    SetCellColor(c, r, colors[3]);
    // A null text leaves the cell's text alone, while a single blank empties it.
    if (text)
        SetCellText(c, r, *text == QStringLiteral(" ") ? QString() : *text);
}

int CGrid::SetCellReadOnlyDouble(int c, int r, double value, const QString& format, int align)
{
    if (!IsValidCell(c, r))
        return 0;
    At(c, r).kind = kReadOnly;
    SetCellColor(c, r, colors[3]);
    return SetCellDoubleFmt(c, r, value, format, align);
}

int CGrid::SetCellDoubleFmt(int c, int r, double value, const QString& format, int align)
{
    // The format has to be in place first, as SetCellDouble builds the text from it. An align of
    // -1 keeps the present alignment.
    SetCellFormat(c, r, format);
    if (align != -1)
        SetCellAlign(c, r, align);
    return SetCellDouble(c, r, value);
}

int CGrid::SetCellTextFmt(int c, int r, const QString& text, const QString& format, int align)
{
    SetCellFormat(c, r, format);
    if (align != -1)
        SetCellAlign(c, r, align);
    return SetCellText(c, r, text);
}

int CGrid::SetCellTextAlign(int c, int r, const QString& text, int align)
{
    if (align != -1)
        SetCellAlign(c, r, align);
    return SetCellText(c, r, text);
}

void CGrid::SetListCell(int c, int r, int choice, int list, int kind, int align)
{
    // The choice's text comes from the list: a cell shown read-only takes the list as well.
    SetCellType(c, r, kList, list);
    // The first call has stored the list number. A read-only kind does not take one but leaves it
    // in place, so SetListSel can still look the text up.
    if (kind != kList)
        SetCellType(c, r, kind, list);
    SetCellAlign(c, r, align);
    SetListSel(c, r, choice, false);
}

void CGrid::SetListSel(int c, int r, int n, bool notify)
{
    if (!IsValidCell(c, r))
        return;
    const int list = At(c, r).list;
    if (list >= 1 && list <= GetListCount()) {
        const QStringList choices = ListChoices(list);
        QString pick;
        // A negative n empties the cell, and one past the end takes the last choice: with 3
        // choices, 7 shows the third. ListSelNotify receives n as it was passed.
        if (n >= 0)
            pick = choices[std::min<qsizetype>(n, choices.size() - 1)];
        SetCellText(c, r, pick);
        if (notify)
            ListSelNotify(n, c, r);
    }
    CellChanged(c, r);
}

// Prefers the number once given to the cell over the text, which may show fewer decimals. String
// cells give 0.
double CGrid::GetCellDouble(int c, int r) const
{
    if (!IsValidCell(c, r) || CellValueType(c, r) == kTypeString)
        return 0.0;
    if (const std::optional<double> given = GivenCellDouble(c, r))
        return *given;
    return Atof(CellText(c, r));
}

std::optional<double> CGrid::GivenCellDouble(int c, int r) const
{
    // The comparison goes through CellText, so as soon as typing changes the current cell the
    // stored number no longer counts.
    if (!IsValidCell(c, r) || !At(c, r).value || CellText(c, r) != At(c, r).valueText)
        return std::nullopt;
    return At(c, r).value;
}

int CGrid::GetCellKind(int c, int r) const
{
    return IsValidCell(c, r) ? At(c, r).kind : -1;
}

// Tests the cell's text against the column's and the row's limits. With both ranges on it is
// enough to satisfy one of them, and strings pass whatever the limits are.
int CGrid::IsValueInRange(int c, int r, int type) const
{
    const bool colOn = ax[0].rangeOn, rowOn = ax[1].rangeOn;
    if (IsValidCell(c, r)) {
        const QString t = CellText(c, r);
        const auto& cr = ax[0];
        const auto& rr = ax[1];
        if (type == kTypeInt) {
            const int v = Atoi(t);
            // Limits are cut to whole numbers like the value, so 0.5 to 9.9 admits 0 to 9.
            if (colOn && TruncToInt(cr.rmin[std::size_t(c)]) <= v && v <= TruncToInt(cr.rmax[std::size_t(c)]))
                return 1;
            if (rowOn && TruncToInt(rr.rmin[std::size_t(r)]) <= v && v <= TruncToInt(rr.rmax[std::size_t(r)]))
                return 1;
        } else if (type == kTypeReal) {
            const double v = Atof(t);
            if (colOn && cr.rmin[std::size_t(c)] - kGridRangeTol <= v && v <= cr.rmax[std::size_t(c)] + kGridRangeTol)
                return 1;
            if (rowOn && rr.rmin[std::size_t(r)] - kGridRangeTol <= v && v <= rr.rmax[std::size_t(r)] + kGridRangeTol)
                return 1;
        } else if (type == kTypeString) {
            return 1;
        }
    }
    // Reached by a number that met no active range, by a cell whose format names no type and by an
    // invalid cell. These pass only when both ranges are off.
    return (!colOn && !rowOn) ? 1 : 0;
}

bool CGrid::IsOutOfRange(int c, int r) const
{
    if (!IsValidCell(c, r) || (!ax[0].rangeOn && !ax[1].rangeOn))
        return false;
    const int kind = At(c, r).kind;
    // Only cells that are typed into can be out of range; choices from a list or a toggle are not
    // checked.
    return (kind == kEdit || kind == kEditList) && !IsValueInRange(c, r, CellValueType(c, r));
}

QString CGrid::CellHelpText(int c, int r) const
{
    if (!IsValidCell(c, r))
        return {};
    switch (At(c, r).kind) {
    case kList: return QStringLiteral(" リストから選択してください。[Space] [Alt+↑･↓] key");
    case kToggle: return QStringLiteral(" ダブルクリック or [Space] key で選択してください。");
    case kClick: return QStringLiteral(" クリック or [Space] key で選択してください。");
    case kEdit:
    case kEditList: break;
    default: return {};
    }
    double mn = 0, mx = 0;
    // The row's limits are asked first and the column's only when there are none, so with both
    // ranges on the hint names the row's.
    if (!GetRowRange(r, &mn, &mx) && !GetColRange(c, &mn, &mx))
        return {};
    const QString& fmt = At(c, r).format;
    switch (ValueTypeOf(fmt)) {
    case kTypeString: {
        // For strings the number before the s is the length limit: "20s" announces 20 half-width
        // characters.
        const qsizetype s = fmt.indexOf(u's');
        const int n = s < 0 ? 0 : Atoi(fmt.left(s));
        return QStringLiteral(" 最大半角%1 文字以内で入力してください。").arg(n);
    }
    case kTypeInt:
        return QStringLiteral(" %1 ～ %2 までの範囲で入力してください。")
            .arg(FromStd(text::FormatC("%.0f", mn)), FromStd(text::FormatC("%.0f", mx)));
    case kTypeReal: {
        const qsizetype f = fmt.indexOf(u'f');
        // The digit before the f sets how many decimals the limits are shown with, so under "6.2f"
        // they appear with two.
        const int dec = (f > 0 && fmt[f - 1].isDigit()) ? fmt[f - 1].digitValue() : 0;
        return QStringLiteral(" %1 ～ %2 までの範囲で入力してください。")
            .arg(FromStd(text::FormatFixed(mn, dec)), FromStd(text::FormatFixed(mx, dec)));
    }
    default:
        return {};
    }
}

// Gives the format to type by, widened when the limits would not fit its width. For "3d" with a
// maximum of 1000 it returns "4d", and "+4.1f" with a maximum of 1234.5 becomes "+6.1f". Without
// limits or a width the format comes back unchanged.
QString CGrid::EntryFormat(int c, int r) const
{
    if (!IsValidCell(c, r))
        return {};
    const QString& fmt = At(c, r).format;
    const int type = ValueTypeOf(fmt);
    double mn = 0, mx = 0;
    if ((type != kTypeInt && type != kTypeReal) || (!GetRowRange(r, &mn, &mx) && !GetColRange(c, &mn, &mx)))
        return fmt;
    const bool plus = fmt.startsWith(u'+');
    const QString body = plus ? fmt.mid(1) : fmt;
    qsizetype digits = 0;
    while (digits < body.size() && body[digits].isDigit())
        ++digits;
    if (digits == 0)
        return fmt;   // no width: any length
    // body still carries the point and the type letter here, so Atoi has to stop at the first
    // character that is not a digit.
    const int width = Atoi(body);
    const qsizetype dot = body.indexOf(u'.');
    const int dec = type == kTypeReal && dot >= 0 ? Atoi(body.mid(dot + 1)) : 0;
    // The sign is typed on top of the width.
    int need = width;
    // Both ends are measured without their sign, because a lower limit such as -1000 may be the
    // longer one.
    for (const double end : {mn, mx})
        need = std::max(need, int(text::FormatFixed(std::fabs(end), dec).size()));
    if (need == width)
        return fmt;
    return (plus ? QStringLiteral("+") : QString()) + QString::number(need) + body.mid(digits);
}

QString CGrid::CellRuleText(int c, int r) const
{
    // The hint with the limits comes first. When it is empty, for instance because no range is on,
    // the rule is read from the format alone: "6.2f" asks for 2 decimals within 6 characters.
    if (QString help = CellHelpText(c, r); !help.isEmpty())
        return help;
    if (!IsValidCell(c, r))
        return {};
    const QString& fmt = At(c, r).format;
    const QString body = fmt.startsWith(u'+') ? fmt.mid(1) : fmt;
    const int width = Atoi(body);
    const QString sign = fmt.startsWith(u'+') ? QStringLiteral("0 以上の") : QString();
    switch (ValueTypeOf(fmt)) {
    case kTypeInt:
        return QStringLiteral(" %1整数を %2 文字以内で入力してください。").arg(sign).arg(width);
    case kTypeReal: {
        const qsizetype f = fmt.indexOf(u'f');
        const int dec = (f > 0 && fmt[f - 1].isDigit()) ? fmt[f - 1].digitValue() : 0;
        return QStringLiteral(" %1数値を小数以下 %2 桁、%3 文字以内で入力してください。").arg(sign).arg(dec).arg(width);
    }
    default:
        return QStringLiteral(" 最大半角%1 文字以内で入力してください。").arg(width);
    }
}

void CGrid::OnCellAction(int c, int r)
{
    if (!IsValidCell(c, r))
        return;
    const int list = At(c, r).list;
    if (list >= 1 && list <= GetListCount()) {
        const QStringList choices = ListChoices(list);
        const qsizetype at = choices.indexOf(CellText(c, r));
        // Each action moves to the next choice and from the last back to the first. A text that is
        // not in the list also starts at the first.
        const qsizetype next = (at < 0 || at + 1 >= choices.size()) ? 0 : at + 1;
        SetCellText(c, r, choices[next]);
        ListChosen();
    }
    CellChanged(c, r);
}

// Like NextCell sideways, but it also passes over cells covered from above, and it reports -1 when
// the row has nothing further.
int CGrid::NextTabCol(int c, int r, GridDir dir) const
{
    int i = c;
    for (;;) {
        int next = i;
        const int step = dir == GridDir::Left ? -1 : 1;
        for (int k = i + step; k >= ax[0].fixed && k < ax[0].count; k += step) {
            const GridCell& cell = At(k, r);
            if (cell.kind != kReadOnly && cell.width != 0) {
                next = k;
                break;
            }
        }
        if (next == i)
            return -1;
        if (At(next, r).height != 0)
            return next;
        i = next;   // covered from above: go on from it
    }
}

// Finds where Tab goes: first along the current row, then row by row in the same direction. It
// does not wrap round, and c and r are left untouched when it returns false.
bool CGrid::TabTarget(bool backward, int& c, int& r) const
{
    if (!HasCells())
        return false;
    const GridDir dir = backward ? GridDir::Left : GridDir::Right;
    int col = NextTabCol(curCol, curRow, dir);
    if (col >= 0) {
        c = col;
        r = curRow;
        return true;
    }
    const int edge = backward ? ax[0].count - 1 : ax[0].fixed;
    for (int row = curRow + (backward ? -1 : 1); row >= ax[1].fixed && row < ax[1].count;
         row += backward ? -1 : 1) {
        const GridCell& cell = At(edge, row);
        // NextTabCol starts one cell beyond the column it is given, so the cell at the row's edge
        // has to be tested here or it would be skipped.
        col = (cell.kind != kReadOnly && cell.width != 0 && cell.height != 0) ? edge
                                                                             : NextTabCol(edge, row, dir);
        if (col >= 0) {
            c = col;
            r = row;
            return true;
        }
    }
    return false;
}

bool CGrid::FindEntryCell(bool backward, int& c, int& r) const
{
    if (!HasCells())
        return false;
    const int fc = ax[0].fixed, fr = ax[1].fixed, nc = ax[0].count, nr = ax[1].count;
    // k counts the unfixed cells row by row, and backward counts from the last one. With 3 unfixed
    // columns, k = 4 is the second row's second cell, or counted backward the middle cell of the
    // row before the last.
    for (int k = 0; k < (nr - fr) * (nc - fc); ++k) {
        const int row = backward ? nr - 1 - k / (nc - fc) : fr + k / (nc - fc);
        const int col = backward ? nc - 1 - k % (nc - fc) : fc + k % (nc - fc);
        if (At(col, row).kind != kReadOnly) {
            c = col;
            r = row;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- geometry

int CGrid::FixedEdge(int d) const
{
    // Gives the last pixel of the line that closes the fixed part. One fixed column of 50 with
    // lines of 1 gives 0 + 50 + 1 = 51.
    const Axis& a = ax[d];
    int e = a.line[std::size_t(a.fixed)] - 1;
    for (int i = 0; i < a.fixed; ++i)
        e += a.size[std::size_t(i)] + a.line[std::size_t(i)];
    return e;
}

int CGrid::TotalSize(int d) const
{
    const Axis& a = ax[d];
    int t = a.line[std::size_t(a.count)];
    for (int i = 0; i < a.count; ++i)
        t += a.size[std::size_t(i)] + a.line[std::size_t(i)];
    return t;
}

// Gives the last pixel before cell i, on its leading line. Fixed cells are counted from the grid's
// start, the others from the edge of the fixed part and the first scrolled cell.
int CGrid::Start(int d, int i) const
{
    const Axis& a = ax[d];
    const auto span = [&](int k) { return a.size[std::size_t(k)] + a.line[std::size_t(k) + 1]; };
    if (i < a.fixed) {
        int x = a.line[0] - 1;
        for (int k = 0; k < i; ++k)
            x += span(k);
        return x;
    }
    int x = a.edge;
    for (int k = a.first; k < i; ++k)
        x += span(k);
    // Cells scrolled out lie before the edge. With an edge of 51, first 3 and columns of 50 with
    // lines of 1, column 4 starts at 102 and column 2 at 0, underneath the fixed part.
    for (int k = i; k < a.first; ++k)
        x -= span(k);
    return x;
}

void CGrid::SetFirstScroll(int d, int i)
{
    // The limit is the last cell, not scrollMax; LayoutAxis applies that one when it runs.
    ax[d].first = std::clamp(i, ax[d].fixed, std::max(ax[d].fixed, ax[d].count - 1));
}

// Records the last cell that fits completely and returns where the cells end. With an edge of 51,
// a client of 160 and cells of 50 with lines of 1, the ends are 102, 153 and 204: two cells fit,
// and 204 is returned for the cut-off third.
int CGrid::UpdateVisible(int d, int client)
{
    Axis& a = ax[d];
    int x = a.edge;
    // If not even the first cell fits, lastVisible stays one before it, and LastPainted still
    // gives that first cell.
    a.lastVisible = a.first - 1;
    for (int i = a.first; i < a.count; ++i) {
        const int end = x + a.size[std::size_t(i)] + a.line[std::size_t(i) + 1];
        if (end > client + 1)
            return end;
        a.lastVisible = i;
        x = end;
    }
    return x;
}

int CGrid::LastPainted(int d) const
{
    // One cell more than fits is painted, because the next one may show in part.
    return std::min(ax[d].lastVisible + 1, ax[d].count - 1);
}

bool CGrid::IsCellVisible(int c, int r) const
{
    // The cut-off cell at the end counts as visible. Fixed cells do not, since first starts behind
    // them, and so GetCellRect refuses them too.
    return IsValidCell(c, r) && ax[0].first <= c && c <= ax[0].lastVisible + 1 && ax[1].first <= r
        && r <= ax[1].lastVisible + 1;
}

QRect CGrid::CellRectAnywhere(int c, int r, bool withLines) const
{
    const GridCell& cell = At(c, r);
    const int x = Start(0, c), y = Start(1, r);
    // A cell covered from above has height 0 and takes its row's height instead. Indexes are not
    // checked here; GetCellRect does that.
    int w = cell.width, h = cell.height != 0 ? cell.height : ax[1].size[std::size_t(r)];
    if (withLines) {
        w += ax[0].line[std::size_t(c) + 1];
        h += ax[1].line[std::size_t(r) + 1];
    }
    return QRect(x, y, w, h);
}

bool CGrid::GetCellRect(int c, int r, QRect& rect, bool withLines) const
{
    if (!IsCellVisible(c, r))
        return false;
    rect = CellRectAnywhere(c, r, withLines);
    return true;
}

// Finds the cell under a pixel, each axis on its own, and then moves to the owner if the cell is
// covered. The outputs are written only when both axes found something.
int CGrid::HitTest(int x, int y, int* col, int* row) const
{
    if (!HasCells())
        return 0;
    int found[2] = {-1, -1};
    const int at[2] = {x, y};
    for (int d = 0; d < 2; ++d) {
        const Axis& a = ax[d];
        const auto span = [&](int k) { return a.size[std::size_t(k)] + a.line[std::size_t(k) + 1]; };
        // Positions beyond the edge are counted from the first scrolled cell, the others from the
        // grid's start, matching the two halves of Start.
        if (at[d] > a.edge) {
            int sum = a.edge;
            for (int i = a.first; i <= LastPainted(d); ++i) {
                sum += span(i);
                // A cell includes the line after it: with an edge of 51 and cells of 50 with lines
                // of 1, the first scrolled cell takes 52 to 102.
                if (sum >= at[d]) {
                    found[d] = i;
                    break;
                }
            }
        } else {
            int sum = a.line[0] - 1;
            for (int i = 0; i < a.fixed; ++i) {
                sum += span(i);
                if (sum >= at[d]) {
                    found[d] = i;
                    break;
                }
            }
        }
    }
    if (found[0] < 0 || found[1] < 0)
        return 0;
    int c = found[0], r = found[1];
    OwnerOf(c, r);
    *col = c;
    *row = r;
    return 1;
}

int CGrid::DecideBars(int windowWidth, int windowHeight) const
{
    const bool h = TotalSize(0) > windowWidth;
    const bool v = TotalSize(1) > windowHeight;
    return h && v ? kBarBoth : h ? kBarH : v ? kBarV : kBarNone;
}

// Sets the fixed part's edge and the scroll limits of one axis. Without a bar everything is shown,
// so the position goes back to the first unfixed cell.
void CGrid::LayoutAxis(int d, int client, bool barShown)
{
    Axis& a = ax[d];
    a.edge = FixedEdge(d);
    if (!barShown) {
        a.first = a.fixed;
        a.scrollMax = a.fixed;
        return;
    }
    int x = a.edge - 1;
    int i = a.count - 1;
    // Adds cells from the end until they overflow the client. With 6 cells of 50 and lines of 1,
    // an edge of 51 and a client of 160, cells 5, 4 and 3 bring x to 101, 152 and 203, and i stops
    // at 2.
    while (x <= client && i >= a.fixed) {
        x += a.size[std::size_t(i)] + a.line[std::size_t(i) + 1];
        --i;
    }
    // Cell i + 1 was the one that overflowed, so i + 2 is the earliest from which the rest fits: 4
    // in that example. The clamp covers a last cell that is too large by itself.
    a.scrollMax = std::clamp(i + 2, a.fixed, a.count - 1);
    a.first = std::clamp(a.first, a.fixed, a.scrollMax);
}

QRect CGrid::GetViewRange() const
{
    return QRect(QPoint(ax[0].first, ax[1].first), QPoint(ax[0].lastVisible, ax[1].lastVisible));
}

bool CGrid::IsColInView(int c) const
{
    // Counts only columns that fit completely, unlike IsCellVisible.
    return ax[0].first <= c && c <= ax[0].lastVisible;
}

bool CGrid::IsRowInView(int r) const
{
    return ax[1].first <= r && r <= ax[1].lastVisible;
}

// Gives the outer size needed for the first n cells, with 0 or too large an n meaning all. A
// negative n counts no cells and leaves one line, any bar and the frame.
int CGrid::ExtentAlong(int d, int n, bool otherShort) const
{
    const Axis& a = ax[d];
    if (n == 0 || n > a.count)
        n = a.count;
    int e = 0;
    for (int i = 0; i < n; ++i)
        e += a.size[std::size_t(i)] + a.line[std::size_t(i)];
    e += a.line[std::size_t(std::max(n, 0))];
    // The vertical bar takes its room from the width and the horizontal one from the height, hence
    // the crossed test. otherShort adds the bar that will be needed because the other direction is
    // not shown whole.
    const bool barShown = d == 0 ? (barsShown == kBarV || barsShown == kBarBoth)
                                 : (barsShown == kBarH || barsShown == kBarBoth);
    if (barShown || otherShort)
        e += barExtent + a.line[0];
    return e + frameEdge;
}

QSize CGrid::GetExtent(int n, int m) const
{
    if (!HasCells())
        return {};
    const bool allCols = n == 0 || n >= ax[0].count;
    const bool allRows = m == 0 || m >= ax[1].count;
    return QSize(ExtentAlong(0, n, !allRows), ExtentAlong(1, m, !allCols));
}

// Finds the largest size that shows whole columns and rows and stays below both maxima, trying
// fewer cells step by step. If nothing fits, the last size tried is returned.
QSize CGrid::GetFitSize(int maxWidth, int maxHeight) const
{
    if (!HasCells())
        return {};
    int w = 0, h = 0;
    // The loop runs to -1 because GetExtent takes 0 as all columns; only -1 yields the size
    // without any cells.
    for (int k = ax[0].count; k >= -1; --k) {
        w = GetExtent(k, ax[1].count).width();
        if (w < maxWidth)
            break;
    }
    for (int k = ax[1].count; k >= -1; --k) {
        h = GetExtent(ax[0].count, k).height();
        if (h < maxHeight)
            break;
    }
    return QSize(w, h);
}
