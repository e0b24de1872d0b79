#include "main/dialogs/CDlg_Keijyo_Tate_Danmen.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/dialogs/FigureArea.h"
#include "main/dialogs/HelpWidgets.h"
#include "main/model/CKd4App.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"

namespace {

// Blocks in use, span by span.
struct BlockRef {
    int span, block;
};

std::vector<BlockRef> Blocks(const KeijyoTateData& a)
{
    std::vector<BlockRef> out;
    const int spans = std::clamp<int>(a.spanCount, 0, kMaxSpans);
    for (int i = 0; i < spans; ++i)
        for (int j = 0; j < std::clamp<int>(a.blockCount[i], 0, kMaxBlocks); ++j)
            out.push_back({i, j});
    return out;
}

QString Mm(double metres) { return QString::fromStdString(text::FormatC("%.0lf", metres * 1000.0)); }

} // namespace

void PaintSectionFigure(QPainter& p, const QRect& frame, const shape::Figure& f, int fontPixels)
{
    p.fillRect(frame, Qt::white);
    if (f.Empty())
        return;
    const int b = std::min(frame.width(), frame.height()) / 10;
    const QRect area = frame.adjusted(b, b, -3 * b, -2 * b);
    const auto ratio = [](double room, double size) { return size > 0 ? room / size : 0.0; };
    const double s = std::min(ratio(area.width(), f.width), ratio(area.height(), f.height));
    const double x0 = area.left() + (area.width() - s * f.width) / 2;
    const double y0 = area.bottom() - (area.height() - s * f.height) / 2;
    const auto at = [&](const shape::Pt& q) { return QPointF(x0 + s * q.x, y0 + s * q.y); };

    p.save();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    for (const auto& outline : f.outlines) {
        QPolygonF poly;
        for (const auto& q : outline)
            poly << at(q);
        p.drawPolygon(poly);
    }
    for (const auto& c : f.circles)
        p.drawEllipse(at(c.centre), s * c.radius, s * c.radius);

    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(std::max(6, fontPixels * 2 / 3));
    p.setFont(font);
    p.setPen(QPen(Qt::blue, 1));
    const QFontMetrics fm(font);
    const double right = x0 + s * f.width, bottom = y0;
    for (const auto& d : f.dims) {
        const QString label = Mm(d.b - d.a);
        const int textWidth = fm.horizontalAdvance(label);
        if (d.horizontal) {
            const double y = bottom + d.level * b;
            const double xa = x0 + s * d.a, xb = x0 + s * d.b;
            p.drawLine(QPointF(xa, y), QPointF(xb, y));
            p.drawLine(QPointF(xa, bottom + 3), QPointF(xa, y + 3));
            p.drawLine(QPointF(xb, bottom + 3), QPointF(xb, y + 3));
            p.drawText(QPointF((xa + xb - textWidth) / 2, y - 2), label);
        } else {
            const double x = right + d.level * b;
            const double ya = y0 + s * d.a, yb = y0 + s * d.b;
            p.drawLine(QPointF(x, ya), QPointF(x, yb));
            p.drawLine(QPointF(right + 3, ya), QPointF(x + 3, ya));
            p.drawLine(QPointF(right + 3, yb), QPointF(x + 3, yb));
            p.save();
            p.translate(x - 2, (ya + yb + textWidth) / 2);
            p.rotate(-90);
            p.drawText(QPointF(0, 0), label);
            p.restore();
        }
    }
    p.restore();
}

CDlg_Keijyo_Tate_Danmen::CDlg_Keijyo_Tate_Danmen(QWidget* parent) : CDlgSts(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("断面形状"));
    auto* outer = new QVBoxLayout(this);
    QMargins m = outer->contentsMargins();
    m.setBottom(m.bottom() + statusBar.sizeHint().height());
    outer->setContentsMargins(m);
    auto* lists = new QHBoxLayout;
    auto* blocks = new HelpComboBox(this);
    auto* pages = new HelpComboBox(this);
    for (HelpComboBox* c : {blocks, pages})
        c->SetHelpText(QStringLiteral("表示する断面を選択します。"));
    ui::setCtrlId(blocks, IDC_BLOCK_LIST);
    ui::setCtrlId(pages, IDC_PAGE_LIST);
    pages->addItems({QStringLiteral("剛性評価"), QStringLiteral("自重")});
    m_blocks = blocks;
    m_pages = pages;
    lists->addWidget(blocks);
    lists->addWidget(pages);
    lists->addStretch(1);
    outer->addLayout(lists);
    m_frame = new FigureArea(this, IDC_FRAME);
    m_frame->setMinimumSize(520, 420);
    m_frame->SetDraw([this](QPainter& p, const QRect& r) { PaintSectionFigure(p, r, CurrentFigure(), font().pixelSize() > 0 ? font().pixelSize() : QFontMetrics(font()).height()); });
    outer->addWidget(m_frame, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* close = new HelpPushButton(QStringLiteral("閉じる(&O)"), this);
    close->SetHelpText(QString::fromUtf8(kCloseHelp));
    ui::setCtrlId(close, ui::IDOK);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);
    outer->addLayout(row);
}

bool CDlg_Keijyo_Tate_Danmen::OnInitDialog()
{
    CDlgSts::OnInitDialog();
    m_blocks->clear();
    int chosen = 0, n = 0;
    for (const BlockRef& r : Blocks(m_axis)) {
        m_blocks->addItem(QString::fromStdString(text::FormatC("スパン %d －ブロック %d", r.span + 1, r.block + 1)));
        if (r.span == m_span && r.block == m_block)
            chosen = n;
        ++n;
    }
    m_blocks->setCurrentIndex(n > 0 ? chosen : -1);
    BlockChosen(m_blocks->currentIndex());
    m_pages->setCurrentIndex(0);
    m_page = 0;
    connect(m_blocks, &QComboBox::activated, this, &CDlg_Keijyo_Tate_Danmen::BlockChosen);
    connect(m_pages, &QComboBox::activated, this, &CDlg_Keijyo_Tate_Danmen::PageChosen);
    return true;
}

void CDlg_Keijyo_Tate_Danmen::BlockChosen(int entry)
{
    const auto blocks = Blocks(m_axis);
    if (entry >= 0 && entry < int(blocks.size())) {
        m_span = blocks[std::size_t(entry)].span;
        m_block = blocks[std::size_t(entry)].block;
    }
    m_frame->Redraw();
}

void CDlg_Keijyo_Tate_Danmen::PageChosen(int item)
{
    m_page = item == 1 ? 3 : 0;
    m_frame->Redraw();
}

shape::Figure CDlg_Keijyo_Tate_Danmen::CurrentFigure() const
{
    if (m_span < 0 || m_span >= kMaxSpans || m_block < 0 || m_block >= kMaxBlocks)
        return {};
    const int section = m_axis.blockSection[m_span][m_block];
    if (section < 0 || section >= std::clamp(theApp.m_danmenCount, 0, kMaxSections))
        return {};
    return shape::SectionFigure(g_KeijyoYoko, section, m_page, m_axis);
}
