#pragma once
// The viewer's window: the report's pages one under another in a scrolled view, turned by the page
// keys, the wheel and a page box in printed page numbers; zoom, with fit-width following the
// window; contents entries and an outline of the headings that lead to their pages; find;
// printing and export to PDF. A document given as a layout job shows its pages as they are laid
// out, the last one filling in, while the document or a figure still being read keeps nothing back. Printing, PDF
// export and find run aside with their progress and 中止 in the status line; closing stops them.
#include "viewer/render/FigureImages.h"
#include "viewer/render/PageLayout.h"

#include <QMainWindow>
#include <QWidget>

#include <functional>
#include <memory>
#include <exception>
#include <optional>
#include <vector>

class QLabel;
class QPrinter;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolBar;
class QTreeWidget;

namespace zelva {

// What the project hands over with the document.
struct ViewerOptions {
    QString name;   // the report's name: title, PDF title and file name; empty: from the document
    QString folder; // where PDF 出力 suggests the file; empty: the document's folder
};

// The pages a view shows.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int PageCount() const = 0;
    virtual const render::Page& PageAt(int i) const = 0;
};

// A place found: the page and the found text's area on it (millimetres).
struct FindHit {
    int page = 0;
    QRectF area;
};

// Every page stacked, centred, with a gap around each; paints only what is exposed.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(const PageSource& pages, QWidget* parent = nullptr);
    double Zoom() const { return m_zoom; }
    void SetZoom(double z);
    // Recomputes the places of the pages (after pages were added or replaced).
    void Relayout();
    QRect PageRect(int i) const;
    int PageAtY(int y) const;
    // Millimetres on page i to view pixels.
    QPointF ToView(int i, QPointF mm) const;
    void SetHits(std::vector<FindHit> hits, int current);
    const std::vector<FindHit>& Hits() const { return m_hits; }
    int CurrentHit() const { return m_current; }

signals:
    // A contents entry: the printed number of its page and its heading's top there (millimetres).
    void linkActivated(int printedNumber, double top);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    const render::PageLink* LinkAt(QPoint at) const;
    const PageSource& m_pages;
    std::vector<int> m_tops; // view y of each page's top
    double m_zoom = 1.0;     // 1: the page at its real size on a 96 dpi screen
    std::vector<FindHit> m_hits;
    int m_current = -1;
    render::FigureImages m_figures; // used only here, in the window's thread; images made aside
};

class ViewerWindow : public QMainWindow, public PageSource {
    Q_OBJECT
public:
    ViewerWindow(render::ReportLayout layout, const QString& documentPath, ViewerOptions options = {},
                 QWidget* parent = nullptr);
    ViewerWindow(std::unique_ptr<render::LayoutJob> job, const QString& documentPath, ViewerOptions options = {},
                 QWidget* parent = nullptr);
    ~ViewerWindow() override;

    PageView* View() const { return m_view; }
    int PageCount() const override;
    const render::Page& PageAt(int i) const override;
    // The page in view: the one that takes the most of the window.
    int CurrentPage() const;
    // The page at the top of the window, which the page keys turn from.
    int TopPage() const;
    bool LayoutDone() const { return !m_job; }
    // The document is still being read (a job given its file).
    bool Reading() const { return m_job && m_job->Reading(); }
    // The document could not be read: the window said why and closed.
    bool DocumentFailed() const { return m_readFailed; }
    // The pages printed for a range of printed page numbers: those numbered from..to, never the
    // contents pages (which are unnumbered), so that every range counts alike.
    std::vector<int> PagesInRange(int from, int to) const;
    // Where PDF 出力 and printing to a file suggest the file: the report's name in its folder.
    QString SuggestedPdf() const;

public slots:
    void ShowPage(int index);
    // False when no page has that printed number. With `top` (millimetres on the page) that place
    // comes to the top of the view, else the page's top.
    bool ShowPrintedPage(int number, double top = -1);
    void NextPage();
    void PreviousPage();
    // One screenful on or back, less a line, so that reading on shows every line.
    void ScreenDown();
    void ScreenUp();
    void FirstPage();
    void LastPage();
    void ZoomIn();
    void ZoomOut();
    void FitWidth();
    void Print();
    void ExportPdf();
    void FindNext();
    void FindPrevious();
    // Lays out what is left at once, without running the event loop meanwhile.
    void FinishLayout();
    // Stops the printing, export or find that runs aside, once the page it is at is left (at once
    // within a page of heavy figures). Closing the window does this.
    void StopTask();

public:
    // Prints the range the printer holds: all, the page in view, or from and to in printed page
    // numbers, aside; a printer that cannot be started is told when the printing ends.
    void PrintTo(std::unique_ptr<QPrinter> printer);
    // Writes every page into the file, aside.
    void ExportPdfTo(const QString& file);
    // A printing, export or find running aside.
    bool Busy() const { return m_task != nullptr; }
    // The pages that the running or the last such task has done: printed, written or searched.
    int TaskPages() const;
    // Whether the last such task ended whole (not stopped, nothing failed).
    bool TaskWhole() const { return m_taskWhole; }
    // The pages the window waited for when it last stopped such a task: the page it was at, if
    // it finished that one.
    int PagesWaitedForAtStop() const { return m_pagesWaitedFor; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // What waits for the whole layout: a move of the view (the latest one wins: a jump or a find)
    // and the commands that need every page. They run from the step that ends the layout, while
    // the window goes on answering meanwhile; the status line says what waits. Any move the reader
    // makes meanwhile drops a waiting move; closing the window drops them all.
    enum class Waiter { Move, Print, Export };
    struct Waiting {
        Waiter kind;
        QString what; // for the status line: "最後のページへ移動します"
        std::function<void()> then;
    };
    void WhenLaidOut(Waiter kind, const QString& what, std::function<void()> then);
    void DropMoves();
    void ShowWaiting();
    void Setup();
    void SetupView();
    QToolBar* SetupPageBar();
    void SetupFindBar(QToolBar* bar);
    void SetupOutline(QToolBar* bar);
    void SetupStatusBar();
    void RestoreWindow();
    void LayoutStep();
    void LayoutDoneNow();
    void ShowProgress();
    QString ProgressText() const;
    // What of the document was not read, told in the status line.
    void ShowCut(const QString& cut);
    void ReadFailed();
    // A layout ended by `e` (memory running out, no thread to read the figures on).
    void LayoutFailed(const std::exception_ptr& e);
    // Shows `layout` (an empty one where none could be made) and tells `why`; the window goes.
    void Failed(const QString& why, std::optional<render::ReportLayout> layout);
    void SetZoom(double z, bool fit);
    void PagesChanged();
    void UpdatePageBox();
    void GoToPageBox();
    QString PageLabel(int index) const;
    int ContentsPageCount() const;
    void BuildOutline();
    void Find(bool forward);
    void ShowHit(int i);
    QString BaseName() const;
    int LinePixels() const;
    void ScrollTo(int y);
    // Runs `work` on a thread of its own, showing `what` with the pages it has done of `total`;
    // `then` runs here afterwards, with whether it ended whole, unless it was stopped.
    struct Task;
    // `name` says what runs in the notes of what waits for it ("印刷").
    void RunAside(const QString& name, const QString& what, int total, std::function<bool(Task&)> work,
                  std::function<void(bool whole)> then);
    // A find, print or export asked for while a task runs: it follows once that task ends (the
    // latest of each kind), said in the status line meanwhile. Closing the window drops them.
    void AfterTask(Waiter kind, const QString& what, std::function<void()> then);
    void RunAfterTask();
    void Print(std::shared_ptr<QPrinter> printer);
    void TaskTick();
    void EndTask();

    std::optional<render::ReportLayout> m_layout;
    std::unique_ptr<render::LayoutJob> m_job;
    QString m_path;
    ViewerOptions m_options;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLineEdit* m_pageBox = nullptr;
    QLabel* m_count = nullptr;
    QTreeWidget* m_outline = nullptr;
    QToolBar* m_findBar = nullptr;
    QLineEdit* m_find = nullptr;
    QLabel* m_findStatus = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_stepper = nullptr;
    QLabel* m_waitingLabel = nullptr;
    QLabel* m_cutLabel = nullptr; // what of the document was not read
    std::vector<Waiting> m_waiting;
    std::vector<Waiting> m_afterTask; // what waits for the task aside to end
    QString m_taskName;
    std::unique_ptr<Task> m_task;
    QTimer* m_taskTimer = nullptr;
    int m_widthBeforeTask = 0; // the window's least width before a task's progress asked for more
    QProgressBar* m_taskProgress = nullptr;
    QPushButton* m_stopTask = nullptr;
    bool m_findTask = false; // the task is a find, which a move of the reader's own gives up
    int m_taskPages = 0;     // of the last task
    bool m_taskWhole = false;
    int m_pagesWaitedFor = 0;
    bool m_fitWidth = true;
    bool m_readFailed = false;
    QString m_query;
    QString m_searching; // the query a find running aside looks for
};

} // namespace zelva
