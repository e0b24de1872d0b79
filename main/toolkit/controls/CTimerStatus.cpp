#include "main/toolkit/controls/CTimerStatus.h"

#include "main/toolkit/controls/CStatusHelp.h"
#include "main/toolkit/grid/CGrid.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/EditInput.h"
#include "platform/ui/StringTable.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include <cstring>

namespace {

constexpr int kPollMs = 100;

// Grid whose in-cell editor w is: within two parent levels, since an editor sits on the grid's
// viewport. Null when w is no grid editor.
QWidget* GridOfEditor(QWidget* w, int* col, int* row)
{
    QWidget* p = w->parentWidget();
    for (int level = 0; p && level < 2; ++level, p = p->parentWidget()) {
        if (const auto* grid = dynamic_cast<const CGrid*>(p)) {
            grid->GetCurCell(col, row);
            return p;
        }
    }
    return nullptr;
}

QString HelpOrString(QWidget* w)
{
    if (auto* help = dynamic_cast<CStatusHelp*>(w)) {
        if (auto text = help->GetHelpText())
            return *text;
    }
    return ui::loadString(ui::ctrlIdOf(w));
}

} // namespace

CTimerStatus::CTimerStatus() : pane(new QLabel(this))
{
    setSizeGripEnabled(false);
    addWidget(pane, 1);
    ui::setCtrlId(this, kCtrlId);
    connect(&timer, &QTimer::timeout, this, &CTimerStatus::Poll);
}

bool CTimerStatus::Create(QWidget* parentDialog)
{
    if (!parentDialog)
        return false;
    setParent(parentDialog);
    show();
    Reposition();
    timer.start(kPollMs);
    return true;
}

void CTimerStatus::Reposition()
{
    QWidget* p = parentWidget();
    if (!p)
        return;
    const int h = sizeHint().height();
    setGeometry(0, p->height() - h, p->width(), h);
    raise();
}

void CTimerStatus::ShowText(const QString& text)
{
    pane->setText(text);
}

void CTimerStatus::ShowRefusal(QWidget* field, const QString& rule, const char* reason)
{
    QApplication::beep();
    for (QWidget* w = field; w; w = w->parentWidget()) {
        if (auto* bar = w->findChild<CTimerStatus*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Catch up with the field that has the focus first, so that the next poll does not
            // take a key typed right after a move for the move and put the field's help over it.
            bar->Poll();
            bar->ShowText(QString::fromUtf8(reason ? reason : "入力できない文字です。") + rule.trimmed());
            if (bar->refusedEdit)
                bar->refusedEdit->removeEventFilter(bar);
            bar->refusedEdit = qobject_cast<QLineEdit*>(field);
            // A refused character's refusal (a minus too) stays while the user types on.
            bar->keptWhileTyping = reason == nullptr || std::strcmp(reason, ui::kRefusedMinus) == 0;
            if (bar->refusedEdit)
                bar->refusedEdit->installEventFilter(bar);
            return;
        }
    }
}

void CTimerStatus::ShowRefusal(QWidget* field, const char* reason)
{
    QString rule;
    if (auto* help = dynamic_cast<CStatusHelp*>(field))
        rule = help->GetHelpText().value_or(QString());
    if (rule.isEmpty())
        rule = ui::loadString(ui::ctrlIdOf(field));
    ShowRefusal(field, rule, reason);
}

void CTimerStatus::EndRefusal()
{
    if (refusedEdit)
        refusedEdit->removeEventFilter(this);
    refusedEdit = nullptr;
    lastFocusWnd = nullptr;
    lastGridWnd = nullptr;
}

bool CTimerStatus::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == refusedEdit && e->type() == QEvent::KeyPress) {
        // Characters typed on after a refused character leave its refusal standing (a refused one
        // shows its own); any other key, an edit or a paste, is the user's answer to it: the help
        // comes back.
        const auto* k = static_cast<QKeyEvent*>(e);
        const bool typedOn = !k->text().isEmpty() && k->text().at(0).isPrint()
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (!typedOn || !keptWhileTyping)
            EndRefusal();
    }
    return QStatusBar::eventFilter(watched, e);
}

void CTimerStatus::Poll()
{
    QWidget* focus = QApplication::focusWidget();
    QWidget* dlg = parentWidget();
    if (!focus || !dlg || !dlg->isAncestorOf(focus))
        return;

    int col = 0;
    int row = 0;
    if (QWidget* grid = GridOfEditor(focus, &col, &row)) {
        if (lastGridWnd == grid && lastCol == col && lastRow == row)
            return;
        // A typed grid answers with its current cell's help (none shows an empty line).
        if (auto* help = dynamic_cast<CStatusHelp*>(grid))
            ShowText(help->GetHelpText().value_or(QString()));
        else
            ShowText(ui::loadString(ui::ctrlIdOf(grid)));
        lastFocusWnd = focus;
        lastGridWnd = grid;
        lastCol = col;
        lastRow = row;
        return;
    }

    // The edit part of a combo box shows the combo box's help.
    QWidget* target = focus;
    if (auto* combo = qobject_cast<QComboBox*>(focus->parentWidget()))
        target = combo;
    if (lastFocusWnd == target)
        return;
    ShowText(HelpOrString(target));
    lastFocusWnd = target;
    lastGridWnd = nullptr;
}
