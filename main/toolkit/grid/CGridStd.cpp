#include "main/toolkit/grid/CGridStd.h"

#include "main/toolkit/grid/CGridEdit.h"
#include "main/toolkit/grid/CGridList.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/FocusMove.h"
#include "platform/ui/WindowMessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {

bool IsListKind(int kind)
{
    return kind == kEditList || kind == kList;
}

Qt::Alignment EditAlignment(int align)
{
    if (align == 1 || align == 3)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (align == 2 || align == 4)
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

CGridStd::CGridStd(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // Tab focus only: a click gives the focus through the press handler, so a click inside the
    // grid never takes it away from the in-cell edit.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnScrollAction(0, a); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnScrollAction(1, a); });
    const QPalette& pal = palette();
    colors[0] = pal.color(QPalette::Button);
    colors[2] = pal.color(QPalette::Base);
    colors[3] = pal.color(QPalette::Button);
    colors[4] = pal.color(QPalette::WindowText);
    colors[5] = pal.color(QPalette::Text);
    colors[7] = pal.color(QPalette::Highlight);
    colors[8] = pal.color(QPalette::HighlightedText);
    barExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

CGridStd::~CGridStd()
{
    if (list) {
        qApp->removeEventFilter(this);
        delete list;
        list = nullptr;
    }
    // The edit may hold the focus; its focus-out must not reach a grid half torn down.
    dying = true;
    delete edit;
    edit = nullptr;
}

// ---------------------------------------------------------------- creation

int CGridStd::CreateFromControl(QWidget* parent, int id, int cols, int rows, int fixedCols, int fixedRows)
{
    QWidget* holder = parent ? ui::dlgItem(parent, id) : nullptr;
    if (!holder)
        return 0;
    const QRect rect(holder->parentWidget()->mapTo(parent, holder->pos()), holder->size());
    if (auto* frame = qobject_cast<QFrame*>(holder); frame && frame->frameShadow() == QFrame::Sunken) {
        // The placeholder's sunken edge is kept.
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
        frameEdge = 2;
    }
    const int done = Create(rect, parent, id, cols, rows, fixedCols, fixedRows);
    // A placeholder inside a layout leaves its layout slot to the grid.
    if (QLayout* layout = holder->parentWidget()->layout())
        delete layout->replaceWidget(holder, this);
    // The grid takes the placeholder's place in the tab order (Qt only orders focusable widgets).
    holder->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(holder, this);
    delete holder;
    return done;
}

int CGridStd::Create(const QRect& rect, QWidget* parent, int id, int cols, int rows, int fixedCols, int fixedRows)
{
    if (parent && parentWidget() != parent)
        setParent(parent);
    ui::setCtrlId(this, id);
    CreateFonts(parent);
    InitCells(cols, rows, fixedCols, fixedRows, fontHeight);
    announcedCol = GetFixedCols();
    announcedRow = GetFixedRows();
    edit = new CGridEdit(this, viewport());
    edit->setFont(font());
    connect(edit, &QLineEdit::textEdited, this, &CGridStd::EditChanged);
    setGeometry(rect);
    RecalcLayout();
    if (parent && parent->isVisible())
        show();
    return 1;
}

void CGridStd::CreateFonts(const QWidget* parent)
{
    if (parent)
        setFont(parent->font());
    fontHeight = fontMetrics().height();
    smallFont = font();
    smallFont.setPixelSize(std::max(1, QFontInfo(font()).pixelSize() * 9 / 10));
}

int CGridStd::ControlId() const
{
    return ui::ctrlIdOf(this);
}

// ---------------------------------------------------------------- layout and scrolling

void CGridStd::RecalcLayout()
{
    if (!HasCells() || inLayout)
        return;
    inLayout = true;
    barsShown = DecideBars(width(), height());
    const bool h = barsShown == kBarH || barsShown == kBarBoth;
    const bool v = barsShown == kBarV || barsShown == kBarBoth;
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const QSize client = viewport()->size();
    LayoutAxis(0, client.width(), h);
    LayoutAxis(1, client.height(), v);
    for (int d = 0; d < 2; ++d) {
        QScrollBar* bar = d == 0 ? horizontalScrollBar() : verticalScrollBar();
        const QSignalBlocker block(bar);
        bar->setRange(ax[d].fixed, ax[d].scrollMax);
        bar->setPageStep(1);
        bar->setValue(ax[d].first);
    }
    UpdateVisible(0, client.width());
    UpdateVisible(1, client.height());
    PlaceEdit();
    viewport()->update();
    inLayout = false;
}

void CGridStd::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    RecalcLayout();
}

void CGridStd::scrollContentsBy(int, int)
{
    SetFirstScroll(0, horizontalScrollBar()->value());
    SetFirstScroll(1, verticalScrollBar()->value());
    UpdateVisible(0, viewport()->width());
    UpdateVisible(1, viewport()->height());
    PlaceEdit();
    viewport()->update();
}

void CGridStd::ScrollTo(int d, int pos)
{
    pos = std::clamp(pos, ax[d].fixed, ax[d].scrollMax);
    if (pos == ax[d].first)
        return;
    if (d == 0)
        emit hScroll(ControlId(), ax[0].first, ax[0].lastVisible);
    else
        emit vScroll(ControlId(), ax[1].first, ax[1].lastVisible);
    (d == 0 ? horizontalScrollBar() : verticalScrollBar())->setValue(pos);
}

int CGridStd::PageTarget(int d, bool up) const
{
    const Axis& a = ax[d];
    if (!up)
        return std::min(a.scrollMax, a.lastVisible + 1);
    int budget = (d == 0 ? viewport()->width() : viewport()->height()) - a.edge + 2;
    int i = a.first - 1;
    for (; i >= a.fixed; --i) {
        budget -= a.size[std::size_t(i)] + a.line[std::size_t(i) + 1];
        if (budget <= 0)
            break;
    }
    return std::max(a.fixed, i + 1);
}

void CGridStd::OnScrollAction(int d, int action)
{
    QScrollBar* bar = d == 0 ? horizontalScrollBar() : verticalScrollBar();
    const Axis& a = ax[d];
    int target = a.first;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: target = a.first > a.fixed ? a.first - 1 : a.first; break;
    case QAbstractSlider::SliderSingleStepAdd: target = a.first < a.scrollMax ? a.first + 1 : a.first; break;
    case QAbstractSlider::SliderPageStepSub: target = PageTarget(d, true); break;
    case QAbstractSlider::SliderPageStepAdd: target = PageTarget(d, false); break;
    case QAbstractSlider::SliderToMinimum: target = a.fixed; break;
    case QAbstractSlider::SliderToMaximum: target = a.scrollMax; break;
    case QAbstractSlider::SliderMove: target = bar->sliderPosition(); break;
    default: break;
    }
    // The dialog hears of the scroll before it is carried out.
    if (d == 0)
        emit hScroll(ControlId(), a.first, a.lastVisible);
    else
        emit vScroll(ControlId(), a.first, a.lastVisible);
    bar->setSliderPosition(target);
}

void CGridStd::ScrollIntoView()
{
    if (curCol < ax[0].first || curCol > ax[0].lastVisible)
        ScrollTo(0, std::min(curCol, ax[0].scrollMax));
    if (curRow < ax[1].first || curRow > ax[1].lastVisible)
        ScrollTo(1, std::min(curRow, ax[1].scrollMax));
}

// ---------------------------------------------------------------- cells, edit and list

QRect CGridStd::CellRect(int c, int r) const
{
    if (!IsValidCell(c, r))
        return {};
    OwnerOf(c, r);
    return CellRectAnywhere(c, r, false);
}

QRect CGridStd::ButtonRect(int c, int r) const
{
    const QRect cell = CellRect(c, r);
    return QRect(cell.right() + 1 - barExtent, cell.top(), barExtent, cell.height());
}

bool CGridStd::InListButton(int c, int r, const QPoint& pos) const
{
    if (!IsCellVisible(c, r))
        return false;
    const GridCell* cell = Cell(c, r);
    return (IsListKind(cell->kind) ? ButtonRect(c, r) : CellRect(c, r)).contains(pos);
}

void CGridStd::UpdateCell(int c, int r)
{
    if (!IsValidCell(c, r))
        return;
    OwnerOf(c, r);
    viewport()->update(CellRectAnywhere(c, r, true));
}

void CGridStd::CellChanged(int c, int r)
{
    if (edit)
        UpdateCell(c, r);
}

void CGridStd::AllChanged()
{
    if (edit && redraw)
        viewport()->update();
}

void CGridStd::LayoutChanged()
{
    if (edit)
        RecalcLayout();
}

void CGridStd::SelectionChanged(const QRect&)
{
    if (edit)
        viewport()->update();
}

std::optional<QString> CGridStd::EditText(int c, int r) const
{
    if (edit && edit->shownCol == c && edit->shownRow == r)
        return edit->text();
    return std::nullopt;
}

void CGridStd::EditTextSet(const QString& text)
{
    if (edit && edit->shownCol == curCol && edit->shownRow == curRow) {
        edit->setText(text);
        edit->selectAll();
    }
}

void CGridStd::CurFormatChanged()
{
    if (edit)
        edit->SetFormat(At(curCol, curRow).format);
}

void CGridStd::CurAlignChanged()
{
    if (!edit)
        return;
    edit->shownCol = edit->shownRow = -1;
    PlaceEdit();
}

void CGridStd::StoreEdit(int c, int r)
{
    if (edit && IsEditCell(c, r) && edit->isModified() && edit->shownCol == c && edit->shownRow == r)
        SetCellValueText(c, r, edit->text());
}

void CGridStd::PlaceEdit()
{
    if (!edit || !HasCells())
        return;
    const auto hideEdit = [this] {
        if (edit->hasFocus()) {
            // Keep the keyboard in the grid: hiding a focused child would move the focus on.
            focusFromEdit = true;
            quietFocus = true;
            setFocus(Qt::OtherFocusReason);
            quietFocus = false;
        }
        edit->hide();
    };
    if (!IsEditCell(curCol, curRow)) {
        hideEdit();
        edit->shownCol = curCol;
        edit->shownRow = curRow;
        return;
    }
    if (!IsCellVisible(curCol, curRow)) {
        if (edit->shownCol >= 0)
            hideEdit();
        return;
    }
    const GridCell& cell = At(curCol, curRow);
    const QRect r = CellRectAnywhere(curCol, curRow, false);
    const int shrink = std::max(0, (r.height() - fontHeight) / 2);
    const int m = cell.kind == kEditList ? 0 : barExtent;
    int left = r.left(), right = r.left() + r.width();
    switch (cell.align) {
    case 0: left += 3; right -= 1; break;
    case 1: left += 1; right -= 1; break;
    case 2: left += 1; right -= 2; break;
    case 3: left += 1; right -= m + 1; break;
    default: left += 1; right -= m + 2; break;
    }
    if (cell.kind == kEditList)
        right -= barExtent;
    if (edit->shownCol != curCol || edit->shownRow != curRow) {
        edit->setText(cell.text);
        edit->selectAll();
        edit->SetFormat(cell.format);
        edit->setAlignment(EditAlignment(cell.align));
    }
    edit->setGeometry(left, r.top() + shrink, std::max(1, right - left), std::max(1, r.height() - 2 * shrink));
    edit->shownCol = curCol;
    edit->shownRow = curRow;
    if (HasFocus()) {
        edit->show();
        edit->setFocus(Qt::OtherFocusReason);
    }
}

void CGridStd::OpenDropList(int c, int r)
{
    const GridCell* cell = Cell(c, r);
    // A list cell without a valid list has nothing to show.
    if (!cell || list || cell->list < 1 || cell->list > GetListCount())
        return;
    const QRect rect = CellRect(c, r);
    list = new CGridList(this, font(), lists[std::size_t(cell->list) - 1].choices, cell->align, cell->kind);
    list->Open(viewport()->mapToGlobal(QPoint(rect.left(), rect.bottom() + 1 + 3)), rect.width(),
               ListDropHeight(cell->list), barExtent);
    qApp->installEventFilter(this);
    QString text = cell->kind == kEditList ? edit->text() : CellText(c, r);
    if (list->SelectPrefix(text, true) && cell->kind == kEditList) {
        edit->setText(text);
        edit->selectAll();
    }
}

void CGridStd::CloseDropList()
{
    if (list) {
        qApp->removeEventFilter(this);
        list->hide();
        list->deleteLater();   // may be closing from inside its own handler
        list = nullptr;
    }
    mouseState = kIdle;
}

void CGridStd::TakeChoice(const QString& choice)
{
    if (At(curCol, curRow).kind == kEditList) {
        edit->setText(choice);
        edit->selectAll();
        edit->setModified(true);
    } else {
        SetCellText(curCol, curRow, choice);
    }
}

void CGridStd::EditChanged()
{
    // Typing into an edit-with-list cell while its list is open scrolls the list to the first
    // choice that begins with the text, choosing none.
    if (list && edit->typed == 1) {
        QString text = edit->text();
        list->SelectPrefix(text, false);
        list->SetCurSel(-1);
    }
    edit->typed = 0;
}

int CGridStd::InvalidateCell(int c, int r)
{
    if (!IsValidCell(c, r) || At(c, r).width == 0 || At(c, r).height == 0 || c > LastPainted(0)
        || r > LastPainted(1))
        return 0;
    UpdateCell(c, r);
    return 1;
}

void CGridStd::ListButtonUp()
{
    Release(QPoint(-1, -1));
}

// ---------------------------------------------------------------- typed behaviour and notices

void CGridStd::CurCellChanged()
{
    if (!edit)
        return;
    emit leaveCell(ControlId(), announcedCol, announcedRow);
    emit enterCell(ControlId(), curCol, curRow);
    announcedCol = curCol;
    announcedRow = curRow;
    PlaceEdit();
    ScrollIntoView();
}

void CGridStd::ListChosen()
{
    ListSelNotify(GetListIndex(curCol, curRow), curCol, curRow);
}

void CGridStd::ListSelNotify(int n, int c, int r)
{
    const int id = ControlId();
    ui::postCall(this, [this, n, c, r] { emit listSel(n, c, r); });
    ui::postCall(this, [this, id, c, r] { emit listSelId(id, c, r); });
}

std::optional<QString> CGridStd::GetHelpText() const
{
    return CellHelpText(curCol, curRow);
}

bool CGridStd::HasFocus() const
{
    const QWidget* f = QApplication::focusWidget();
    return selectable && f && (f == this || f == edit);
}

bool CGridStd::IsFocusInside() const
{
    const QWidget* f = QApplication::focusWidget();
    return f && (f == this || f == edit);
}

void CGridStd::SetFocusCell(int c, int r)
{
    const QWidget* f = QApplication::focusWidget();
    const bool bringFocus = f && f != this && f != edit;
    SetCurCell(c, r);
    SetSelection(QRect(QPoint(curCol, curRow), QPoint(curCol, curRow)));
    if (bringFocus)
        ui::postCall(this, [this] { setFocus(Qt::OtherFocusReason); });
}

void CGridStd::DeleteOverBlock()
{
    if (!IsEditCell(curCol, curRow) || selection.width() * selection.height() <= 1)
        return;
    if (!edit->text().isEmpty() && edit->selectedText() != edit->text())
        return;
    for (int c = selection.left(); c <= selection.right(); ++c)
        for (int r = selection.top(); r <= selection.bottom(); ++r)
            if (IsEditCell(c, r) && At(c, r).width != 0 && At(c, r).height != 0)
                SetCellText(c, r, QString());
}

// ---------------------------------------------------------------- focus

void CGridStd::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    if (!HasCells() || e->reason() == Qt::PopupFocusReason)
        return;
    if (list)
        CloseDropList();
    const bool fromEdit = focusFromEdit;
    focusFromEdit = false;
    const bool tab = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    const bool search = tab || At(curCol, curRow).kind == kReadOnly;
    int ec = 0, er = 0;
    const bool found = search && FindEntryCell(e->reason() == Qt::BacktabFocusReason, ec, er);
    if (!quietFocus)
        emit enterCell(ControlId(), curCol, curRow);
    if (fromEdit || (search && !found))
        return;
    if (found) {
        SetCurCell(ec, er);
        SetSelection(QRect(QPoint(ec, er), QPoint(ec, er)));
    }
    UpdateCell(curCol, curRow);
    if (IsCellVisible(curCol, curRow))
        PlaceEdit();
}

void CGridStd::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    if (!HasCells() || e->reason() == Qt::PopupFocusReason)
        return;
    // A dialog being destroyed clears the focus of its children first; its handlers are gone by
    // then, so that focus loss is not announced.
    const bool teardown = e->reason() == Qt::OtherFocusReason && !QApplication::focusWidget();
    if (!teardown)
        emit leaveCell(ControlId(), announcedCol, announcedRow);
    if (mouseState == kListOpen)
        CloseDropList();
    if (mouseState == kClickHeld || mouseState == kClickOff)
        mouseState = kIdle;
    if (QApplication::focusWidget() != edit)
        edit->hide();
    viewport()->update();
}

void CGridStd::EditFocusIn()
{
    if (dying)
        return;
    UpdateCell(curCol, curRow);
}

void CGridStd::EditFocusOut()
{
    if (dying)
        return;
    QWidget* next = QApplication::focusWidget();
    edit->hide();
    UpdateCell(curCol, curRow);
    if (next == this) {
        focusFromEdit = true;
        return;
    }
    if (mouseState >= kListButtonHeld && mouseState <= kListButtonOff) {
        CloseDropList();
        ListChosen();
    } else if (mouseState >= kClickHeld) {
        mouseState = kIdle;
    } else {
        StoreEdit(curCol, curRow);
    }
    // Leaving from the edit is leaving the grid.
    ui::postCall(this, [this] {
        if (IsFocusInside())
            return;
        emit leaveCell(ControlId(), announcedCol, announcedRow);
        if (mouseState == kListOpen)
            CloseDropList();
        viewport()->update();
    });
}

void CGridStd::changeEvent(QEvent* e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        verticalScrollBar()->setEnabled(isEnabled());
}

bool CGridStd::eventFilter(QObject* watched, QEvent* e)
{
    // While the list is open a press anywhere outside it and outside the grid closes it.
    if (list && e->type() == QEvent::MouseButtonPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w != list && !list->isAncestorOf(w) && w != viewport() && w != this && !isAncestorOf(w))
            CloseDropList();
    } else if (list && e->type() == QEvent::ApplicationDeactivate) {
        CloseDropList();
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

// ---------------------------------------------------------------- keyboard

bool CGridStd::event(QEvent* e)
{
    // Tab moves between cells; it leaves the grid only from the last enterable cell.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !(k->modifiers() & Qt::ControlModifier)) {
            keyPressEvent(k);
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void CGridStd::keyPressEvent(QKeyEvent* e)
{
    HandleKey(e);
}

void CGridStd::HandleKey(QKeyEvent* e)
{
    if (!HasCells())
        return;
    e->accept();
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    if ((mods & Qt::AltModifier) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        AltUpDown();
        return;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && (mods & Qt::ControlModifier)) {
        e->ignore();   // Ctrl+Tab pages tab controls
        return;
    }
    switch (key) {
    case Qt::Key_Tab:
        TabKey(shift);
        return;
    case Qt::Key_Backtab:
        TabKey(true);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return takes an open list's choice and then acts as Tab.
        if (list && list->GetCurSel() >= 0) {
            QString choice;
            list->GetSelText(choice);
            TakeChoice(choice);
        }
        TabKey(shift);
        return;
    case Qt::Key_Escape:
        EscapeKey();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        NavigationKey(key, mods);
        return;
    default:
        break;
    }
    const GridCell& cell = At(curCol, curRow);
    if (e->text() == QStringLiteral(" ") && !(mods & Qt::ControlModifier)) {
        if (cell.kind == kList || cell.kind == kToggle) {
            OnCellAction(curCol, curRow);
            return;
        }
        if (cell.kind == kClick) {
            // Pressed and released at the cell's centre, as a click would.
            const QPoint centre = CellRect(curCol, curRow).center();
            ui::postCall(this, [this, centre] {
                Press(centre, Qt::NoModifier);
                Release(centre);
            });
            return;
        }
    }
    if (!e->text().isEmpty() && e->text()[0].isPrint())
        OtherChar(e);
    else
        e->ignore();
}

void CGridStd::OtherChar(QKeyEvent* e)
{
    ScrollIntoView();
    if (!IsEditCell(curCol, curRow))
        return;
    PlaceEdit();
    if (edit->isVisible() && edit->hasFocus()) {
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text());
        QCoreApplication::sendEvent(edit, &copy);
    }
}

void CGridStd::EscapeKey()
{
    if (list) {
        if (At(curCol, curRow).kind == kEditList)
            SetCellText(curCol, curRow, edit->text());
        else
            UpdateCell(curCol, curRow);
        CloseDropList();
        ListChosen();
        return;
    }
    if (mouseState == kClickOff) {
        mouseState = kIdle;
        return;
    }
    // Escape with nothing open cancels the dialog.
    ui::postCall(this, [this] { ui::cancelDialog(this); });
}

void CGridStd::TabKey(bool backward)
{
    if (list) {
        CloseDropList();
        ListChosen();
    }
    if (mouseState == kClickOff)
        mouseState = kIdle;
    if (IsEditCell(curCol, curRow) && edit->isModified()) {
        StoreEdit(curCol, curRow);
        edit->selectAll();
    }
    int c = 0, r = 0;
    if (!TabTarget(backward, c, r)) {
        ui::moveDialogFocus(this, backward);
        return;
    }
    SetCurCell(c, r);
    SetSelection(QRect(QPoint(c, r), QPoint(c, r)));
}

void CGridStd::AltUpDown()
{
    if (!IsCellVisible(curCol, curRow))
        return;
    const int kind = At(curCol, curRow).kind;
    if (!IsListKind(kind))
        return;
    if (mouseState == kIdle) {
        OpenDropList(curCol, curRow);
        if (list)
            mouseState = kListOpen;
    } else if (mouseState == kListOpen) {
        CloseDropList();
        ListChosen();
    }
    if (kind == kList)
        UpdateCell(curCol, curRow);
}

bool CGridStd::CtrlKey(int key, int& c, int& r) const
{
    const int fc = ax[0].fixed, fr = ax[1].fixed, nc = ax[0].count, nr = ax[1].count;
    int k = 0;
    switch (key) {
    case Qt::Key_Home:
        k = NextCell(fc, fr - 1, GridDir::Down);
        if (k == fr - 1)
            return false;
        c = fc;
        r = k;
        return true;
    case Qt::Key_End:
        k = NextCell(nc - 1, nr, GridDir::Up);
        if (k == nr)
            return false;
        c = nc - 1;
        r = k;
        return true;
    case Qt::Key_Left:
        k = NextCell(fc - 1, r, GridDir::Right);
        if (k < fc)
            return false;
        c = k;
        return true;
    case Qt::Key_Right:
        k = NextCell(nc, r, GridDir::Left);
        if (k == nc)
            return false;
        c = k;
        return true;
    case Qt::Key_Up:
        k = NextCell(c, fr - 1, GridDir::Down);
        if (k < fr)
            return false;
        r = k;
        return true;
    case Qt::Key_Down:
        k = NextCell(c, nr, GridDir::Up);
        if (k == nr)
            return false;
        r = k;
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const bool up = key == Qt::Key_PageUp;
        int sum = ax[0].edge, edgeCol = c;
        for (int i = up ? c : c + 1; up ? i >= fc : i < nc; i += up ? -1 : 1) {
            sum += ax[0].size[std::size_t(i)] + ax[0].line[std::size_t(i) + 1];
            if (sum > viewport()->width())
                break;
            edgeCol = i;
        }
        k = up ? NextCell(edgeCol - 1, r, GridDir::Right) : NextCell(edgeCol + 1, r, GridDir::Left);
        if (up ? k >= c : k <= c)
            k = NextCell(c, r, up ? GridDir::Left : GridDir::Right);
        if (k < fc || k >= nc || k == c)
            return false;
        c = k;
        return true;
    }
    default:
        return false;
    }
}

void CGridStd::NavigationKey(int key, Qt::KeyboardModifiers mods)
{
    if (dragging)
        return;
    const int oc = curCol, orow = curRow;
    int c = curCol, r = curRow;
    const int mod = mouseState == kListOpen
        ? 0 : ((mods & Qt::ShiftModifier) ? 1 : 0) + ((mods & Qt::ControlModifier) ? 2 : 0);
    if (mod == 2) {
        CtrlKey(key, c, r);
    } else if (mod != 0) {
        // Shift with a navigation key moves nothing.
    } else if (list && key != Qt::Key_Left && key != Qt::Key_Right
               && !((key == Qt::Key_Home || key == Qt::Key_End) && At(c, r).kind == kEditList)) {
        const int n = list->GetCurSel();
        bool take = false;
        switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            list->PageRequest(key == Qt::Key_PageUp);
            take = true;
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            take = list->SetCurSel(key == Qt::Key_Home ? 0 : list->Count() - 1);
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (n >= 0) {
                take = list->SetCurSel(key == Qt::Key_Up ? std::max(n - 1, 0) : n + 1);
            } else {
                QString text = At(c, r).kind == kEditList ? edit->text() : CellText(c, r);
                if (!list->SelectPrefix(text, true))
                    list->SetCurSel(0);
                take = true;
            }
            break;
        default:
            break;
        }
        QString choice;
        if (take && list->GetSelText(choice))
            TakeChoice(choice);
        list->EnsureSelVisible();
        return;
    } else {
        const int fc = ax[0].fixed, fr = ax[1].fixed, nc = ax[0].count, nr = ax[1].count;
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (hasFocus() && IsEditCell(c, r) && edit->isVisible()) {
                QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier);
                QCoreApplication::sendEvent(edit, &k);
                return;
            }
            c = NextCell(c, r, key == Qt::Key_Left ? GridDir::Left : GridDir::Right);
            while (r > 0 && At(c, r).height == 0)
                --r;
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            r = NextCell(c, r, key == Qt::Key_Up ? GridDir::Up : GridDir::Down);
            break;
        case Qt::Key_Home: {
            const int k = NextCell(fc - 1, r, GridDir::Right);
            if (k >= fc)
                c = k;
            break;
        }
        case Qt::Key_End: {
            const int k = NextCell(nc, r, GridDir::Left);
            if (k != nc)
                c = k;
            break;
        }
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const bool up = key == Qt::Key_PageUp;
            int sum = ax[1].edge, edgeRow = r;
            for (int j = up ? r - 1 : r + 1; up ? j >= fr : j < nr; j += up ? -1 : 1) {
                sum += ax[1].size[std::size_t(j)] + ax[1].line[std::size_t(j) + 1];
                if (sum > viewport()->height())
                    break;
                edgeRow = j;
            }
            int k = up ? NextCell(c, edgeRow - 1, GridDir::Down) : NextCell(c, edgeRow + 1, GridDir::Up);
            if (up ? k >= r : k <= r)
                k = NextCell(c, r, up ? GridDir::Up : GridDir::Down);
            if (k >= fr && k < nr)
                r = k;
            break;
        }
        default:
            break;
        }
    }
    if (c == oc && r == orow) {
        if (IsCellVisible(c, r) && IsEditCell(c, r) && !edit->isVisible() && HasFocus())
            PlaceEdit();
        return;
    }
    if (list) {
        CloseDropList();
        ListChosen();
    } else if (mouseState == kClickOff) {
        mouseState = kIdle;
    }
    selMode = kSelCells;
    MoveCurrent(c, r);
    SetSelection(QRect(QPoint(c, r), QPoint(c, r)));
    if (key == Qt::Key_Right && IsEditCell(c, r))
        edit->setSelection(int(edit->text().size()), -int(edit->text().size()));
}

void CGridStd::MoveCurrent(int c, int r)
{
    const int oc = curCol, orow = curRow;
    if (c == oc && r == orow)
        return;
    StoreEdit(oc, orow);
    curCol = c;
    curRow = r;
    UpdateCell(oc, orow);
    CurCellChanged();
}

// ---------------------------------------------------------------- mouse

void CGridStd::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Press(e->position().toPoint(), e->modifiers());
}

void CGridStd::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Release(e->position().toPoint());
}

void CGridStd::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !selectable)
        return;
    const QPoint pos = e->position().toPoint();
    const int kind = At(curCol, curRow).kind;
    if ((IsListKind(kind) && InListButton(curCol, curRow, pos)) || (kind == kClick && CellRect(curCol, curRow).contains(pos))
        || mouseState == kListOpen) {
        Press(pos, e->modifiers());
        return;
    }
    if (kind == kToggle && CellRect(curCol, curRow).contains(pos))
        OnCellAction(curCol, curRow);
}

void CGridStd::Press(const QPoint& pos, Qt::KeyboardModifiers mods)
{
    if (!selectable || !HasCells())
        return;
    if (!IsFocusInside())
        setFocus(Qt::MouseFocusReason);
    if (mouseState == kListOpen) {
        CloseDropList();
        if (At(curCol, curRow).kind == kList) {
            UpdateCell(curCol, curRow);
            return;
        }
        if (InListButton(curCol, curRow, pos) || !viewport()->rect().contains(pos))
            return;
    } else if (mouseState == kListButtonHeld || mouseState == kListButtonOff) {
        if (InListButton(curCol, curRow, pos)) {
            mouseState = kListOpen;
            ui::postCall(this, [this, pos, mods] { Press(pos, mods); });
        }
        return;
    } else if (mouseState == kClickOff) {
        mouseState = kIdle;
        return;
    }
    const int oc = curCol, orow = curRow;
    pressPoint = pos;
    int c = 0, r = 0;
    if (!HitTest(pos.x(), pos.y(), &c, &r))
        return;
    const GridCell& cell = At(c, r);
    if (cell.kind == kReadOnly)
        return;
    const bool shift = mods & Qt::ShiftModifier;
    const int fc = ax[0].fixed, fr = ax[1].fixed, nc = ax[0].count, nr = ax[1].count;
    const bool data = c >= fc && r >= fr;
    bool repress = false;
    if (data && !shift
        && ((cell.kind == kEditList && InListButton(c, r, pos)) || cell.kind == kList || cell.kind == kClick)) {
        if (c != oc || r != orow) {
            // This press selects the cell; the same press again then acts on it, before the
            // real release arrives.
            repress = true;
            dragging = true;
        } else if (cell.kind == kClick) {
            mouseState = kClickHeld;
            UpdateCell(c, r);
        } else {
            if (cell.kind == kEditList && edit->shownCol == c && edit->shownRow == r)
                SetCellText(c, r, edit->text());
            OpenDropList(c, r);
            if (list)
                mouseState = kListButtonHeld;
            UpdateCell(c, r);
        }
    } else {
        dragging = true;
    }
    QRect sel;
    int nc2 = curCol, nr2 = curRow;
    const auto span = [](int a, int b) { return std::pair{std::min(a, b), std::max(a, b)}; };
    if (data) {
        selMode = kSelCells;
        if (shift) {
            const auto [l, rr] = span(curCol, c);
            const auto [t, b] = span(curRow, r);
            sel = QRect(QPoint(l, t), QPoint(rr, b));
        } else {
            nc2 = c;
            nr2 = r;
            sel = QRect(QPoint(c, r), QPoint(c, r));
        }
    } else if (c < fc && r < fr) {
        int ec = -1, er = -1;
        for (int i = fc; i < nc && ec < 0; ++i)
            for (int j = fr; j < nr; ++j)
                if (At(i, j).kind != kReadOnly) {
                    ec = i;
                    er = j;
                    break;
                }
        if (ec < 0)
            return;
        selMode = kSelAll;
        sel = QRect(QPoint(fc, fr), QPoint(nc - 1, nr - 1));
        if (!shift) {
            nc2 = ec;
            nr2 = er;
        }
    } else {
        // A header: whole rows (fixed column) or whole columns (fixed row).
        const int d = c < fc ? 1 : 0;
        const int along = d == 1 ? r : c;
        int found = -1;
        for (int i = ax[1 - d].fixed; i < ax[1 - d].count && found < 0; ++i)
            if (AtD(d, along, i).kind != kReadOnly)
                found = i;
        if (found < 0)
            return;
        int end = along;
        while (end + 1 < ax[d].count && SizeD(AtD(d, end + 1, d == 1 ? c : r), d) == 0)
            ++end;
        selMode = d == 1 ? kSelRows : kSelCols;
        int from = along, to = end;
        if (shift) {
            const int cur = d == 1 ? curRow : curCol;
            from = std::min(cur, along);
            to = std::max(cur, end);
        } else {
            nc2 = d == 1 ? found : along;
            nr2 = d == 1 ? along : found;
            OwnerOf(nc2, nr2);
        }
        const int ofix = ax[1 - d].fixed, olast = ax[1 - d].count - 1;
        sel = d == 1 ? QRect(QPoint(ofix, from), QPoint(olast, to)) : QRect(QPoint(from, ofix), QPoint(to, olast));
    }
    const bool moved = nc2 != oc || nr2 != orow;
    if (moved) {
        StoreEdit(oc, orow);
        curCol = nc2;
        curRow = nr2;
    }
    SetSelection(sel);
    endCol = c;
    endRow = r;
    if (moved) {
        UpdateCell(oc, orow);
        CurCellChanged();
    }
    if (repress) {
        Release(pos);
        Press(pos, mods);
    }
}

void CGridStd::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (pos == pressPoint) {
        pressPoint.setX(0x7FFF);
        return;
    }
    const QPoint global = viewport()->mapToGlobal(pos);
    const bool left = e->buttons() & Qt::LeftButton;
    switch (mouseState) {
    case kListButtonHeld:
        if (!InListButton(curCol, curRow, pos)) {
            mouseState = kListButtonOff;
            UpdateCell(curCol, curRow);
        }
        return;
    case kListButtonOff:
        if (InListButton(curCol, curRow, pos)) {
            mouseState = kListButtonHeld;
            UpdateCell(curCol, curRow);
        } else if (list && list->geometry().contains(global)) {
            mouseState = kListOpen;
            const QPoint lp = list->mapFromGlobal(global);
            list->PressAt(QPoint(-1, lp.y()));
            list->MoveAt(lp, true);
        }
        return;
    case kListOpen:
        if (list && list->geometry().contains(global))
            list->MoveAt(list->mapFromGlobal(global), left);
        return;
    case kClickHeld:
    case kClickOff:
        if (left) {
            mouseState = CellRect(curCol, curRow).contains(pos) ? kClickHeld : kClickOff;
            UpdateCell(curCol, curRow);
        }
        return;
    default:
        break;
    }
    pressPoint.setX(0x7FFF);
    if (!left || !dragging)
        return;
    int dc = 0, dr = 0, tmp = 0;
    if (!HitTest(pos.x(), ax[1].edge + 1, &dc, &tmp) || dc < ax[0].fixed || dc > ax[0].lastVisible)
        dc = pos.x() > ax[0].edge ? LastPainted(0) : std::max(ax[0].fixed, ax[0].first - 1);
    if (!HitTest(ax[0].edge + 1, pos.y(), &tmp, &dr) || dr < ax[1].fixed || dr > ax[1].lastVisible)
        dr = pos.y() > ax[1].edge ? LastPainted(1) : std::max(ax[1].fixed, ax[1].first - 1);
    if (dc == endCol && dr == endRow)
        return;
    QRect sel = selection;
    if (selMode == kSelCells || selMode == kSelCols) {
        sel.setLeft(std::min(curCol, dc));
        sel.setRight(std::max(curCol, dc));
    }
    if (selMode == kSelCells || selMode == kSelRows) {
        sel.setTop(std::min(curRow, dr));
        sel.setBottom(std::max(curRow, dr));
    }
    if (sel != selection)
        SetSelection(sel);
    endCol = dc;
    endRow = dr;
    if (dc > ax[0].lastVisible || dc < ax[0].first)
        ScrollTo(0, std::min(dc, ax[0].scrollMax));
    if (dr > ax[1].lastVisible || dr < ax[1].first)
        ScrollTo(1, std::min(dr, ax[1].scrollMax));
}

void CGridStd::Release(const QPoint& pos)
{
    dragging = false;
    switch (mouseState) {
    case kListButtonHeld:
    case kListButtonOff:
        mouseState = kListOpen;   // the list stays open after a click on its button
        UpdateCell(curCol, curRow);
        return;
    case kListOpen: {
        QString choice;
        if (list && list->GetSelText(choice))
            TakeChoice(choice);
        CloseDropList();
        ListChosen();
        return;
    }
    case kClickHeld:
    case kClickOff: {
        UpdateCell(curCol, curRow);
        mouseState = kIdle;
        if (CellRect(curCol, curRow).contains(pos)) {
            const int id = ControlId(), c = curCol, r = curRow;
            ui::postCall(this, [this, id, c, r] { emit clickCell(id, c, r); });
        }
        break;
    }
    default:
        break;
    }
    SetMovingEndTo(pos);
}

void CGridStd::SetMovingEndTo(const QPoint& pos)
{
    int c = 0, r = 0;
    if (HitTest(pos.x(), pos.y(), &c, &r)) {
        endCol = c;
        endRow = r;
    }
}

// ---------------------------------------------------------------- painting

void CGridStd::paintEvent(QPaintEvent* e)
{
    if (!redraw || !HasCells())
        return;
    QPainter p(viewport());
    const QRect upd = e->rect();
    const int cw = viewport()->width(), ch = viewport()->height();
    const int right = UpdateVisible(0, cw), bottom = UpdateVisible(1, ch);
    const int xf = ax[0].edge, yf = ax[1].edge;
    p.fillRect(QRect(QPoint(0, 0), QPoint(right - 1, yf - 1)), colors[3]);
    p.fillRect(QRect(QPoint(0, yf), QPoint(xf - 1, bottom - 1)), colors[3]);
    if (right < cw)
        p.fillRect(QRect(right, 0, cw - right, ch), colors[0]);
    if (bottom < ch)
        p.fillRect(QRect(0, bottom, right, ch - bottom), colors[0]);
    if (ax[0].line[0] > 1)
        p.fillRect(QRect(0, 0, ax[0].line[0] - 1, bottom), colors[4]);
    if (ax[1].line[0] > 1)
        p.fillRect(QRect(0, 0, right, ax[1].line[0] - 1), colors[4]);
    p.setFont(font());

    std::vector<bool> done(cells.size(), false);
    const auto paintBand = [&](const QRect& band, int c0, int c1, int r0, int r1) {
        const QRect clip = band & upd;
        if (clip.isEmpty())
            return;
        p.setClipRect(clip);
        std::fill(done.begin(), done.end(), false);
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r) {
                int oc = c, orow = r;
                OwnerOf(oc, orow);
                const std::size_t index = std::size_t(oc) * std::size_t(ax[1].count) + std::size_t(orow);
                if (done[index])
                    continue;
                done[index] = true;
                const QRect rect = CellRectAnywhere(oc, orow, true);
                if (rect.intersects(clip))
                    DrawCellAt(p, oc, orow, rect, oc < ax[0].fixed || orow < ax[1].fixed);
            }
    };
    const int fc = ax[0].fixed, fr = ax[1].fixed;
    const int lc = LastPainted(0), lr = LastPainted(1);
    paintBand(QRect(0, 0, xf, yf), 0, fc - 1, 0, fr - 1);
    paintBand(QRect(QPoint(0, yf), QPoint(xf - 1, bottom - 1)), 0, fc - 1, ax[1].first, lr);
    paintBand(QRect(QPoint(xf, 0), QPoint(right - 1, yf - 1)), ax[0].first, lc, 0, fr - 1);
    paintBand(QRect(QPoint(xf, yf), QPoint(right - 1, bottom - 1)), ax[0].first, lc, ax[1].first, lr);
    p.setClipping(false);
    DrawFocus(p);
    if (ax[0].lastVisible + 1 == ax[0].count)
        p.fillRect(QRect(right - ax[0].line[std::size_t(ax[0].count)], 0, ax[0].line[std::size_t(ax[0].count)], bottom), colors[4]);
    if (ax[1].lastVisible + 1 == ax[1].count)
        p.fillRect(QRect(0, bottom - ax[1].line[std::size_t(ax[1].count)], right, ax[1].line[std::size_t(ax[1].count)]), colors[4]);
}

void CGridStd::DrawCellAt(QPainter& p, int c, int r, const QRect& rect, bool header)
{
    const GridCell& cell = At(c, r);
    const QRect inner(rect.left(), rect.top(), cell.width, cell.height);
    const bool listCell = !header && IsListKind(cell.kind);
    QRect textRect = inner;
    if (listCell)
        textRect.setWidth(inner.width() - barExtent);
    QColor textColor = colors[5];
    if (!header) {
        const bool current = c == curCol && r == curRow;
        if (cell.kind == kClick) {
            QStyleOptionButton opt;
            opt.initFrom(this);
            opt.rect = inner;
            opt.state |= (mouseState == kClickHeld && current) ? QStyle::State_Sunken : QStyle::State_Raised;
            style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, this);
            textColor = cell.textColor;
        } else if (current && cell.kind != kReadOnly && !IsEditCell(c, r) && HasFocus()) {
            p.fillRect(textRect, colors[7]);
            textColor = colors[8];
        } else {
            p.fillRect(textRect, cell.backColor);
            textColor = IsOutOfRange(c, r) ? colors[6] : cell.textColor;
        }
    }
    p.setPen(textColor);
    const QFontMetrics fm(font());
    if (header || !selectable) {
        const QStringList lines = cell.text.split(u'\n');
        int y = rect.top() + (cell.height - int(lines.size()) * fontHeight) / 2;
        p.save();
        p.setClipRect(inner, Qt::IntersectClip);
        for (const QString& line : lines) {
            DrawFixedText(p, rect.left(), y, line, cell.align, cell);
            y += fontHeight;
        }
        p.restore();
    } else {
        const int tw = fm.horizontalAdvance(cell.text);
        const int w = textRect.width(), b = listCell ? 0 : barExtent;
        int x = rect.left() + 3;
        switch (cell.align) {
        case 1: x = rect.left() + (w - tw) / 2; break;
        case 2: x = rect.left() + w - tw - 3; break;
        case 3: x = rect.left() + (w - b - tw) / 2; break;
        case 4: x = rect.left() + w - b - tw - 3; break;
        default: break;
        }
        p.save();
        p.setClipRect(textRect, Qt::IntersectClip);
        p.drawText(x, rect.top() + (cell.height - fontHeight) / 2 + fm.ascent(), cell.text);
        p.restore();
    }
    if (listCell)
        DrawListButton(p, QRect(inner.right() + 1 - barExtent, inner.top(), barExtent, inner.height()),
                       mouseState == kListButtonHeld && c == curCol && r == curRow, cell);
    const QColor lineColor = header ? colors[4] : colors[1];
    p.fillRect(QRect(rect.left(), inner.bottom() + 1, cell.width + cell.rightLine, cell.bottomLine), lineColor);
    p.fillRect(QRect(inner.right() + 1, rect.top(), cell.rightLine, cell.height), lineColor);
}

void CGridStd::DrawFixedText(QPainter& p, int x, int y, const QString& text, int align, const GridCell& cell)
{
    const bool plain = cell.flags & kPlainText;
    const QFontMetrics fm(font()), sm(smallFont);
    // Pieces of the line: (text, small).
    std::vector<std::pair<QString, bool>> pieces;
    if (plain) {
        pieces.push_back({text, false});
    } else {
        QString run;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if ((text[i] == u'_' || text[i] == u'^') && i + 1 < text.size()) {
                if (!run.isEmpty())
                    pieces.push_back({run, false});
                run.clear();
                pieces.push_back({QString(text[i]) + text[i + 1], true});
                ++i;
            } else {
                run += text[i];
            }
        }
        if (!run.isEmpty())
            pieces.push_back({run, false});
    }
    int tw = 0;
    for (const auto& [piece, small] : pieces)
        tw += small ? sm.horizontalAdvance(piece.mid(1)) : fm.horizontalAdvance(piece);
    const int w = cell.width, m = barExtent;
    switch (align) {
    case 0: x += 3; break;
    case 1: x += (w - tw) / 2; break;
    case 2: x += w - tw - 3; break;
    case 3: x += (w - m - tw) / 2; break;
    default: x += w - m - tw - 3; break;
    }
    for (const auto& [piece, small] : pieces) {
        if (!small) {
            p.setFont(font());
            p.drawText(x, y + fm.ascent(), piece);
            x += fm.horizontalAdvance(piece);
            continue;
        }
        // "_x" sits on the line's baseline, "^x" at the line's top.
        p.setFont(smallFont);
        const QString ch = piece.mid(1);
        p.drawText(x, piece[0] == u'_' ? y + fm.ascent() : y + sm.ascent(), ch);
        x += sm.horizontalAdvance(ch);
    }
    p.setFont(font());
}

void CGridStd::DrawListButton(QPainter& p, const QRect& r, bool pressed, const GridCell& cell)
{
    const QPalette& pal = palette();
    if (pressed) {
        p.fillRect(r, pal.color(QPalette::Button));
        p.setPen(pal.color(QPalette::Dark));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = r;
        opt.state |= QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
    }
    p.fillRect(QRect(r.left(), r.bottom() + 1, r.width(), cell.bottomLine), colors[1]);
    p.fillRect(QRect(r.right() + 1, r.top(), cell.rightLine, r.height()), colors[1]);
    p.setPen(Qt::black);
    const int shift = pressed ? 1 : 0;
    const int midX = (r.left() + r.right() + 1) / 2, midY = (r.top() + r.bottom() + 1) / 2;
    for (int k = 0; k < 5; ++k) {
        const int y = midY - 3 + k + shift;
        const int x0 = std::max(r.left() + 2, midX + k - 5 + shift);
        const int x1 = std::min(midX - k + 4 + shift, r.right() + 1 - 3);
        if (x1 > x0)
            p.drawLine(x0, y, x1 - 1, y);
    }
}

void CGridStd::DrawFocus(QPainter& p)
{
    if (!HasFocus())
        return;
    const GridCell& cell = At(curCol, curRow);
    if (IsListKind(cell.kind) && mouseState != kIdle)
        return;
    if (curCol < ax[0].first || curCol > LastPainted(0) || curRow < ax[1].first || curRow > LastPainted(1))
        return;
    QRect r = CellRect(curCol, curRow);
    if (IsListKind(cell.kind))
        r.setWidth(r.width() - barExtent);
    if (cell.kind == kClick)
        r.adjust(-2, -2, 2, 2);
    p.setClipRect(QRect(QPoint(ax[0].edge, ax[1].edge), viewport()->rect().bottomRight()));
    const QColor back = cell.kind == kClick ? colors[0] : colors[2];
    p.setPen(back);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    QStyleOptionFocusRect opt;
    opt.initFrom(this);
    opt.rect = r;
    opt.backgroundColor = back;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    p.setClipping(false);
}
