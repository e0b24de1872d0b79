#pragma once
// Dialog base of the main program: a status line at the bottom that shows the focused control's
// help, anchoring of listed controls to the right and bottom edges when the dialog is resized,
// the opening size as minimum size, an optional modeless mode and the Back/Next command hand-off.
#include "main/toolkit/controls/CTimerStatus.h"

#include <QDialog>
#include <QRect>
#include <QVector>

// One anchored control: its id, anchor type (1-9, 0 = stays) and whether it shows at opening.
struct CTRLPRP {
    unsigned id = 0xBDBDBDBDu;
    int anchor = 0;
    bool visible = true;
    QRect rcOrg;
    QRect rcCur;

    void Set(unsigned ctrlId, int anchorType, bool show = true)
    {
        id = ctrlId;
        anchor = anchorType;
        visible = show;
    }
};

// The rectangle of a control that opened at org once the dialog grew by (dx, dy). Anchor types:
// 1 moves right, 2 moves down, 3 both, 4 stays centred (dx/2 truncated) and moves down, 5 stretches
// both ways, 6 stretches right, 7 stretches right and moves down, 8 stretches down, 9 moves right
// and stretches down; any other type keeps org.
QRect AnchoredRect(const QRect& org, int anchor, int dx, int dy);

class CDlgSts : public QDialog {
    Q_OBJECT
public:
    CDlgSts(int templateId, QWidget* parent, int modeless = 0);

    // The control's rectangle in the dialog's client coordinates (empty when there is no such id).
    QRect GetCtrlRect(int id) const;
    QRect GetWndRect(const QWidget* child) const;
    QRect MoveCtrlByAnchor(int id, const QRect& org, int anchor);
    QRect MoveWndByAnchor(QWidget* child, const QRect& org, int anchor);

    virtual void SaveCtrlRects();
    virtual void LayoutCtrls();
    virtual bool IsCloseCommand(int command) const;

    int GetNextCmd() const { return nextCmd; }
    int TemplateId() const { return templateId; }
    CTimerStatus& StatusBar() { return statusBar; }

signals:
    // A modeless dialog closed by OK or Cancel: its template id and the command (1 or 2). The
    // dialog deletes itself right after; connect queued to act once it is gone.
    void DlgStsClosed(int templateId, int command);

protected:
    // Runs once, when the dialog is first shown, after the derived constructor built the controls.
    // Derived dialogs call the base first.
    virtual bool OnInitDialog();

    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void done(int r) override;

    CTimerStatus statusBar;
    QVector<CTRLPRP> anchors;
    int modeless;
    int keepMinSize = 1;
    int nextCmd = -1;
    QRect rcWnd;
    QRect rcWndOrg;

private:
    int templateId;
    bool initialised = false;
};
