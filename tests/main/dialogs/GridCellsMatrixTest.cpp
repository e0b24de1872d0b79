// Every number cell of every input dialog's grids, generated from the grids as the dialogs set them
// up on a complete project: the cell has its range (shown in the status line and named when a key
// is refused), the widest value it takes shows whole or cut with a sign, and a value beyond its
// range that OK refuses brings that cell forward. Every number cell and field keeps the range it
// shows: a value just outside either end, typed or pasted, is refused at OK with the range named.
// A 0 stored where a range holds none is refused by the calculation by name, or never calculated.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QClipboard>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "main/dialogs/CDlgYaitaInp.h"
#include "main/dialogs/CDlg_Conbine.h"
#include "main/dialogs/CDlg_Connect.h"
#include "main/dialogs/CDlg_JibanHeni.h"
#include "main/dialogs/CDlg_Keijyo_Point.h"
#include "main/dialogs/CDlg_Keijyo_Tate.h"
#include "main/dialogs/CDlg_Keijyo_TateBlock.h"
#include "main/dialogs/CDlg_Keijyo_Yoko.h"
#include "main/dialogs/CDlg_Kentou.h"
#include "main/dialogs/CDlg_Kihon.h"
#include "main/dialogs/CDlg_Kukei.h"
#include "main/dialogs/CDlg_Load.h"
#include "main/dialogs/CDlg_Morido.h"
#include "main/dialogs/CDlg_Morido_Fixed.h"
#include "main/dialogs/CDlg_Morido_Free.h"
#include "main/dialogs/CDlg_Soil.h"
#include "main/dialogs/CDlg_Soil_ElogP.h"
#include "main/dialogs/CDlg_Soil_ElogP_Sub.h"
#include "main/dialogs/CDlg_TateOption.h"
#include "main/dialogs/CDlg_TateOption_Sub.h"
#include "main/dialogs/CDlg_Tate_Heni.h"
#include "main/dialogs/CDlg_Tate_Load.h"
#include "main/dialogs/CDlg_Tate_Val.h"
#include "main/dialogs/CDlg_Tugite_S.h"
#include "main/dialogs/CDlg_Yaita.h"
#include "main/dialogs/rules/AxisRules.h"
#include "main/dialogs/rules/MoridoRules.h"
#include "main/dialogs/rules/SoilRules.h"
#include "main/dialogs/rules/StoredRanges.h"
#include "main/model/CKd4App.h"
#include "main/model/CommandIds.h"
#include "main/model/CurveLibrary.h"
#include "main/model/DomainCodes.h"
#include "main/toolkit/controls/CEnterNum.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/controls/CTimerStatus.h"
#include "main/toolkit/grid/CGridEdit.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/RecordingPaintDevice.h"
#include "tests/main/engine/SampleSections.h"
#include "platform/text/NumberFormat.h"
#include "tests/support/Digests.h"
#include "tests/support/GridProbe.h"
#include "tests/support/ProjectMatrix.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// A project in which every grid of the input dialogs has rows: two spans with blocks, piles,
// joints, camber, settlements, loads and combinations.
void Project()
{
    samples::CompleteProject();
    const MoridoLayer embankment = g_Morido.layer[0];
    samples::TateProject(2);
    g_Morido.layerCount = 1;
    g_Morido.layer[0] = embankment;
    g_Load.loadCount = 1;
    g_Load.loadEnd[0] = 4.0;
    g_Load.loadIntensity[0] = 10.0;
    g_Kihon.culvertType = 1;
    g_Kihon.jointType = 1;
    for (int i = 0; i < g_Soil.layerCount; ++i)
        g_Soil.eTate[i] = 20000;
    g_Soil.depthTate = g_Soil.depth[std::max(0, g_Soil.layerCount - 1)];
    const KeijyoTateData axis = sectiontest::SampleAxis();
    g_KeijyoTate.innerWidth = axis.innerWidth;
    g_KeijyoTate.innerHeight = axis.innerHeight;
    for (SectionPage& page : g_KeijyoYoko.page[0]) {
        page = sectiontest::SampleSection(1, 0.5);
        std::snprintf(page.name, sizeof page.name, "函体A");
    }
}

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<CRecordDlg>()> make;
    // A new dialog on the working copy of one that is open.
    std::function<std::unique_ptr<CRecordDlg>(CRecordDlg&)> reopen;
    // The dialog's working copy into the project, as OK would leave it.
    std::function<void(CRecordDlg&)> commit = [](CRecordDlg&) {};
};

template <class D, class R>
DialogCase Of(const char* name, R D::*member, R& record)
{
    return {name,
            [member, &record] {
                auto d = std::make_unique<D>();
                (*d).*member = record;
                return std::unique_ptr<CRecordDlg>(std::move(d));
            },
            [member](CRecordDlg& open) {
                auto d = std::make_unique<D>();
                (*d).*member = static_cast<D&>(open).*member;
                return std::unique_ptr<CRecordDlg>(std::move(d));
            },
            [member, &record](CRecordDlg& d) { record = static_cast<D&>(d).*member; }};
}

std::vector<DialogCase> Dialogs()
{
    return {
        Of("基本条件", &CDlg_Kihon::m_kihon, g_Kihon),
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
             d->m_count = theApp.m_danmenCount;
             return std::unique_ptr<CRecordDlg>(std::move(d));
         },
         [](CRecordDlg& open) {
             auto d = std::make_unique<CDlg_Keijyo_Yoko>();
             d->m_data = static_cast<CDlg_Keijyo_Yoko&>(open).m_data;
             d->m_count = static_cast<CDlg_Keijyo_Yoko&>(open).m_count;
             return std::unique_ptr<CRecordDlg>(std::move(d));
         },
         [](CRecordDlg& d) {
             g_KeijyoYoko = static_cast<CDlg_Keijyo_Yoko&>(d).m_data;
             theApp.m_danmenCount = static_cast<CDlg_Keijyo_Yoko&>(d).m_count;
         }},
        Of("函軸", &CDlg_Keijyo_Tate::m_axis, g_KeijyoTate),
        Of("矢板(杭)", &CDlg_Yaita::m_yaita, g_Yaita),
        Of("継手", &CDlg_Tugite_S::m_tugite, g_Tugite),
        Of("地盤反力係数", &CDlg_Tate_Val::m_tateVal, g_TateVal),
        Of("キャンバー", &CDlg_Tate_Heni::m_tateHeni, g_TateHeni),
        Of("単独荷重", &CDlg_Tate_Load::m_tateLoad, g_TateLoad),
    };
}

// A dialog opened from one of the main dialogs, on what its caller gives it; `commit` leaves what
// its OK takes where its caller puts it.
template <class D>
DialogCase Sub(const char* name, std::function<void(D&)> give, std::function<void(D&)> take)
{
    const auto make = [give] {
        auto d = std::make_unique<D>();
        give(*d);
        return std::unique_ptr<CRecordDlg>(std::move(d));
    };
    return {name, make, [make](CRecordDlg&) { return make(); },
            [take](CRecordDlg& d) { take(static_cast<D&>(d)); }};
}

// The curve's points dialog of the first curve of a kind.
DialogCase CurvePoints(const char* name, int kind)
{
    return Sub<CDlg_Soil_ElogP_Sub>(
        name,
        [kind](CDlg_Soil_ElogP_Sub& d) {
            const CurveData& c = curvelib::Table(kind)[0];
            d.m_kind = kind;
            d.m_curveId = 1;
            std::copy(std::begin(c.curveP), std::end(c.curveP), d.m_p);
            std::copy(std::begin(c.curveValue), std::end(c.curveValue), d.m_v);
            if (c.curveId <= 0) {
                d.m_p[0] = 10;
                d.m_v[0] = kind == curvelib::kElogP ? 1.5 : 0.001;
            }
        },
        [kind](CDlg_Soil_ElogP_Sub& d) {
            CurveData& c = curvelib::Table(kind)[0];
            c.curveId = 1;
            std::copy(std::begin(d.m_p), std::end(d.m_p), c.curveP);
            std::copy(std::begin(d.m_v), std::end(d.m_v), c.curveValue);
        });
}

// The dialogs the main ones open for part of their input.
std::vector<DialogCase> SubDialogs()
{
    return {
        Sub<CDlg_Keijyo_TateBlock>(
            "ブロック",
            [](CDlg_Keijyo_TateBlock& d) {
                d.m_blockCount = g_KeijyoTate.blockCount[0];
                std::copy(std::begin(g_KeijyoTate.blockSection[0]), std::end(g_KeijyoTate.blockSection[0]),
                          d.m_sections);
                std::copy(std::begin(g_KeijyoTate.blockLength[0]), std::end(g_KeijyoTate.blockLength[0]),
                          d.m_lengths);
            },
            [](CDlg_Keijyo_TateBlock& d) {
                std::copy(std::begin(d.m_sections), std::end(d.m_sections), g_KeijyoTate.blockSection[0]);
                std::copy(std::begin(d.m_lengths), std::end(d.m_lengths), g_KeijyoTate.blockLength[0]);
            }),
        Sub<CDlg_Morido_Fixed>(
            "盛土 定型",
            [](CDlg_Morido_Fixed& d) {
                d.m_type = g_Morido.moridoType;
                d.m_code = morido::ShapeCode(g_Morido.moridoType, 0);
                d.m_layer = g_Morido.layer[0];
            },
            [](CDlg_Morido_Fixed& d) {
                g_Morido.settingMode = 1;
                g_Morido.layer[0] = d.m_layer;
            }),
        Sub<CDlg_Morido_Free>(
            "盛土 任意",
            [](CDlg_Morido_Free& d) { d.m_layer = g_Morido.layer[0]; },
            [](CDlg_Morido_Free& d) {
                g_Morido.settingMode = 0;
                g_Morido.layer[0] = d.m_layer;
            }),
        Sub<CDlg_Soil_ElogP>(
            "曲線",
            [](CDlg_Soil_ElogP& d) {
                d.m_kind = curvelib::kLogMv;
                d.m_count = 1;
                std::copy(std::begin(g_LogMv), std::end(g_LogMv), d.m_table);
            },
            [](CDlg_Soil_ElogP& d) { std::copy(std::begin(d.m_table), std::end(d.m_table), g_LogMv); }),
        CurvePoints("e-logP 曲線", curvelib::kElogP),
        CurvePoints("logMv-logP 曲線", curvelib::kLogMv),
        CurvePoints("logCv-logP 曲線", curvelib::kLogCv),
        Sub<CDlg_TateOption_Sub>(
            "任意断面照査位置",
            [](CDlg_TateOption_Sub& d) {
                d.m_span = 1;
                d.m_spanLength = g_TateModel.spanLength[0];
                std::copy(std::begin(g_TateOption.forcePoint[0]), std::end(g_TateOption.forcePoint[0]),
                          d.m_points.begin());
            },
            [](CDlg_TateOption_Sub& d) {
                std::copy(d.m_points.begin(), d.m_points.end(), std::begin(g_TateOption.forcePoint[0]));
            }),
        Sub<CDlgYaitaInp>(
            "鉛直バネ定数算出",
            [](CDlgYaitaInp& d) {
                d.m_count = g_Yaita.pileCount;
                d.m_inp = g_YaitaInp;
            },
            [](CDlgYaitaInp& d) { g_YaitaInp = d.m_inp; }),
    };
}

// A dialog of the joints opened on a project of one joint type.
DialogCase OfJoint(DialogCase d, int type, const char* name)
{
    d.name = name;
    d.make = [make = d.make, type] {
        g_Kihon.jointType = type;
        g_Tugite.jointType = type;
        return make();
    };
    return d;
}

std::vector<DialogCase> EveryDialog()
{
    std::vector<DialogCase> all = Dialogs();
    for (DialogCase& d : SubDialogs())
        all.push_back(std::move(d));
    // The joints' inputs differ by type.
    const DialogCase aux = Of("継手", &CDlg_Tugite_S::m_tugite, g_Tugite);
    const DialogCase springs = Of("継手バネ", &CDlg_Connect::m_tugite, g_Tugite);
    const struct {
        int type;
        const char* aux;
        const char* springs;
    } joints[] = {
        {joint::kSteelBellows, "継手 鋼製ベローズ", "継手バネ 鋼製ベローズ"},
        {joint::kRubberBellows, "継手 ゴムベローズ", "継手バネ ゴムベローズ"},
        {joint::kPrestrainedRubber, "継手 プレストレスゴム", "継手バネ プレストレスゴム"},
        {joint::kDuctile, "継手 ダクタイル", "継手バネ ダクタイル"},
    };
    for (const auto& j : joints) {
        all.push_back(OfJoint(aux, j.type, j.aux));
        all.push_back(OfJoint(springs, j.type, j.springs));
    }
    return all;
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
    // Active, as a dialog a user works in: the focus goes where a click or Tab puts it.
    dlg->activateWindow();
    QApplication::processEvents();
    return dlg;
}

// What the dialog's OK says of the project as it is (empty: nothing), `look` shown the dialog first.
template <class Look>
std::string OkAsItIs(const DialogCase& d, Look look)
{
    testsupport::RecordGuard records;
    Project();
    msg::Recorder messages;
    auto dlg = Open(d);
    look(*dlg);
    return !dlg->SaveInput() && messages.Count() ? messages.Last().text : std::string();
}

} // namespace

// Each number cell has its range: the status line shows it as soon as the cell is current.
TEST(GridCellsMatrix, EveryNumberCellShowsItsRange)
{
    int cells = 0;
    for (const DialogCase& d : EveryDialog()) {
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

namespace {

// The characters a number cell's format lets a user type, and its decimals.
void Places(const QString& format, int* limit, int* decimals)
{
    const auto leading = [](QStringView v) {
        qsizetype n = 0;
        while (n < v.size() && v[n].isDigit())
            ++n;
        return v.left(n).toInt();
    };
    const QString body = format.startsWith(u'+') ? format.mid(1) : format;
    *limit = leading(body);
    const qsizetype dot = body.indexOf(u'.');
    *decimals = dot >= 0 ? leading(QStringView(body).mid(dot + 1)) : 0;
}

// The widest text a user can type into a number cell: a digit in every place (the cell adds its
// decimals when it stores it).
QString WidestTyped(const QString& format)
{
    int limit = 0, decimals = 0;
    Places(format, &limit, &decimals);
    return limit > 0 ? QString(limit, u'8') : QString();
}

// A value the cell's format takes but its range does not; empty when there is none.
QString BeyondRange(const NumberCell& n)
{
    int limit = 0, decimals = 0;
    Places(n.format, &limit, &decimals);
    if (limit <= 0)
        return {};
    const double top = std::pow(10.0, limit) - 1;
    const double step = std::pow(10.0, -decimals);
    if (n.max + step <= top)
        return QString::number(std::floor(n.max) + 1.0, 'f', decimals);
    if (n.min - step >= 0)
        return QString::number(0.0, 'f', decimals);
    return {};
}

// The text a cell was painted with: the run drawn on its middle line inside its columns.
std::optional<ui::PaintRecord> PaintedText(CGridStd* g, int col, int row)
{
    ui::RecordingPaintDevice dev(g->viewport()->size());
    g->viewport()->render(&dev);
    const QRect cell = g->CellRect(col, row);
    for (const ui::PaintRecord& r : dev.records())
        if (r.kind == ui::PaintRecord::Kind::Text && r.p1().y() > cell.top() && r.p1().y() <= cell.bottom()
            && r.rect.right() >= cell.left() && r.rect.left() <= cell.right())
            return r;
    return std::nullopt;
}

} // namespace

// The widest value a number cell takes shows whole, or with a sign that it is cut, and its edit
// shows all of it while it is typed.
TEST(GridCellsMatrix, TheWidestValueShowsWholeOrCut)
{
    for (const DialogCase& d : Dialogs()) {
        testsupport::RecordGuard records;
        Project();
        auto dlg = Open(d);
        for (const NumberCell& n : NumberCells(*dlg)) {
            const QString widest = WidestTyped(n.format);
            if (widest.isEmpty() || !n.grid->isVisibleTo(dlg.get()))
                continue;
            n.grid->SetCellValueText(n.col, n.row, widest);
            const QString text = n.grid->CellText(n.col, n.row);
            // Another cell is current, so the grid paints this one's text itself.
            n.grid->SetCurCell(n.col == n.grid->GetFixedCols() ? n.col + 1 : n.grid->GetFixedCols(), n.row);
            const std::optional<ui::PaintRecord> painted = PaintedText(n.grid, n.col, n.row);
            ASSERT_TRUE(painted) << Name(d.name, n);
            const QRect cell = n.grid->CellRect(n.col, n.row);
            EXPECT_TRUE((painted->text == text && painted->rect.left() >= cell.left()
                         && painted->rect.right() <= cell.right())
                        || painted->text.startsWith(QChar(0x2026)))
                << Name(d.name, n) << " shows '" << painted->text.toStdString() << "' of '" << text.toStdString()
                << "'";
            n.grid->SetCurCell(n.col, n.row);
            const CGridEdit* edit = testsupport::GridEdit(n.grid);
            EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(text) + 4)
                << Name(d.name, n) << " edit of '" << text.toStdString() << "'";
        }
    }
}

// A value beyond a cell's range refused by OK brings that cell forward, on its tab, so that what
// is typed next replaces it.
TEST(GridCellsMatrix, ARefusedOkBringsItsCellForward)
{
    int refused = 0;
    for (const DialogCase& d : Dialogs()) {
        std::vector<NumberCell> cells;
        const std::string before = OkAsItIs(d, [&](CRecordDlg& dlg) { cells = NumberCells(dlg); });
        for (std::size_t i = 0; i < cells.size(); ++i) {
            testsupport::RecordGuard records;
            Project();
            msg::Recorder messages;
            auto dlg = Open(d);
            const NumberCell n = NumberCells(*dlg)[i];
            const QString beyond = BeyondRange(n);
            if (beyond.isEmpty())
                continue;
            n.grid->SetCellText(n.col, n.row, beyond);
            n.grid->SetCurCell(n.col == n.grid->GetFixedCols() ? n.col + 1 : n.grid->GetFixedCols(), n.row);
            if (dlg->SaveInput())
                continue;   // a value the OK check leaves to the calculation
            const std::string message = messages.Count() ? messages.Last().text : std::string("no message");
            if (message == before)
                continue;   // refused for something else
            ++refused;
            const std::string what = Name(d.name, n) + " " + beyond.toStdString() + ": " + message;
            const QWidget* focus = dlg->focusWidget();
            EXPECT_TRUE(focus == n.grid || (focus && n.grid->isAncestorOf(focus))) << what;
            EXPECT_TRUE(n.grid->isVisibleTo(dlg.get())) << what;
            // A check of the value itself names its cell; one of an order may name its neighbour.
            EXPECT_EQ(n.grid->CurCol(), n.col) << what;
        }
    }
    EXPECT_GT(refused, 20);
}

// A number cell emptied, whose range holds no 0, is refused at OK as blank: never as a 0 the user
// did not type.
TEST(GridCellsMatrix, AnEmptiedCellIsRefusedAsBlank)
{
    static const std::regex zero(R"( の値 -?0(\.0+)? は範囲外です。)");
    int refused = 0;
    for (const DialogCase& d : Dialogs()) {
        std::vector<NumberCell> cells;
        const std::string before = OkAsItIs(d, [&](CRecordDlg& dlg) { cells = NumberCells(dlg); });
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (!cells[i].hasRange || (cells[i].min <= 0.0 && 0.0 <= cells[i].max))
                continue;
            testsupport::RecordGuard records;
            Project();
            msg::Recorder messages;
            auto dlg = Open(d);
            const NumberCell n = NumberCells(*dlg)[i];
            n.grid->SetCellText(n.col, n.row, QString());
            n.grid->SetCurCell(n.col == n.grid->GetFixedCols() ? n.col + 1 : n.grid->GetFixedCols(), n.row);
            if (dlg->SaveInput())
                continue;
            const std::string message = messages.Count() ? messages.Last().text : std::string("no message");
            if (message == before)
                continue;
            ++refused;
            EXPECT_FALSE(std::regex_search(message, zero)) << Name(d.name, n) << " emptied: " << message;
            EXPECT_NE(message.find(" が未入力です。\n\n"), std::string::npos) << Name(d.name, n) << " emptied: " << message;
        }
    }
    EXPECT_GT(refused, 10);
}

namespace {

// The controls into the working copy, as OK does before its checks.
struct ReadAccess : CRecordDlg {
    static void Read(CRecordDlg& d) { (d.*&ReadAccess::ReadControls)(); }
};

// The tab page a control stands on ("" off the tabs), in the order of the tabs: a tab switch
// changes the order in which the controls are found.
std::string PageOf(const QWidget* w)
{
    std::string page;
    for (; w; w = w->parentWidget())
        if (const auto* tabs =
                qobject_cast<const QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            page = "page " + std::to_string(tabs->indexOf(const_cast<QWidget*>(w))) + " " + page;
    return page;
}

// What the dialog shows of its rows: the counts, the selectors and the rows of every grid, by page.
std::vector<std::string> Shown(QWidget& dlg)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> parts;
    for (const QTabWidget* t : dlg.findChildren<QTabWidget*>())
        parts.push_back({PageOf(t) + "tab", {std::to_string(t->currentIndex())}});
    for (const QComboBox* c : dlg.findChildren<QComboBox*>())
        parts.push_back({PageOf(c) + "list " + std::to_string(ui::ctrlIdOf(c)), {std::to_string(c->currentIndex())}});
    for (const CEnterSpin* s : dlg.findChildren<CEnterSpin*>())
        parts.push_back({PageOf(s) + "count " + std::to_string(ui::ctrlIdOf(s)), {s->text().trimmed().toStdString()}});
    for (const CGridStd* g : dlg.findChildren<CGridStd*>())
        parts.push_back({PageOf(g) + "grid " + std::to_string(ui::ctrlIdOf(g)), testsupport::ShownRows(*g)});
    std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (auto& [what, lines] : parts)
        for (std::string& l : lines)
            out.push_back(what + ": " + l);
    return out;
}

// The open dialog's rows against those a new dialog shows of what it stores, on the same tabs and
// selections.
void ExpectShownIsStored(const DialogCase& d, CRecordDlg& dlg, const std::string& step)
{
    ReadAccess::Read(dlg);
    auto stored = d.reopen(dlg);
    stored->show();
    QApplication::processEvents();
    const auto same = [](auto* open, auto* fresh) {
        return ui::ctrlIdOf(open) == ui::ctrlIdOf(fresh) && PageOf(open) == PageOf(fresh);
    };
    for (QTabWidget* t : stored->findChildren<QTabWidget*>())
        for (const QTabWidget* o : dlg.findChildren<QTabWidget*>())
            if (same(o, t))
                t->setCurrentIndex(o->currentIndex());
    for (QComboBox* c : stored->findChildren<QComboBox*>())
        for (const QComboBox* o : dlg.findChildren<QComboBox*>())
            if (same(o, c))
                c->setCurrentIndex(o->currentIndex());
    QApplication::processEvents();
    const std::vector<std::string> shown = Shown(dlg), fresh = Shown(*stored);
    EXPECT_EQ(shown.size(), fresh.size()) << d.name << " after " << step;
    for (std::size_t i = 0; i < shown.size() && i < fresh.size(); ++i)
        if (shown[i] != fresh[i]) {
            ADD_FAILURE() << d.name << " after " << step << " (line " << i << ")\n  shown:  " << shown[i]
                          << "\n  stored: " << fresh[i];
            return;
        }
}

// The grid a row button works on: the visible one beside it.
CGridStd* GridBeside(QWidget* button)
{
    for (QWidget* w = button->parentWidget(); w; w = w->parentWidget())
        for (CGridStd* g : w->findChildren<CGridStd*>())
            if (g->isVisible())
                return g;
    return nullptr;
}

// One number a user can enter: a grid cell or a field, with the range it shows.
struct Entry {
    CGridStd* grid = nullptr;   // a cell of this grid, or
    CEnterNum* field = nullptr; // this field
    int col = 0, row = 0;
    double min = 0, max = 0;
    int decimals = 0;
    int limit = 0;              // characters the format lets a user type
    bool negative = false;      // a minus can be typed
};

std::vector<Entry> Entries(QWidget& dlg)
{
    std::vector<Entry> out;
    for (const NumberCell& n : NumberCells(dlg)) {
        if (!n.hasRange)
            continue;
        Entry e{.grid = n.grid, .col = n.col, .row = n.row, .min = n.min, .max = n.max};
        // What the cell's edit lets a user type.
        Places(n.grid->EntryFormat(n.col, n.row), &e.limit, &e.decimals);
        e.negative = !n.format.startsWith(u'+');
        out.push_back(e);
    }
    for (CEnterNum* f : dlg.findChildren<CEnterNum*>()) {
        if (!f->IsInputEnabled() || !f->isEnabled() || !f->isVisibleTo(&dlg) || f->Mode() == 0)
            continue;
        Entry e{.field = f};
        e.min = f->Mode() == 1 ? f->IntMin() : f->GetMin();
        e.max = f->Mode() == 1 ? f->IntMax() : f->GetMax();
        e.decimals = f->Decimals();
        e.limit = f->Width();
        e.negative = e.min < 0;
        out.push_back(e);
    }
    return out;
}

std::string Name(const char* dialog, const Entry& e)
{
    if (e.grid)
        return std::string(dialog) + " grid " + std::to_string(ui::ctrlIdOf(e.grid)) + " cell " + std::to_string(e.col)
            + "," + std::to_string(e.row);
    return std::string(dialog) + " field " + std::to_string(ui::ctrlIdOf(e.field));
}

// The text just below the range (low) or just above it, when the entry lets a user type it.
std::optional<QString> Outside(const Entry& e, bool low)
{
    const double step = std::pow(10.0, -e.decimals);
    const double v = low ? e.min - step : e.max + step;
    if (v < 0 && !e.negative)
        return std::nullopt;
    QString t = QString::fromStdString(text::FormatFixed(v, e.decimals));
    // Past the top of a full width, the whole number beyond it is still typed ("1000").
    if (e.limit > 0 && t.size() > e.limit && !low)
        t = QString::fromStdString(text::FormatFixed(std::ceil(v), 0));
    if (e.limit > 0 && t.size() > e.limit)
        return std::nullopt;
    return t;
}

// The cell's edit, over the cell and with the keyboard, as after a click into it; null for a grid
// on a tab not shown.
CGridEdit* EditOn(const Entry& e)
{
    if (!e.grid->isVisible())
        return nullptr;
    e.grid->SetFocusCell(e.col, e.row);
    QApplication::processEvents();
    CGridEdit* edit = testsupport::GridEdit(e.grid);
    EXPECT_TRUE(edit->isVisible() && edit->hasFocus() && edit->text() == e.grid->CellText(e.col, e.row))
        << "cell " << e.col << "," << e.row << " edit '" << edit->text().toStdString() << "'";
    edit->selectAll();
    return edit;
}

QString ShownText(const Entry& e)
{
    return e.grid ? e.grid->CellText(e.col, e.row) : e.field->text();
}

// Enters t as typed (keys into the field; the cell's text as its edit stores it) or pasted.
void Enter(const Entry& e, const QString& t, bool pasted)
{
    if (e.field) {
        e.field->setFocus(Qt::OtherFocusReason);
        e.field->selectAll();
        if (pasted) {
            QGuiApplication::clipboard()->setText(t);
            QTest::keySequence(e.field, QKeySequence::Paste);
        } else {
            QTest::keyClicks(e.field, t);
        }
        return;
    }
    CGridEdit* edit = EditOn(e);
    if (!edit) {
        e.grid->SetCellText(e.col, e.row, t);
        return;
    }
    if (pasted) {
        QGuiApplication::clipboard()->setText(t);
        edit->PasteChecked();
    } else {
        QTest::keyClicks(edit, t);
    }
    // Tab leaves the cell: it stores what the edit took.
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
}

// Whether the entry's value reaches the project as typed, for the calculation to check: not a 0
// outside the range (a value never entered, which the checks of missing input name), and not a
// count (the working copy holds the rows it can; stored counts have a test of their own).
bool CheckedWhenStored(const Entry& e, const QString& value)
{
    return text::ParseDouble(value.toStdString()) != 0.0 && !(e.field && qobject_cast<CEnterSpin*>(e.field));
}

} // namespace

namespace {

// The letters that are mnemonics of the dialog's buttons, labels, boxes and tabs.
QString Mnemonics(QWidget& dlg)
{
    QString letters;
    const auto add = [&](const QString& text) {
        const QKeySequence k = QKeySequence::mnemonic(text);
        if (!k.isEmpty())
            letters += QKeySequence(k[0].key()).toString().toLower();
    };
    for (const QAbstractButton* b : dlg.findChildren<QAbstractButton*>())
        add(b->text());
    for (const QLabel* l : dlg.findChildren<QLabel*>())
        add(l->text());
    for (const QGroupBox* g : dlg.findChildren<QGroupBox*>())
        add(g->title());
    for (const QTabWidget* t : dlg.findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            add(t->tabText(i));
    return letters;
}

// Keys held with Alt, Ctrl or Meta that are no shortcut of the dialog: a letter no mnemonic
// names, a digit, a point and a minus (which a number field would take unmodified).
std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> UnboundKeys(QWidget& dlg)
{
    const QString taken = Mnemonics(dlg);
    Qt::Key letter = Qt::Key_J;
    for (const char c : std::string("jqzxkvwyg"))
        if (!taken.contains(QLatin1Char(c))) {
            letter = Qt::Key(Qt::Key_A + (c - 'a'));
            break;
        }
    return {{letter, Qt::AltModifier},      {letter, Qt::AltModifier | Qt::ShiftModifier},
            {Qt::Key_5, Qt::AltModifier},   {Qt::Key_Period, Qt::AltModifier},
            {Qt::Key_Minus, Qt::AltModifier}, {letter, Qt::MetaModifier},
            {Qt::Key_5, Qt::MetaModifier},  {Qt::Key_J, Qt::ControlModifier}};
}

QString KeyName(Qt::Key key, Qt::KeyboardModifiers mods)
{
    return QKeySequence(QKeyCombination(mods, key)).toString();
}

} // namespace

// A key held with Alt, Ctrl or Meta that no shortcut of the dialog takes leaves every number field
// and cell as it was, with a beep and the refusal in the status line.
TEST(GridCellsMatrix, AKeyNoShortcutTakesChangesNoValue)
{
    int tried = 0;
    for (const DialogCase& d : EveryDialog()) {
        testsupport::RecordGuard records;
        Project();
        msg::Recorder messages;
        auto dlg = Open(d);
        const CTimerStatus* status = dlg->findChild<CTimerStatus*>();
        const auto keys = UnboundKeys(*dlg);
        for (const Entry& e : Entries(*dlg)) {
            const QString before = ShownText(e);
            for (const auto& [key, mods] : keys) {
                const std::string what = Name(d.name, e) + " " + KeyName(key, mods).toStdString();
                QWidget* target = e.field;
                if (e.grid) {
                    target = EditOn(e);
                    if (!target)
                        break;
                } else {
                    e.field->setFocus(Qt::OtherFocusReason);
                    e.field->selectAll();
                }
                ++tried;
                QTest::keyClick(target, key, mods);
                const QString now = e.grid ? testsupport::GridEdit(e.grid)->text() : e.field->text();
                EXPECT_EQ(now.toStdString(), before.toStdString()) << what;
                if (status) {
                    EXPECT_TRUE(status->Text().startsWith(QStringLiteral("入力できないキーです。"))) << what << ": "
                                                                                             << status->Text().toStdString();
                }
            }
            if (e.grid) {
                // Tab leaves the cell: it stores what its edit holds.
                QTest::keyClick(testsupport::GridEdit(e.grid), Qt::Key_Tab);
                QApplication::processEvents();
                EXPECT_EQ(e.grid->CellText(e.col, e.row).toStdString(), before.toStdString()) << Name(d.name, e);
            }
        }
        EXPECT_EQ(messages.Count(), 0U) << d.name;
    }
    EXPECT_GT(tried, 500);
}

// Every grid with a row count or a selector shows exactly the rows its dialog stores, after each
// insert, delete, count change, tab and selector switch.
TEST(GridCellsMatrix, EveryGridShowsTheRowsItStores)
{
    for (const DialogCase& d : Dialogs()) {
        testsupport::RecordGuard records;
        Project();
        msg::Recorder messages;
        messages.SetFallback(msg::Answer::Yes);
        auto dlg = Open(d);
        ExpectShownIsStored(d, *dlg, "opening");
        // The selectors and tabs, each way through.
        for (QTabWidget* t : dlg->findChildren<QTabWidget*>())
            for (int i = t->count() - 1; i >= 0; --i) {
                t->setCurrentIndex(i);
                ExpectShownIsStored(d, *dlg, "tab " + std::to_string(i));
            }
        // Insert and delete on the second row, and on the first, with each selection shown.
        const auto rowButtons = [&](int id) {
            std::vector<QPushButton*> out;
            for (QPushButton* b : dlg->findChildren<QPushButton*>())
                if (ui::ctrlIdOf(b) == id && b->isVisible() && b->isEnabled())
                    out.push_back(b);
            return out;
        };
        const auto onRow = [&](QPushButton* b, int row, const std::string& what) {
            CGridStd* g = GridBeside(b);
            if (!g)
                return;
            g->SetCurCell(std::min(g->GetFixedCols() + 1, g->GetColCount() - 1), g->GetFixedRows() + row);
            b->click();
            QApplication::processEvents();
            ExpectShownIsStored(d, *dlg, what + " on row " + std::to_string(row));
        };
        for (QComboBox* list : dlg->findChildren<QComboBox*>()) {
            if (!list->isVisible() || !list->isEnabled())
                continue;
            for (int i = list->count() - 1; i >= 0; --i) {
                list->setCurrentIndex(i);
                const std::string at = "list " + std::to_string(ui::ctrlIdOf(list)) + " item " + std::to_string(i);
                ExpectShownIsStored(d, *dlg, at);
                for (QPushButton* b : rowButtons(1044))
                    onRow(b, 1, at + " insert");
                for (QPushButton* b : rowButtons(1045)) {
                    onRow(b, 1, at + " delete");
                    onRow(b, 0, at + " delete");
                }
            }
        }
        for (QPushButton* b : rowButtons(1044))
            onRow(b, 1, "insert");
        for (QPushButton* b : rowButtons(1045)) {
            onRow(b, 1, "delete");
            onRow(b, 0, "delete");
        }
        // The counts up, down and back, as typed.
        for (CEnterSpin* count : dlg->findChildren<CEnterSpin*>()) {
            if (!count->isVisible() || !count->isEnabled() || count->isReadOnly())
                continue;
            const int n = count->text().trimmed().toInt();
            for (int to : {n + 2, std::max(0, n - 1), n}) {
                count->setText(QString::number(to));
                ExpectShownIsStored(d, *dlg, "count " + std::to_string(ui::ctrlIdOf(count)) + " " + std::to_string(to));
            }
        }
    }
}

namespace {

// The signs of an order between two values that a message asks for ("X1≦X2").
constexpr const char* kOrderSigns[] = {"＜", "≦", "＞", "≧", "<", ">"};

// The range a message names ("0.001～99.999", "1～"), when it names one.
std::optional<std::pair<double, double>> NamedRange(const std::string& message)
{
    static const std::regex range(R"((-?[0-9]+(?:\.[0-9]+)?) *～ *(-?[0-9]+(?:\.[0-9]+)?)?)");
    std::smatch m;
    if (!std::regex_search(message, m, range))
        return std::nullopt;
    return std::pair{text::ParseDouble(m[1].str()),
                     m[2].matched ? text::ParseDouble(m[2].str()) : std::numeric_limits<double>::infinity()};
}


// The place, value and range of a refusal of a value outside its range: "<place> の値 <value> は
// 範囲外です。" and "<min>～<max> の範囲で設定してください。", anywhere in the message.
struct Refusal {
    std::string place, value, min, max;
};

std::optional<Refusal> RefusalOf(const std::string& message)
{
    static const std::regex words(R"(([^\n]*) の値 (-?[0-9.]+) は範囲外です。\n\n(-?[0-9.]+)～(-?[0-9.]+) の範囲で設定してください。)");
    std::smatch m;
    if (!std::regex_search(message, m, words))
        return std::nullopt;
    return Refusal{m[1].str(), m[2].str(), m[3].str(), m[4].str()};
}

// The number of the entry's row among the grid's rows of values, from 1.
int DataRow(const Entry& e) { return e.row - e.grid->GetFixedRows() + 1; }

// n in full-width digits ("１２").
std::string FullWidthNumber(int n)
{
    QString t = QString::number(n);
    for (QChar& c : t)
        c = QChar(0xFF10 + (c.unicode() - u'0'));
    return t.toStdString();
}

// A value refused for itself (its own cell or field brought forward, not an order with another
// value) is refused with its field (and, in a grid, its row) named, the value as the field shows
// it and the range the field takes. Whether the refusal was one of the value itself.
bool ExpectFieldValueAndRangeNamed(const Entry& e, double value, const std::string& message, const QWidget* focus,
                                   const std::string& what)
{
    const bool own = e.grid ? (focus == e.grid || (focus && e.grid->isAncestorOf(focus)))
            && e.grid->CurCol() == e.col && e.grid->CurRow() == e.row
                            : focus == e.field;
    const bool order = std::any_of(std::begin(kOrderSigns), std::end(kOrderSigns),
                                   [&](const char* s) { return message.find(s) != std::string::npos; });
    const auto range = NamedRange(message);
    // A comparison with another value: an order, or a range the value lies in.
    if (!own || order || (range && value >= range->first - 1e-9 && value <= range->second + 1e-9))
        return false;
    const std::optional<Refusal> r = RefusalOf(message);
    if (!r) {
        ADD_FAILURE() << what << ": " << message;
        return true;
    }
    EXPECT_EQ(text::ParseDouble(r->value), value) << what << ": " << message;
    EXPECT_EQ(r->value, text::FormatFixed(value, e.decimals)) << what << ": " << message;
    // The range taken: the one shown, or within it where a 0 shown stands for a value not entered.
    const double min = text::ParseDouble(r->min), max = text::ParseDouble(r->max);
    EXPECT_TRUE(min >= e.min - 1e-9 && max <= e.max + 1e-9 && (value < min || value > max))
        << what << ": " << message;
    EXPECT_EQ(r->max, text::FormatFixed(max, e.decimals)) << what << ": " << message;
    // The place is a name, not a bare number or a stand-in.
    const bool word = std::any_of(r->place.begin(), r->place.end(),
                                  [](char c) { return c != ' ' && !(c >= '0' && c <= '9'); });
    EXPECT_TRUE(word && r->place != "入力" && r->place != "数値") << what << ": " << message;
    if (e.grid && e.grid->GetRowCount() - e.grid->GetFixedRows() > 1) {
        // Its number, or the words of its header where rows are named (Ｘ, Ｙ1).
        int c = 0, row = e.row;
        e.grid->OwnerOf(c, row);
        const std::string header =
            e.grid->GetFixedCols() > 0 ? e.grid->CellText(c, row).section(u'(', 0, 0).trimmed().toStdString()
                                       : std::string();
        EXPECT_TRUE(r->place.find(std::to_string(DataRow(e))) != std::string::npos
                    || r->place.find(FullWidthNumber(DataRow(e))) != std::string::npos
                    || (!header.empty() && r->place.find(header) != std::string::npos))
            << what << " names no row: " << message;
    }
    return true;
}

} // namespace

// A value just outside either end of the range a number cell or field shows, typed or pasted, is
// refused: by the paste itself, or at OK with the field, the value and the range named and the
// cell or field brought forward. Stored in the project as an older or edited file may hold it, the calculation refuses
// it with the range named.
TEST(GridCellsMatrix, OkAndTheCalculationKeepEveryShownRange)
{
    int refusedAtOk = 0;
    int namedRange = 0;
    int named = 0;
    {
        testsupport::RecordGuard records;
        Project();
        const auto fault = FindStoredRangeFault(1);
        ASSERT_FALSE(fault) << fault->message;
    }
    for (const DialogCase& d : EveryDialog()) {
        std::size_t count = 0;
        const std::string before = OkAsItIs(d, [&](CRecordDlg& dlg) { count = Entries(dlg).size(); });
        for (std::size_t i = 0; i < count; ++i)
            for (const bool low : {true, false})
                for (const bool pasted : {false, true}) {
                    testsupport::RecordGuard records;
                    Project();
                    msg::Recorder messages;
                    auto dlg = Open(d);
                    const Entry e = Entries(*dlg)[i];
                    const std::optional<QString> t = Outside(e, low);
                    if (!t)
                        continue;
                    const std::string what = Name(d.name, e) + (pasted ? " pasted " : " typed ") + t->toStdString();
                    Enter(e, *t, pasted);
                    if (text::ParseDouble(ShownText(e).trimmed().toStdString()) != text::ParseDouble(t->toStdString()))
                        continue;   // the keys or the paste were refused as they came
                    if (dlg->SaveInput() || messages.Count() == 0) {
                        ADD_FAILURE() << what << " passes OK";
                        continue;
                    }
                    if (messages.Last().text == before)
                        continue;   // refused for something else
                    ++refusedAtOk;
                    // A value refused for its range is refused with the range its field shows.
                    const std::string message = messages.Last().text;
                    const bool rangeNamed = message.find(text::FormatFixed(e.min, e.decimals) + "～"
                                                         + text::FormatFixed(e.max, e.decimals))
                        != std::string::npos;
                    namedRange += rangeNamed;
                    QWidget* control = e.grid ? static_cast<QWidget*>(e.grid) : e.field;
                    const QWidget* focus = dlg->focusWidget();
                    // (A dialog's own check of a count shows the rows it counts.)
                    if (e.grid || (rangeNamed && !qobject_cast<CEnterSpin*>(e.field))) {
                        EXPECT_TRUE(focus == control || (focus && control->isAncestorOf(focus))) << what;
                    }
                    EXPECT_TRUE(control->isVisibleTo(dlg.get())) << what;
                    // A value refused for itself is refused with its field, value and range named.
                    named += ExpectFieldValueAndRangeNamed(e, text::ParseDouble(t->toStdString()), message, focus, what);
                    // A check of an order may name the row beside the value's, or the point beside
                    // it where points stand in columns (an embankment's corners).
                    if (e.grid) {
                        EXPECT_LE(std::abs(e.grid->CurCol() - e.col), 1) << what;
                    }
                    if (!CheckedWhenStored(e, *t))
                        continue;
                    // The value as a file holds it: the working copy read from the controls.
                    d.commit(*dlg);
                    // (A count beyond its range, or a span length, may show first in a value
                    // that depends on it: the calculation refuses the project all the same.)
                    EXPECT_TRUE(FindStoredRangeFault(1)) << what << " stored: the calculation takes it";
                }
    }
    EXPECT_GT(refusedAtOk, 50);
    EXPECT_GT(namedRange, 5);
    EXPECT_GT(named, 150) << named;
}

namespace {

// What OK says of a value entered into the dialog's i-th entry on the test project.
struct AtOk {
    std::string what;      // the entry and the value, for the failure
    double value = 0;
    bool entered = false;  // the entry lets a user type the value's sign
    bool shown = false;    // the entry shows the value entered
    bool refused = false;  // OK refused it, with
    std::string message;   // these words,
    bool own = false;      // the value's own field or cell brought forward
};

AtOk TryAtOk(const DialogCase& d, std::size_t i, bool low, bool pasted, int stepsInside = 0)
{
    testsupport::RecordGuard records;
    Project();
    msg::Recorder messages;
    auto dlg = Open(d);
    const Entry e = Entries(*dlg)[i];
    const double step = std::pow(10.0, -e.decimals) * stepsInside;
    const QString t = QString::fromStdString(text::FormatFixed(low ? e.min + step : e.max - step, e.decimals));
    AtOk r;
    r.what = Name(d.name, e) + (pasted ? " pasted " : " typed ") + t.toStdString();
    r.value = text::ParseDouble(t.toStdString());
    if (t.startsWith(u'-') && !e.negative)
        return r;
    r.entered = true;
    Enter(e, t, pasted);
    r.shown = text::ParseDouble(ShownText(e).trimmed().toStdString()) == text::ParseDouble(t.toStdString());
    // A check that opens a sub-dialog for the value it names: that dialog is closed.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()); modal && modal != dlg.get())
            modal->reject();
    });
    closer.start(10);
    if (dlg->SaveInput() || messages.Count() == 0)
        return r;
    r.refused = true;
    r.message = messages.Last().text;
    const QWidget* focus = dlg->focusWidget();
    r.own = e.grid ? (focus == e.grid || (focus && e.grid->isAncestorOf(focus))) && e.grid->CurCol() == e.col
            && e.grid->CurRow() == e.row
                   : focus == e.field;
    return r;
}

} // namespace

// Both ends of the range a number cell or field shows can be typed and pasted, and OK takes them
// for what they are: the range said is the range taken. Only a comparison with another value may
// refuse an end for the value's own field or cell: a refusal that names the range the field takes
// names one the other values leave without the value; one that names no range states the order
// it asks for, or refuses the value just inside the end as well, in the same words (the others set
// a bound, not the end shown); a refusal of a range names it.
TEST(GridCellsMatrix, BothEndsOfEveryShownRangeAreTaken)
{
    int taken = 0;
    for (const DialogCase& d : EveryDialog()) {
        std::size_t count = 0;
        {
            testsupport::RecordGuard records;
            Project();
            msg::Recorder messages;
            auto dlg = Open(d);
            count = Entries(*dlg).size();
        }
        for (std::size_t i = 0; i < count; ++i)
            for (const bool low : {true, false})
                for (const bool pasted : {false, true}) {
                    const AtOk r = TryAtOk(d, i, low, pasted);
                    if (!r.entered)
                        continue;
                    EXPECT_TRUE(r.shown) << r.what;
                    ++taken;
                    if (!r.refused || !r.own)
                        continue;
                    const double v = r.value;
                    const std::string& message = r.message;
                    bool comparison = false;
                    if (const auto named = NamedRange(message)) {
                        comparison = v < named->first - 1e-9 || v > named->second + 1e-9;
                    } else if (message.find("範囲") == std::string::npos) {
                        // It states the order it asks for, or refuses the value just inside too.
                        const bool order = std::any_of(std::begin(kOrderSigns), std::end(kOrderSigns), [&](const char* s) {
                            return message.find(s) != std::string::npos;
                        });
                        const AtOk inner = order ? AtOk{} : TryAtOk(d, i, low, pasted, 1);
                        comparison = order || (inner.refused && inner.own && inner.message == message);
                    }
                    EXPECT_TRUE(comparison) << r.what << " refused for itself: " << message;
                }
    }
    EXPECT_GT(taken, 200);
}

// A count beyond the range its dialog shows, as an older or edited file may hold it, stops the
// calculation with the count named; one at the end of its range does not.
TEST(StoredRanges, ACountBeyondItsRangeStopsTheCalculation)
{
    const struct {
        const char* name;
        std::function<void(int)> set;
        int max;
    } counts[] = {
        {"土ブロック数", [](int n) { g_Morido.layerCount = n; }, kMaxMoridoLayers},
        {"地層数", [](int n) { g_Soil.layerCount = n; }, soil::kMaxLayers},
        {"検討位置数", [](int n) { g_Kentou.posCount = n; }, kMaxKentouPositions - 1},
        {"計算用荷重数", [](int n) { g_Load.loadCount = n; }, kMaxStripLoads},
        {"断面定義数", [](int n) { theApp.m_danmenCount = n; }, kMaxSections},
        {"設定数", [](int n) { g_Yaita.pileCount = n; }, kMaxPiles},
        {"ブロック数", [](int n) { g_TateVal.blockCount[0] = n; }, kMaxBlocks},
        {"荷重数", [](int n) { g_TateLoad.listN[0].loadCount[0] = n; }, kMaxSpanLoads},
    };
    for (const auto& c : counts) {
        for (const int n : {c.max, c.max + 1}) {
            testsupport::RecordGuard records;
            Project();
            c.set(n);
            const auto fault = FindStoredRangeFault(1);
            const bool named = fault && fault->message.find(c.name) != std::string::npos;
            // (At the end of its range a count may find rows not filled, named by their values.)
            if (n > c.max) {
                EXPECT_TRUE(named) << c.name << " " << n << ": " << (fault ? fault->message : "taken");
            } else {
                EXPECT_FALSE(named) << c.name << " " << n << ": " << fault->message;
            }
        }
    }
}

// A stored 0 outside the range its field shows is refused, dialog, place, value and range named,
// wherever the project's calculation takes the field; where it does not (a pipe's material in a
// box, the snow's weight without snow, a span without a stress check, the loaded area the
// calculation derives), the 0 is a value never entered.
TEST(StoredRanges, AStoredZeroIsRefusedWhereTheCalculationTakesIt)
{
    const struct {
        const char* what;     // the place the message names; null: no refusal
        const char* range;
        std::function<void()> set;
    } cases[] = {
        {"基本条件：弾性係数 コンクリート の値 0.00", "0.01～99.99", [] { g_Kihon.youngConcrete = 0; }},
        {"基本条件：ヤング係数比 の値 0", "1～99", [] { g_Kihon.youngRatio = 0; }},
        {"基本条件：コンクリート許容圧縮応力度 の値 0.0", "0.1～999.9", [] { g_Kihon.allowConcComp = 0; }},
        {"盛土・埋戻土：単位重量［1］ の値 0.00", "0.01～99.99", [] { g_Morido.layer[0].unitWeight = 0; }},
        {"地層データ：湿潤単重［1 層目］ の値 0.00", "0.01～99.99", [] { g_Soil.unitWeightWet[0] = 0; }},
        {"計算オプション：分割数［1］ の値 0", "1～",
         [] {
             g_TateOption.divisionMode = 1;
             g_TateOption.divisionCount[0] = 0;
         }},
        {"応力度照査用矩形断面定義：部材高［スパン 1］ の値 0.000", "0.001～99.999",
         [] {
             g_Kukei.section[0] = KukeiSection{};
             g_Kukei.section[0].memberWidth = 2.0;
         }},
        // The log of a curve point's mv or cv is taken; e is not, and a point without pressure and
        // value ends its curve.
        {"地層データ：体積圧縮係数［logMv-logP 曲線 1 点 1］ の値 0.000000", "0.000001～9.999999",
         [] { g_LogMv[0].curveValue[0] = 0; }},
        {"地層データ：圧密係数［logCv-logP 曲線 2 点 2］ の値 180.000000", "0.000001～9.999999",
         [] {
             g_LogCv[0].curveId = 2;
             g_LogCv[0].curveP[0] = 10;
             g_LogCv[0].curveValue[0] = 1;
             g_LogCv[0].curveP[1] = 100;
             g_LogCv[0].curveValue[1] = 180;
         }},
        {nullptr, nullptr,
         [] {
             g_ElogP[0].curveId = 1;
             g_ElogP[0].curveP[0] = 10;
             g_ElogP[0].curveValue[0] = 0;
         }},
        {nullptr, nullptr, [] { g_LogMv[0].curveP[1] = g_LogMv[0].curveValue[1] = 0; }},
        {nullptr, nullptr, [] { g_Kihon.youngSteel = 0; }},
        {nullptr, nullptr, [] { g_Kihon.unitWeightDuctile = 0; }},
        {nullptr, nullptr,
         [] {
             g_Kihon.snowDepth = 0;
             g_Kihon.unitWeightSnow = 0;
         }},
        {nullptr, nullptr, [] { g_Kukei.section[0] = KukeiSection{}; }},
        {nullptr, nullptr, [] { g_Load.depthL = 0; }},
    };
    for (const auto& c : cases) {
        testsupport::RecordGuard records;
        Project();
        c.set();
        const auto fault = FindStoredRangeFault(1);
        if (!c.what) {
            EXPECT_FALSE(fault) << fault->message;
            continue;
        }
        ASSERT_TRUE(fault) << c.what << " taken";
        EXPECT_EQ(fault->message.rfind(c.what, 0), 0u) << fault->message;
        EXPECT_NE(fault->message.find(c.range), std::string::npos) << fault->message;
    }
}

// The dialog opened after the calculation refused a stored value shows that value's tab page and
// has its field or cell current, not the first one.
TEST(StoredRanges, TheRefusedValuesDialogOpensOnItsPlace)
{
    const struct {
        const char* name;
        std::function<void()> set;
        DialogCase dialog;
    } cases[] = {
        {"ヤング係数比", [] { g_Kihon.youngRatio = 0; }, Of("基本条件", &CDlg_Kihon::m_kihon, g_Kihon)},
        {"断面 自重の基礎幅",
         [] { g_KeijyoYoko.page[0][sectionpage::kSelfWeight].footingWidth = 0; },
         Dialogs()[10]},
        {"部材高",
         [] {
             g_Kukei.section[1].memberWidth = 2.0;
             g_Kukei.section[1].memberHeight = 0;
         },
         Of("応力度照査断面", &CDlg_Kukei::m_kukei, g_Kukei)},
    };
    // The field, or the grid and its current cell, that has the focus.
    const auto place = [] {
        QWidget* focus = QApplication::focusWidget();
        CGridStd* grid = nullptr;
        for (QWidget* w = focus; w && !grid; w = w->parentWidget())
            grid = qobject_cast<CGridStd*>(w);
        return grid ? std::tuple{static_cast<QWidget*>(grid), grid->CurCol(), grid->CurRow()} : std::tuple{focus, -1, -1};
    };
    for (const auto& c : cases) {
        testsupport::RecordGuard records;
        Project();
        c.set();
        msg::Recorder messages;
        const auto first = [&] {
            auto plain = Open(c.dialog);
            QApplication::processEvents();
            const auto [w, col, row] = place();
            return std::tuple(w ? ui::ctrlIdOf(w) : 0, col, row);
        }();
        CRecordDlg::BringRangeFailureForwardAtNextShow();
        auto dlg = Open(c.dialog);
        QApplication::processEvents();
        const auto shown = place();
        ASSERT_TRUE(std::get<0>(shown) && dlg->isAncestorOf(std::get<0>(shown))) << c.name;
        EXPECT_TRUE(std::get<0>(shown)->isVisible()) << c.name << ": its page in front";
        EXPECT_EQ(messages.Count(), 0u) << c.name << ": the calculation has named it";
        EXPECT_NE(std::tuple(ui::ctrlIdOf(std::get<0>(shown)), std::get<1>(shown), std::get<2>(shown)), first)
            << c.name << ": not where the dialog starts";
        // It is where OK takes the user.
        EXPECT_FALSE(dlg->SaveInput()) << c.name;
        EXPECT_EQ(place(), shown) << c.name;
    }
}

namespace {

// The input command of the dialog (or of the dialog that opens it) whose values a case edits.
int CommandOf(const std::string& dialog)
{
    const std::pair<const char*, int> commands[] = {
        {"基本条件", ID_KIHON},        {"断面の位置", ID_KEIJYO_POINT}, {"応力度照査断面", ID_KUKEI},
        {"荷重の組合せ", ID_CONBINE},  {"縦断方向の条件", ID_TATE_OPTION}, {"盛土", ID_MORIDO},
        {"地層", ID_SOIL},             {"検討位置", ID_KENTOU},       {"上載荷重", ID_LOAD},
        {"地盤変位", ID_JIBAN_HENI},   {"横断面", ID_KEIJYO_YOKO},    {"函軸", ID_KEIJYO_TATE},
        {"矢板(杭)", ID_YAITA},        {"継手バネ", ID_CONNECT},      {"継手", ID_TUGITE},
        {"地盤反力係数", ID_TATE_VAL}, {"キャンバー", ID_TATE_HENI},  {"単独荷重", ID_TATE_LOAD},
        {"ブロック", ID_KEIJYO_TATE},  {"曲線", ID_SOIL},             {"e-logP", ID_SOIL},
        {"logMv-logP", ID_SOIL},       {"logCv-logP", ID_SOIL},       {"任意断面照査位置", ID_TATE_OPTION},
        {"鉛直バネ定数算出", ID_YAITA},
    };
    std::size_t longest = 0;
    int command = 0;
    for (const auto& [prefix, id] : commands)
        if (dialog.starts_with(prefix) && std::strlen(prefix) > longest) {
            longest = std::strlen(prefix);
            command = id;
        }
    return command;
}

// A project the calculation runs on, for the stored values of one kind of culvert and input.
struct ZeroProject {
    std::string name;
    std::function<void()> build;
};

// The grid project with the joints' input of every type, for the springs computed from it.
void EnteredProject()
{
    Project();
    for (int j = 0; j + 1 < g_TateModel.spanCount; ++j) {
        g_Tugite.bellows[j] = {g_Kihon.youngSteel, 1.35, 0.006, 3, 0.05, 0.045, 0.35};
        g_Tugite.rubber[j] = {1.2, 2};
        g_Tugite.prestrained[j] = {1.2, 0.9, 1.0, 0.7, 150.0, 60.0, 0.08, 0.05};
        g_Tugite.ductile[j] = {0.8, 0.15, g_Kihon.youngDuctile, 0.03};
    }
}

// A project of the generated matrix, within the ranges the dialogs show: a rubber bellows of
// 1.2 m (its springs made again), the logCv curves' values below 10.
void ComputedProject(const matrix::Project& p)
{
    matrix::Build(p);
    for (int j = 0; j + 1 < p.spans; ++j)
        g_Tugite.rubber[j].nominalDiameter = 1.2;
    if (JointsComputed(g_Kihon, p.spans))
        MakeJointSprings(g_Kihon, g_KeijyoTate, g_KeijyoYoko, p.spans, g_Tugite);
    for (CurveData& c : g_LogCv)
        for (double& v : c.curveValue)
            v /= 100.0;
}

std::vector<ZeroProject> ZeroProjects()
{
    std::vector<ZeroProject> all = {{"entered ground and subgrade", EnteredProject}};
    // Computed settlements, subgrade reaction and joint springs, for each kind of culvert: a box
    // with its stress check, consolidation in time, snow and camber; the pipes, one in the
    // traditional units.
    const struct {
        const char* name;
        int type;
        bool encased;
        int joint;
        bool unitSI;
    } kinds[] = {
        {"box", culvert::kBox1, false, joint::kSteelBellows, true},
        {"steel pipe", culvert::kSteelPipe, false, joint::kRubberBellows, false},
        {"ductile pipe encased", culvert::kDuctilePipe, true, joint::kDuctile, true},
        {"concrete pipe", culvert::kConcretePipe, true, joint::kPrestrainedRubber, true},
    };
    for (const auto& k : kinds) {
        matrix::Project p;
        p.name = k.name;
        p.culvertType = k.type;
        p.encased = k.encased;
        p.haunchMm = k.type == culvert::kBox1 ? 150 : 0;
        p.jointType = k.joint;
        p.unitSI = k.unitSI;
        p.spans = 2;
        p.timeCalc = p.snow = p.camber = k.type == culvert::kBox1;
        all.push_back({k.name, [p] { ComputedProject(p); }});
    }
    return all;
}

// What the calculation makes of the project: the checks of missing input that stop it or ask
// (each question answered Yes), whether it runs through, and each result record the report prints
// (settlements, subgrade reactions, displacements, section forces, joints).
struct Outcome {
    std::vector<InputVerdict> checks;
    bool calculated = false;
    std::vector<std::string> records;
};

Outcome Calculated()
{
    Outcome o;
    CalcQuestion answered = CalcQuestion::kNone;
    for (InputVerdict v = CheckCalcInput(1); v.kind != InputVerdict::Kind::kOk; v = CheckCalcInput(1, answered)) {
        o.checks.push_back(v);
        if (v.kind == InputVerdict::Kind::kRefuse)
            return o;
        if (v.question == CalcQuestion::kNoCheckPositions)
            UseCulvertEndsAsCheckPositions();
        answered = v.question;
    }
    theApp.ClearResults();
    RecalcSectionWeights(g_Kihon, g_KeijyoTate, g_KeijyoYoko);
    CalcMain(1);
    o.calculated = std::all_of(&g_TateCaseStatus[0][0][0], &g_TateCaseStatus[0][0][0] + sizeof g_TateCaseStatus / sizeof(int),
                               [](int failed) { return failed == 0; });
#define KD4_RECORD_DIGEST(name) o.records.push_back(#name " " + testsupport::Digest(::name));
    KD4_RECORD_DIGEST(g_SokujiChinkaResult)
    KD4_RECORD_DIGEST(g_SokuhouHeniResult)
    KD4_RECORD_DIGEST(g_ChinkaResult)
    KD4_RECORD_DIGEST(g_ChinkaTimeResult)
    KD4_RECORD_DIGEST(g_TotalChinka)
    KD4_RECORD_DIGEST(g_TateValResult)
    KD4_RECORD_DIGEST(g_TateWaterN)
    KD4_RECORD_DIGEST(g_TateWaterE)
    KD4_RECORD_DIGEST(g_TateResultNC)
    KD4_RECORD_DIGEST(g_TateResultN)
    KD4_RECORD_DIGEST(g_TateResultEC)
    KD4_RECORD_DIGEST(g_TateResultE)
    KD4_RECORD_DIGEST(g_JointResultA)
    KD4_RECORD_DIGEST(g_JointResultB)
    KD4_RECORD_DIGEST(g_TateCaseStatus)
#undef KD4_RECORD_DIGEST
    for (const auto& state : g_TateCaseFailure)
        for (const auto& combination : state)
            for (const std::string& failure : combination)
                o.records.push_back(failure);
    return o;
}

// The first result record of two outcomes that differs; empty when none does.
std::string FirstDifference(const Outcome& a, const Outcome& b)
{
    if (a.calculated != b.calculated)
        return "a combination fails";
    for (std::size_t i = 0; i < a.records.size() && i < b.records.size(); ++i)
        if (a.records[i] != b.records[i])
            return a.records[i].substr(0, a.records[i].find(' '));
    return {};
}

// The input records of the project, for telling whether a value reached it.
std::string InputDigest()
{
    std::string d = std::to_string(theApp.m_danmenCount);
#define KD4_RECORD_DIGEST(name) d += testsupport::Digest(::name);
    KD4_RECORD_DIGEST(g_Kihon)
    KD4_RECORD_DIGEST(g_Soil)
    KD4_RECORD_DIGEST(g_Kentou)
    KD4_RECORD_DIGEST(g_Load)
    KD4_RECORD_DIGEST(g_Morido)
    KD4_RECORD_DIGEST(g_ElogP)
    KD4_RECORD_DIGEST(g_LogMv)
    KD4_RECORD_DIGEST(g_LogCv)
    KD4_RECORD_DIGEST(g_KeijyoTate)
    KD4_RECORD_DIGEST(g_KeijyoYoko)
    KD4_RECORD_DIGEST(g_TateLoad)
    KD4_RECORD_DIGEST(g_TateVal)
    KD4_RECORD_DIGEST(g_Yaita)
    KD4_RECORD_DIGEST(g_YaitaInp)
    KD4_RECORD_DIGEST(g_Tugite)
    KD4_RECORD_DIGEST(g_TateHeni)
    KD4_RECORD_DIGEST(g_Kukei)
    KD4_RECORD_DIGEST(g_TateModel)
    KD4_RECORD_DIGEST(g_TateOption)
#undef KD4_RECORD_DIGEST
    return d;
}

} // namespace

// A 0 stored in a number field or cell whose shown range holds no 0 (as a file may hold it) is
// never calculated: the calculation refuses it, naming its dialog, its place, the 0 and the range
// shown; or a check of missing input names its dialog (a 0 there is a value never entered: a curve
// number, a loading width); or the calculation does not take that field in this project and runs
// to the same results with the 0 as with the value before. Over every dialog, on projects of every
// kind of culvert with computed and with entered input.
TEST(GridCellsMatrix, AStoredZeroIsRefusedOrNotCalculated)
{
    testsupport::TempProgramFolder program; // the longitudinal work files
    int refused = 0, missing = 0, unused = 0;
    for (const ZeroProject& project : ZeroProjects()) {
        for (const DialogCase& d : EveryDialog()) {
            const std::string dialog = project.name + " " + d.name;
            // The project as the dialog stores it, unchanged or with a 0 in entry `zeroAt`.
            const auto store = [&](std::optional<std::size_t> zeroAt) {
                project.build();
                auto dlg = Open(d);
                const std::vector<Entry> entries = Entries(*dlg);
                if (zeroAt) {
                    const Entry& e = entries[*zeroAt];
                    const QString zero = QString::fromStdString(text::FormatFixed(0.0, e.decimals));
                    if (e.grid)
                        e.grid->SetCellText(e.col, e.row, zero);
                    else
                        e.field->setText(zero);
                }
                ReadAccess::Read(*dlg);
                d.commit(*dlg);
                return entries;
            };
            std::vector<Entry> entries; // (their controls are gone: their ranges stay)
            std::vector<std::string> names;
            std::string unchanged;
            {
                testsupport::RecordGuard records;
                project.build();
                auto dlg = Open(d);
                for (const Entry& e : Entries(*dlg))
                    names.push_back(Name(d.name, e));
                dlg.reset();
                entries = store(std::nullopt);
                unchanged = InputDigest();
                const auto fault = FindStoredRangeFault(1);
                ASSERT_FALSE(fault) << dialog << ": " << fault->message;
            }
            std::optional<Outcome> before;
            std::map<std::string, std::string> places; // place named → entry
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const Entry& e = entries[i];
                if (e.min <= 0.0 && 0.0 <= e.max)
                    continue;
                const std::string what = project.name + " " + names[i];
                testsupport::RecordGuard records;
                store(i);
                if (InputDigest() == unchanged)
                    continue;   // a 0 already (the entered project's loading width)
                if (const auto fault = FindStoredRangeFault(1)) {
                    ++refused;
                    const std::string& m = fault->message;
                    // Spans that follow the axis are set in the axis definition: the span setting is
                    // not offered then.
                    const bool axisSpans = std::string(d.name) == "断面の位置" && axis::SpansFollowAxis(g_Kihon, g_KeijyoTate);
                    EXPECT_EQ(fault->command, axisSpans ? ID_KEIJYO_TATE : CommandOf(d.name)) << what << ": " << m;
                    const std::string zero = " の値 " + text::FormatFixed(0.0, e.decimals) + " は範囲外です。";
                    const std::string range = text::FormatFixed(e.min, e.decimals) + "～" + text::FormatFixed(e.max, e.decimals);
                    const std::size_t value = m.find(zero);
                    EXPECT_TRUE(m.find("：") < value && value != std::string::npos) << what << ": " << m;
                    EXPECT_NE(m.find("\n\n" + range + " の範囲で"), std::string::npos) << what << ": " << m;
                    // Each value refused is named apart from the dialog's others.
                    if (value != std::string::npos) {
                        const auto [at, added] = places.emplace(m.substr(0, value), names[i]);
                        EXPECT_TRUE(added) << what << " named as " << at->second << ": " << m;
                    }
                    continue;
                }
                const Outcome zero = Calculated();
                if (!before) {
                    testsupport::RecordGuard fresh;
                    store(std::nullopt);
                    before = Calculated();
                    ASSERT_TRUE(before->checks.empty() || before->checks.back().kind != InputVerdict::Kind::kRefuse)
                        << dialog << ": " << before->checks.back().text;
                    ASSERT_TRUE(before->calculated) << dialog;
                }
                // A check that stops the calculation or asks where it did not before.
                const auto [check, was] = std::mismatch(zero.checks.begin(), zero.checks.end(), before->checks.begin(),
                                                        before->checks.end(), [](const InputVerdict& a, const InputVerdict& b) {
                                                            return a.kind == b.kind && a.text == b.text;
                                                        });
                if (check != zero.checks.end()) {
                    ++missing;
                    EXPECT_EQ(check->command, CommandOf(d.name)) << what << ": " << check->text;
                    continue;
                }
                ++unused;
                EXPECT_EQ(FirstDifference(*before, zero), "") << what << ": the 0 is calculated, not refused";
            }
        }
    }
    EXPECT_GT(refused, 200);
    EXPECT_GT(unused, 20);
    EXPECT_GT(missing, 0);
}
