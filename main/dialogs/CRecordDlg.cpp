#include "main/dialogs/CRecordDlg.h"

#include "main/dialogs/HelpWidgets.h"

#include "main/model/CKd4App.h"
#include "main/res/AppResources.h"
#include "main/toolkit/controls/CEnterNum.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/StringTable.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPushButton* AddButton(QHBoxLayout* row, QWidget* parent, const QString& text, int id)
{
    auto* b = new HelpPushButton(text, parent);
    ui::setCtrlId(b, id);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

// Width of the longest status help of the dialog's controls (every cell of a grid).
int WidestHelp(const QWidget& dlg)
{
    const QFontMetrics fm(dlg.font());
    int widest = 0;
    auto measure = [&](const QString& text) { widest = std::max(widest, fm.horizontalAdvance(text)); };
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
        if (w->isHidden() || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (const auto* grid = dynamic_cast<const CGrid*>(w)) {
            for (int r = 0; r < grid->GetRowCount(); ++r)
                for (int c = 0; c < grid->GetColCount(); ++c)
                    measure(grid->CellHelpText(c, r));
        } else if (const auto* help = dynamic_cast<const CStatusHelp*>(w); help && help->GetHelpText()) {
            measure(*help->GetHelpText());
        } else if (const int id = ui::ctrlIdOf(w)) {
            measure(ui::loadString(id));
        }
    }
    return widest;
}

// The tab widget whose page w is, or null.
QTabWidget* TabsOfPage(const QWidget* w)
{
    auto* stack = w->parentWidget() ? qobject_cast<QStackedWidget*>(w->parentWidget()) : nullptr;
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// Whether w takes input in this dialog: enabled, and shown or only on a tab page not in front.
bool TakesInput(const QWidget* w, const QWidget* dlg)
{
    if (!w->isEnabled())
        return false;
    for (const QWidget* p = w; p && p != dlg; p = p->parentWidget())
        if (p->isWindow() || (p->isHidden() && !TabsOfPage(p)))
            return false;
    return true;
}

// The tab pages that hold w come to the front, the outermost first.
void BringPagesForward(QWidget* w, const QWidget* dlg)
{
    std::vector<QWidget*> pages;
    for (QWidget* p = w; p && p != dlg; p = p->parentWidget())
        if (TabsOfPage(p))
            pages.push_back(p);
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
        TabsOfPage(*it)->setCurrentWidget(*it);
}

} // namespace

CRecordDlg::CRecordDlg(int templateId, QWidget* parent, const QString& caption, int back, int next)
    : CDlgSts(templateId, parent), backCmd(back), nextCmdOfButton(next)
{
    res::InitAppResources(); // the dialogs' pictures
    setWindowTitle(caption);
    auto* outer = new QVBoxLayout(this);
    // The status line lies over the bottom edge, outside the layout.
    QMargins m = outer->contentsMargins();
    m.setBottom(m.bottom() + statusBar.sizeHint().height());
    outer->setContentsMargins(m);
    body = new QVBoxLayout;
    outer->addLayout(body, 1);
    buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (back)
        connect(AddButton(buttons, this, QStringLiteral("前へ(&B)"), ui::IDBACK), &QPushButton::clicked, this,
                &CRecordDlg::OnBack);
    if (next)
        connect(AddButton(buttons, this, QStringLiteral("次へ(&N)"), ui::IDNEXT), &QPushButton::clicked, this,
                &CRecordDlg::OnNext);
    QPushButton* ok = AddButton(buttons, this, QStringLiteral("OK(&O)"), ui::IDOK);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CRecordDlg::OnOK);
    connect(AddButton(buttons, this, QStringLiteral("キャンセル(&C)"), ui::IDCANCEL), &QPushButton::clicked, this,
            &QDialog::reject);
    outer->addLayout(buttons);
}

void CRecordDlg::CloseOnly()
{
    readOnly = true;
    if (QPushButton* ok = Button(ui::IDOK)) {
        ok->setText(QStringLiteral("閉じる(&O)"));
        static_cast<HelpPushButton*>(ok)->SetHelpText(QString::fromUtf8(kCloseHelp));
    }
    if (QPushButton* cancel = Button(ui::IDCANCEL))
        cancel->hide();
}

QPushButton* CRecordDlg::Button(int id) const
{
    for (int i = 0; i < buttons->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(buttons->itemAt(i)->widget()); b && ui::ctrlIdOf(b) == id)
            return b;
    return nullptr;
}

void CRecordDlg::FitToContents()
{
    // Child size changes and layouts installed in OnInitDialog reach the layouts only through
    // posted events: settle them now.
    const auto groups = findChildren<QWidget*>();
    // Controls created in OnInitDialog would be shown only by a queued call, after this sizing.
    for (QWidget* w : groups)
        if (w->isHidden() && !w->isWindow() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            w->show();
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if (QLayout* l = (*it)->layout()) {
            l->invalidate();
            l->activate();
        }
    layout()->invalidate();
    layout()->activate();
    // The status line has one line: a narrow dialog is widened so that its longest help shows whole.
    const int help = WidestHelp(*this) + 3 * fontMetrics().averageCharWidth() + 16;
    setMinimumWidth(std::max(minimumWidth(), help));
    resize(sizeHint().expandedTo(minimumSize()));
    setMinimumSize(size());
}

bool CRecordDlg::UnitSI() { return g_Kihon.unitSI == 1; }

bool CRecordDlg::SaveInput(int cmd)
{
    if (!readOnly) {
        ReadControls();
        if (const CheckResult failure = CheckInput()) {
            ShowFailure(*failure);
            return false;
        }
        // What the dialog's own checks leave: every value within the range its field shows.
        if (ShowRangeFailure())
            return false;
    }
    nextCmd = cmd;
    accept();
    return true;
}

void CRecordDlg::showEvent(QShowEvent* e)
{
    CDlgSts::showEvent(e);
    if (!std::exchange(s_rangeFailureAtShow, false))
        return;
    // After the dialog's own set-up and any focus it gives at its start.
    QTimer::singleShot(0, this, [this] { BringFailureForward(); });
}

void CRecordDlg::BringFailureForward()
{
    if (readOnly || ShowRangeFailure(false))
        return;
    // A value within the range its cell shows that the dialog's own checks refuse (a size a
    // stress-checked span needs): where OK would take the user, silently.
    const msg::Handler told = msg::SetHandler([](const msg::Message& m) { return msg::CautiousAnswer(m.buttons); });
    ReadControls();
    const CheckResult failure = CheckInput();
    msg::SetHandler(told);
    if (!failure)
        return;
    if (failure->tab >= 0)
        ShowTab(failure->tab);
    if (QWidget* w = failure->focusId ? ui::dlgItem(this, failure->focusId) : nullptr) {
        BringPagesForward(w, this);
        FocusControl(w, failure->col, failure->row);
    }
}

bool CRecordDlg::ShowRangeFailure(bool tell)
{
    // Fields first, in the order they were made, then the cells of each grid row by row.
    for (CEnterNum* e : findChildren<CEnterNum*>()) {
        // A field without a help sentence shows no range.
        const QString help = e->GetHelpText().value_or(QString()).trimmed();
        if (help.isEmpty() || !TakesInput(e, this) || !e->IsTextOutOfRange())
            continue;
        BringPagesForward(e, this);
        if (tell)
            msg::Show(help.toStdString());
        FocusControl(e, -1, -1);
        return true;
    }
    for (CGridStd* g : findChildren<CGridStd*>()) {
        if (!g->HasCells() || !TakesInput(g, this))
            continue;
        for (int r = g->GetFixedRows(); r < g->GetRowCount(); ++r)
            for (int c = g->GetFixedCols(); c < g->GetColCount(); ++c) {
                // Number cells only, each merged block once.
                int oc = c, orow = r;
                g->OwnerOf(oc, orow);
                const int type = g->CellValueType(c, r);
                if (oc != c || orow != r || (type != kTypeInt && type != kTypeReal) || !g->IsOutOfRange(c, r)
                    || !RangeCounts(*g, c, r))
                    continue;
                BringPagesForward(g, this);
                if (tell)
                    msg::Show(g->CellHelpText(c, r).trimmed().toStdString());
                FocusControl(g, c, r);
                return true;
            }
    }
    return false;
}

void CRecordDlg::ShowTab(int tab)
{
    if (failureTabs && tab < failureTabs->count())
        failureTabs->setCurrentIndex(tab);
}

namespace {

// The range a field or cell shows, when its value lies outside it; empty otherwise.
QString RangeRefusing(QWidget* w, int col, int row)
{
    if (auto* g = qobject_cast<CGridStd*>(w))
        return col >= 0 && row >= 0 && g->IsOutOfRange(col, row) ? g->CellHelpText(col, row).trimmed() : QString();
    if (auto* e = qobject_cast<CEnterNum*>(w); e && e->IsTextOutOfRange())
        return e->GetHelpText().value_or(QString()).trimmed();
    return {};
}

} // namespace

void CRecordDlg::ShowFailure(const CheckFailure& f)
{
    if (f.tab >= 0)
        ShowTab(f.tab);
    QWidget* w = f.focusId ? ui::dlgItem(this, f.focusId) : nullptr;
    std::string message = f.message;
    // A check that asks for a value within its range, without naming it, names the range the
    // value's field shows.
    const bool unnamedRange = (message.find("範囲内") != std::string::npos || message.find("入力範囲") != std::string::npos)
        && message.find("範囲内(") == std::string::npos;
    if (w && unnamedRange) {
        const std::string range = RangeRefusing(w, f.col, f.row).toStdString();
        if (!range.empty() && message.find(range) == std::string::npos)
            message += "\n" + range;
    }
    if (!message.empty())
        msg::Show(message);
    if (w)
        FocusControl(w, f.col, f.row);
    if (f.subDialog)
        OpenSubDialog(f);
}

void CRecordDlg::FocusControl(QWidget* w, int col, int row)
{
    if (auto* grid = qobject_cast<CGridStd*>(w); grid && col >= 0 && row >= 0) {
        grid->SetFocusCell(col, row);
        // The message box just closed may have left no widget with the focus, and then the
        // grid brings none back: give it the focus, or typing goes to the button pressed.
        const QWidget* now = QApplication::focusWidget();
        if (now != grid && !grid->isAncestorOf(now))
            grid->setFocus(Qt::OtherFocusReason);
    } else {
        w->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->selectAll();
    }
}
