#pragma once
// One-pane status line along the bottom of a dialog. A 100 ms timer looks at the focus; when it
// moved to another control (or, inside a grid's editor, to another cell) the line shows that
// control's help text, or the string-table sentence of its control id.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

class CTimerStatus : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kCtrlId = 59393;

    CTimerStatus();

    // Makes the bar a child of the dialog, places it along the bottom edge and starts polling.
    bool Create(QWidget* parentDialog);
    // Places the bar along the bottom edge of its parent again (after the parent was resized).
    void Reposition();
    // One timer tick; public so tests need not wait for the timer.
    void Poll();

    // The text shown in the pane.
    QString Text() const { return pane->text(); }

    // A key the field refused: a beep, and the field's rule (its range or format) in the status
    // line of the field's dialog after the reason (the characters unless another is given), where
    // it stays until the focus moves on or the field takes the next input. A typed character
    // refused stays while the characters typed after it go on (they make the value differ from the
    // keys pressed: "1e3" leaves 13) until another key, an edit key or a paste, is pressed there.
    static void ShowRefusal(QWidget* field, const QString& rule, const char* reason = nullptr);
    // The same with the field's own help sentence (its control's string when it has none) as the
    // rule: a key or a paste the field did not take.
    static void ShowRefusal(QWidget* field, const char* reason = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowText(const QString& text);
    // The refusal shown gives way to the focused control's help at the next poll.
    void EndRefusal();

    QLabel* pane;
    QTimer timer;
    QPointer<QWidget> lastGridWnd;
    int lastRow = 0;
    int lastCol = 0;
    QPointer<QWidget> lastFocusWnd;
    // The edit whose refusal shows; whether characters typed on leave it standing.
    QPointer<QLineEdit> refusedEdit;
    bool keptWhileTyping = false;
};
