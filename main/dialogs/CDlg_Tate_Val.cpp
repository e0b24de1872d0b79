/*
 * Edits the subgrade blocks of one span at a time in two load states, with m_tateVal as the store
 * and the two grid pages as views of span m_current. Values go from the record to the grids
 * through Show and come back through Take: when a cell is left, before the span or block count
 * changes, and when the controls are read. Each span has one block count that serves both states.
 * The pages must be stored while m_current still names the span they show. The m_quiet flag keeps
 * the dialog's own changes to its controls from being handled as user input.
 */
#include "main/dialogs/CDlg_Tate_Val.h"

#include <algorithm>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/dialogs/CDlg_Tate_ValSub1.h"
#include "main/dialogs/FigureArea.h"
#include "main/dialogs/HelpWidgets.h"
#include "main/dialogs/TwoStateTabs.h"
#include "main/dialogs/rules/SubgradeRules.h"
#include "main/model/CKd4App.h"
#include "main/model/DomainCodes.h"
#include "main/res/AppConstants.h"
#include "main/toolkit/controls/CEnterButton.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/controls/CPropertySheetTab.h"
#include "main/toolkit/figures/Jiban_Tate.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"

CDlg_Tate_Val::CDlg_Tate_Val(QWidget* parent)
    // First of the longitudinal chain: its Back button leads nowhere.
    : CRecordDlg(kTemplateId, parent, QStringLiteral("地盤反力係数"), -1, kYaitaCmd)
{
    if (QPushButton* back = Button(ui::IDBACK))
        back->setEnabled(false);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    auto* spanList = new HelpComboBox(this);
    spanList->SetHelpText(QStringLiteral("スパン番号を選択します。"));
    m_span = spanList;
    ui::setCtrlId(m_span, IDC_SPAN);
    auto* spanLabel = new QLabel(QStringLiteral("スパン番号："), this);
    spanLabel->setBuddy(m_span);
    top->addWidget(spanLabel);
    top->addWidget(m_span);
    top->addSpacing(16);
    m_count = new CEnterSpin(this);
    ui::setCtrlId(m_count, IDC_BLOCK_COUNT);
    m_count->setFixedWidth(60);
    auto* countLabel = new QLabel(QStringLiteral("ブロック数："), this);
    countLabel->setBuddy(m_count);
    top->addWidget(countLabel);
    top->addWidget(m_count);
    top->addSpacing(16);
    m_range = new QLabel(this);
    ui::setCtrlId(m_range, IDC_RANGE);
    top->addWidget(m_range);
    top->addStretch(1);
    auto* copy = new CEnterButton(QStringLiteral("常時→地震時(&P)"), this);
    copy->SetHelpText(QStringLiteral("常時⇔地震時のデータをリンクします。"));
    m_copy = copy;
    ui::setCtrlId(m_copy, IDC_COPY);
    m_copy->setAutoDefault(false);
    top->addWidget(m_copy);
    left->addLayout(top);

    m_tabs = new CPropertySheetTab(this);
    ui::setCtrlId(m_tabs, IDC_TABS);
    for (int t = 0; t < 2; ++t) {
        m_pages[t] = new CDlg_Tate_ValSub1(t + 1, kGridIds[t], m_tabs);
        m_tabs->AddPage(m_pages[t], t == 0 ? QStringLiteral("常時") : QStringLiteral("地震時"));
    }
    left->addWidget(m_tabs);
    columns->addLayout(left, 1);
    auto* note = new QLabel(QStringLiteral("\n < 開始位置・終了位置 >\n・各スパンの左端を原点\n　として位置を入力して\n"
                                           "　ください。\n\n・１つのスパンに対して、\n　ブロック数は５つまで\n　設定可"),
                            this);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    columns->addWidget(note);
    Body()->addLayout(columns);

    m_figure = new FigureArea(this, IDC_FIGURE);
    m_figure->setMinimumSize(640, 180);
    Body()->addWidget(m_figure, 1);
    // The callback draws from m_tateVal and not from the grids, so an edited cell appears only
    // once Take has stored it. An empty span list has index -1, which std::max turns into span 0.
    m_figure->SetDraw([this](QPainter& p, const QRect& area) {
        Jiban_Tate fig;
        fig.startSpan = std::max(m_span->currentIndex(), 0);
        fig.spanCount = m_spans;
        std::copy(std::begin(g_TateModel.spanLength), std::end(g_TateModel.spanLength), fig.spanLength);
        const int tab = m_tabs->currentIndex() == 1 ? 1 : 0;
        for (int s = 0; s < kMaxSpans; ++s) {
            fig.blockCount[s] = Bounded(m_tateVal.blockCount[s], kMaxBlocks);
            fig.block[s] = Blocks(tab, s);
        }
        fig.DrawFigure(p, area);
    });
}

QComboBox* CDlg_Tate_Val::SpanList() const { return m_span; }

bool CDlg_Tate_Val::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    m_spans = ModelSpans(g_TateModel);
    m_editable = subgrade::Editable(g_Kihon, g_KeijyoTate);
    SetReadOnly(!m_editable);
    m_current = 0;
    m_quiet = true;
    for (int s = 0; s < m_spans; ++s)
        m_span->addItem(QString::fromUtf8(g_zenNumbers[s]));
    m_span->setCurrentIndex(m_spans > 0 ? 0 : -1);
    m_count->SetUp(Bounded(m_tateVal.blockCount[0], kMaxBlocks), "%1d", subgrade::kMinBlocks, kMaxBlocks, QStringLiteral(" "));
    m_quiet = false;
    // The grids need their columns before LoadPages fills them, and the span and count signals are
    // connected after that, so neither handler can run on pages that are not set up.
    for (CDlg_Tate_ValSub1* page : m_pages) {
        page->SetUpGrid(UnitSI());
        // The cell is stored before the repaint because the figure reads the record. Page() counts
        // from 1 and Blocks from 0, hence the minus one. The span is looked up when the signal
        // arrives, so the handler follows later span changes.
        connect(page->Grid(), &CGridStd::leaveCell, this, [this, page] {
            if (m_current < m_spans)
                page->Take(Blocks(page->Page() - 1, m_current));
            m_figure->update();
        });
    }
    LoadPages();
    connect(m_span, &QComboBox::currentIndexChanged, this, &CDlg_Tate_Val::SpanSelected);
    connect(m_count, &QLineEdit::textChanged, this, &CDlg_Tate_Val::CountChanged);

    TwoStateTabs::Config c;
    c.tabs = m_tabs;
    c.copy = m_copy;
    c.store = [this](int tab) {
        if (m_current < m_spans)
            m_pages[tab]->Take(Blocks(tab, m_current));
    };
    c.load = [this](int tab) {
        if (m_current < m_spans)
            m_pages[tab]->Show(Blocks(tab, m_current), m_tateVal.blockCount[m_current], m_editable);
    };
    c.question = [](int tab) {
        return std::string(tab == 0 ? "常時のデータに関して反力係数を２倍したデータを\n地震時のデータとして設定します。\n\nよろしいですか？"
                                    : "地震時のデータに関して反力係数を１／２倍したデータを\n常時のデータとして設定します。\n\nよろしいですか？");
    };
    // The copy is handed the whole record and the span count, so it is not limited to the span on
    // screen. Only the source state is needed, as there are just two.
    c.copyState = [this](int from, int) {
        subgrade::CopyState(m_tateVal, m_spans, from, g_Kihon.alphaNormal, g_Kihon.alphaSeismic);
    };
    c.changed = [this](int) { m_figure->update(); };
    m_states = new TwoStateTabs(c, this);
    SetTabs(m_tabs);

    // CountChanged and CDlg_Tate_ValSub1::Take also refuse to work on a dialog that is not
    // editable, so the record stays as it was even if a signal still arrives.
    if (!m_editable) {
        m_count->setEnabled(false);
        m_copy->setEnabled(false);
    }
    m_range->setText(QString::fromStdString(
        text::FormatC("有効設定範囲 %.3lf", m_spans > 0 ? g_TateModel.spanLength[0] : 0.0)));
    FitToContents();
    return true;
}

// Stores both states, not only the visible tab, because a span or count change reloads both pages.
// Call it before m_current or the count changes. Without spans, 0 >= 0 holds and nothing is
// written.
void CDlg_Tate_Val::StorePages()
{
    if (m_current >= m_spans)
        return;
    for (int t = 0; t < 2; ++t)
        m_pages[t]->Take(Blocks(t, m_current));
}

// With no spans the index is still clamped to a valid 0, but the row count becomes 0, so both
// pages are shown blank instead of reading past the arrays.
void CDlg_Tate_Val::LoadPages()
{
    const int span = std::clamp(m_current, 0, kMaxSpans - 1);
    const int rows = m_current < m_spans ? Bounded(m_tateVal.blockCount[span], kMaxBlocks) : 0;
    for (int t = 0; t < 2; ++t)
        m_pages[t]->Show(Blocks(t, span), rows, m_editable);
}

void CDlg_Tate_Val::SpanSelected()
{
    if (m_quiet)
        return;
    const int s = m_span->currentIndex();
    if (s < 0 || s >= m_spans)
        return;
    const bool changed = s != m_current;
    // The old span has to be stored before m_current moves; afterwards its grid values would be
    // written into the newly chosen span.
    if (changed)
        StorePages();
    m_current = s;
    m_quiet = true;
    m_count->SetInt(Bounded(m_tateVal.blockCount[s], kMaxBlocks));
    m_quiet = false;
    LoadPages();
    m_range->setText(QString::fromStdString(text::FormatC("有効設定範囲 %.3lf", g_TateModel.spanLength[s])));
    if (changed)
        m_figure->update();
}

// Runs on every change of the text, so empty or half-typed input must be harmless: text that is no
// number, or lies outside 0 to kMaxBlocks, is ignored and the last good count stays.
void CDlg_Tate_Val::CountChanged()
{
    if (m_quiet || !m_editable || m_current >= m_spans)
        return;
    bool ok = false;
    const int v = m_count->text().trimmed().toInt(&ok);
    if (!ok || v < 0 || v > kMaxBlocks || v == m_tateVal.blockCount[m_current])
        return;
    // Blocks beyond the new count keep their values.
    StorePages();
    // The pages were stored while they still had their old rows. Going from 5 blocks to 3, rows 4
    // and 5 are saved first and then blanked, so raising the count to 5 again brings their values
    // back.
    m_tateVal.blockCount[m_current] = v;
    LoadPages();
    m_figure->update();
}

void CDlg_Tate_Val::SelectSpan(int span)
{
    if (span == m_current)
        return;
    // List entries were added in span order, so the index is the span number. The index change
    // runs SpanSelected, which does the actual switch.
    m_span->setCurrentIndex(span); // stores the current span's pages and shows this one
}

// The order sets the priority: a camber of 1 wins even when there are several spans. The final -1
// is the value the constructor also passes for the absent Back command.
int CDlg_Tate_Val::NextCommand() const
{
    if (g_Kihon.camber == 1)
        return kCamberCmd;
    if (theApp.HasMultipleSpans())
        return kConnectCmd;
    if (theApp.HasTateValData())
        return kYaitaCmd;
    return -1;
}

void CDlg_Tate_Val::ReadControls()
{
    if (m_current >= m_spans)
        return;
    // Unlike CountChanged, this takes unreadable text as 0 instead of keeping the earlier count,
    // so CheckInput judges what the field really holds.
    m_tateVal.blockCount[m_current] = m_count->text().trimmed().toInt();
    StorePages();
}

CheckResult CDlg_Tate_Val::CheckInput()
{
    int span = -1;
    CheckResult f = subgrade::CheckTateVal(m_tateVal, g_TateModel, &span);
    if (!f)
        return f;
    if (span >= 0) {
        // The span is switched first, since the grid cell or count to be focused belongs to the
        // span on screen. Block rows count from 0 and the grid has two heading rows, so row 1
        // becomes grid row 3.
        SelectSpan(span);
        if (f->tab >= 0 && f->row >= 0) {
            f->focusId = kGridIds[f->tab];
            f->row += CDlg_Tate_ValSub1::kFirstRow;
        } else if (f->tab < 0) {
            f->focusId = IDC_BLOCK_COUNT; // the count of the span now shown
        }
    } else {
        // A span without blocks is named by its message only.
        f->tab = -1;
        f->focusId = 0;
    }
    m_figure->update();
    return f;
}
