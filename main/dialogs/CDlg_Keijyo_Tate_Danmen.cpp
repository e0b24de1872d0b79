#include "main/dialogs/CDlg_Keijyo_Tate_Danmen.h"

#include <algorithm>
#include <array>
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

// A dimension as drawn: its line from a to b along x (horizontal) or y, at `at` across, and the
// box its text takes (the digits from the baseline up).
struct DimLine {
    bool horizontal;
    double a, b, at;
    QString label;
    double width; // of the text
    QRectF text;
};

// Along the dimension: x for a horizontal one, y for a vertical one.
double Lo(const DimLine& d, const QRectF& r) { return d.horizontal ? r.left() : r.top(); }
double Hi(const DimLine& d, const QRectF& r) { return d.horizontal ? r.right() : r.bottom(); }

// The text's box starting at t along the dimension: above a horizontal line, left of a vertical
// one (the text reads upwards).
QRectF TextBox(const DimLine& d, double t, double ascent)
{
    return d.horizontal ? QRectF(t, d.at - 2 - ascent, d.width, ascent) : QRectF(d.at - 2 - ascent, t, ascent, d.width);
}

// Places the text of d where no line or other text crosses it and the frame holds it whole (its
// descent too): between the end lines when it fits there, else beside the dimension as drawings
// do, first on the side away from the figure's middle, moved further out past whatever is in the
// way. When nothing is free it goes beside, kept inside the frame.
QRectF PlaceText(const DimLine& d, bool outwardIsLow, const std::vector<QRectF>& taken, const QRectF& frame,
                 double ascent, double descent)
{
    const auto fits = [&](const QRectF& r) {
        const QRectF whole = d.horizontal ? r.adjusted(0, 0, 0, descent) : r.adjusted(0, 0, descent, 0);
        return frame.contains(whole);
    };
    const auto blocker = [&](const QRectF& r) -> const QRectF* {
        for (const QRectF& t : taken)
            if (t.intersects(r))
                return &t;
        return nullptr;
    };
    const QRectF centred = TextBox(d, (d.a + d.b - d.width) / 2, ascent);
    if (d.width + 4 <= d.b - d.a && fits(centred) && !blocker(centred))
        return centred;
    for (const bool low : {outwardIsLow, !outwardIsLow}) {
        double t = low ? d.a - 2 - d.width : d.b + 2;
        for (std::size_t tries = 0; tries <= taken.size(); ++tries) {
            const QRectF r = TextBox(d, t, ascent);
            if (!fits(r))
                break;
            const QRectF* in = blocker(r);
            if (!in)
                return r;
            t = low ? Lo(d, *in) - 2 - d.width : Hi(d, *in) + 2;
        }
    }
    QRectF r = TextBox(d, outwardIsLow ? d.a - 2 - d.width : d.b + 2, ascent);
    const QRectF room = frame.adjusted(0, 0, d.horizontal ? 0 : -descent, d.horizontal ? -descent : 0);
    r.moveLeft(std::clamp(r.left(), room.left(), std::max(room.left(), room.right() - r.width())));
    r.moveTop(std::clamp(r.top(), room.top(), std::max(room.top(), room.bottom() - r.height())));
    return r;
}

// A thin box around a line, as the texts must keep clear of it.
QRectF Around(const QLineF& l) { return QRectF(l.p1(), l.p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5); }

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
    const QFontMetrics fm(font, p.device());
    const double right = x0 + s * f.width, bottom = y0;
    std::vector<DimLine> dims;
    std::vector<QRectF> taken; // lines and placed texts
    for (const auto& d : f.dims) {
        const QString label = Mm(d.b - d.a);
        const double width = fm.horizontalAdvance(label);
        const double across = (d.horizontal ? bottom : right) + d.level * b;
        // Whole pixels: two dimensions that share an end draw one line there.
        const double a = std::round((d.horizontal ? x0 : y0) + s * d.a);
        const double e = std::round((d.horizontal ? x0 : y0) + s * d.b);
        // The dimension line, then its end lines from 3 pixels off the figure to just past it.
        const double from = (d.horizontal ? bottom : right) + 3;
        const std::array<QLineF, 3> lines =
            d.horizontal ? std::array{QLineF(a, across, e, across), QLineF(a, from, a, across + 3),
                                      QLineF(e, from, e, across + 3)}
                         : std::array{QLineF(across, a, across, e), QLineF(from, a, across + 3, a),
                                      QLineF(from, e, across + 3, e)};
        for (const QLineF& l : lines) {
            p.drawLine(l);
            taken.push_back(Around(l));
        }
        dims.push_back({d.horizontal, a, e, across, label, width, {}});
    }
    // The texts that fit between their end lines first, so that those set beside keep clear of them.
    const double middleX = x0 + s * f.width / 2, middleY = y0 - s * f.height / 2;
    for (const bool fitting : {true, false})
        for (DimLine& d : dims) {
            if ((d.width + 4 <= d.b - d.a) != fitting)
                continue;
            const bool lowIsOut = (d.a + d.b) / 2 < (d.horizontal ? middleX : middleY);
            d.text = PlaceText(d, lowIsOut, taken, QRectF(frame), fm.ascent(), fm.descent());
            taken.push_back(d.text);
        }
    for (const DimLine& d : dims) {
        // A text beside its dimension is reached by the dimension line drawn on to it.
        const double lo = std::min(d.a, Lo(d, d.text)), hi = std::max(d.b, Hi(d, d.text));
        if (lo < d.a)
            p.drawLine(d.horizontal ? QLineF(lo, d.at, d.a, d.at) : QLineF(d.at, lo, d.at, d.a));
        if (hi > d.b)
            p.drawLine(d.horizontal ? QLineF(d.b, d.at, hi, d.at) : QLineF(d.at, d.b, d.at, hi));
        if (d.horizontal) {
            p.drawText(QPointF(d.text.left(), d.text.bottom()), d.label);
        } else {
            p.save();
            p.translate(d.text.right(), d.text.bottom());
            p.rotate(-90);
            p.drawText(QPointF(0, 0), d.label);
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
