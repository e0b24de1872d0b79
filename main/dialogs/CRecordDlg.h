#pragma once
// Base of the input dialogs: the dialog edits a working copy of a record (a member of the derived
// class); OK, Back and Next save it (read the controls → check → close with OK and leave the
// command of Back or Next in nextCmd); a failed check shows its message, shows its tab, focuses
// its control or grid cell, opens its sub-dialog and keeps the dialog open; Cancel stores nothing.
// A read-only dialog neither reads nor checks. See main/dialogs/README.md.
#include "main/dialogs/rules/CheckFailure.h"
#include "main/toolkit/controls/CDlgSts.h"

class CGridStd;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

class CRecordDlg : public CDlgSts {
    Q_OBJECT
public:
    // backCmd/nextCmd: the commands of the buttons 前へ and 次へ; 0 leaves the button out.
    CRecordDlg(int templateId, QWidget* parent, const QString& caption, int backCmd = 0, int nextCmd = 0);

    // Reads and checks the input and closes with OK, leaving cmd in nextCmd; false (dialog open)
    // when a check failed.
    bool SaveInput(int cmd = -1);
    void ShowFailure(const CheckFailure& f);
    // The first field or grid cell that takes input and holds a value outside the range it shows
    // (on any tab page): its range is shown, its page and the cell brought forward; false when
    // there is none.
    bool ShowRangeFailure(bool tell = true);
    // The first such field or cell left blank, named as blank and brought forward; false when
    // there is none. (Read, a blank would be a 0 the user never typed.)
    bool ShowBlankFailure();
    // The next record dialog shown brings its first value outside its range forward, without a
    // message: the calculation that refused a stored value has named it.
    static void BringRangeFailureForwardAtNextShow() { s_rangeFailureAtShow = true; }

    void SetReadOnly(bool on) { readOnly = on; }
    // A dialog that only shows: one button 閉じる, whose help says it saves nothing; read-only.
    void CloseOnly();
    bool IsReadOnly() const { return readOnly; }
    // The buttons by id (1 OK, 2 Cancel, 1000 Back, 1001 Next); null when left out.
    QPushButton* Button(int id) const;
    // The project's unit system.
    static bool UnitSI();

    void OnOK() { SaveInput(-1); }
    void OnBack() { SaveInput(BackCommand()); }
    void OnNext() { SaveInput(NextCommand()); }

protected:
    // Controls → working copy.
    virtual void ReadControls() = 0;
    // The working copy's checks; empty when it passes.
    virtual CheckResult CheckInput() = 0;
    // Commands of Back and Next; override when they depend on the data.
    virtual int BackCommand() const { return backCmd; }
    virtual int NextCommand() const { return nextCmdOfButton; }
    // Shows tab page `tab` of a failure; by default of the tab widget given to SetTabs.
    virtual void ShowTab(int tab);
    // Opens the sub-dialog a failure names, after its message.
    virtual void OpenSubDialog(const CheckFailure&) {}
    // Whether the range of a number cell counts at OK: a row may leave its cells not entered.
    virtual bool RangeCounts(const CGridStd&, int /*col*/, int /*row*/) const { return true; }

    void showEvent(QShowEvent* e) override;
    // The first value OK would refuse comes forward, without a message.
    void BringFailureForward();
    void SetTabs(QTabWidget* tabs) { failureTabs = tabs; }
    // A check's message that asks for a value within its range without naming it, with the value
    // of control w (its cell col, row) and the range the control shows named, when the value lies
    // outside that range; else the message as it is.
    static std::string ValueNamed(const std::string& message, QWidget* w, int col, int row);
    // The focus on w, or on its cell (col, row) when w is a grid, its text all selected.
    void FocusControl(QWidget* w, int col, int row);
    // Sizes the dialog to its laid-out contents (after grids were sized in OnInitDialog) and keeps
    // that as its smallest size.
    void FitToContents();
    // Layout the derived dialog fills; the button row sits below it.
    QVBoxLayout* Body() const { return body; }

private:
    // The first field or number cell outside its range (blankOnly: left blank), brought forward
    // and, with tell, named.
    bool ShowFirstOutside(bool blankOnly, bool tell);

    QVBoxLayout* body;
    QHBoxLayout* buttons;
    QTabWidget* failureTabs = nullptr;
    int backCmd;
    int nextCmdOfButton;
    bool readOnly = false;
    static inline bool s_rangeFailureAtShow = false;
};
