/*
 * Edits the camber points of the culvert as rows of distance and amount, beside the immediate
 * settlement for reference and above a figure of both. NumberedRows works the grid through the
 * callbacks set in the constructor, and m_tateHeni lies behind it: fill reads the record, store
 * writes it, and the figure paints from it, so the grid has to be stored before the figure is
 * refreshed. Amounts are held in metres and shown in millimetres. OnInitDialog works out the
 * culvert length first, because the column range, the guide text and the reference depend on it.
 */
#include "main/dialogs/CDlg_Tate_Heni.h"

#include <algorithm>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/dialogs/FigureArea.h"
#include "main/dialogs/GridColumns.h"
#include "main/dialogs/HelpWidgets.h"
#include "main/dialogs/NumberedRows.h"
#include "main/model/CKd4App.h"
#include "main/model/DomainCodes.h"
#include "main/toolkit/controls/CEnterButton.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/figures/Camber_Tate.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"

namespace {

// The one placeholder takes the culvert length. The constructor shows the text unformatted, and
// OnInitDialog replaces it once the length is known.
constexpr const char* kGuide =
    "キャンバー量の決め方\n ①即時沈下分布相当量をキャンバー量とする。\n ②即時沈下分布＋ある期間の圧密沈下分布\n"
    "   相当量をキャンバー量とする。\n\n入力方法（有効設定範囲 0.0m ～ %.3lfm）\n"
    "　函体左端からの距離でキャンバー量を設定します。\n　位置は函体左から順に入力してください。";

// A legend entry: a short line of the figure's colour and its label.
QHBoxLayout* Legend(QWidget* parent, int id, const QString& text, const QColor& colour)
{
    auto* row = new QHBoxLayout;
    QPixmap line(28, 12);
    line.fill(Qt::transparent);
    {
        // The inner block destroys the painter, and so ends the painting, before the label takes
        // the pixmap.
        QPainter p(&line);
        p.setPen(QPen(colour, 2));
        p.drawLine(0, 6, 26, 6);
    }
    auto* mark = new QLabel(parent);
    mark->setPixmap(line);
    auto* label = new QLabel(text, parent);
    ui::setCtrlId(label, id);
    row->addWidget(mark);
    row->addWidget(label);
    row->addStretch(1);
    return row;
}

} // namespace

CDlg_Tate_Heni::CDlg_Tate_Heni(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("キャンバー量"), kBackCmd, kYaitaCmd)
{
    auto* columns = new QHBoxLayout;

    auto* left = new QVBoxLayout;
    auto* countRow = new QHBoxLayout;
    m_count = new CEnterSpin(this);
    ui::setCtrlId(m_count, IDC_COUNT);
    m_count->setFixedWidth(70);
    auto* countLabel = new QLabel(QStringLiteral("キャンバー数："), this);
    countLabel->setBuddy(m_count);
    countRow->addWidget(countLabel);
    countRow->addWidget(m_count);
    countRow->addStretch(1);
    left->addLayout(countRow);
    m_grid = new CGridStd;
    // Two heading rows and one row for each possible point, so point i sits in grid row kFirstRow
    // + i.
    m_grid->Create(QRect(0, 0, 300, 300), this, IDC_GRID, 3, kFirstRow + kMaxCamberPoints, 1, kFirstRow);
    left->addWidget(m_grid, 1);
    auto* rowButtons = new QHBoxLayout;
    QPushButton* insert = NewEnterButton(this, IDC_INSERT, QStringLiteral("行挿入(&I)"));
    QPushButton* remove = NewEnterButton(this, IDC_DELETE, QStringLiteral("行削除(&D)"));
    rowButtons->addWidget(insert);
    rowButtons->addWidget(remove);
    rowButtons->addStretch(1);
    left->addLayout(rowButtons);
    columns->addLayout(left);

    auto* copy = NewEnterButton(this, IDC_COPY, QStringLiteral("<="));
    copy->SetHelpText(QStringLiteral("即時沈下量をキャンバー量として設定します。"));
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(copy);
    middle->addStretch(1);
    columns->addLayout(middle);

    auto* reference = new QGroupBox(QStringLiteral("即時沈下量参考値"), this);
    auto* rl = new QVBoxLayout(reference);
    m_refGrid = new CGridStd;
    m_refGrid->Create(QRect(0, 0, 300, 300), reference, IDC_REFERENCE, 2, kFirstRow + 1, 0, kFirstRow);
    rl->addWidget(m_refGrid);
    rl->addStretch(1);
    columns->addWidget(reference);

    auto* right = new QVBoxLayout;
    m_guide = new QLabel(QString::fromUtf8(kGuide), this);
    ui::setCtrlId(m_guide, IDC_GUIDE);
    m_guide->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    right->addWidget(m_guide);
    right->addStretch(1);
    right->addLayout(Legend(this, IDC_LEGEND_SETTLEMENT, QStringLiteral("即時沈下量　"), Qt::blue));
    right->addLayout(Legend(this, IDC_LEGEND_CAMBER, QStringLiteral("キャンバー量"), Qt::red));
    columns->addLayout(right);
    Body()->addLayout(columns);

    m_figure = new FigureArea(this, IDC_FIGURE);
    m_figure->setMinimumSize(640, 180);
    Body()->addWidget(m_figure, 1);
    // Runs at each repaint and reads the record, not the grid: a typed value shows here after
    // StoreGrid has run.
    m_figure->SetDraw([this](QPainter& p, const QRect& area) {
        Camber_Tate fig;
        fig.spanCount = ModelSpans(g_TateModel);
        std::copy(std::begin(g_TateModel.spanLength), std::end(g_TateModel.spanLength), fig.spanLength);
        std::copy(std::begin(m_ref.pos), std::end(m_ref.pos), fig.refPos);
        std::copy(std::begin(m_ref.value), std::end(m_ref.value), fig.refValue);
        fig.refCount = m_ref.count;
        fig.camber = m_tateHeni;
        // The record's own count may lag behind the field until ReadControls, so the count comes
        // from the rows. The test covers a call before m_rows is created further down.
        fig.camber.camberCount = m_rows ? m_rows->Count() : 0;
        fig.DrawFigure(p, area);
    });

    NumberedRows::Config c;
    c.grid = m_grid;
    c.count = m_count;
    c.max = kMaxCamberPoints;
    c.firstRow = kFirstRow;
    c.numberCol = 0;
    c.firstCol = 1;
    c.colCount = 2;
    // The record's metres become millimetres in the cell: 0.025 is shown as 25.0. The position
    // stays in metres.
    c.fill = [this](int row, int i) {
        m_grid->SetCellType(1, row, kEdit, 0);
        m_grid->SetCellDoubleFmt(1, row, m_tateHeni.camberPos[i], QStringLiteral("+6.3f"), 2);
        m_grid->SetCellType(2, row, kEdit, 0);
        m_grid->SetCellDoubleFmt(2, row, m_tateHeni.camberValue[i] * 1000.0, QStringLiteral("+5.1f"), 2);
    };
    // The inverse of fill: 25.0 in the cell goes back as 0.025. Both factors must change together.
    c.store = [this](int row, int i) {
        m_tateHeni.camberPos[i] = m_grid->GetCellDouble(1, row);
        m_tateHeni.camberValue[i] = m_grid->GetCellDouble(2, row) * 0.001;
    };
    // Position and amount live in separate arrays, so both are exchanged to keep each point whole
    // when rows move.
    c.swap = [this](int a, int b) {
        std::swap(m_tateHeni.camberPos[a], m_tateHeni.camberPos[b]);
        std::swap(m_tateHeni.camberValue[a], m_tateHeni.camberValue[b]);
    };
    c.clear = [this](int i) {
        m_tateHeni.camberPos[i] = 0;
        m_tateHeni.camberValue[i] = 0;
    };
    c.changed = [this] {
        // Points that leave the count are emptied: raising the count again shows them as 0.
        StoreGrid();
        m_figure->update();
    };
    m_rows = new NumberedRows(std::move(c), this);
    connect(insert, &QPushButton::clicked, m_rows, &NumberedRows::Insert);
    connect(remove, &QPushButton::clicked, m_rows, &NumberedRows::Delete);
    connect(copy, &QPushButton::clicked, this, &CDlg_Tate_Heni::OnCopyReference);
    // A value typed in a cell reaches the record and the figure as soon as the cell is left,
    // without waiting for the dialog to close.
    connect(m_grid, &CGridStd::leaveCell, this, [this] {
        StoreGrid();
        m_figure->update();
    });
}

bool CDlg_Tate_Heni::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    m_length = camber::CulvertLength(g_TateModel);
    m_count->SetUp(Bounded(m_tateHeni.camberCount, kMaxCamberPoints), "%2d", 0, kMaxCamberPoints,
                   QStringLiteral(" "));
    CGridStd& g = *m_grid;
    const int unit = gridcols::CharUnit(g.font());
    const int widths[3] = {4, 12, 12};
    const QString titles[3] = {QStringLiteral("No\n"), QStringLiteral("位置\n(m)"), QStringLiteral("キャンバー量\n(mm)")};
    g.EnableColRange(true);
    for (int col = 0; col < 3; ++col) {
        g.ChangeColWidth(col, widths[col] * unit);
        g.SetCellTextAlign(col, 0, titles[col], 1);
        g.JoinCells(col, 0, col, 1);
    }
    // A position lies between the culvert's left end and its full length in metres; an amount lies
    // between 0 and 9999.9 mm, and a negative camber is outside the range.
    g.SetColRange(1, 0, m_length);
    g.SetColRange(2, 0, 9999.9);
    m_rows->Refill();
    gridcols::FitSize(g, kFirstRow + 14);

    // Going back leads to the subgrade reaction coefficients, so the button works just when there
    // is such data.
    if (QPushButton* back = Button(ui::IDBACK))
        back->setEnabled(theApp.HasTateValData() != 0);
    m_guide->setText(QString::fromStdString(text::FormatC(kGuide, m_length)));

    m_ref = camber::BuildReference(g_Kentou, g_Morido.offset, m_length);
    CGridStd& r = *m_refGrid;
    // The grid was created with a single row below the headings; now that the number of reference
    // points is known it gets exactly that many.
    r.SetRowCount(kFirstRow + m_ref.count);
    const QString refTitles[2] = {QStringLiteral("位置\n(m)"), QStringLiteral("即時沈下量\n(mm)")};
    for (int col = 0; col < 2; ++col) {
        r.ChangeColWidth(col, 14 * unit);
        r.SetCellTextAlign(col, 0, refTitles[col], 1);
        r.JoinCells(col, 0, col, 1);
    }
    for (int i = 0; i < m_ref.count; ++i) {
        r.SetCellReadOnlyDouble(0, kFirstRow + i, m_ref.pos[i], QStringLiteral("+5.3f"), 2);
        r.SetCellReadOnlyDouble(1, kFirstRow + i, m_ref.value[i] * 1000.0, QStringLiteral("+6.1f"), 2);
    }
    r.SetAllReadOnly();
    gridcols::FitSize(r, kFirstRow + 14);
    FitToContents();
    g.SetCurCell(1, kFirstRow);
    return true;
}

// Stores the shown rows, then zeroes the rest of both arrays. With the count cut from 5 to 3,
// points 3 and 4 (counted from 0) become 0 and cannot come back as stale values.
void CDlg_Tate_Heni::StoreGrid()
{
    m_rows->StoreAll();
    for (int i = m_rows->Count(); i < kMaxCamberPoints; ++i) {
        m_tateHeni.camberPos[i] = 0;
        m_tateHeni.camberValue[i] = 0;
    }
}

void CDlg_Tate_Heni::OnCopyReference()
{
    // The reference may have more points than the camber can hold; the surplus is left out and
    // reported at the end.
    const int n = std::min(m_ref.count, kMaxCamberPoints);
    // Sets the count first: the rows it shows are replaced below.
    m_count->SetInt(n);
    // Resetting the whole record after the count was set also discards anything the count change
    // stored from the old grid.
    m_tateHeni = TateHeniData{};
    m_tateHeni.camberCount = n;
    for (int i = 0; i < n; ++i) {
        m_tateHeni.camberPos[i] = m_ref.pos[i];
        // Both sides are in metres, so the value goes over unscaled; the conversion to millimetres
        // happens in fill when Refill shows the rows.
        m_tateHeni.camberValue[i] = m_ref.value[i];
    }
    m_rows->Refill();
    m_figure->update();
    if (m_ref.count > kMaxCamberPoints)
        msg::Show("キャンバー量は 50 点までです。参考値の 51 点目は設定されませんでした。");
}

void CDlg_Tate_Heni::ReadControls()
{
    StoreGrid();
    // An empty or unreadable count gives 0, that is, no camber points. The number is taken as
    // typed and left for CheckInput to judge.
    m_tateHeni.camberCount = m_count->text().trimmed().toInt();
}

// The rule reports a point by its index in the record, and the grid needs its own row: point 3
// becomes row 5 behind the two heading rows. A failure without a row concerns no single point, so
// the focus goes to the count field.
CheckResult CDlg_Tate_Heni::CheckInput()
{
    CheckResult f = camber::CheckCamber(m_tateHeni, m_length);
    if (f && f->row >= 0) {
        f->focusId = IDC_GRID;
        f->row += kFirstRow;
    } else if (f) {
        f->focusId = IDC_COUNT;
    }
    return f;
}

// Joint springs exist between spans, so a culvert of one span skips that dialog and goes on to the
// pile springs, the same command the constructor hands to the base class.
int CDlg_Tate_Heni::NextCommand() const { return theApp.HasMultipleSpans() ? kConnectCmd : kYaitaCmd; }
