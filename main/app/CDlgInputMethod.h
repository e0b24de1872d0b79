#pragma once
// The input-method command: chooses, for the ductile-iron joints and for the positions of the
// longitudinal loads, between the current and the older way of input (both kept in g_Kihon).
#include <QDialog>

#include <functional>

class CommandHost;
class QRadioButton;

class CDlg_OptionInput : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 202;
    static constexpr int IDC_DAKU_TABLE = 1082;
    static constexpr int IDC_DAKU_CALC = 1083;
    static constexpr int IDC_LOAD_FROM_LEFT = 1084;
    static constexpr int IDC_LOAD_PER_SPAN = 1085;

    explicit CDlg_OptionInput(QWidget* parent = nullptr);

    int m_dakuInputMode = -1; // radio index of 1082-1083
    int m_loadPosMode = -1;   // radio index of 1084-1085

    // Reads the radio buttons and closes with OK.
    void accept() override;

protected:
    void OnInitDialog();
    void showEvent(QShowEvent* e) override;

private:
    QRadioButton* m_daku[2];
    QRadioButton* m_loadPos[2];
    bool m_initialised = false;
};

// The two choices the dialog edits.
struct InputMethods {
    int dakuInputMode = 0;
    int loadPosMode = 0;
};

// Runs the dialog on the methods; true (and the methods changed in place) after OK.
using InputMethodFn = std::function<bool(InputMethods& methods, QWidget* parent)>;
bool RunInputMethodDialog(InputMethods& methods, QWidget* parent);

// The command: after OK a changed choice is stored in g_Kihon and marks the document modified.
// Nothing else is reset.
void OnOptionInput(CommandHost& host, const InputMethodFn& choose = RunInputMethodDialog);
