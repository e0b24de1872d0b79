#pragma once
// The unit-system command: the small dialog that chooses SI or traditional units, and the switch,
// which discards the project and starts again from the defaults of the chosen system (values are
// never converted).
#include <QDialog>

#include <functional>
#include <optional>

#include "main/toolkit/controls/CTimerStatus.h"

class CommandHost;
class QRadioButton;

class CDlg_Unit : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 131;
    static constexpr int IDC_UNIT_SI = 1024;
    static constexpr int IDC_UNIT_TD = 1025;
    // Shown under the choice: what OK on the other system does.
    static constexpr const char* kSwitchNotice =
        "単位系を切り替えると、入力したデータはすべて初期化されます（値は換算されません）。";

    explicit CDlg_Unit(QWidget* parent = nullptr);

    unsigned char m_unitSI = 1; // in and out: 1 SI, 0 traditional
    int m_radio = -1;           // 0 SI, 1 traditional; -1 until the dialog is initialised

    // Reads the choice and closes with OK.
    void accept() override;

protected:
    void OnInitDialog();
    void showEvent(QShowEvent* e) override;

private:
    QRadioButton* m_si;
    QRadioButton* m_td;
    CTimerStatus m_status;
    bool m_initialised = false;
};

// Runs the dialog on the current unit flag: the chosen flag after OK, nothing after Cancel.
using UnitChoiceFn = std::function<std::optional<unsigned char>(unsigned char unitSI, QWidget* parent)>;
std::optional<unsigned char> RunUnitDialog(unsigned char unitSI, QWidget* parent);

// Resets every record and result to a new project of the unit system in g_Kihon.unitSI.
void ResetProjectForUnit();

// The command: asks for the unit system; on a change first offers to save the project (Cancel
// stops the switch), then resets everything to the defaults of the new system, as an untitled project.
void OnUnit(CommandHost& host, const UnitChoiceFn& choose = RunUnitDialog);
