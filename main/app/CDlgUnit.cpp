/*
 * Lets the user switch the project between SI and the traditional units, and starts the project
 * anew when the unit changes. OnUnit gets the choice from RunUnitDialog, or from another chooser
 * passed in, and goes on only if it differs from g_Kihon.unitSI. It then offers to save, sets the
 * flag, resets the data and drops the file name, in that order. In the dialog, m_unitSI carries
 * the unit in and out, while m_radio is the button index, which runs the other way round.
 */
#include "main/app/CDlgUnit.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "main/app/CommandHost.h"
#include "main/model/CKd4App.h"
#include "main/toolkit/controls/CStatusHelp.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/DialogUnits.h"

namespace {

// Radio button that carries its status-line help and moves on with Enter.
class HelpRadioButton : public QRadioButton, public CStatusHelp {
public:
    HelpRadioButton(const QString& text, int id, const char* help, QWidget* parent) : QRadioButton(text, parent)
    {
        ui::setCtrlId(this, id);
        SetHelpText(QString::fromUtf8(help));
        ui::EnterAsTabFilter::install(this);
    }
};

} // namespace

CDlg_Unit::CDlg_Unit(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("単位系の選択"));
    auto* group = new QGroupBox(QStringLiteral("単位系"), this);
    m_si = new HelpRadioButton(QStringLiteral("ＳＩ単位系"), IDC_UNIT_SI, " ＳＩ単位系を選択します。", group);
    m_td = new HelpRadioButton(QStringLiteral("従来単位系"), IDC_UNIT_TD, " 従来単位系を選択します。", group);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_si);
    groupLayout->addWidget(m_td);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK(&O)"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル(&C)"), QDialogButtonBox::RejectRole);
    ui::setCtrlId(ok, ui::IDOK);
    ui::setCtrlId(cancel, ui::IDCANCEL);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlg_Unit::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Values are not converted: the user learns before OK that a switch starts the project anew.
    auto* notice = new QLabel(QString::fromUtf8(kSwitchNotice), this);
    notice->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(notice);
    layout->addWidget(buttons);
    // Room for the status line along the bottom edge.
    QMargins m = layout->contentsMargins();
    // The status line is not part of the layout, so the bottom margin grows by its height;
    // otherwise it would cover the buttons.
    m.setBottom(m.bottom() + m_status.sizeHint().height());
    layout->setContentsMargins(m);

    const ui::DialogBaseUnits base = ui::dialogBaseUnits(font());
    resize(QSize(ui::dluToPxX(187, base), ui::dluToPxY(76, base)).expandedTo(sizeHint()));
}

void CDlg_Unit::showEvent(QShowEvent* e)
{
    // Waits for the first show because RunUnitDialog sets m_unitSI after construction. Shows that
    // come from the window system, such as restoring a minimised window, are left out.
    if (!m_initialised && !e->spontaneous()) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(e);
}

void CDlg_Unit::OnInitDialog()
{
    m_status.Create(this);
    // Index and flag are opposite: unitSI 1 gives index 0, the SI button, and any other value
    // gives index 1. accept turns this back, so it only ever stores 1 or 0.
    m_radio = m_unitSI == 1 ? 0 : 1;
    (m_radio == 0 ? m_si : m_td)->setChecked(true);
}

void CDlg_Unit::accept()
{
    m_radio = m_si->isChecked() ? 0 : 1;
    m_unitSI = m_radio == 0 ? 1 : 0;
    QDialog::accept();
}

std::optional<unsigned char> RunUnitDialog(unsigned char unitSI, QWidget* parent)
{
    CDlg_Unit dlg(parent);
    dlg.m_unitSI = unitSI;
    // An empty result means cancelled, which keeps it apart from 0, the value for the traditional
    // units.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.m_unitSI;
}

void ResetProjectForUnit()
{
    CKd4App& app = theApp;
    app.ForgetResults();
    // Each pointer stands for a table of kMaxCurves entries, and all of them go back to their
    // default state, not only those in use.
    for (CurveData* table : {g_ElogP, g_LogMv, g_LogCv})
        std::fill(table, table + kMaxCurves, CurveData{});
    app.ResetInputRecords();
    app.ClearCommandFlags();
    // The curve library is loaded last, once the old results, curves, input records and command
    // flags are gone. OnUnit has already set the new unit flag by then.
    app.LoadCurveLibrary();
}

void OnUnit(CommandHost& host, const UnitChoiceFn& choose)
{
    const std::optional<unsigned char> chosen = choose(g_Kihon.unitSI, host.Window());
    // Cancelling or choosing the current unit ends here, before the save question, and no data is
    // lost.
    if (!chosen || *chosen == g_Kihon.unitSI)
        return;
    // The project is saved, if the user wants, while its values still carry the old unit flag.
    if (!host.SaveModified())
        return;
    // From here on there is no way back: the user has passed the save question, and the reset
    // follows at once.
    g_Kihon.unitSI = *chosen;
    ResetProjectForUnit();
    // Defaults of the other system under the old file's name would overwrite it on the next Save.
    host.MakeUntitled();
    msg::Show("全てのデータを初期化しました。", {}, msg::Buttons::Ok, msg::Icon::Information);
}
