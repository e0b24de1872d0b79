/*
 * Lets the user pick between two ways of input for the ductile-iron joints and for the load
 * positions, and stores the choice in the project. OnOptionInput copies the two modes out of
 * g_Kihon and hands them to the chooser, by default RunInputMethodDialog, which passes them
 * through the dialog's public fields. The fields reach the radio buttons at the first show and are
 * read back only on OK. Cancel, or OK without a change, leaves the project as it was.
 */
#include "main/app/CDlgInputMethod.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "main/app/CommandHost.h"
#include "main/model/CKd4App.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/DialogUnits.h"

namespace {

// A group box with two exclusive radio buttons.
QGroupBox* RadioGroup(const QString& title, QRadioButton* (&buttons)[2], const int (&ids)[2], const QString (&texts)[2],
                      QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    // Each box has its own button group, so a choice in one box does not clear the other. The box
    // owns the group, the layout and the buttons.
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < 2; ++i) {
        buttons[i] = new QRadioButton(texts[i], box);
        ui::setCtrlId(buttons[i], ids[i]);
        ui::EnterAsTabFilter::install(buttons[i]);
        group->addButton(buttons[i], i);
        layout->addWidget(buttons[i]);
    }
    return box;
}

// Gives 0 also when neither button is checked.
int CheckedIndex(QRadioButton* const (&buttons)[2]) { return buttons[1]->isChecked() ? 1 : 0; }

} // namespace

CDlg_OptionInput::CDlg_OptionInput(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("入力方法の選択"));
    auto* daku = RadioGroup(QStringLiteral("ダクタイル鋳鉄管の補助入力"), m_daku, {IDC_DAKU_TABLE, IDC_DAKU_CALC},
                            {QStringLiteral("呼び径による表選択(日本ダクタイル鉄管協会)"),
                             QStringLiteral("軸直角方向せん断バネ定数の自動計算(Ver2.02以前)")},
                            this);
    auto* loads = RadioGroup(QStringLiteral("荷重データの入力"), m_loadPos, {IDC_LOAD_FROM_LEFT, IDC_LOAD_PER_SPAN},
                             {QStringLiteral("常に左端からの距離で入力"),
                              QStringLiteral("各スパンごとに左端からの距離で入力(Ver2.02以前)")},
                             this);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ui::setCtrlId(ok, ui::IDOK);
    ui::setCtrlId(cancel, ui::IDCANCEL);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlg_OptionInput::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(daku);
    layout->addWidget(loads);
    layout->addWidget(buttons);

    const ui::DialogBaseUnits base = ui::dialogBaseUnits(font());
    // The dialog-unit size is only a minimum; where the font makes the contents larger, the size
    // hint wins.
    resize(QSize(ui::dluToPxX(311, base), ui::dluToPxY(126, base)).expandedTo(sizeHint()));
}

void CDlg_OptionInput::showEvent(QShowEvent* e)
{
    // The buttons are set at the first show the program itself asks for, not in the constructor,
    // because the caller fills the mode fields after construction. Without the flag, a later show
    // would overwrite what the user has picked.
    if (!m_initialised && !e->spontaneous()) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(e);
}

void CDlg_OptionInput::OnInitDialog()
{
    // Only 1 selects the second button. Any other value, the initial -1 included, falls back to
    // the first, so one button is always checked.
    m_daku[m_dakuInputMode == 1 ? 1 : 0]->setChecked(true);
    m_loadPos[m_loadPosMode == 1 ? 1 : 0]->setChecked(true);
}

void CDlg_OptionInput::accept()
{
    // The fields are written before the base class closes the dialog, so they are ready when exec
    // returns. Cancel goes to reject and leaves them alone.
    m_dakuInputMode = CheckedIndex(m_daku);
    m_loadPosMode = CheckedIndex(m_loadPos);
    QDialog::accept();
}

bool RunInputMethodDialog(InputMethods& methods, QWidget* parent)
{
    CDlg_OptionInput dlg(parent);
    dlg.m_dakuInputMode = methods.dakuInputMode;
    dlg.m_loadPosMode = methods.loadPosMode;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    methods = {dlg.m_dakuInputMode, dlg.m_loadPosMode};
    return true;
}

void OnOptionInput(CommandHost& host, const InputMethodFn& choose)
{
    InputMethods methods{g_Kihon.dakuInputMode, g_Kihon.loadPosMode};
    if (!choose(methods, host.Window()))
        return;
    // The comparison works on a copy of the whole record that differs from g_Kihon in these two
    // fields at most.
    KihonData work = g_Kihon;
    work.dakuInputMode = methods.dakuInputMode;
    work.loadPosMode = methods.loadPosMode;
    if (!theApp.IsKihonChanged(work, g_Kihon))
        return;
    // Stores just the two modes, and marks the document modified only when there was a change.
    g_Kihon.dakuInputMode = work.dakuInputMode;
    g_Kihon.loadPosMode = work.loadPosMode;
    host.SetModified();
}
