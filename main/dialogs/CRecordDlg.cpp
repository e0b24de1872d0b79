#include "main/dialogs/CRecordDlg.h"

#include "main/dialogs/HelpWidgets.h"
#include "main/dialogs/rules/NumField.h"

#include "main/model/CKd4App.h"
#include "main/res/AppResources.h"
#include "main/toolkit/controls/CEnterNum.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/StringTable.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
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

// A value a field or cell holds outside the range it shows.
struct ShownOutside {
    double value = 0;
    double min = 0;
    double max = 0;
    int decimals = 0;
};

// Text of a caption without its mnemonic, its colon and the blanks around it.
QString CaptionName(QString t)
{
    t.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    t.remove(u'&');
    t = t.trimmed();
    while (t.endsWith(u':') || t.endsWith(QChar(0xFF1A)))
        t.chop(1);
    return t.trimmed();
}

// A header cell's words: its first line without a unit in brackets; text written downwards (one
// character a line) is read as one word.
QString HeaderWords(const QString& text)
{
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {};
    const bool downwards = std::all_of(lines.begin(), lines.end(), [](const QString& l) { return l.trimmed().size() <= 1; });
    // (A long sound mark written downwards stands upright.)
    QString w = downwards ? lines.join(QString()).replace(QChar(0xFF5C), QChar(0x30FC)) : lines.front();
    for (const QString& open : {QStringLiteral("("), QStringLiteral("（")})
        if (const qsizetype at = w.indexOf(open); at > 0)
            w = w.left(at);
    return w.trimmed();
}

// The words of the header cells of one column (across == false) or one row (across == true).
QString HeaderOf(const CGridStd& g, int at, bool across)
{
    QStringList words;
    const int fixed = across ? g.GetFixedCols() : g.GetFixedRows();
    for (int i = 0; i < fixed; ++i) {
        int c = across ? i : at, r = across ? at : i;
        g.OwnerOf(c, r);
        const QString w = HeaderWords(g.CellText(c, r));
        if (!w.isEmpty() && !words.contains(w))
            words << w;
    }
    return words.join(u' ');
}

bool IsNumber(const QString& t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

// How a refusal names a cell: its row by its header (or its number), then its column's header.
std::string CellName(const CGridStd& g, int col, int row)
{
    QString rowName = HeaderOf(g, row, true);
    const QString colName = HeaderOf(g, col, false);
    if (rowName.isEmpty())
        rowName = QString::number(row - g.GetFixedRows() + 1);
    if (IsNumber(rowName))
        rowName += QStringLiteral(" 行目");
    if (IsNumber(colName))
        return (rowName + colName).toStdString();   // a point of a row of points: "Ｘ4"
    return (colName.isEmpty() ? rowName : rowName + QStringLiteral(" の ") + colName).toStdString();
}

// How a refusal names a field: the caption that names it (its buddy, else the caption beside it on
// its left).
std::string FieldName(const QWidget& dlg, const QWidget* field)
{
    const QList<QLabel*> labels = dlg.findChildren<QLabel*>();
    for (const QLabel* l : labels)
        if (l->buddy() == field && !CaptionName(l->text()).isEmpty())
            return CaptionName(l->text()).toStdString();
    const QRect f(field->mapTo(&dlg, QPoint(0, 0)), field->size());
    const QLabel* nearest = nullptr;
    int gap = 0;
    for (const QLabel* l : labels) {
        if (l->isHidden() || CaptionName(l->text()).isEmpty())
            continue;
        const QRect r(l->mapTo(&dlg, QPoint(0, 0)), l->size());
        const int middle = r.center().y();
        if (r.right() > f.left() || middle < f.top() || middle > f.bottom())
            continue;
        if (!nearest || f.left() - r.right() < gap) {
            nearest = l;
            gap = f.left() - r.right();
        }
    }
    return nearest ? CaptionName(nearest->text()).toStdString() : std::string("数値");
}

// The value a field or cell holds outside the range it shows; none within it.
std::optional<ShownOutside> OutsideOf(QWidget* w, int col, int row)
{
    if (auto* g = qobject_cast<CGridStd*>(w)) {
        ShownOutside o;
        if (col < 0 || row < 0 || !g->IsOutOfRange(col, row)
            || (!g->GetRowRange(row, &o.min, &o.max) && !g->GetColRange(col, &o.min, &o.max)))
            return std::nullopt;
        o.value = text::ParseDouble(g->CellText(col, row).trimmed().toStdString());
        o.decimals = g->CellValueType(col, row) == kTypeReal ? numfield::Decimals(g->GetCellFormat(col, row).toStdString().c_str()) : 0;
        return o;
    }
    auto* e = qobject_cast<CEnterNum*>(w);
    if (!e || !e->IsTextOutOfRange())
        return std::nullopt;
    const bool integer = e->Mode() == 1;
    return ShownOutside{text::ParseDouble(e->text().trimmed().toStdString()), integer ? e->IntMin() : e->GetMin(),
                        integer ? e->IntMax() : e->GetMax(), integer ? 0 : e->Decimals()};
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
        if (ShowBlankFailure())
            return false;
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
    return ShowFirstOutside(false, tell);
}

bool CRecordDlg::ShowBlankFailure()
{
    return ShowFirstOutside(true, true);
}

bool CRecordDlg::ShowFirstOutside(bool blankOnly, bool tell)
{
    // Fields first, in the order they were made, then the cells of each grid row by row.
    for (CEnterNum* e : findChildren<CEnterNum*>()) {
        // A field without a help sentence shows no range.
        const QString help = e->GetHelpText().value_or(QString()).trimmed();
        if (help.isEmpty() || !TakesInput(e, this) || (blankOnly && !e->text().trimmed().isEmpty())
            || !e->IsTextOutOfRange())
            continue;
        BringPagesForward(e, this);
        if (tell) {
            const ShownOutside o = *OutsideOf(e, -1, -1);
            msg::Show(blankOnly ? BlankMessage(FieldName(*this, e), o.min, o.max, o.decimals)
                                : OutOfRangeMessage(FieldName(*this, e), o.value, o.min, o.max, o.decimals));
        }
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
                if (oc != c || orow != r || (type != kTypeInt && type != kTypeReal)
                    || (blankOnly && !g->CellText(c, r).trimmed().isEmpty()) || !g->IsOutOfRange(c, r)
                    || !RangeCounts(*g, c, r))
                    continue;
                const auto o = OutsideOf(g, c, r);
                if (blankOnly && !o)
                    continue;
                BringPagesForward(g, this);
                if (tell && o)
                    msg::Show(blankOnly ? BlankMessage(CellName(*g, c, r), o->min, o->max, o->decimals)
                                        : OutOfRangeMessage(CellName(*g, c, r), o->value, o->min, o->max, o->decimals));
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


void CRecordDlg::ShowFailure(const CheckFailure& f)
{
    if (f.tab >= 0)
        ShowTab(f.tab);
    // Tab pages may hold controls of one id: the one on the page shown.
    QWidget* w = nullptr;
    for (QWidget* c : findChildren<QWidget*>())
        if (f.focusId && ui::ctrlIdOf(c) == f.focusId && c->isVisible()) {
            w = c;
            break;
        }
    if (!w && f.focusId)
        w = ui::dlgItem(this, f.focusId);
    std::string message = f.message;
    if (w)
        message = ValueNamed(message, w, f.col, f.row);
    if (!message.empty())
        msg::Show(message);
    if (w)
        FocusControl(w, f.col, f.row);
    if (f.subDialog)
        OpenSubDialog(f);
}

std::string CRecordDlg::ValueNamed(const std::string& message, QWidget* w, int col, int row)
{
    // A check that asks for a value within its range without naming the value names the value
    // and the range its field shows.
    const bool unnamedValue = message.find("範囲外です") == std::string::npos
        && (message.find("範囲内") != std::string::npos || message.find("入力範囲") != std::string::npos
            || message.find("の範囲で") != std::string::npos)
        && message.find("範囲内(") == std::string::npos;
    if (!unnamedValue)
        return message;
    const auto o = OutsideOf(w, col, row);
    return o ? RangeRefusal(message, o->value, o->min, o->max, o->decimals) : message;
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
