#pragma once
// The grid control of the input dialogs: the cell model of CGrid shown in a scroll area, with its
// cell editing (CGridEditor: the in-cell edit and the drop-down list), spreadsheet keys and mouse,
// status help for the current cell and notifications to the owning dialog. Notices that the dialogs used to receive as sent
// messages are direct signals; the posted ones (list choice, click cell) are queued.
#include "main/toolkit/grid/CGrid.h"
#include "main/toolkit/controls/CStatusHelp.h"

#include <QAbstractScrollArea>

#include <memory>

class CGridEdit;
class CGridEditor;
class CGridList;
class QKeyEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

// The reason a read-only (grey) cell gives for a key, a paste or a drop it does not take.
inline constexpr const char* kRefusedReadOnly = "表示のみの欄で、入力できません。";
// The reason a list or click cell gives for a paste or a drop.
inline constexpr const char* kRefusedNoPaste = "選択する欄で、貼り付けできません。";

class CGridStd : public QAbstractScrollArea, public CGrid, public CStatusHelp {
    Q_OBJECT
public:
    explicit CGridStd(QWidget* parent = nullptr);
    ~CGridStd() override;

    // Creates the grid in the place of the placeholder control `id` of parent (its geometry and
    // its place in the tab order); 0 when there is no such control.
    int CreateFromControl(QWidget* parent, int id, int cols, int rows, int fixedCols, int fixedRows);
    int Create(const QRect& rect, QWidget* parent, int id, int cols, int rows, int fixedCols, int fixedRows);
    int ControlId() const;

    void RecalcLayout();
    // Makes the cell current and selected and brings the focus into the grid.
    void SetFocusCell(int c, int r);
    bool IsFocusInside() const;
    bool HasFocus() const;
    std::optional<QString> GetHelpText() const override;

    // Cell rectangle in viewport coordinates (the owner's, lines excluded).
    QRect CellRect(int c, int r) const;
    // The list button strip of a kind 1 or 2 cell.
    QRect ButtonRect(int c, int r) const;
    // The point (viewport) lies on the list button of a list cell, or in any other cell; false
    // for a cell not visible.
    bool InListButton(int c, int r, const QPoint& pos) const;

    // Repaints one cell; 0 for a cell outside the grid, covered, or beyond the painted band.
    int InvalidateCell(int c, int r);
    int RedrawCell(int c, int r) { return InvalidateCell(c, r); }

signals:
    void enterCell(int id, int col, int row);
    void leaveCell(int id, int col, int row);
    void vScroll(int id, int first, int last);
    void hScroll(int id, int first, int last);
    void listSel(int index, int col, int row);
    void listSelId(int id, int col, int row);
    void clickCell(int id, int col, int row);

protected:
    bool event(QEvent* e) override;
    // Where the grid takes keys: its current cell (what a scroll area around it keeps in view).
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

    // CGrid hooks.
    void CellChanged(int c, int r) override;
    void AllChanged() override;
    void LayoutChanged() override;
    void CurCellChanged() override;
    void CurFormatChanged() override;
    void CurAlignChanged() override;
    void ListChosen() override;
    void ListSelNotify(int n, int c, int r) override;
    void SelectionChanged(const QRect& old) override;
    std::optional<QString> EditText(int c, int r) const override;
    void EditTextSet(const QString& text) override;

private:
    CGridEdit* Edit() const;
    void HandleKey(QKeyEvent* e);
    void DeleteOverBlock();
    // The focus left the edit for something outside the grid.
    void EditLeft();
    void CreateFonts(const QWidget* parent);
    void NavigationKey(int key, Qt::KeyboardModifiers mods);
    bool CtrlKey(int key, int& c, int& r) const;
    void AltUpDown();
    void TabKey(bool backward);
    void EscapeKey();
    void OtherChar(QKeyEvent* e);
    // Ctrl+V on the grid, or a drop's text: into the current cell through its edit's checked paste.
    void PasteIntoCurrent(const QString* dropped = nullptr);
    // A click on a read-only cell: it is the cell chosen, so what is typed, pasted or dropped
    // next is refused there rather than landing in the cell current before.
    void PickReadOnly();
    void RefuseReadOnly();
    void MoveCurrent(int c, int r);
    // The list notices at once, not queued: for the choices a user may move on from at once.
    void ListChosenNow();
    void ScrollIntoView();
    void ScrollTo(int d, int pos);
    void OnScrollAction(int d, int action);
    int PageTarget(int d, bool up) const;
    void Press(const QPoint& pos, Qt::KeyboardModifiers mods);
    void Release(const QPoint& pos);
    void SetMovingEndTo(const QPoint& pos);
    void DrawCellAt(QPainter& p, int c, int r, const QRect& cellRect, bool header);
    void DrawFixedText(QPainter& p, int x, int y, const QString& text, int align, const GridCell& cell);
    void DrawListButton(QPainter& p, const QRect& r, bool pressed, const GridCell& cell);
    void DrawFocus(QPainter& p);
    void UpdateCell(int c, int r);

    std::unique_ptr<CGridEditor> editor;   // from Create on
    QFont smallFont;
    bool dragging = false;                 // a press selecting cells is held
    QPoint pressPoint{0x7FFF, 0};
    int announcedCol = 0, announcedRow = 0;   // the cell the dialog last heard of
    bool inLayout = false;
    bool readOnlyPicked = false;           // the last click chose a read-only cell
};
