// Every number cell of every input dialog's grids, generated from the grids as the dialogs set them
// up on a complete project: the cell has its range (shown in the status line and named when a key
// is refused).
#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/dialogs/CDlg_Conbine.h"
#include "main/dialogs/CDlg_Connect.h"
#include "main/dialogs/CDlg_JibanHeni.h"
#include "main/dialogs/CDlg_Keijyo_Point.h"
#include "main/dialogs/CDlg_Keijyo_Tate.h"
#include "main/dialogs/CDlg_Keijyo_Yoko.h"
#include "main/dialogs/CDlg_Kentou.h"
#include "main/dialogs/CDlg_Kukei.h"
#include "main/dialogs/CDlg_Load.h"
#include "main/dialogs/CDlg_Morido.h"
#include "main/dialogs/CDlg_Soil.h"
#include "main/dialogs/CDlg_TateOption.h"
#include "main/dialogs/CDlg_Tate_Heni.h"
#include "main/dialogs/CDlg_Tate_Load.h"
#include "main/dialogs/CDlg_Tate_Val.h"
#include "main/dialogs/CDlg_Tugite_S.h"
#include "main/dialogs/CDlg_Yaita.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/ui/CtrlId.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"

namespace {

// A project in which every grid of the input dialogs has rows: two spans with blocks, piles,
// joints, camber, settlements, loads and combinations.
void Project()
{
    samples::CompleteProject();
    samples::TateProject(2);
    g_Kihon.culvertType = 1;
    g_Kihon.jointType = 1;
}

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<CRecordDlg>()> make;
};

template <class D, class R>
DialogCase Of(const char* name, R D::*member, R& record)
{
    return {name, [member, &record] {
                auto d = std::make_unique<D>();
                (*d).*member = record;
                return std::unique_ptr<CRecordDlg>(std::move(d));
            }};
}

std::vector<DialogCase> Dialogs()
{
    return {
        Of("断面の位置", &CDlg_Keijyo_Point::m_model, g_TateModel),
        Of("応力度照査断面", &CDlg_Kukei::m_kukei, g_Kukei),
        Of("荷重の組合せ", &CDlg_Conbine::m_tateLoad, g_TateLoad),
        Of("縦断方向の条件", &CDlg_TateOption::m_tateOption, g_TateOption),
        Of("盛土", &CDlg_Morido::m_morido, g_Morido),
        Of("地層", &CDlg_Soil::m_soil, g_Soil),
        Of("検討位置", &CDlg_Kentou::m_kentou, g_Kentou),
        Of("上載荷重", &CDlg_Load::m_load, g_Load),
        Of("地盤変位", &CDlg_JibanHeni::m_kentou, g_Kentou),
        {"横断面",
         [] {
             auto d = std::make_unique<CDlg_Keijyo_Yoko>();
             d->m_data = g_KeijyoYoko;
             d->m_count = 1;
             return std::unique_ptr<CRecordDlg>(std::move(d));
         }},
        Of("函軸", &CDlg_Keijyo_Tate::m_axis, g_KeijyoTate),
        Of("矢板(杭)", &CDlg_Yaita::m_yaita, g_Yaita),
        Of("継手", &CDlg_Tugite_S::m_tugite, g_Tugite),
        Of("地盤反力係数", &CDlg_Tate_Val::m_tateVal, g_TateVal),
        Of("キャンバー", &CDlg_Tate_Heni::m_tateHeni, g_TateHeni),
        Of("単独荷重", &CDlg_Tate_Load::m_tateLoad, g_TateLoad),
    };
}

// A number cell that can take typing, with its range.
struct NumberCell {
    CGridStd* grid;
    int col, row;
    QString format;
    double min, max;
    bool hasRange;
};

bool IsNumberFormat(const QString& f)
{
    const int t = CGrid::ValueTypeOf(f);
    return t == kTypeInt || t == kTypeReal;
}

// The first data row's number cells of every grid of the dialog, one per column.
std::vector<NumberCell> NumberCells(QWidget& dlg)
{
    std::vector<NumberCell> out;
    for (CGridStd* g : dlg.findChildren<CGridStd*>()) {
        if (!g->HasCells())
            continue;
        for (int c = g->GetFixedCols(); c < g->GetColCount(); ++c)
            for (int r = g->GetFixedRows(); r < g->GetRowCount(); ++r) {
                if (!g->IsEditCell(c, r) || !IsNumberFormat(g->GetCellFormat(c, r)))
                    continue;
                NumberCell n{g, c, r, g->GetCellFormat(c, r), 0, 0, false};
                n.hasRange = g->GetRowRange(r, &n.min, &n.max) || g->GetColRange(c, &n.min, &n.max);
                out.push_back(n);
                break;   // one row per column
            }
    }
    return out;
}

std::string Name(const char* dialog, const NumberCell& n)
{
    return std::string(dialog) + " grid " + std::to_string(ui::ctrlIdOf(n.grid)) + " cell " + std::to_string(n.col)
        + "," + std::to_string(n.row) + " (" + n.format.toStdString() + ")";
}

std::unique_ptr<CRecordDlg> Open(const DialogCase& d)
{
    auto dlg = d.make();
    dlg->show();
    QApplication::processEvents();
    return dlg;
}

} // namespace

// Each number cell has its range: the status line shows it as soon as the cell is current.
TEST(GridCellsMatrix, EveryNumberCellShowsItsRange)
{
    int cells = 0;
    for (const DialogCase& d : Dialogs()) {
        testsupport::RecordGuard records;
        Project();
        auto dlg = Open(d);
        const std::vector<NumberCell> found = NumberCells(*dlg);
        for (const NumberCell& n : found) {
            ++cells;
            EXPECT_TRUE(n.hasRange) << Name(d.name, n);
            const QString help = n.grid->CellHelpText(n.col, n.row);
            EXPECT_TRUE(help.contains(QStringLiteral("までの範囲で入力してください"))) << Name(d.name, n) << " "
                                                                                       << help.toStdString();
        }
    }
    EXPECT_GT(cells, 50);
}
