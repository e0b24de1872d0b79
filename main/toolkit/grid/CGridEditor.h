#pragma once
// The cell editing of a grid: the in-cell edit, the drop-down list and the state of an entry in
// progress. The edit and the list only report what happens to them; the editor decides what it
// means for the cell, the meaning of a click into the text (whole text or caret) included.
#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

class CGridEdit;
class CGridList;
class CGridStd;

class CGridEditor : public QObject {
    Q_OBJECT
public:
    // Press states of the list button and of click cells.
    enum { kIdle = 0, kListButtonHeld = 1, kListOpen = 2, kListButtonOff = 3, kClickHeld = 4, kClickOff = 5 };

    explicit CGridEditor(CGridStd& grid);
    ~CGridEditor() override;

    CGridEdit* Edit() const { return edit; }
    CGridList* List() const { return list; }
    int State() const { return state; }
    void SetState(int s) { state = s; }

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
    // Keeps the text all selected until the user acts, however the focus comes back.
    void BringForward() { fresh = true; }
    // A click went into the current cell: its whole text is selected; the next click places the caret.
    void ClickedInto();
    // The caret goes into the text for editing: at the end (F2), or at pos in the edit (a double-click).
    void PlaceCaret(std::optional<QPoint> pos = std::nullopt);
    // The focus moves from the edit to the grid without a notice to the dialog.
    void HandFocusToGrid();
    // True once after the focus came to the grid from its edit.
    bool TakeFocusFromEdit();
    bool IsQuietFocus() const { return quietFocus; }

    void OpenList(int c, int r);
    void CloseList();
    // An open list's choice goes into the current cell.
    void TakeChoice(const QString& choice);

signals:
    // The mouse button went up over the list.
    void listReleased();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void TextEdited();
    void FocusIn();
    void FocusOut();

    CGridStd& grid;
    CGridEdit* edit = nullptr;
    CGridList* list = nullptr;
    int state = kIdle;
    int shownCol = -1, shownRow = -1;   // the cell whose text the edit holds
    bool typed = false;          // a character reached the edit since its text last changed
    bool fresh = false;          // the text stays all selected until used; a click selects it whole
    bool swallowing = false;     // a click that selected the whole text: its drag selects nothing
    bool focusFromEdit = false;
    bool quietFocus = false;     // an internal hand-over of the focus: no enter notice
};
