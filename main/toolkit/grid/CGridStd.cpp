/*
 * Puts the cell model into a scroll area and turns focus, scrolling and changes of the current
 * cell into signals for the dialog. Create builds the cells first and the editor after them; until
 * the editor exists, the model's hooks do nothing. From then on a change of sizes runs through
 * RecalcLayout, and a scroll through the bars into scrollContentsBy; both update the visible range
 * before the edit is placed again. announcedCol and announcedRow remember the cell last reported
 * as entered by a move, so that the matching leave notice names that cell. List choices are
 * reported either at once or queued.
 */
#include "main/toolkit/grid/CGridStd.h"

#include "main/toolkit/grid/CGridEdit.h"
#include "main/toolkit/grid/CGridEditor.h"
#include "main/toolkit/grid/CGridList.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/WindowMessages.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLayout>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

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
    // actionTriggered comes before the bar's value changes, which lets OnScrollAction announce the
    // scroll and replace the target.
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
    // reset() clears the pointer before it destroys the editor, so Edit() and the hooks see null
    // if they are called meanwhile.
    editor.reset();
}

CGridEdit* CGridStd::Edit() const
{
    return editor ? editor->Edit() : nullptr;
}

// ---------------------------------------------------------------- creation

int CGridStd::CreateFromControl(QWidget* parent, int id, int cols, int rows, int fixedCols, int fixedRows)
{
    QWidget* holder = parent ? ui::dlgItem(parent, id) : nullptr;
    if (!holder)
        return 0;
    // The placeholder may sit in a nested widget, while the grid becomes a direct child of parent,
    // so the position is mapped into parent's coordinates.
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
    // The grid is put right after the placeholder in the tab order; deleting the placeholder then
    // leaves the grid in its position. It must therefore stay alive until here.
    QWidget::setTabOrder(holder, this);
    delete holder;
    return done;
}

int CGridStd::Create(const QRect& rect, QWidget* parent, int id, int cols, int rows, int fixedCols, int fixedRows)
{
    if (parent && parentWidget() != parent)
        setParent(parent);
    ui::setCtrlId(this, id);
    // The fonts come before the cells, because InitCells is given the font height.
    CreateFonts(parent);
    InitCells(cols, rows, fixedCols, fixedRows, fontHeight);
    announcedCol = GetFixedCols();
    announcedRow = GetFixedRows();
    editor = std::make_unique<CGridEditor>(*this);
    connect(editor->Edit(), &CGridEdit::gridKey, this, &CGridStd::HandleKey);
    connect(editor->Edit(), &CGridEdit::deletePressed, this, &CGridStd::DeleteOverBlock);
    // (-1, -1) is a point outside the viewport: the button went up over the list, not over a cell.
    connect(editor.get(), &CGridEditor::listReleased, this, [this] { Release(QPoint(-1, -1)); });
    connect(editor.get(), &CGridEditor::listClosed, this, [this](bool now) { now ? ListChosenNow() : ListChosen(); });
    connect(editor.get(), &CGridEditor::editLeft, this, &CGridStd::EditLeft);
    connect(editor.get(), &CGridEditor::clicked, this, [this](int c, int r) {
        const int id = ControlId();
        // Queued, so the dialog's handler runs after the mouse event is finished. The cell is
        // captured now, as the current cell may have changed by then.
        ui::postCall(this, [this, id, c, r] { emit clickCell(id, c, r); });
    });
    // A drop of text on a cell is a paste into it.
    viewport()->setAcceptDrops(true);
    setGeometry(rect);
    // A hidden widget gets its resize event only when it is shown, so the layout is computed here
    // explicitly.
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
    // Nine tenths of the normal pixel size, rounded down: 15 px gives 135 / 10 = 13.
    smallFont.setPixelSize(std::max(1, QFontInfo(font()).pixelSize() * 9 / 10));
}

int CGridStd::ControlId() const
{
    return ui::ctrlIdOf(this);
}

// ---------------------------------------------------------------- layout and scrolling

void CGridStd::RecalcLayout()
{
    // Changing the bar policies below can resize the viewport and call this again through
    // resizeEvent; inLayout stops that recursion.
    if (!HasCells() || inLayout)
        return;
    inLayout = true;
    barsShown = DecideBars(width(), height());
    const bool h = barsShown == kBarH || barsShown == kBarBoth;
    const bool v = barsShown == kBarV || barsShown == kBarBoth;
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Read only after the policies are set, since a bar that appears or goes changes the
    // viewport's size.
    const QSize client = viewport()->size();
    LayoutAxis(0, client.width(), h);
    LayoutAxis(1, client.height(), v);
    for (int d = 0; d < 2; ++d) {
        QScrollBar* bar = d == 0 ? horizontalScrollBar() : verticalScrollBar();
        // Without the block, the new range and value would run scrollContentsBy while the axes are
        // only partly laid out. The bar's values are column or row indexes, not pixels.
        const QSignalBlocker block(bar);
        bar->setRange(ax[d].fixed, ax[d].scrollMax);
        bar->setPageStep(1);
        bar->setValue(ax[d].first);
    }
    UpdateVisible(0, client.width());
    UpdateVisible(1, client.height());
    if (editor)
        editor->Place();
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
    // The pixel deltas are ignored: each bar's value is the index of the first scrolled column or
    // row, and the viewport is repainted whole.
    SetFirstScroll(0, horizontalScrollBar()->value());
    SetFirstScroll(1, verticalScrollBar()->value());
    UpdateVisible(0, viewport()->width());
    UpdateVisible(1, viewport()->height());
    if (editor)
        editor->Place();
    viewport()->update();
}

// Scrolls axis d (0 columns, 1 rows) to the index pos, clamped to the scrollable range. An
// unchanged position gives no notice; otherwise the notice goes out first, still with the old
// visible range, and setValue then leads to scrollContentsBy.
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
    // Paging up walks back from the cell before the first one until the space is used up. With a
    // budget of 100, cells costing 21 each and first = 10, cells 9 to 6 leave 16 and cell 5 makes
    // it -5, so the result is 6.
    int budget = (d == 0 ? viewport()->width() : viewport()->height()) - a.edge + 2;
    int i = a.first - 1;
    for (; i >= a.fixed; --i) {
        budget -= a.size[std::size_t(i)] + a.line[std::size_t(i) + 1];
        if (budget <= 0)
            break;
    }
    return std::max(a.fixed, i + 1);
}

// Computes the target itself because the bar's page step is just 1, while a page here depends on
// the cell sizes. a.first is still the old position at this point. Unlike ScrollTo, it sends the
// notice even when the target equals the old position.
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
    // Overrides the position Qt had set for this action; the bar takes its value from it
    // afterwards.
    bar->setSliderPosition(target);
}

void CGridStd::ScrollIntoView()
{
    // A column left or right of the visible range becomes the first scrolled one, or as near to
    // that as scrollMax allows. A fixed column lies below the range, and ScrollTo raises it to the
    // first scrollable index.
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
    // A covered cell is replaced by the cell that owns it; c and r are local copies, so the
    // caller's values stay.
    OwnerOf(c, r);
    return CellRectAnywhere(c, r, false);
}

QVariant CGridStd::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle) {
        // Clipped to the viewport, so a current cell scrolled out of view gives an empty rectangle
        // and the base class answers instead.
        const QRect cell = CellRect(curCol, curRow) & viewport()->rect();
        if (!cell.isEmpty())
            return QRect(viewport()->mapTo(this, cell.topLeft()), cell.size());
    }
    return QAbstractScrollArea::inputMethodQuery(query);
}

QRect CGridStd::ButtonRect(int c, int r) const
{
    const QRect cell = CellRect(c, r);
    // right() is the last pixel inside the cell, hence the + 1: a cell from x = 10 to 109 with an
    // extent of 16 has its button from 94 to 109.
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
    if (editor)
        UpdateCell(c, r);
}

void CGridStd::AllChanged()
{
    if (editor && redraw)
        viewport()->update();
}

void CGridStd::LayoutChanged()
{
    if (editor)
        RecalcLayout();
}

void CGridStd::SelectionChanged(const QRect&)
{
    if (editor)
        viewport()->update();
}

std::optional<QString> CGridStd::EditText(int c, int r) const
{
    return editor ? editor->TextOf(c, r) : std::nullopt;
}

void CGridStd::EditTextSet(const QString& text)
{
    if (editor)
        editor->SetCurrentText(text);
}

void CGridStd::CurFormatChanged()
{
    if (editor)
        editor->SetFormat(EntryFormat(curCol, curRow));
}

void CGridStd::CurAlignChanged()
{
    if (!editor)
        return;
    // Forget has to come first, or Place could go on with the alignment the edit already has.
    editor->Forget();
    editor->Place();
}

int CGridStd::InvalidateCell(int c, int r)
{
    if (!IsValidCell(c, r) || At(c, r).width == 0 || At(c, r).height == 0 || c > LastPainted(0)
        || r > LastPainted(1))
        return 0;
    UpdateCell(c, r);
    return 1;
}

// ---------------------------------------------------------------- typed behaviour and notices

void CGridStd::CurCellChanged()
{
    if (!editor)
        return;
    // The leave notice names the cell announced last and the enter notice the new one; only then
    // is the record moved on. The edit is placed before the scroll, which places it again if the
    // view moves.
    emit leaveCell(ControlId(), announcedCol, announcedRow);
    emit enterCell(ControlId(), curCol, curRow);
    announcedCol = curCol;
    announcedRow = curRow;
    editor->Place();
    ScrollIntoView();
}

void CGridStd::ListChosen()
{
    ListSelNotify(GetListIndex(curCol, curRow), curCol, curRow);
}

void CGridStd::ListChosenNow()
{
    // The user may move on at once (a key that takes the choice moves on itself; a click on a line
    // may come with the keys typed after it): the dialog hears of the choice first, so the move
    // lands on the cells as the choice left them and the next key goes where the user sees.
    const int id = ControlId(), c = curCol, r = curRow;
    // Both notices use the cell as it was on entry, even if the first handler moves the current
    // cell.
    emit listSel(GetListIndex(c, r), c, r);
    emit listSelId(id, c, r);
}

void CGridStd::ListSelNotify(int n, int c, int r)
{
    const int id = ControlId();
    // The index and the cell are fixed now, and the two notices are queued one after the other,
    // the one without the control id first.
    ui::postCall(this, [this, n, c, r] { emit listSel(n, c, r); });
    ui::postCall(this, [this, id, c, r] { emit listSelId(id, c, r); });
}

std::optional<QString> CGridStd::GetHelpText() const
{
    return CellHelpText(curCol, curRow);
}

bool CGridStd::HasFocus() const
{
    return selectable && IsFocusInside();
}

bool CGridStd::IsFocusInside() const
{
    const QWidget* f = QApplication::focusWidget();
    return f && (f == this || f == Edit());
}

void CGridStd::SetFocusCell(int c, int r)
{
    const QWidget* f = QApplication::focusWidget();
    // Found out before SetCurCell, whose notices may move the focus. When no widget of the
    // application has the focus, the grid does not ask for it either.
    const bool bringFocus = f && f != this && f != Edit();
    // The edit takes the cell's text afresh, and keeps it all selected until the user acts, however
    // the focus comes back (a message box just closed, the window manager activating the dialog).
    if (editor)
        editor->Forget();
    SetCurCell(c, r);
    SetSelection(QRect(QPoint(curCol, curRow), QPoint(curCol, curRow)));
    if (editor)
        editor->BringForward();
    if (bringFocus)
        ui::postCall(this, [this] { setFocus(Qt::OtherFocusReason); });
}

void CGridStd::DeleteOverBlock()
{
    // Acts on a block of more than one cell whose current cell is an edit cell. The whole text
    // must be selected too, so that Delete within a partly selected text stays an edit of that
    // text.
    if (!IsEditCell(curCol, curRow) || selection.width() * selection.height() <= 1)
        return;
    if (!editor->IsWholeTextSelected())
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
    // The list is closed before anything else. TakeFocusFromEdit answers true only once, so its
    // result is kept for the test further down.
    editor->GridFocusIn();
    const bool fromEdit = editor->TakeFocusFromEdit();
    const bool tab = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    // Arriving by Tab, or on a read-only cell, looks for a cell that takes an entry, backwards for
    // Shift+Tab. A focus given any other way stays on the current cell.
    const bool search = tab || At(curCol, curRow).kind == kReadOnly;
    int ec = 0, er = 0;
    const bool found = search && FindEntryCell(e->reason() == Qt::BacktabFocusReason, ec, er);
    if (!editor->IsQuietFocus())
        emit enterCell(ControlId(), curCol, curRow);
    // Coming from its own edit, the grid keeps the keyboard and does not place the edit again. A
    // search without a result leaves the current cell as it is.
    if (fromEdit || (search && !found))
        return;
    if (found) {
        SetCurCell(ec, er);
        SetSelection(QRect(QPoint(ec, er), QPoint(ec, er)));
    }
    UpdateCell(curCol, curRow);
    if (IsCellVisible(curCol, curRow))
        editor->Place();
}

void CGridStd::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    // A popup such as a menu takes the focus only for a while, so it counts neither as leaving
    // here nor as entering in focusInEvent.
    if (!HasCells() || e->reason() == Qt::PopupFocusReason)
        return;
    readOnlyPicked = false;
    // A dialog being destroyed clears the focus of its children first, and one that is hidden
    // (closed, or hidden by its base class's destructor) gives up the active window: its handlers
    // may be gone by then, so that focus loss is not announced.
    const bool teardown = (e->reason() == Qt::OtherFocusReason && !QApplication::focusWidget()) || window()->isHidden();
    if (!teardown)
        emit leaveCell(ControlId(), announcedCol, announcedRow);
    editor->GridFocusLost();
    viewport()->update();
}

void CGridStd::EditLeft()
{
    // Leaving from the edit is leaving the grid.
    ui::postCall(this, [this] {
        // By the time the queued call runs, the focus may be back in the grid or its edit; then
        // nothing was left and no notice is due.
        if (IsFocusInside())
            return;
        emit leaveCell(ControlId(), announcedCol, announcedRow);
        editor->CloseOpenList();
        viewport()->update();
    });
}

void CGridStd::changeEvent(QEvent* e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        verticalScrollBar()->setEnabled(isEnabled());
}
