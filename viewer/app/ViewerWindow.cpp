#include "viewer/app/ViewerWindow.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>

#include <algorithm>

namespace zelva {

namespace {

constexpr double kPixelsPerMm = 96 / 25.4;
constexpr double kMinZoom = 0.25, kMaxZoom = 6.0;

} // namespace

PageView::PageView(const render::ReportLayout& layout, QWidget* parent) : QWidget(parent), m_layout(layout)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(sizeHint());
}

QSizeF PageView::PixelSize() const
{
    const QSizeF mm = m_layout.PageCount() > 0 ? m_layout.PageAt(m_page).geometry.size : QSizeF(210, 297);
    return mm * kPixelsPerMm * m_zoom;
}

QSize PageView::sizeHint() const
{
    return PixelSize().toSize() + QSize(24, 24);
}

void PageView::SetPage(int i)
{
    i = std::clamp(i, 0, std::max(0, m_layout.PageCount() - 1));
    if (i == m_page)
        return;
    m_page = i;
    setFixedSize(sizeHint());
    update();
    emit pageChanged(i);
}

void PageView::SetZoom(double z)
{
    m_zoom = std::clamp(z, kMinZoom, kMaxZoom);
    setFixedSize(sizeHint());
    update();
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (m_layout.PageCount() == 0)
        return;
    const QRectF target(QPointF(12, 12), PixelSize());
    p.fillRect(target.translated(3, 3), QColor(80, 80, 80));
    m_layout.PaintPage(p, m_page, target);
}

ViewerWindow::ViewerWindow(render::ReportLayout layout, const QString& documentPath, QWidget* parent)
    : QMainWindow(parent), m_layout(std::move(layout)), m_path(documentPath)
{
    setWindowTitle(QFileInfo(documentPath).absoluteFilePath() + QStringLiteral(" - zelva"));
    m_view = new PageView(m_layout);
    m_scroll = new QScrollArea;
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    setCentralWidget(m_scroll);

    QToolBar* bar = addToolBar(QStringLiteral("ページ"));
    bar->setMovable(false);
    auto add = [&](const QString& text, QKeySequence key, void (ViewerWindow::*slot)()) {
        QAction* a = bar->addAction(text, this, slot);
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    add(QStringLiteral("印刷..."), QKeySequence::Print, &ViewerWindow::Print);
    add(QStringLiteral("PDF 出力..."), QKeySequence(Qt::CTRL | Qt::Key_E), &ViewerWindow::ExportPdf);
    bar->addSeparator();
    add(QStringLiteral("前のページ"), QKeySequence(), &ViewerWindow::PreviousPage);
    m_pageBox = new QSpinBox;
    m_pageBox->setRange(1, std::max(1, m_layout.PageCount()));
    bar->addWidget(m_pageBox);
    m_count = new QLabel(QStringLiteral(" / %1 ").arg(m_layout.PageCount()));
    bar->addWidget(m_count);
    add(QStringLiteral("次のページ"), QKeySequence(), &ViewerWindow::NextPage);
    bar->addSeparator();
    add(QStringLiteral("縮小"), QKeySequence::ZoomOut, &ViewerWindow::ZoomOut);
    add(QStringLiteral("拡大"), QKeySequence::ZoomIn, &ViewerWindow::ZoomIn);
    add(QStringLiteral("幅に合わせる"), QKeySequence(Qt::CTRL | Qt::Key_0), &ViewerWindow::FitWidth);
    QAction* quit = new QAction(this);
    quit->setShortcuts({QKeySequence::Close, QKeySequence::Quit});
    connect(quit, &QAction::triggered, this, &QWidget::close);
    addAction(quit);

    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { m_view->SetPage(v - 1); });
    connect(m_view, &PageView::pageChanged, this, [this](int p) {
        m_pageBox->blockSignals(true);
        m_pageBox->setValue(p + 1);
        m_pageBox->blockSignals(false);
        m_scroll->verticalScrollBar()->setValue(0);
    });
    resize(900, 1000);
}

void ViewerWindow::NextPage()
{
    m_view->SetPage(m_view->Page() + 1);
}

void ViewerWindow::PreviousPage()
{
    m_view->SetPage(m_view->Page() - 1);
}

void ViewerWindow::ZoomIn()
{
    m_view->SetZoom(m_view->Zoom() * 1.25);
}

void ViewerWindow::ZoomOut()
{
    m_view->SetZoom(m_view->Zoom() / 1.25);
}

void ViewerWindow::FitWidth()
{
    if (m_layout.PageCount() == 0)
        return;
    const double pageWidth = m_layout.PageAt(m_view->Page()).geometry.size.width() * kPixelsPerMm;
    m_view->SetZoom((m_scroll->viewport()->width() - 40) / pageWidth);
}

void ViewerWindow::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown: NextPage(); return;
    case Qt::Key_PageUp: PreviousPage(); return;
    case Qt::Key_Home: m_view->SetPage(0); return;
    case Qt::Key_End: m_view->SetPage(m_layout.PageCount() - 1); return;
    default: QMainWindow::keyPressEvent(e);
    }
}

void ViewerWindow::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(QFileInfo(m_path).fileName());
    printer.setFromTo(1, m_layout.PageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_layout.PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    int from = 1, to = m_layout.PageCount();
    if (printer.printRange() == QPrinter::PageRange) {
        from = std::max(1, printer.fromPage());
        to = std::min(to, printer.toPage());
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_view->Page() + 1;
    }
    QPainter p;
    if (!p.begin(&printer)) {
        QMessageBox::warning(this, QStringLiteral("zelva"), QStringLiteral("印刷を始められません。"));
        return;
    }
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        m_layout.PaintPage(p, i - 1, QRectF(0, 0, printer.width(), printer.height()));
    }
    p.end();
}

void ViewerWindow::ExportPdf()
{
    const QFileInfo doc(m_path);
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("PDF 出力"),
                                                      doc.absolutePath() + "/" + doc.completeBaseName() + ".pdf",
                                                      QStringLiteral("PDF (*.pdf)"));
    if (file.isEmpty())
        return;
    QString error;
    if (!m_layout.WritePdf(file, &error))
        QMessageBox::warning(this, QStringLiteral("zelva"), error);
}

} // namespace zelva
