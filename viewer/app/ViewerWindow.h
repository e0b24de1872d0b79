#pragma once
// The viewer's window: one page at a time at a chosen zoom, page navigation, printing and export
// to PDF.
#include "viewer/render/PageLayout.h"

#include <QMainWindow>
#include <QWidget>

class QLabel;
class QScrollArea;
class QSpinBox;

namespace zelva {

class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(const render::ReportLayout& layout, QWidget* parent = nullptr);
    int Page() const { return m_page; }
    double Zoom() const { return m_zoom; }
    void SetPage(int i);
    void SetZoom(double z);
    QSize sizeHint() const override;

signals:
    void pageChanged(int page);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QSizeF PixelSize() const;
    const render::ReportLayout& m_layout;
    int m_page = 0;
    double m_zoom = 1.0; // 1: the page at its real size on a 96 dpi screen
};

class ViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    ViewerWindow(render::ReportLayout layout, const QString& documentPath, QWidget* parent = nullptr);
    PageView* View() const { return m_view; }

public slots:
    void NextPage();
    void PreviousPage();
    void ZoomIn();
    void ZoomOut();
    void FitWidth();
    void Print();
    void ExportPdf();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Refresh();
    render::ReportLayout m_layout;
    QString m_path;
    PageView* m_view;
    QScrollArea* m_scroll;
    QSpinBox* m_pageBox;
    QLabel* m_count;
};

} // namespace zelva
