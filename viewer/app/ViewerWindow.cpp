/*
 * Shows a report as a scrolling column of pages and lets the reader turn, zoom, search, print and
 * export it. A window built on a layout job advances it from a timer and swaps it for the finished
 * layout; requests that need the final pages wait in m_waiting. Searching, printing and exporting
 * run on one worker thread at a time, and what is asked for meanwhile waits in m_afterTask. The
 * worker reads the layout without a lock, so a task starts only on a finished layout and is joined
 * before its result is used.
 */
#include "viewer/app/ViewerWindow.h"

#include "viewer/markup/Waypoints.h"
#include "viewer/render/Fonts.h"
#include "viewer/render/PdfExport.h"
#include "platform/files/ReadFile.h"
#include "platform/ui/ScreenFit.h"

#include <QAction>
#include <QBoxLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QStyle>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <new>
#include <set>
#include <system_error>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelva {

namespace {

// Why a task ended by an exception, for the user: memory running out as any failed write says it,
// a system call's failure by its reason, anything else as the program's own error.
QString ExceptionReason(const std::exception_ptr& e)
{
    // The order of the handlers matters: bad_alloc and system_error both derive from
    // std::exception, so the general handler has to follow them.
    try {
        std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
        return QString::fromStdString(files::WriteErrorText(ENOMEM));
    } catch (const std::system_error& x) {
        // Only these two categories carry errno values here. Another category numbers its errors
        // in its own way, and its code looked up as an errno would give an unrelated reason.
        if (x.code().category() == std::generic_category() || x.code().category() == std::system_category())
            return QString::fromStdString(files::WriteErrorText(x.code().value()));
        return QStringLiteral("プログラムの内部エラーです（%1）。").arg(QString::fromLocal8Bit(x.what()));
    } catch (const std::exception& x) {
        return QStringLiteral("プログラムの内部エラーです（%1）。").arg(QString::fromLocal8Bit(x.what()));
    } catch (...) {
        return QStringLiteral("プログラムの内部エラーです。");
    }
}

// 96 view pixels to the inch, about 3.78 to the millimetre: an A4 page, 210 mm wide, takes about
// 794 pixels at zoom 1.
constexpr double kPixelsPerMm = 96 / 25.4;
constexpr double kMinZoom = 0.25, kMaxZoom = 6.0;
constexpr int kGap = 12; // view pixels around each page
// Used both to build the label in PageLabel and as the prefix GoToPageBox looks for, so what the
// page box shows can also be typed into it.
const QString kContents = QStringLiteral("目次");
// DropMoves compares the status label with this text and the next one to recognise a find that has
// not run yet, so the label must be set from these constants.
const QString kFindWaits = QStringLiteral(" ページを組んでいます…");
const QString kFindAfterTask = QStringLiteral(" 後で検索します…");

// The keys once each: a standard key may already be one of the others.
QList<QKeySequence> Keys(std::initializer_list<QKeySequence> keys)
{
    // A standard key without a binding on the platform gives an empty sequence, which is left out
    // too.
    QList<QKeySequence> out;
    for (const QKeySequence& k : keys)
        if (!k.isEmpty() && !out.contains(k))
            out.push_back(k);
    return out;
}

QSettings Settings()
{
    return QSettings(QStringLiteral("Kd4"), QStringLiteral("zelva"));
}

// Every place of the query on page i, in its text and in the texts of its figures; a text run is
// one line piece of one style.
void FindOnPage(const render::Page& page, int i, const QString& query, std::vector<FindHit>& hits)
{
    // The search goes on behind the whole match, so places do not overlap: "aa" in "aaaa" is found
    // at 0 and 2. The query must not be empty, or the position would not advance and the loop
    // would not end; Find returns early for an empty one.
    auto each = [&](const QString& text, auto&& found) {
        for (qsizetype at = text.indexOf(query, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(query, at + query.size(), Qt::CaseInsensitive))
            found(render::EmWidth(text.left(at)), render::EmWidth(text.left(at + query.size())));
    };
    for (const render::TextRun& r : page.items.texts)
        each(r.text, [&](double from, double to) {
            // Widths come in ems, so the em size times the horizontal scale turns them into page
            // units. The box begins 0.88 em above the run's y and is one em high: for an em of 4
            // at y 100 it reaches from 96.48 to 100.48.
            const double unit = r.em * r.hScale;
            hits.push_back({i, QRectF(r.at.x() + from * unit, r.at.y() - 0.88 * r.em, (to - from) * unit, r.em)});
        });
    for (const render::FigurePlace& f : page.items.figures) {
        if (!f.figure)
            continue;
        for (const render::DxfFigure::PlacedText& t : f.figure->Texts(f.box, f.hAlign, f.vAlign)) {
            // The found part is placed by its share of the whole width, so a text without width is
            // skipped before it becomes a divisor, and corner 3 must exist for the upward side.
            const double all = render::EmWidth(t.text);
            if (all <= 0 || t.corners.size() < 4)
                continue;
            // The part of the text's box between the found characters' ends, turned as the text is.
            const QPointF b0 = t.corners[0], along = t.corners[1] - b0, up = t.corners[3] - b0;
            each(t.text, [&](double from, double to) {
                // With a whole width of 10 and a match from 2 to 5, a lies 0.2 and b 0.5 of the
                // way along the side from corner 0 to corner 1. The bounding rectangle is kept
                // because a hit is an upright rectangle even when its text is turned.
                const QPointF a = b0 + along * (from / all), b = b0 + along * (to / all);
                hits.push_back({i, QPolygonF({a, b, b + up, a + up}).boundingRect()});
            });
        }
    }
}

} // namespace

// ---- the view ----

PageView::PageView(const PageSource& pages, QWidget* parent) : QWidget(parent), m_pages(pages)
{
    // paintEvent fills the exposed area itself, beginning with the grey background, so Qt need not
    // erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // over a link.
    setMouseTracking(true);
    m_figures.PaintAside(this);
    Relayout();
}

// Limits the zoom to 0.25 to 6, so callers can pass the product of repeated steps, a stored value
// or a fit to a very narrow window without checking it themselves. The page positions depend on
// the zoom and are rebuilt with it.
void PageView::SetZoom(double z)
{
    m_zoom = std::clamp(z, kMinZoom, kMaxZoom);
    Relayout();
}

// Stacks the pages from top to bottom, with kGap pixels above, between and below them, and records
// each top in m_tops. It must run again when the zoom or the pages change, since PageRect and
// PageAtY rely on m_tops. Two A4 pages at zoom 1 are 1123 pixels high each: their tops are 12 and
// 1147, and the widget is 2282 high.
void PageView::Relayout()
{
    const int n = m_pages.PageCount();
    m_tops.assign(static_cast<std::size_t>(n), 0);
    int y = kGap, width = 0;
    for (int i = 0; i < n; ++i) {
        m_tops[static_cast<std::size_t>(i)] = y;
        const QSizeF px = m_pages.PageAt(i).geometry.size * kPixelsPerMm * m_zoom;
        y += static_cast<int>(std::ceil(px.height())) + kGap;
        width = std::max(width, static_cast<int>(std::ceil(px.width())));
    }
    // Without a page the widget takes the size of one A4 page, so the scroll area does not shrink
    // to a strip while the first page is awaited.
    if (n == 0) {
        const QSizeF a4 = QSizeF(210, 297) * kPixelsPerMm * m_zoom;
        width = static_cast<int>(a4.width());
        y += static_cast<int>(a4.height()) + kGap;
    }
    setFixedSize(width + 2 * kGap, y);
    update();
}

QRect PageView::PageRect(int i) const
{
    // Checked against m_tops, not the page count: a page added since the last Relayout has no
    // position yet. The null rectangle returned here is what SetZoom tests for with isValid().
    if (i < 0 || i >= static_cast<int>(m_tops.size()))
        return {};
    const QSizeF px = m_pages.PageAt(i).geometry.size * kPixelsPerMm * m_zoom;
    // Rounded up exactly as in Relayout; another rounding here would make a page overlap its gap
    // or leave it too wide.
    const int w = static_cast<int>(std::ceil(px.width())), h = static_cast<int>(std::ceil(px.height()));
    return QRect((width() - w) / 2, m_tops[static_cast<std::size_t>(i)], w, h);
}

// Gives the last page whose top is at most half a gap below y, or -1 without pages. With tops at
// 12 and 1147, y 1141 belongs to page 1 and y 1140 to page 0. The half gap matches ShowPage, which
// stops that far above a page and must find the same page again. Places above the first page count
// as page 0, those below the last as the last.
int PageView::PageAtY(int y) const
{
    if (m_tops.empty())
        return -1;
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), y + kGap / 2);
    return std::max(0, static_cast<int>(it - m_tops.begin()) - 1);
}

// Scales by the rounded pixel rectangle and not by the zoom, so a point on the page's edge falls
// on the edge of the page as painted. The index must be that of an existing page, since its size
// is the divisor.
QPointF PageView::ToView(int i, QPointF mm) const
{
    const QRect r = PageRect(i);
    const QSizeF size = m_pages.PageAt(i).geometry.size;
    return QPointF(r.left() + mm.x() * r.width() / size.width(), r.top() + mm.y() * r.height() / size.height());
}

// Here current is an index into hits, or -1 while none is chosen; Find starts from the page in
// view in that case.
void PageView::SetHits(std::vector<FindHit> hits, int current)
{
    m_hits = std::move(hits);
    m_current = current;
    update();
}

void PageView::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(e->rect(), QColor(128, 128, 128));
    // A figure whose image is not made by then shows a placeholder until it is.
    m_figures.WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(40));
    // Looks one gap beyond the exposed area, so that a page whose shadow or hit frame reaches into
    // it is drawn as well.
    const int first = PageAtY(e->rect().top() - kGap), last = PageAtY(e->rect().bottom() + kGap);
    if (first < 0)
        return;
    // Figures a screenful or more away from the view are not drawn on: the reader has left them.
    const QRect seen = visibleRegion().boundingRect();
    std::set<const render::DxfFigure*> near;
    // For a view about 800 pixels high that begins at 2000, pages between about 1200 and 3600
    // count as near.
    for (int i = PageAtY(seen.top() - seen.height()), end = PageAtY(seen.bottom() + seen.height());
         i >= 0 && i <= end && i < m_pages.PageCount(); ++i)
        for (const render::FigurePlace& f : m_pages.PageAt(i).items.figures)
            near.insert(f.figure.get());
    m_figures.KeepMakingOnly(near);
    for (int i = first; i <= last && i < m_pages.PageCount(); ++i) {
        const QRect r = PageRect(i);
        p.fillRect(r.translated(3, 3), QColor(80, 80, 80));
        render::PaintPage(p, m_pages.PageAt(i), QRectF(r), &m_figures);
        for (std::size_t h = 0; h < m_hits.size(); ++h) {
            if (m_hits[h].page != i)
                continue;
            // Hits are kept in page millimetres and turned into pixels at each paint, so they stay
            // in place through a zoom without a new search.
            const QRectF area(ToView(i, m_hits[h].area.topLeft()), ToView(i, m_hits[h].area.bottomRight()));
            const bool current = static_cast<int>(h) == m_current;
            // The colours are translucent and laid over the finished page, so the found text stays
            // readable beneath them.
            p.fillRect(area.adjusted(-1, -1, 1, 1), current ? QColor(255, 120, 0, 110) : QColor(255, 230, 0, 100));
            if (current) {
                p.setPen(QPen(QColor(230, 80, 0), 1.5));
                p.setBrush(Qt::NoBrush);
                p.drawRect(area.adjusted(-2, -2, 2, 2));
            }
        }
    }
}

// Turns the pointer's place into page millimetres, the reverse of ToView, and returns the first
// link whose area holds it. PageAtY answers for gaps and margins too, hence the test against the
// page's rectangle. The result points into the page's own list of links, so it is meant for use at
// once and not to be stored: the pages are handed over when the layout finishes.
const render::PageLink* PageView::LinkAt(QPoint at) const
{
    const int i = PageAtY(at.y());
    if (i < 0 || i >= m_pages.PageCount() || !PageRect(i).contains(at))
        return nullptr;
    const render::Page& page = m_pages.PageAt(i);
    const QRect r = PageRect(i);
    const QPointF mm((at.x() - r.left()) * page.geometry.size.width() / r.width(),
                     (at.y() - r.top()) * page.geometry.size.height() / r.height());
    for (const render::PageLink& l : page.links)
        if (l.area.contains(mm))
            return &l;
    return nullptr;
}

void PageView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        if (const render::PageLink* l = LinkAt(e->position().toPoint())) {
            emit linkActivated(l->number, l->top);
            // The press is used up by the link and does not reach the base class.
            return;
        }
    QWidget::mousePressEvent(e);
}

void PageView::mouseMoveEvent(QMouseEvent* e)
{
    setCursor(LinkAt(e->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(e);
}

// ---- the window ----

ViewerWindow::ViewerWindow(render::ReportLayout layout, const QString& documentPath, ViewerOptions options,
                           QWidget* parent)
    : QMainWindow(parent), m_layout(std::move(layout)), m_path(documentPath), m_options(std::move(options))
{
    Setup();
}

// At most one of m_job and m_layout is set: the job while pages are still coming, the layout once
// they are final. PageCount and PageAt choose between them, so the other methods need not know
// which one serves the pages.
ViewerWindow::ViewerWindow(std::unique_ptr<render::LayoutJob> job, const QString& documentPath, ViewerOptions options,
                           QWidget* parent)
    : QMainWindow(parent), m_job(std::move(job)), m_path(documentPath), m_options(std::move(options))
{
    // The first page is there before the window shows, unless the document or a figure on it is
    // still being read: then it shows what stands above the figure, or nothing yet. The rest
    // follows from the event loop.
    while (m_job->ReadyPages() < 1 && !m_job->Step(std::chrono::milliseconds(0)) && !m_job->Waiting()) {
    }
    // Both are read before the job may be given up in the next statement.
    const QString cut = QString::fromStdString(m_job->Cut());
    const bool failed = !m_job->ReadError().empty();
    // A job with a read error is kept although it is done: the first LayoutStep then finds the
    // error and reports it through ReadFailed, when the window has been set up.
    if (m_job->Done() && !failed)
        m_layout = std::exchange(m_job, nullptr)->Finish();
    Setup();
    // Told at once, not only on the last page.
    ShowCut(cut);
    if (m_job) {
        m_stepper = new QTimer(this);
        m_stepper->setObjectName(QStringLiteral("layoutStepper"));
        // An interval of zero fires whenever the event loop has nothing else to handle, so layout
        // slices and the reader's input take turns.
        m_stepper->setInterval(0);
        connect(m_stepper, &QTimer::timeout, this, &ViewerWindow::LayoutStep);
        m_stepper->start();
        ShowProgress();
        m_progress->show();
    }
}

// State shared by the window's thread and a worker. The atomics may be used by both while the work
// runs; the plain fields whole and failure are written before ended is stored and read after the
// thread is joined. The worker holds a raw pointer to this object, so it must outlive the thread,
// and its callback then is called on the window's thread.
struct ViewerWindow::Task {
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    std::atomic<int> pages{0};
    bool whole = false; // set on its thread before `ended`
    QString failure;    // why an exception ended it, set likewise
    QString name;
    std::function<void(bool)> then;
    std::thread thread;
    // Before a page: false once told to stop.
    bool Go()
    {
        // The hook may be unset. It runs before stop is read, so a stop raised while it holds the
        // thread takes effect before the page.
        if (waypoints::BeforeTaskPage)
            waypoints::BeforeTaskPage(pages.load(), &stop);
        return !stop.load();
    }
};

ViewerWindow::~ViewerWindow()
{
    // Emptied first, or EndTask would schedule what waits. The worker reads m_layout through a raw
    // pointer, so it has to be joined before the members are destroyed.
    m_afterTask.clear();
    StopTask();
}

int ViewerWindow::PageCount() const
{
    // Zero when neither is left, which happens when a failed layout could not even be replaced by
    // an empty one.
    return m_layout ? m_layout->PageCount() : m_job ? m_job->LaidPages() : 0;
}

const render::Page& ViewerWindow::PageAt(int i) const
{
    // Callers must keep the index below PageCount(): with neither a layout nor a job there is no
    // page to refer to.
    return m_layout ? m_layout->PageAt(i) : m_job->ReadyPage(i);
}

QString ViewerWindow::BaseName() const
{
    return m_options.name.isEmpty() ? QFileInfo(m_path).completeBaseName() : m_options.name;
}

// The parts are made in order of need. The find bar and the outline add their buttons to the page
// bar, and RestoreWindow, BuildOutline and PagesChanged write to widgets that the earlier steps
// have made.
void ViewerWindow::Setup()
{
    setWindowTitle((m_options.name.isEmpty() ? QFileInfo(m_path).absoluteFilePath() : m_options.name) +
                   QStringLiteral(" - zelva"));
    SetupView();
    QToolBar* bar = SetupPageBar();
    SetupFindBar(bar);
    SetupOutline(bar);
    SetupStatusBar();
    RestoreWindow();
    BuildOutline();
    PagesChanged();
    m_scroll->setFocus();
}

void ViewerWindow::SetupView()
{
    // The window itself is the source of the pages. The view asks it again at each paint and so
    // follows the change from the job to the finished layout without being told.
    m_view = new PageView(*this);
    m_scroll = new QScrollArea;
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Lets eventFilter see the viewport's resize and wheel events before the scroll area acts on
    // them.
    m_scroll->viewport()->installEventFilter(this);
    setCentralWidget(m_scroll);
    // valueChanged comes from the reader's and the program's scrolling alike, which suits the page
    // box. The connections after it use actionTriggered, which setValue does not emit, so a jump
    // made by the program does not cancel what waits.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdatePageBox(); });
    // The reader's own moves (the wheel, the arrow keys, the scroll bar) drop a jump or a find
    // that waits for the layout: the view stays where the reader went.
    for (QScrollBar* b : {m_scroll->verticalScrollBar(), m_scroll->horizontalScrollBar()})
        connect(b, &QScrollBar::actionTriggered, this, [this] { DropMoves(); });
}

QToolBar* ViewerWindow::SetupPageBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("ページ"));
    bar->setObjectName(QStringLiteral("pages"));
    bar->setMovable(false);
    auto add = [&](const QString& text, std::initializer_list<QKeySequence> keys, void (ViewerWindow::*slot)()) {
        QAction* a = bar->addAction(text, this, slot);
        a->setShortcuts(Keys(keys));
        return a;
    };
    // An action without a button has to be added to the window itself, or its shortcuts would not
    // be active.
    auto hidden = [&](std::initializer_list<QKeySequence> keys, auto slot) {
        QAction* a = new QAction(this);
        a->setShortcuts(Keys(keys));
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    add(QStringLiteral("印刷..."), {QKeySequence::Print}, &ViewerWindow::Print);
    add(QStringLiteral("PDF 出力..."), {QKeySequence(Qt::CTRL | Qt::Key_E)}, &ViewerWindow::ExportPdf);
    bar->addSeparator();
    add(QStringLiteral("前のページ"), {}, &ViewerWindow::PreviousPage);
    m_pageBox = new QLineEdit;
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setAlignment(Qt::AlignRight);
    m_pageBox->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("目次 00")) + 16);
    m_pageBox->setToolTip(QStringLiteral("ページ番号 (目次は「目次 1」)"));
    bar->addWidget(m_pageBox);
    m_count = new QLabel;
    bar->addWidget(m_count);
    add(QStringLiteral("次のページ"), {}, &ViewerWindow::NextPage);
    bar->addSeparator();
    add(QStringLiteral("縮小"), {QKeySequence::ZoomOut, QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &ViewerWindow::ZoomOut);
    add(QStringLiteral("拡大"),
        {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        &ViewerWindow::ZoomIn);
    add(QStringLiteral("幅に合わせる"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, &ViewerWindow::FitWidth);
    bar->addSeparator();
    // A focused line edit claims the keys it edits with, such as Space, Home and End, before they
    // become shortcuts, so typing a space into the find text does not turn the page.
    hidden({QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_Space)}, &ViewerWindow::ScreenDown);
    hidden({QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::SHIFT | Qt::Key_Space)}, &ViewerWindow::ScreenUp);
    hidden({QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home)}, &ViewerWindow::FirstPage);
    hidden({QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End)}, &ViewerWindow::LastPage);
    hidden({QKeySequence::FindNext}, &ViewerWindow::FindNext);
    hidden({QKeySequence::FindPrevious}, &ViewerWindow::FindPrevious);
    // Both keys go through close(), so closeEvent stops a running task and saves the window's
    // state.
    hidden({QKeySequence::Close, QKeySequence::Quit}, &QWidget::close);
    connect(m_pageBox, &QLineEdit::returnPressed, this, &ViewerWindow::GoToPageBox);
    return bar;
}

// Find: a bar under the page bar, opened by 検索 on the page bar.
void ViewerWindow::SetupFindBar(QToolBar* bar)
{
    QAction* findAction = bar->addAction(QStringLiteral("検索"));
    findAction->setShortcut(QKeySequence::Find);
    m_findBar = new QToolBar(QStringLiteral("検索"));
    m_findBar->setObjectName(QStringLiteral("find"));
    m_findBar->setMovable(false);
    addToolBarBreak();
    addToolBar(m_findBar);
    m_findBar->addWidget(new QLabel(QStringLiteral("検索: ")));
    m_find = new QLineEdit;
    m_find->setObjectName(QStringLiteral("findText"));
    m_find->setClearButtonEnabled(true);
    m_find->setMinimumWidth(220);
    m_findBar->addWidget(m_find);
    m_findBar->addAction(QStringLiteral("前へ"), this, &ViewerWindow::FindPrevious);
    m_findBar->addAction(QStringLiteral("次へ"), this, &ViewerWindow::FindNext);
    m_findStatus = new QLabel;
    m_findBar->addWidget(m_findStatus);
    QAction* closeFind = m_findBar->addAction(QStringLiteral("閉じる"));
    closeFind->setShortcut(Qt::Key_Escape);
    // Limits Escape to the find bar and the widgets in it: pressed elsewhere in the window, it
    // does not close the bar.
    closeFind->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_findBar->hide();
    connect(closeFind, &QAction::triggered, this, [this] {
        m_findBar->hide();
        m_view->SetHits({}, -1);
        // The hits have just been dropped. If the query were still remembered, the next find of
        // the same text would skip the search and report that nothing was found.
        m_query.clear();
        m_scroll->setFocus();
    });
    connect(findAction, &QAction::triggered, this, [this] {
        m_findBar->show();
        m_find->setFocus();
        m_find->selectAll();
    });
    connect(m_find, &QLineEdit::returnPressed, this, [this] {
        Find(!(QApplication::keyboardModifiers() & Qt::ShiftModifier));
    });
}

// The outline of the headings, shown and hidden from the page bar.
void ViewerWindow::SetupOutline(QToolBar* bar)
{
    auto* dock = new QDockWidget(QStringLiteral("見出し"), this);
    // saveState and restoreState know docks and tool bars by their object names, so a changed name
    // loses the stored arrangement.
    dock->setObjectName(QStringLiteral("outline"));
    dock->setFeatures(QDockWidget::DockWidgetClosable);
    m_outline = new QTreeWidget;
    m_outline->setHeaderHidden(true);
    m_outline->setColumnCount(2);
    m_outline->header()->setStretchLastSection(false);
    m_outline->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_outline->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    dock->setWidget(m_outline);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    bar->addAction(dock->toggleViewAction());
    // BuildOutline stores the printed page number in the first role and the heading's place on
    // that page in the next; the two must be changed together.
    auto toHeading = [this](QTreeWidgetItem* item) {
        ShowPrintedPage(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toDouble());
    };
    // Activation covers the keyboard. In some styles a click activates the item as well, and the
    // second jump then goes to the same place.
    connect(m_outline, &QTreeWidget::itemActivated, this, toHeading);
    connect(m_outline, &QTreeWidget::itemClicked, this, toHeading);
    connect(m_view, &PageView::linkActivated, this, [this](int number, double top) { ShowPrintedPage(number, top); });
}

void ViewerWindow::SetupStatusBar()
{
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("layoutProgress"));
    m_progress->setRange(0, 100);
    m_progress->setFormat(QStringLiteral("ページを組んでいます %p%"));
    m_progress->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("ページを組んでいます 100%")) + 40);
    m_progress->hide();
    // The notes give way to the progress, which is always shown whole: a note cut short by a
    // narrow window is read whole in its tooltip.
    auto note = [](const char* name) {
        auto* label = new QLabel;
        label->setObjectName(QLatin1String(name));
        // A label otherwise asks for the width of its whole text; one pixel lets a long note be
        // cut instead of widening the window.
        label->setMinimumWidth(1);
        return label;
    };
    m_cutLabel = note("cut");
    m_cutLabel->setStyleSheet(QStringLiteral("color: #c80000"));
    statusBar()->addWidget(m_cutLabel);
    m_waitingLabel = note("waiting");
    statusBar()->addWidget(m_waitingLabel, 1);
    statusBar()->addPermanentWidget(m_progress);
    m_taskProgress = new QProgressBar;
    m_taskProgress->setObjectName(QStringLiteral("taskProgress"));
    m_taskProgress->hide();
    statusBar()->addPermanentWidget(m_taskProgress);
    m_stopTask = new QPushButton(QStringLiteral("中止"));
    m_stopTask->setObjectName(QStringLiteral("stopTask"));
    m_stopTask->hide();
    statusBar()->addPermanentWidget(m_stopTask);
    connect(m_stopTask, &QPushButton::clicked, this, &ViewerWindow::StopTask);
    m_taskTimer = new QTimer(this);
    // The worker touches no widget and sends no signal; its progress and its end are noticed by
    // polling, at most about 50 ms late while the event loop is running.
    m_taskTimer->setInterval(50);
    connect(m_taskTimer, &QTimer::timeout, this, &ViewerWindow::TaskTick);
}

void ViewerWindow::RestoreWindow()
{
    QSettings settings = Settings();
    // Qt gives a geometry saved on a screen of another width (by a quarter or more) up: the
    // window's own rectangle, kept beside it, stands in for it then.
    const bool restored = restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    // A value that was not stored gives a null rectangle, so isValid() also tells the first start
    // from later ones.
    const QRect kept = settings.value(QStringLiteral("window")).toRect();
    if (!restored && kept.isValid())
        setGeometry(kept);
    if (!restored && !kept.isValid()) {
        // The first time: as tall as the screen allows, a page and the outline wide.
        const QScreen* screen = ui::ScreenFor(this);
        const int h = ui::WindowRoom(screen).height();
        // A room 1000 pixels high gives a window of 1250 by 1000.
        setGeometry(ui::CentredInRoom(QSize(h * 5 / 4, h), screen));
    } else {
        // Saved on a larger screen: made to fit the one it opens on.
        setGeometry(ui::FitToScreen(geometry(), ui::ScreenOf(geometry())));
    }
    // This may also bring back a find bar that was open when the window was closed, so the bar is
    // hidden again right after it.
    restoreState(settings.value(QStringLiteral("state")).toByteArray());
    m_findBar->hide();
    m_fitWidth = settings.value(QStringLiteral("fitWidth"), true).toBool();
    // The stored zoom lasts only when the width is not being fitted; otherwise PagesChanged,
    // called later in Setup, works out a new one.
    m_view->SetZoom(settings.value(QStringLiteral("zoom"), 1.0).toDouble());
}

void ViewerWindow::closeEvent(QCloseEvent* e)
{
    // What waits is dropped before the task is stopped, or EndTask would schedule it for a closing
    // window. Emptying m_waiting also ends the loop in LayoutDoneNow when one of its entries has
    // led here.
    m_afterTask.clear();
    StopTask();
    m_waiting.clear();
    unsetCursor();
    QSettings settings = Settings();
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    // The rectangle without maximizing, which RestoreWindow uses when the geometry saved above is
    // turned down.
    settings.setValue(QStringLiteral("window"), normalGeometry());
    settings.setValue(QStringLiteral("state"), saveState());
    settings.setValue(QStringLiteral("zoom"), m_view->Zoom());
    settings.setValue(QStringLiteral("fitWidth"), m_fitWidth);
    QMainWindow::closeEvent(e);
}

// ---- layout in the background ----

void ViewerWindow::LayoutStep()
{
    // Does one slice of the layout for each timer tick, asking Step for about 30 ms so that input
    // is handled in between. An exception or a read error ends the job inside the handlers called
    // here, so m_job must not be used after them.
    if (!m_job)
        return;
    // Both are noted before the step, to tell afterwards whether reading ended or pages were added
    // in this slice.
    const bool reading = m_job->Reading();
    const int before = m_job->LaidPages();
    bool done = false;
    try {
        done = m_job->Step(std::chrono::milliseconds(30));
    } catch (...) {
        LayoutFailed(std::current_exception());
        return;
    }
    if (reading && !m_job->Reading())
        ShowCut(QString::fromStdString(m_job->Cut()));
    if (!m_job->ReadError().empty()) {
        ReadFailed();
        return;
    }
    // The last page fills as it is laid out.
    if (m_job->LaidPages() != before)
        PagesChanged();
    else if (!m_job->Waiting())
        m_view->update(m_view->PageRect(PageCount() - 1));
    ShowProgress();
    if (m_job && !m_waiting.empty())
        ShowWaiting();
    if (!m_job) // what the progress set off has finished the layout
        return;
    // Reached only with the job still in place; LayoutDoneNow then takes it over and stops the
    // timer.
    if (done)
        LayoutDoneNow();
}

// Does the rest of the layout in one go, with the window blocked under a wait cursor, for callers
// that need the final pages now. Afterwards m_job is null. After a failure m_readFailed is set too
// and the window has been asked to close, so callers test it before they go on. When the layout is
// already finished nothing happens.
void ViewerWindow::FinishLayout()
{
    if (!m_job)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        while (!m_job->Step(std::chrono::milliseconds(50))) {
        }
    } catch (...) {
        // Override cursors are stacked, so each way out takes back exactly one, and does so before
        // a message box can appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        LayoutFailed(std::current_exception());
        return;
    }
    QApplication::restoreOverrideCursor();
    ShowCut(QString::fromStdString(m_job->Cut()));
    if (!m_job->ReadError().empty())
        ReadFailed();
    else
        LayoutDoneNow();
}

// The share is cut off, not rounded: 0.999 shows as 99, so 100 does not appear early. Without a
// job the text counts as complete.
QString ViewerWindow::ProgressText() const
{
    return m_job && m_job->Reading() ? QStringLiteral("文書を読んでいます %1%").arg(static_cast<int>(m_job->ReadProgress() * 100))
                                     : QStringLiteral("ページを組んでいます %1%").arg(static_cast<int>(m_job ? m_job->Progress() * 100 : 100));
}

void ViewerWindow::ShowProgress()
{
    // Needs a job, unlike ProgressText, which copes without one. The %p in the format is filled in
    // by the progress bar itself.
    m_progress->setValue(static_cast<int>((m_job->Reading() ? m_job->ReadProgress() : m_job->Progress()) * 100));
    m_progress->setFormat(m_job->Reading() ? QStringLiteral("文書を読んでいます %p%") : QStringLiteral("ページを組んでいます %p%"));
}

void ViewerWindow::ShowCut(const QString& cut)
{
    m_cutLabel->setText(cut);
    m_cutLabel->setToolTip(cut);
}

void ViewerWindow::ReadFailed()
{
    // Copied out first, because the job is given up in the next statement.
    const QString why = QString::fromStdString(m_job->ReadError());
    Failed(why, std::exchange(m_job, nullptr)->Finish());
}

void ViewerWindow::LayoutFailed(const std::exception_ptr& e)
{
    // What was laid out so far is not the report: it is not shown, printed or exported.
    m_job.reset();
    // The layout of an empty document stands in for the lost one, so the window still has
    // something to ask for pages. If memory does not suffice even for that, m_layout stays empty
    // and PageCount gives zero.
    std::optional<render::ReportLayout> none;
    try {
        none = render::ReportLayout::Build(markup::Document{});
    } catch (const std::bad_alloc&) {
        // (no page at all then)
    }
    Failed(QStringLiteral("ページを組めません: ") + m_path + QLatin1Char('\n') + ExceptionReason(e), std::move(none));
}

void ViewerWindow::Failed(const QString& why, std::optional<render::ReportLayout> layout)
{
    // Nothing to show: what waited is dropped, the reason told, and the window goes.
    m_readFailed = true;
    // Stopped before the message box opens, since the box runs an event loop in which the timer
    // would go on firing. A window that was built on a finished layout has no stepper.
    if (m_stepper)
        m_stepper->stop();
    m_waiting.clear();
    m_layout = std::move(layout);
    m_progress->hide();
    PagesChanged();
    ShowWaiting();
    unsetCursor();
    // The window may be repainted while the box is open, so the layout and the page positions have
    // been brought into agreement before this.
    QMessageBox::critical(this, QStringLiteral("zelva"), why);
    close();
}

// Runs then at once when the layout is finished, otherwise keeps it for LayoutDoneNow. A new move
// replaces one that waits, since only the last place asked for matters; a print or an export that
// waits is kept and the repeated request ignored. The text in what tells the reader what is
// pending.
void ViewerWindow::WhenLaidOut(Waiter kind, const QString& what, std::function<void()> then)
{
    if (!m_job) {
        then();
        return;
    }
    if (kind == Waiter::Move)
        DropMoves();
    else if (std::any_of(m_waiting.begin(), m_waiting.end(), [&](const Waiting& w) { return w.kind == kind; }))
        return; // asked again while waiting: one dialog
    m_waiting.push_back({kind, what, std::move(then)});
    setCursor(Qt::BusyCursor);
    ShowWaiting();
}

// Cancels what would move the view later: a running find and the moves in both queues. Waiting
// prints and exports are kept. The paging actions call it first, so that an older jump does not
// override the reader's newer choice.
void ViewerWindow::DropMoves()
{
    // A find running aside would move the view when it ends.
    if (m_findTask)
        StopTask();
    auto isMove = [](const Waiting& w) { return w.kind == Waiter::Move; };
    const auto dropped = std::erase_if(m_waiting, isMove) + std::erase_if(m_afterTask, isMove);
    // Cleared only while it still shows one of the two waiting texts, so a result such as "3 / 12
    // 件" stays.
    if (dropped > 0 && (m_findStatus->text() == kFindWaits || m_findStatus->text() == kFindAfterTask))
        m_findStatus->clear(); // the find that waited is not made
    if (m_waiting.empty())
        unsetCursor();
    ShowWaiting();
}

// Builds the note anew from both queues, so it must be called after they change. A jump to the
// last page with the layout at 40 percent reads "最後のページへ移動します（ページを組んでいます 40%）"; with both queues
// empty the note is empty.
void ViewerWindow::ShowWaiting()
{
    auto list = [](const std::vector<Waiting>& waiting) {
        QStringList what;
        for (const Waiting& w : waiting)
            what << w.what;
        return what.join(QStringLiteral("、"));
    };
    QStringList text;
    if (!m_waiting.empty() && m_job)
        text << list(m_waiting) + QStringLiteral("（") + ProgressText() + QStringLiteral("）");
    if (!m_afterTask.empty() && m_task)
        text << list(m_afterTask) + QStringLiteral("（") + m_taskName + QStringLiteral("の後で）");
    m_waitingLabel->setText(text.join(QStringLiteral("、")));
    m_waitingLabel->setToolTip(m_waitingLabel->text());
}

void ViewerWindow::LayoutDoneNow()
{
    // May be called when there is nothing left to finish; the rest would otherwise use a null job.
    if (!m_job)
        return;
    if (m_stepper)
        m_stepper->stop();
    // The contents pages come in front; the reader stays where they are on the page in view.
    const int page = CurrentPage();
    // The distance from the page's top to the view's top is noted before the change and applied
    // after it. With two contents pages put in front, index 3 becomes 5, and the bar is set to the
    // top of 5 plus the same distance.
    const QRect before = m_view->PageRect(page);
    const int offset = m_scroll->verticalScrollBar()->value() - before.top();
    // The indices of the pages may shift here, so the positions in the view are out of date until
    // PagesChanged has run.
    m_layout = std::exchange(m_job, nullptr)->Finish();
    m_progress->hide();
    PagesChanged();
    BuildOutline();
    m_scroll->verticalScrollBar()->setValue(m_view->PageRect(page + ContentsPageCount()).top() + offset);
    UpdatePageBox();
    // One at a time from the list: one of them may close the window, which drops the rest.
    unsetCursor();
    ShowWaiting();
    while (!m_waiting.empty()) {
        // Taken out of the list before the call, because the call may itself add to the list or
        // empty it, which would destroy a function that is still running.
        const std::function<void()> then = std::move(m_waiting.front().then);
        m_waiting.erase(m_waiting.begin());
        then();
    }
}

// Has to follow a change in the number or the source of the pages, as it renews their positions,
// the count and the page box. Fitting the width ends in a Relayout too, so only one of the two
// branches is needed.
void ViewerWindow::PagesChanged()
{
    if (m_fitWidth)
        SetZoom(0, true);
    else
        m_view->Relayout();
    // Looks from the end for the last printed number; pages without one carry 0 and are passed
    // over. The ellipsis in the count says that more pages may follow.
    int last = 0;
    for (int i = PageCount() - 1; i >= 0 && last == 0; --i)
        last = PageAt(i).number;
    m_count->setText(m_job ? QStringLiteral(" / %1… ").arg(last) : QStringLiteral(" / %1 ").arg(last));
    UpdatePageBox();
}

// A contents page is known by the number 0, and only those in front are counted: the loop ends at
// the first numbered page. Added to an index taken during the layout, the result gives that page's
// index in the finished report.
int ViewerWindow::ContentsPageCount() const
{
    int n = 0;
    while (n < PageCount() && PageAt(n).number == 0)
        ++n;
    return n;
}

void ViewerWindow::BuildOutline()
{
    m_outline->clear();
    // The contents come from the finished layout, so the outline stays empty while the job is
    // running.
    if (!m_layout)
        return;
    // Made apart from the tree and handed to it at once: an item put into a shown tree one at a
    // time is told to its view on its own, which for a report of many headings takes seconds.
    QList<QTreeWidgetItem*> top;
    std::vector<QTreeWidgetItem*> parents;
    for (const render::ContentsEntry& e : m_layout->Contents()) {
        // At least 1, so that level - 1 cannot wrap around in the unsigned type.
        const std::size_t level = static_cast<std::size_t>(std::clamp(e.level, 1, 3));
        // The vector holds the chain of headings that are still open, from the outermost inwards.
        // A heading cuts the chain down to the levels above its own and hangs under the last one
        // left. For levels 1, 2, 3, 2 the fourth heading cuts the chain to the first one and
        // becomes its child, beside the second.
        parents.resize(std::min(parents.size(), level - 1));
        auto* item = new QTreeWidgetItem;
        item->setText(0, e.text);
        item->setText(1, QString::number(e.page));
        item->setData(0, Qt::UserRole, e.page);
        item->setData(0, Qt::UserRole + 1, e.top);
        item->setToolTip(0, e.text);
        if (parents.empty())
            top.push_back(item);
        else
            parents.back()->addChild(item);
        while (parents.size() < level)
            parents.push_back(item);
    }
    // The tree takes ownership of the items here. They can be expanded only from now on, since the
    // expanded state is kept by the view and not by an item alone.
    m_outline->addTopLevelItems(top);
    // The first level open: only the entries that have any under them.
    for (QTreeWidgetItem* item : top)
        if (item->childCount() > 0)
            item->setExpanded(true);
}

// ---- turning pages ----

int ViewerWindow::CurrentPage() const
{
    const int n = PageCount();
    if (n == 0)
        return 0;
    // The page that takes the most of the view; of equals the upper one.
    const int top = m_scroll->verticalScrollBar()->value(), bottom = top + m_scroll->viewport()->height();
    // Begins at the page at the top edge and goes down until a page starts below the view. With
    // the view from 1000 to 1800 and pages from 12 to 1135 and from 1147 to 2270, 135 pixels of
    // the first and 653 of the second are seen, so the second is chosen.
    int best = std::clamp(m_view->PageAtY(top), 0, n - 1), most = -1;
    for (int i = best; i < n; ++i) {
        const QRect r = m_view->PageRect(i);
        if (r.top() >= bottom)
            break;
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge.
        const int seen = std::min(r.bottom() + 1, bottom) - std::max(r.top(), top);
        if (seen > most) {
            most = seen;
            best = i;
        }
    }
    return best;
}

// The page at the top edge, even if only a strip of it shows, where CurrentPage takes the one that
// fills most of the view. Without pages the result is 0, so callers must not take it for an
// existing index.
int ViewerWindow::TopPage() const
{
    return std::clamp(m_view->PageAtY(m_scroll->verticalScrollBar()->value()), 0, std::max(0, PageCount() - 1));
}

QString ViewerWindow::PageLabel(int index) const
{
    if (index < 0 || index >= PageCount())
        return {};
    const int number = PageAt(index).number;
    // Page 7 reads "7"; an unnumbered page at index 1 reads "目次 2", which GoToPageBox turns back
    // into index 1.
    return number > 0 ? QString::number(number) : kContents + QStringLiteral(" %1").arg(index + 1);
}

void ViewerWindow::UpdatePageBox()
{
    // While the reader is typing in the box, scrolling must not overwrite the text.
    if (!m_pageBox->hasFocus())
        m_pageBox->setText(PageLabel(CurrentPage()));
}

void ViewerWindow::GoToPageBox()
{
    // An input method that is on gives full-width digits and spaces ("目次　２"): they count as
    // their plain forms.
    QString text = m_pageBox->text().normalized(QString::NormalizationForm_KC).trimmed();
    bool ok = false;
    if (text.startsWith(kContents)) {
        const QString rest = text.mid(kContents.size()).trimmed();
        // The word alone means the first contents page. toInt sets ok only when it is called, so
        // the next line settles ok for both cases.
        const int n = rest.isEmpty() ? 1 : rest.toInt(&ok);
        ok = rest.isEmpty() || ok;
        // The contents pages come last.
        if (ok)
            WhenLaidOut(Waiter::Move, kContents + QStringLiteral(" %1 へ移動します").arg(n), [this, n] {
                // Tested when the call runs and not when it is queued, since the contents pages
                // are counted in the finished report.
                if (n >= 1 && n <= ContentsPageCount())
                    ShowPage(n - 1);
                else
                    QApplication::beep();
            });
    } else {
        const int number = text.toInt(&ok);
        ok = ok && ShowPrintedPage(number);
    }
    // The focus leaves the box before UpdatePageBox runs, which would otherwise keep the typed
    // text.
    m_scroll->setFocus();
    if (!ok)
        QApplication::beep();
    UpdatePageBox();
}

void ViewerWindow::ShowPage(int index)
{
    if (PageCount() == 0)
        return;
    // An index beyond either end goes to the nearest page, so NextPage and PreviousPage can pass
    // one more or one less without a check.
    index = std::clamp(index, 0, PageCount() - 1);
    // Leaves half a gap above the page, the same half gap that PageAtY allows for.
    m_scroll->verticalScrollBar()->setValue(m_view->PageRect(index).top() - kGap / 2);
    UpdatePageBox();
}

// Finds the page by its printed number, not its index; top, when not negative, is a height on the
// page in millimetres. Returns false if there is no such page. While the layout is running, a page
// not found may still come: the move is queued and true returned, and if the page is missing in
// the end too, the reader hears a beep then.
bool ViewerWindow::ShowPrintedPage(int number, double top)
{
    if (number <= 0)
        return false;
    auto find = [&] {
        for (int i = 0; i < PageCount(); ++i)
            if (PageAt(i).number == number)
                return i;
        return -1;
    };
    const int i = find();
    if (i < 0 && m_job) {
        // A page still to come: the view goes there once it is laid out.
        WhenLaidOut(Waiter::Move, QStringLiteral("%1 ページへ移動します").arg(number), [this, number, top] {
            if (!ShowPrintedPage(number, top))
                QApplication::beep();
        });
        return true;
    }
    if (i < 0)
        return false;
    // Only now is it certain that the view will move; a request for a missing page leaves earlier
    // ones waiting.
    DropMoves();
    if (top >= 0)
        ScrollTo(static_cast<int>(std::floor(m_view->ToView(i, QPointF(0, top)).y())));
    else
        ShowPage(i);
    return true;
}

void ViewerWindow::ScrollTo(int y)
{
    m_scroll->verticalScrollBar()->setValue(y);
    UpdatePageBox();
}

int ViewerWindow::LinePixels() const
{
    // At zoom 1 this is 3.9 times 3.78, about 14.7, rounded up to 15 pixels. The screen moves
    // leave this much of the previous view visible.
    constexpr double kBodyLineMm = 3.9;
    return std::max(1, static_cast<int>(std::ceil(kBodyLineMm * kPixelsPerMm * m_view->Zoom())));
}

void ViewerWindow::ScreenDown()
{
    DropMoves();
    // A view 800 pixels high moves by 785 at zoom 1. The lower limit of 1 keeps the step forward
    // when a line is taller than the view.
    ScrollTo(m_scroll->verticalScrollBar()->value() + std::max(1, m_scroll->viewport()->height() - LinePixels()));
}

void ViewerWindow::ScreenUp()
{
    DropMoves();
    ScrollTo(m_scroll->verticalScrollBar()->value() - std::max(1, m_scroll->viewport()->height() - LinePixels()));
}

void ViewerWindow::NextPage()
{
    DropMoves();
    // From the page at the top of the view: what follows there is not passed over.
    ShowPage(TopPage() + 1);
}

void ViewerWindow::PreviousPage()
{
    DropMoves();
    // From inside a page, back to its top first.
    const int page = TopPage();
    const int top = m_view->PageRect(page).top() - kGap / 2;
    // Two pixels of tolerance: for a page whose top is at 1147 the resting place is 1141, and only
    // past 1143 does the view count as inside the page. At rest the step goes to the page before.
    ShowPage(m_scroll->verticalScrollBar()->value() > top + 2 ? page : page - 1);
}

void ViewerWindow::FirstPage()
{
    DropMoves();
    ShowPage(0);
}

void ViewerWindow::LastPage()
{
    // Which page is last is known only at the end of the layout, so this waits, while FirstPage
    // goes at once to the first page there is.
    WhenLaidOut(Waiter::Move, QStringLiteral("最後のページへ移動します"), [this] { ShowPage(PageCount() - 1); });
}

// ---- zoom ----

void ViewerWindow::SetZoom(double z, bool fit)
{
    // When fit is set, z is ignored and worked out from the window. The flag is remembered, so
    // resizing or new pages fit the width again until the reader chooses a zoom.
    m_fitWidth = fit;
    if (fit) {
        // At least the width of A4, and only the first 50 pages are asked, which bounds the work
        // as this runs again for resizes and new pages. A viewport 1030 pixels wide leaves a room
        // of 1002, which for A4 gives a zoom of about 1.26.
        double widest = 210;
        for (int i = 0; i < std::min(PageCount(), 50); ++i)
            widest = std::max(widest, PageAt(i).geometry.size.width());
        const int room = m_scroll->viewport()->width() - 2 * kGap - 4;
        z = room / (widest * kPixelsPerMm);
    }
    // The page in view stays where it is in the window; the gap above it, when it shows, keeps
    // its pixels.
    const int page = CurrentPage();
    const QRect before = m_view->PageRect(page);
    const int value = m_scroll->verticalScrollBar()->value();
    // The share of the page that lies above the top of the view. Halfway down a page 1000 pixels
    // high it is 0.5; when the page grows to 1250, the bar is set 625 below its new top.
    const double into = before.height() > 0 ? static_cast<double>(value - before.top()) / before.height() : 0;
    m_view->SetZoom(z);
    const QRect after = m_view->PageRect(page);
    // Without pages the rectangle is null and the scroll bar is left as it is.
    if (after.isValid())
        m_scroll->verticalScrollBar()->setValue(
            value < before.top() ? after.top() - (before.top() - value)
                                 : after.top() + static_cast<int>(std::lround(into * after.height())));
}

void ViewerWindow::ZoomIn()
{
    // Steps multiply, so one step in and one out cancel each other within the limits. Passing
    // false ends the fitting to the width.
    SetZoom(m_view->Zoom() * 1.25, false);
}

void ViewerWindow::ZoomOut()
{
    SetZoom(m_view->Zoom() / 1.25, false);
}

void ViewerWindow::FitWidth()
{
    SetZoom(0, true);
}

bool ViewerWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_scroll->viewport()) {
        if (e->type() == QEvent::Resize && m_fitWidth) {
            // Put off until this resize has been handled, since SetZoom changes the size of the
            // widget in the scroll area, which may resize the viewport again. The flag is tested
            // once more because the reader may have zoomed in the meantime.
            QTimer::singleShot(0, this, [this] {
                if (m_fitWidth)
                    SetZoom(0, true);
            });
        } else if (e->type() == QEvent::Wheel) {
            auto* w = static_cast<QWheelEvent*>(e);
            if (w->modifiers() & Qt::ControlModifier) {
                // One notch of a common wheel is 120. A smaller turn gives no step but is still
                // used up, so the pages do not scroll while Ctrl is held.
                const int steps = w->angleDelta().y() / 120;
                if (steps != 0)
                    SetZoom(m_view->Zoom() * std::pow(1.25, steps), false);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

// ---- find ----

void ViewerWindow::FindNext()
{
    Find(true);
}

void ViewerWindow::FindPrevious()
{
    Find(false);
}

// Works in stages by calling itself again. While the layout or another task is running it queues
// itself; for a new query it starts a search aside, whose end calls it once more; only when the
// hits belong to the query does it step to the next one. The direction is carried through all
// stages.
void ViewerWindow::Find(bool forward)
{
    const QString query = m_find->text();
    if (query.isEmpty()) {
        m_findBar->show();
        m_find->setFocus();
        return;
    }
    if (m_job) {
        m_findStatus->setText(kFindWaits);
        WhenLaidOut(Waiter::Move, QStringLiteral("「%1」を検索します").arg(query), [this, forward] { Find(forward); });
        return;
    }
    if (query != m_query) {
        // Every place on every page, searched aside.
        if (m_task && m_findTask && m_searching == query)
            return;
        // A print or an export is not broken off for a find, which waits for its end. A search for
        // another text is broken off below.
        if (m_task && !m_findTask) {
            m_findStatus->setText(kFindAfterTask);
            AfterTask(Waiter::Move, QStringLiteral("「%1」を検索します").arg(query), [this, forward] { Find(forward); });
            return;
        }
        // At this point either a search for another text is running or nothing is, in which case
        // the call does nothing.
        StopTask();
        // Filled by the worker and emptied by the closing callback, which runs after the thread is
        // joined, so no lock is needed. It is shared because std::function needs closures that can
        // be copied.
        auto hits = std::make_shared<std::vector<FindHit>>();
        // The pointer stays valid for the whole task: tasks start only when m_job is gone, and
        // m_layout is not assigned again after that.
        const render::ReportLayout* layout = &*m_layout;
        RunAside(
            QStringLiteral("検索"), QStringLiteral("検索しています"), PageCount(),
            [layout, query, hits](Task& t) {
                for (int i = 0; i < layout->PageCount(); ++i) {
                    if (!t.Go())
                        return false;
                    FindOnPage(layout->PageAt(i), i, query, *hits);
                    ++t.pages;
                }
                std::stable_sort(hits->begin(), hits->end(), [](const FindHit& a, const FindHit& b) {
                    return a.page != b.page ? a.page < b.page
                                            : std::abs(a.area.top() - b.area.top()) > 0.5 ? a.area.top() < b.area.top()
                                                                                         : a.area.left() < b.area.left();
                });
                return true;
            },
            [this, query, hits, forward](bool) {
                // Set before Find is called again, which would otherwise take the query for a new
                // one and search without end.
                m_query = query;
                m_view->SetHits(std::move(*hits), -1);
                Find(forward);
            });
        // Set after RunAside returns, because RunAside clears the flag for each new task.
        m_findTask = true;
        m_searching = query;
        m_findStatus->setText(QStringLiteral(" 検索しています…"));
        return;
    }
    const auto& hits = m_view->Hits();
    if (hits.empty()) {
        m_findStatus->setText(QStringLiteral(" 見つかりません"));
        QApplication::beep();
        return;
    }
    const int n = static_cast<int>(hits.size());
    int next = m_view->CurrentHit();
    if (next < 0) {
        // The first from the page in view on (or the last before it, backwards).
        const int page = CurrentPage();
        next = forward ? 0 : n - 1;
        if (forward) {
            // Runs from the last hit to the first, so the final assignment is the earliest hit on
            // or after the page. With hits on pages 2, 5 and 9 and page 4 in view, next becomes 1.
            // If none follows, the preset 0 stays and the search wraps to the start.
            for (int i = n - 1; i >= 0; --i)
                if (hits[static_cast<std::size_t>(i)].page >= page)
                    next = i;
        } else {
            for (int i = 0; i < n; ++i)
                if (hits[static_cast<std::size_t>(i)].page <= page)
                    next = i;
        }
    } else {
        // Adding n keeps the dividend from going negative: one step back from the first of 5 hits
        // is (0 - 1 + 5) % 5, which is 4.
        next = (next + (forward ? 1 : -1) + n) % n;
    }
    ShowHit(next);
}

void ViewerWindow::ShowHit(int i)
{
    // A copy, because SetHits in the next line replaces the vector a reference would point into.
    const FindHit hit = m_view->Hits()[static_cast<std::size_t>(i)];
    m_view->SetHits(m_view->Hits(), i);
    m_findStatus->setText(QStringLiteral(" %1 / %2 件").arg(i + 1).arg(m_view->Hits().size()));
    // The hit's page at the top of the window, or the hit a third down when it lies lower.
    const QRect page = m_view->PageRect(hit.page);
    const int hitY = static_cast<int>(m_view->ToView(hit.page, hit.area.topLeft()).y());
    const int view = m_scroll->viewport()->height();
    // With the page's top at 1147 and a view 900 high, a hit at 1900 gives 1600, a third of the
    // view above it. A hit at 1200 would give 900, so the resting place 1141 of the page is taken
    // instead.
    m_scroll->verticalScrollBar()->setValue(std::max(page.top() - kGap / 2, hitY - view / 3));
    const int hitX = static_cast<int>(m_view->ToView(hit.page, hit.area.center()).x());
    // Brings the hit into view sideways when the page is wider than the window.
    m_scroll->ensureVisible(hitX, hitY, 40, 0);
    UpdatePageBox();
}

// ---- printing and export ----

std::vector<int> ViewerWindow::PagesInRange(int from, int to) const
{
    // Takes printed numbers and gives indices. With two contents pages in front and the body
    // numbered from 1, the range 1 to 3 gives the indices 2, 3 and 4. Unnumbered pages stay out
    // even when the range starts at 0.
    std::vector<int> out;
    for (int i = 0; i < PageCount(); ++i) {
        const int number = PageAt(i).number;
        if (number > 0 && number >= from && number <= to)
            out.push_back(i);
    }
    return out;
}

QString ViewerWindow::SuggestedPdf() const
{
    const QString folder = m_options.folder.isEmpty() ? QFileInfo(m_path).absolutePath() : m_options.folder;
    return folder + "/" + BaseName() + ".pdf";
}

void ViewerWindow::Print()
{
    // The layout and a running task are waited for before the dialog opens, as the dialog needs
    // the final page numbers and printing needs a free worker. In both cases this method is simply
    // called again.
    if (m_job) {
        WhenLaidOut(Waiter::Print, QStringLiteral("印刷します"), [this] { Print(); });
        return;
    }
    if (m_task) {
        AfterTask(Waiter::Print, QStringLiteral("印刷します"), [this] { Print(); });
        return;
    }
    // Begins at 1, so the dialog gets a proper range even if no page has a number.
    int last = 1;
    for (int i = 0; i < PageCount(); ++i)
        last = std::max(last, PageAt(i).number);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setFullPage(true);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setDocName(BaseName());
    printer->setOutputFileName(SuggestedPdf()); // printing to a file; a printer chosen drops it
    // Set after the file name, because a name ending in .pdf switches the printer to PDF output by
    // itself.
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setFromTo(1, last);
    QPrintDialog dialog(printer.get(), this);
    // The page numbers are the printed ones, as in the page box.
    dialog.setMinMax(1, last);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    // A list of pages ("1-3,7") is not what the page range takes here: not offered.
    for (const char* name : {"pagesRadioButton", "pagesLineEdit"})
        if (QWidget* w = dialog.findChild<QWidget*>(QLatin1String(name)))
            w->hide();
    // Which pages a range counts, said where it is chosen.
    if (QWidget* range = dialog.findChild<QWidget*>(QStringLiteral("printRange"))) {
        // The group box is looked up by a name internal to Qt's dialog, so another dialog simply
        // shows no note. Being added to a layout gives the label an owner; when no fitting layout
        // is found it has to be deleted here.
        auto* note = new QLabel(QStringLiteral("範囲は本文のページ番号で、目次のページは含みません（目次は「すべて印刷」か「現在のページ」で印刷します）"));
        note->setObjectName(QStringLiteral("rangeNote"));
        note->setWordWrap(true);
        QLayout* layout = range->parentWidget() ? range->parentWidget()->layout() : nullptr;
        if (auto* box = qobject_cast<QBoxLayout*>(layout))
            box->addWidget(note);
        else if (auto* grid = qobject_cast<QGridLayout*>(layout))
            grid->addWidget(note, grid->rowCount(), 0, 1, grid->columnCount());
        else
            delete note;
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintTo(std::move(printer));
}

void ViewerWindow::PrintTo(std::unique_ptr<QPrinter> printer)
{
    // Shared from here on, because the queue and the worker keep the printer in a std::function,
    // which needs a copyable capture.
    Print(std::shared_ptr<QPrinter>(std::move(printer)));
}

void ViewerWindow::Print(std::shared_ptr<QPrinter> printer)
{
    // Finishing the layout also runs what was waiting for it, and that may start a task. So m_task
    // is tested after this call and not before.
    FinishLayout();
    if (m_readFailed)
        return;
    if (m_task) {
        AfterTask(Waiter::Print, QStringLiteral("印刷します"), [this, printer] { Print(printer); });
        return;
    }
    std::vector<int> pages;
    if (printer->printRange() == QPrinter::PageRange)
        pages = PagesInRange(printer->fromPage(), printer->toPage());
    else if (printer->printRange() == QPrinter::CurrentPage)
        pages = {CurrentPage()};
    else
        for (int i = 0; i < PageCount(); ++i)
            pages.push_back(i);
    if (pages.empty())
        return;
    // The copies and the order are made here, alike on a printer and in a file (where nothing else
    // makes them); the printer is then asked for one copy in order.
    if (printer->pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    const int copies = std::max(1, printer->copyCount());
    std::vector<int> sheets;
    // Collated copies repeat the whole run, others repeat each page in place: pages 4 and 5 in two
    // copies give 4 5 4 5 or 4 4 5 5. The conditions let only one of the two loops run.
    for (int c = 0; c < copies && printer->collateCopies(); ++c)
        sheets.insert(sheets.end(), pages.begin(), pages.end());
    for (std::size_t k = 0; k < pages.size() && !printer->collateCopies(); ++k)
        sheets.insert(sheets.end(), static_cast<std::size_t>(copies), pages[k]);
    printer->setCopyCount(1);
    printer->setPageOrder(QPrinter::FirstPageFirst);
    // Into a file: a PDF written aside, as PDF 出力 writes, and put in its place once whole; a
    // write that fails leaves the earlier file as it was and is told with its reason.
    const render::ReportLayout* layout = &*m_layout;
    if (!printer->outputFileName().isEmpty()) {
        auto error = std::make_shared<QString>();
        RunAside(
            QStringLiteral("印刷"), QStringLiteral("印刷しています"), static_cast<int>(sheets.size()),
            [layout, shared = printer, sheets, error](Task& t) {
                const QPrinter& printer = *shared;
                // Declared outside the try block, so the handler for memory running out can still
                // ask it for the reason.
                std::optional<render::PdfFile> out;
                try {
                    out.emplace(printer.outputFileName(), printer.docName(), printer.resolution(),
                                printer.colorMode() == QPrinter::GrayScale);
                    for (std::size_t k = 0; k < sheets.size() && t.Go(); ++k) {
                        // Each page in its own orientation on the paper.
                        const QSizeF size = layout->PageAt(sheets[k]).geometry.size;
                        QPainter* p = out->NewPage(QPageLayout(printer.pageLayout().pageSize(),
                                                               size.width() > size.height() ? QPageLayout::Landscape
                                                                                            : QPageLayout::Portrait,
                                                               QMarginsF()));
                        if (!p) {
                            *error = out->Failure();
                            return false;
                        }
                        // Painting gets the stop flag as well, so that it need not wait for the
                        // end of a page. A page during which the stop was raised is not counted.
                        layout->PaintPage(*p, sheets[k], QRectF(0, 0, out->Width(), out->Height()), &t.stop);
                        if (!t.stop.load())
                            ++t.pages;
                    }
                    // Stopped: the file printed in part goes with the task.
                    if (t.stop.load())
                        return false;
                    // End must succeed before Commit is tried, and only a successful Commit counts
                    // as printed.
                    if (out->End() && out->Commit())
                        return true;
                    *error = out->Failure();
                    return false;
                } catch (const std::bad_alloc&) {
                    // Said as any failed write; the file aside goes with `out`.
                    if (out) {
                        out->Failed(ENOMEM);
                        *error = out->Failure();
                        return false;
                    }
                    *error = QStringLiteral("PDF を書き込めません: ") + printer.outputFileName() + QLatin1Char('\n') +
                             ExceptionReason(std::current_exception());
                    return false;
                } catch (...) {
                    *error = QStringLiteral("PDF を書き込めません: ") + printer.outputFileName() + QLatin1Char('\n') +
                             ExceptionReason(std::current_exception());
                    return false;
                }
            },
            [this, error](bool whole) {
                // A stopped task does not come this far, since EndTask then skips the callback;
                // false here means a failure.
                if (!whole)
                    QMessageBox::warning(this, QStringLiteral("zelva"), *error);
            });
        return;
    }
    RunAside(
        QStringLiteral("印刷"), QStringLiteral("印刷しています"), static_cast<int>(sheets.size()),
        [layout, shared = printer, sheets](Task& t) {
            QPrinter& printer = *shared;
            QPainter p;
            for (std::size_t k = 0; k < sheets.size() && t.Go(); ++k) {
                // Each page in its own orientation on the paper.
                const QSizeF size = layout->PageAt(sheets[k]).geometry.size;
                // The orientation has to be set before begin or newPage, as it applies to the page
                // started next. The first sheet opens the painter, and the later ones only ask for
                // a new page.
                printer.setPageOrientation(size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
                if (k == 0 ? !p.begin(&printer) : !printer.newPage())
                    return false;
                layout->PaintPage(p, sheets[k], QRectF(0, 0, printer.width(), printer.height()), &t.stop);
                if (!t.stop.load())
                    ++t.pages;
            }
            if (!t.stop.load())
                return p.end();
            // Stopped: nothing more goes to the printer.
            printer.abort();
            if (p.isActive())
                p.end();
            return false;
        },
        [this](bool whole) {
            if (!whole)
                QMessageBox::warning(this, QStringLiteral("zelva"), QStringLiteral("印刷を始められません。"));
        });
}

void ViewerWindow::ExportPdf()
{
    // Both waits come before the file dialog, so the reader is asked only when writing can begin.
    if (m_job) {
        WhenLaidOut(Waiter::Export, QStringLiteral("PDF に出力します"), [this] { ExportPdf(); });
        return;
    }
    if (m_task) {
        AfterTask(Waiter::Export, QStringLiteral("PDF に出力します"), [this] { ExportPdf(); });
        return;
    }
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("PDF 出力"), SuggestedPdf(),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (!file.isEmpty())
        ExportPdfTo(file);
}

void ViewerWindow::ExportPdfTo(const QString& file)
{
    FinishLayout();
    if (m_readFailed)
        return;
    if (m_task) {
        // The chosen file travels with the queued call, so the reader is not asked for it again.
        AfterTask(Waiter::Export, QStringLiteral("PDF に出力します"), [this, file] { ExportPdfTo(file); });
        return;
    }
    const render::ReportLayout* layout = &*m_layout;
    auto error = std::make_shared<QString>();
    RunAside(
        QStringLiteral("PDF 出力"), QStringLiteral("PDF を書き出しています"), PageCount(),
        [layout, file, error, title = BaseName()](Task& t) {
            // The flag and the counter are passed by address. They belong to the Task, which
            // EndTask keeps until the thread is joined.
            return render::WritePdf(*layout, file, error.get(), title, &t.stop, &t.pages);
        },
        [this, error](bool whole) {
            if (!whole)
                QMessageBox::warning(this, QStringLiteral("zelva"), *error);
        });
}

// ---- tasks aside ----

void ViewerWindow::RunAside(const QString& name, const QString& what, int total, std::function<bool(Task&)> work,
                            std::function<void(bool whole)> then)
{
    // Starts work on its own thread and shows its progress; EndTask later calls then on the
    // window's thread. No task may be running here: replacing m_task would destroy a thread that
    // was not joined, which ends the program. Callers therefore test m_task or stop the task
    // first.
    auto task = std::make_unique<Task>();
    task->then = std::move(then);
    task->name = name;
    // The object stays where it is when its owner is moved into m_task, so the pointer remains
    // valid for the thread.
    Task* t = task.get();
    // The layout's pages are read on both threads and changed on neither: the layout is done.
    try {
        task->thread = std::thread([t, work = std::move(work)] {
            bool whole = false;
            // An exception that leaves a thread's function ends the whole program, so none may
            // pass. Composing the reason may fail for lack of memory too, hence the second try
            // inside.
            try {
                whole = work(*t);
            } catch (...) {
                // Told when the task ends, in place of what it would have said.
                try {
                    t->failure = ExceptionReason(std::current_exception());
                } catch (...) {
                    t->failure = QStringLiteral("メモリが足りません。");
                }
            }
            t->whole = whole;
            // Stored last: a thread that sees ended as true can then rely on whole and failure
            // being written.
            t->ended.store(true);
        });
    } catch (const std::system_error&) {
        // No thread to run it on (no room for its stack): it ends at once, said as memory running out.
        t->failure = QString::fromStdString(files::WriteErrorText(ENOMEM));
        // There is no thread to join in this case, which EndTask allows for, and the next TaskTick
        // reports the failure.
        t->ended.store(true);
    }
    m_task = std::move(task);
    m_findTask = false;
    m_taskName = name;
    m_taskProgress->setRange(0, std::max(1, total));
    m_taskProgress->setValue(0);
    // The progress bar fills in %v and %m with its value and its maximum.
    m_taskProgress->setFormat(what + QStringLiteral(" %v / %m 頁"));
    // Room for the whole text at its longest, whatever room the window leaves it.
    const QString digits(QString::number(std::max(1, total)).size(), QLatin1Char('8'));
    // Measured with the digit 8 in each place: for a total of 120 the text is taken as "888 /
    // 888". The minimum so does not depend on how far the task has come.
    m_taskProgress->setMinimumWidth(
        m_taskProgress->fontMetrics().horizontalAdvance(what + QStringLiteral(" %1 / %1 頁").arg(digits)) + 48);
    m_taskProgress->show();
    m_stopTask->show();
    // The window is at least as wide as the progress and 中止 beside it: narrower, the button
    // would stand over the progress's text.
    m_widthBeforeTask = minimumWidth();
    // The previous minimum is kept beside it, and EndTask puts it back.
    setMinimumWidth(std::max(m_widthBeforeTask, statusBar()->minimumSizeHint().width()));
    m_taskTimer->start();
}

void ViewerWindow::TaskTick()
{
    if (!m_task)
        return;
    m_taskProgress->setValue(m_task->pages.load());
    if (m_task->ended.load())
        EndTask();
}

// Raises the flag and then blocks in EndTask until the worker has returned. The count is read
// before that wait, so the difference is the number of pages still finished during it: 7 when
// asked and 8 when joined gives 1.
void ViewerWindow::StopTask()
{
    if (!m_task)
        return;
    m_task->stop.store(true);
    const int at = m_task->pages.load();
    EndTask();
    m_pagesWaitedFor = m_taskPages - at;
}

void ViewerWindow::EndTask()
{
    // Taken out of m_task first, so the callback below finds no task and may start one. The local
    // owner keeps the object alive until the thread is joined and the callback has returned.
    const std::unique_ptr<Task> t = std::move(m_task);
    if (t->thread.joinable())
        t->thread.join();
    m_taskTimer->stop();
    m_taskProgress->hide();
    m_stopTask->hide();
    setMinimumWidth(m_widthBeforeTask);
    m_findTask = false;
    m_taskPages = t->pages.load();
    const bool stopped = t->stop.load();
    m_taskWhole = t->whole && !stopped;
    // What was asked for meanwhile comes next, from the event loop.
    if (!m_afterTask.empty())
        QTimer::singleShot(0, this, &ViewerWindow::RunAfterTask);
    // A stopped task gives no message and no result. This also keeps its callback from running
    // when the window is closing or being destroyed.
    if (stopped) {
        if (m_findStatus->text() == QStringLiteral(" 検索しています…"))
            m_findStatus->clear();
        ShowWaiting();
        return;
    }
    // An exception is reported here in place of the callback, whose own message would lack the
    // reason.
    if (!t->failure.isEmpty())
        QMessageBox::warning(this, QStringLiteral("zelva"), t->name + QStringLiteral("を中止しました。\n") + t->failure);
    else
        t->then(t->whole);
    ShowWaiting();
}

void ViewerWindow::AfterTask(Waiter kind, const QString& what, std::function<void()> then)
{
    // The latest of a kind: one find, one print, one export.
    std::erase_if(m_afterTask, [kind](const Waiting& w) { return w.kind == kind; });
    m_afterTask.push_back({kind, what, std::move(then)});
    ShowWaiting();
}

void ViewerWindow::RunAfterTask()
{
    // One at a time: one that starts a task of its own leaves the rest for its end.
    while (!m_task && !m_afterTask.empty()) {
        // Taken off the queue before the call, which may queue itself again or empty the queue by
        // closing the window.
        const std::function<void()> then = std::move(m_afterTask.front().then);
        m_afterTask.erase(m_afterTask.begin());
        then();
    }
    ShowWaiting();
}

// The live count while a task is running, and afterwards the final count of the last one.
int ViewerWindow::TaskPages() const
{
    return m_task ? m_task->pages.load() : m_taskPages;
}

} // namespace zelva
