/*
 * Paints consolidation curves from the dialog's own copy of the table, which must be filled along
 * with mode, kind, count and position before the dialog runs. Paint builds a new figure object on
 * each call, so nothing carries over from one repaint to the next.
 */
#include "main/dialogs/CDlg_Soil_ElogP_Disp.h"

#include "main/dialogs/FigureArea.h"
#include "main/dialogs/rules/SoilRules.h"
#include "main/toolkit/figures/ElogPDisp.h"
#include "main/toolkit/figures/LogPDisp.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

CDlg_Soil_ElogP_Disp::CDlg_Soil_ElogP_Disp(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("表示"))
{
    m_figure = new FigureArea(this, kFigureId);
    m_figure->setMinimumSize(620, 460);
    Body()->addWidget(m_figure, 1);
    m_figure->SetDraw([this](QPainter& p, const QRect& area) { Paint(p, area); });
    CloseOnly();
}

bool CDlg_Soil_ElogP_Disp::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    const int pos = std::clamp(m_position, 0, kMaxCurves - 1);
    setWindowTitle(QString::fromStdString(curverule::GraphCaption(m_kind, m_mode == 1, m_table[pos].curveId)));
    FitToContents();
    return true;
}

void CDlg_Soil_ElogP_Disp::Paint(QPainter& p, const QRect& area) const
{
    // Kinds 2 and 3 share LogPDisp, which is used through its base ElogPDisp.
    std::unique_ptr<ElogPDisp> fig = m_kind == 1 ? std::make_unique<ElogPDisp>() : std::make_unique<LogPDisp>();
    if (m_mode != 1) {
        const int pos = std::clamp(m_position, 0, kMaxCurves - 1);
        fig->curveSlot = pos;
        fig->curve = m_table[pos];
        fig->DrawFrame(p, area);
        fig->DrawCurve(p);
        return;
    }
    const curverule::GraphChoice g = curverule::ChooseGraph(m_kind, m_table, m_count);
    // A negative first means that no curve was chosen for the frame, so the area is just cleared
    // to white.
    if (g.first < 0) {
        p.fillRect(area, Qt::white);
        return;
    }
    // The extents are set once, before the frame. The loop below changes only the slot and the
    // curve, so later curves are drawn with the same extents.
    fig->curveSlot = g.first;
    fig->curve = m_table[g.first];
    fig->maxP = g.maxP;
    fig->minP = g.minP;
    fig->maxValue = g.maxValue;
    fig->minValue = g.minValue;
    fig->DrawFrame(p, area);
    fig->DrawCurve(p);
    for (int i = 0; i < std::clamp(m_count, 0, kMaxCurves); ++i) {
        if (i == g.first)
            continue;
        fig->curveSlot = i;
        fig->curve = m_table[i];
        fig->DrawCurve(p);
    }
}
