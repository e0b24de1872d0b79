#pragma once
// The cell editing of a grid: the in-cell edit, the drop-down list and the state of an entry in
// progress (a held list button, an open list, a held click cell). The grid forwards the presses,
// moves, releases and keys that concern them; the editor decides what they mean for the cell, the
// meaning of a click into the text (whole text or caret) included, and owns that state alone. It
// works on the grid through the grid's public operations only.
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class CGridEdit;
class CGridList;
class CGridStd;
class QKeyEvent;

class CGridEditor : public QObject {
    Q_OBJECT
public:
    explicit CGridEditor(CGridStd& grid);
    ~CGridEditor() override;

    CGridEdit* Edit() const { return edit; }
    CGridList* List() const { return list; }

    // ---- what the painting and the grid's own handling ask ----
    // The list is open and the mouse button that opened it is up (keys and clicks go to the list).
    bool IsListOpen() const { return state == Press::ListOpen; }
    // The current list cell's button is held down over it.
    bool IsButtonHeld() const { return state == Press::ButtonHeld; }
    // The current click cell is held down over it.
    bool IsClickHeld() const { return state == Press::ClickHeld; }
    // A list or a click cell is in the middle of a press or an open list.
    bool IsBusy() const { return state != Press::Idle; }

    // ---- the edit and the cell ----
    // The edit's text while it holds cell (c, r).
    std::optional<QString> TextOf(int c, int r) const;
    // New text for the current cell's edit, all selected.
    void SetCurrentText(const QString& text);
    void SetFormat(const QString& format);
    // The next placing takes the cell's text, format and alignment afresh.
    void Forget();
    // Places the edit over the current cell, or hides it where the cell takes no typing.
    void Place();
    // Stores the edit's changed text into (c, r) when the edit holds that cell.
    void Store(int c, int r);
    // Stores a changed text into the current cell and selects it all again (Tab).
    void StoreCurrent();
    // Keeps the text all selected until the user acts, however the focus comes back.
    void BringForward() { fresh = true; }
    // A click went into the current cell: its whole text is selected; the next click places the caret.
    void ClickedInto();
    // The caret goes into the text for editing: at its end (F2).
    void EditAtEnd();
    // A double-click at pos (grid viewport) into the current edit cell: the caret goes there.
    // False when the edit does not show.
    bool EditAt(const QPoint& pos);
    // A printable key typed on the grid goes into the current cell's edit.
    void Type(const QKeyEvent& e);
    // Left or Right while the grid itself has the keyboard on an edit cell: the edit moves its
    // caret. False when the edit does not show.
    bool ArrowIntoText(int key);
    // Right arrived in an edit cell: its text is selected from the end.
    void SelectFromEnd();
    // The edit's whole text (or none) is selected: Delete acts on a block of cells.
    bool IsWholeTextSelected() const;
    // The focus moves from the edit to the grid without a notice to the dialog.
    void HandFocusToGrid();
    // True once after the focus came to the grid from its edit.
    bool TakeFocusFromEdit();
    bool IsQuietFocus() const { return quietFocus; }

    // ---- the mouse ----
    enum class Step { Done, Again, Go };
    // A press arriving while a list is open or a press is held: Done when it ends there, Again
    // when the same press is to be handled once more later (it opened the held list), Go when
    // the grid goes on with it as a press on cells.
    Step PressFirst(const QPoint& pos);
    // The current list or click cell (c, r) pressed: the click is held, or the list opens.
    void PressCurrent(int c, int r);
    // A move with the button held (left) or not; false when it is the grid's (a drag on cells).
    bool Move(const QPoint& pos, bool left);
    // The button went up; false when the grid goes on with it (the moving end of a selection).
    bool Release(const QPoint& pos);

    // ---- the keyboard ----
    // Return: an open list's chosen line goes into the cell.
    void TakeOpenChoice();
    // Escape: closes the list or drops a held click; false when nothing was open.
    bool Escape();
    // The current cell is being left (Tab, a navigation key): the list closes with a notice
    // first, a click pressed off its cell is dropped.
    void Leave();
    // Alt+Up or Alt+Down on the current list cell: opens or closes its list.
    void ToggleList();
    // A navigation key while the list is open (not Left or Right); false when it is the grid's.
    bool ListKey(int key);

    // ---- the focus ----
    // The grid gets the focus: a list still open is closed.
    void GridFocusIn();
    // The grid lost the focus: an open list closes, a held click is dropped, the edit hides
    // unless it took the focus.
    void GridFocusLost();
    // The edit lost the focus and the grid has neither: an open list closes.
    void CloseOpenList();

signals:
    // The list was closed: the dialog hears of the choice, at once or queued.
    void listClosed(bool now);
    // The mouse button went up over the list.
    void listReleased();
    // A click cell was pressed and released inside itself.
    void clicked(int col, int row);
    // The focus left the edit for something outside the grid.
    void editLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum class Press { Idle, ButtonHeld, ListOpen, ButtonOff, ClickHeld, ClickOff };
    class OutsideClicks;

    void OpenList(int c, int r);
    void CloseList();
    // An open list's choice goes into the current cell.
    void TakeChoice(const QString& choice);
    void PlaceCaret(std::optional<QPoint> pos);
    // The edit over the current cell's box, as wide as its text needs.
    void FitWidth();
    void TextEdited();
    void FocusIn();
    void FocusOut();
    void RedrawCurrent();
    int CurrentKind() const;

    CGridStd& grid;
    CGridEdit* edit = nullptr;
    CGridList* list = nullptr;
    std::unique_ptr<OutsideClicks> outside;   // closes the list on a press elsewhere
    Press state = Press::Idle;
    int shownCol = -1, shownRow = -1;   // the cell whose text the edit holds
    QRect cellBox;               // where the edit lies over the shown cell
    bool rightAligned = false;
    // The line edit's inner margins and its caret beside the text's advance.
    static constexpr int kTextSlack = 6;
    bool typed = false;          // a character reached the edit since its text last changed
    bool fresh = false;          // the text stays all selected until used; a click selects it whole
    bool swallowing = false;     // a click that selected the whole text: its drag selects nothing
    bool focusFromEdit = false;
    bool quietFocus = false;     // an internal hand-over of the focus: no enter notice
};
