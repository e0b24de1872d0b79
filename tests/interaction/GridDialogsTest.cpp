// The grids of the input dialogs under a real X server and window manager: modal dialogs (exec)
// driven with real mouse presses and keys, message boxes included.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "main/dialogs/CDlgYaitaInp.h"
#include "main/dialogs/CDlg_Keijyo_Tate.h"
#include "main/dialogs/CDlg_Keijyo_Yoko.h"
#include "main/dialogs/rules/AxisRules.h"
#include "main/dialogs/CDlg_Kukei.h"
#include "main/dialogs/CDlg_Morido.h"
#include "main/dialogs/CDlg_Keijyo_YokoSub.h"
#include "main/dialogs/CDlg_Soil.h"
#include "main/dialogs/CDlg_Soil_ElogP.h"
#include "main/dialogs/CDlg_Tate_Load.h"
#include "main/dialogs/CDlg_Tate_Val.h"
#include "main/dialogs/CDlg_Tate_ValSub1.h"
#include "main/dialogs/rules/SubgradeRules.h"
#include "main/dialogs/CDlg_Yaita.h"
#include "main/dialogs/rules/PileRules.h"
#include "main/model/CKd4App.h"
#include "main/model/ConsolidationCurves.h"
#include "main/model/CurveLibrary.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/controls/CPropertySheetTab.h"
#include "main/toolkit/grid/CGridEdit.h"
#include "main/toolkit/grid/CGridList.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/text/Cp932.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/EditInput.h"
#include "platform/ui/RecordingPaintDevice.h"
#include "tests/interaction/User.h"
#include "tests/support/GridProbe.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/main/engine/ConditionTestSupport.h"

using interaction::RunModal;
using interaction::User;
using testsupport::GridEdit;
using testsupport::OpenGridList;

namespace {

// Where the keyboard is, for failure messages.
std::string Where(User& u, CGridStd* g)
{
    return u.Gui([g] {
        int c = -1, r = -1;
        g->GetCurCell(&c, &r);
        const QWidget* f = QApplication::focusWidget();
        const QWidget* a = QApplication::activeWindow();
        return QString("cell %1,%2 edit %3 focus %4 active %5 text '%6' selected '%7' caret %8")
            .arg(c)
            .arg(r)
            .arg(GridEdit(g)->isVisible() ? "shown" : "hidden")
            .arg(f ? QString(f->metaObject()->className()) + " " + f->objectName() : QString("none"))
            .arg(a ? a->metaObject()->className() : "none")
            .arg(GridEdit(g)->text())
            .arg(GridEdit(g)->selectedText())
            .arg(GridEdit(g)->cursorPosition())
            .toStdString();
    });
}

// The grid's edit has the keyboard on that cell.
bool Editing(CGridStd* g, int col, int row)
{
    int c = -1, r = -1;
    g->GetCurCell(&c, &r);
    return c == col && r == row && GridEdit(g)->isVisible() && QApplication::focusWidget() == GridEdit(g);
}

// OK is refused: the message is read, closed with Return or with the mouse, and the dialog is
// in front again.
template <class Dialog>
void RefusedOk(User& u, Dialog& dlg, bool byKey, QString* message)
{
    u.Click(u.Centre(dlg.Button(ui::IDOK)));
    ASSERT_TRUE(u.WaitFor([&] { return u.MessageBox() != nullptr; }));
    ASSERT_TRUE(u.WaitActive(u.MessageBox()));
    *message = u.MessageText();
    if (byKey)
        u.Key("Return");
    else
        u.Click(u.MessageBoxOk());
    ASSERT_TRUE(u.WaitFor([&] { return !u.MessageBox(); }));
    ASSERT_TRUE(u.WaitActive(&dlg));
}

// A number cell of a grid: a click into it, on the cell the grid is on or on another one, selects
// its whole text, so what is typed replaces the value; a key its format cannot take beeps and the
// status line says so and what the cell takes.
struct Cell {
    int col, row;
};
struct Typing {
    Cell a, b;              // two number cells
    const char* typed;      // typed into each of them
    const char* stored;     // the cell's text after Tab
    const char* past;       // typed into a: its last key is one too many
    const char* kept;       // what a holds then
    const char* rule;       // the range the status line shows for a, entered and refused
};

// A number copied from a spreadsheet's cell comes with a line end or a tab: cell a takes the
// number as a field does, and Ctrl+Z takes the paste back. Several cells' values are refused whole
// with that reason, and the next input taken brings the cell's range back.
void SpreadsheetPastes(User& u, CDlgSts& dlg, CGridStd* g, Cell a, Cell b, const char* rule)
{
    const auto status = [&] { return u.Gui([&] { return dlg.StatusBar().Text(); }); };
    const auto enterA = [&] {
        u.Gui([&] { g->SetCurCell(b.col, b.row); });
        ASSERT_TRUE(u.WaitFor([&] { return Editing(g, b.col, b.row); })) << Where(u, g);
        u.Gui([&] { g->SetCurCell(a.col, a.row); });
        ASSERT_TRUE(u.WaitFor([&] {
            return Editing(g, a.col, a.row) && GridEdit(g)->selectedText() == GridEdit(g)->text();
        })) << Where(u, g);
    };
    for (const char* pasted : {"4.5\n", "4.5\r\n", "6.5\t", " 7.5 "}) {
        SCOPED_TRACE(testing::Message() << "pasted '" << QString(pasted).toHtmlEscaped().toStdString() << "'");
        enterA();
        const QString before = u.Gui([&] { return GridEdit(g)->text(); });
        const int bells = u.Bells();
        u.Gui([&] { QApplication::clipboard()->setText(QString::fromLatin1(pasted)); });
        u.ControlKey("v");
        const QString value = QString::fromLatin1(pasted).trimmed();
        EXPECT_TRUE(u.WaitFor([&] { return GridEdit(g)->text() == value; })) << Where(u, g);
        EXPECT_EQ(u.Bells(bells, 300), bells);
        u.ControlKey("z");
        EXPECT_TRUE(u.WaitFor([&] { return GridEdit(g)->text() == before; })) << Where(u, g);
    }
    for (const char* pasted : {"4.5\t6.5", "4.5\n6.5\n"}) {
        SCOPED_TRACE(testing::Message() << "several values");
        enterA();
        const QString before = u.Gui([&] { return GridEdit(g)->text(); });
        const int bells = u.Bells();
        u.Gui([&] { QApplication::clipboard()->setText(QString::fromLatin1(pasted)); });
        u.ControlKey("v");
        EXPECT_GT(u.Bells(bells, testsupport::kWaitForever), bells) << "no bell";
        EXPECT_TRUE(u.WaitFor([&] {
            return dlg.StatusBar().Text().startsWith("複数の値は貼り付けできません。") && dlg.StatusBar().Text().contains(rule);
        })) << status().toStdString();
        EXPECT_EQ(u.Gui([&] { return GridEdit(g)->text(); }), before);
        u.Type("2");
        EXPECT_TRUE(u.WaitFor([&] {
            return GridEdit(g)->text() == "2" && dlg.StatusBar().Text().contains(rule)
                && !dlg.StatusBar().Text().startsWith("複数");
        })) << status().toStdString();
        u.Key("Tab");
        ASSERT_TRUE(u.WaitFor([&] { return !Editing(g, a.col, a.row); })) << Where(u, g);
    }
}

void TypingIntoCells(User& u, CDlgSts& dlg, CGridStd* g, const Typing& t)
{
    const auto typedInto = [&](Cell c) {
        u.Type(t.typed);
        u.Key("Tab");
        EXPECT_TRUE(u.WaitFor([&] { return g->CellText(c.col, c.row).trimmed() == t.stored; }))
            << g->CellText(c.col, c.row).toStdString() << " " << Where(u, g);
    };
    const auto status = [&] { return u.Gui([&] { return dlg.StatusBar().Text(); }); };
    SCOPED_TRACE("another cell");
    u.Click(u.CellCentre(g, t.b.col, t.b.row));
    ASSERT_TRUE(u.WaitFor([&] { return Editing(g, t.b.col, t.b.row); })) << Where(u, g);
    typedInto(t.b);
    {
        SCOPED_TRACE("the current cell");
        u.Gui([&] { g->SetCurCell(t.a.col, t.a.row); });
        ASSERT_TRUE(u.WaitFor([&] { return Editing(g, t.a.col, t.a.row); })) << Where(u, g);
        u.Click(u.CellCentre(g, t.a.col, t.a.row));
        ASSERT_TRUE(u.WaitFor([&] { return GridEdit(g)->selectedText() == GridEdit(g)->text(); })) << Where(u, g);
        typedInto(t.a);
    }
    // A second click, a double-click or F2 puts the caret into the text, so a key edits it there.
    const struct {
        const char* way;
        int clicks; // none: F2
        bool pause; // between the clicks, longer than a double-click's
    } ways[] = {{"second click", 2, true}, {"double-click", 2, false}, {"F2", 0, false}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        u.Gui([&] { g->SetCurCell(t.a.col, t.a.row); });
        ASSERT_TRUE(u.WaitFor([&] { return Editing(g, t.a.col, t.a.row) && GridEdit(g)->hasSelectedText(); }))
            << Where(u, g);
        const QPoint at = u.CellCentre(g, t.a.col, t.a.row);
        // Clicks on one spot within the double-click time make a double-click.
        const auto pause = [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * QApplication::doubleClickInterval()));
        };
        if (w.clicks == 0)
            u.Key("F2");
        else
            pause(); // after the last way's clicks
        for (int i = 0; i < w.clicks; ++i) {
            if (i > 0 && w.pause) {
                ASSERT_TRUE(u.WaitFor([&] { return GridEdit(g)->selectedText() == GridEdit(g)->text(); })) << Where(u, g);
                pause();
            }
            u.Click(at);
        }
        ASSERT_TRUE(u.WaitFor([&] { return !GridEdit(g)->hasSelectedText(); })) << Where(u, g);
        const QString text = u.Gui([&] { return GridEdit(g)->text(); });
        const int caret = w.clicks == 0
                              ? int(text.size())
                              : u.Gui([&] { return GridEdit(g)->cursorPositionAt(GridEdit(g)->mapFromGlobal(at)); });
        EXPECT_EQ(u.Gui([&] { return GridEdit(g)->cursorPosition(); }), caret) << Where(u, g);
        u.Key("End");
        u.Key("BackSpace");
        EXPECT_TRUE(u.WaitFor([&] { return GridEdit(g)->text() == text.chopped(1); })) << Where(u, g);
        u.Key("Tab");
        ASSERT_TRUE(u.WaitFor([&] { return !Editing(g, t.a.col, t.a.row); })) << Where(u, g);
    }
    // The cell's range is in the status line as soon as the cell is entered.
    u.Gui([&] { g->SetCurCell(t.a.col, t.a.row); });
    EXPECT_TRUE(u.WaitFor([&] { return Editing(g, t.a.col, t.a.row) && dlg.StatusBar().Text().contains(t.rule); }))
        << status().toStdString();
    // Pasted letters the cell cannot take are refused as a key is: a bell, the sign and the range,
    // however they are pasted.
    for (const char* way : {"Ctrl+V", "the menu's Paste", "a middle click"}) {
        SCOPED_TRACE(way);
        // Away and back: the status line shows the cell's range again, not the last refusal.
        u.Gui([&] { g->SetCurCell(t.b.col, t.b.row); });
        ASSERT_TRUE(u.WaitFor([&] { return Editing(g, t.b.col, t.b.row) && !dlg.StatusBar().Text().startsWith("入力"); }));
        u.Gui([&] { g->SetCurCell(t.a.col, t.a.row); });
        ASSERT_TRUE(u.WaitFor([&] {
            return Editing(g, t.a.col, t.a.row) && GridEdit(g)->selectedText() == GridEdit(g)->text()
                && dlg.StatusBar().Text().contains(t.rule) && !dlg.StatusBar().Text().startsWith("入力");
        })) << status().toStdString();
        const QString before = u.Gui([&] { return GridEdit(g)->text(); });
        const int bells = u.Bells();
        const QPoint at = u.CellCentre(g, t.a.col, t.a.row);
        if (way[0] == 'C') {
            u.Gui([] { QApplication::clipboard()->setText(QStringLiteral("abc")); });
            u.ControlKey("v");
        } else if (way[4] == 'm') {
            u.Gui([] { QApplication::clipboard()->setText(QStringLiteral("abc")); });
            u.ButtonClick(at, 3);
            ASSERT_TRUE(u.WaitFor([&] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
            const QPoint paste = u.Gui([] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QAction* action = menu ? ui::pasteAction(menu) : nullptr;
                return action ? menu->mapToGlobal(menu->actionGeometry(action).center()) : QPoint(-1, -1);
            });
            ASSERT_NE(paste, QPoint(-1, -1));
            u.Click(paste);
            ASSERT_TRUE(u.WaitFor([&] { return !QApplication::activePopupWidget(); }));
        } else {
            u.Gui([] { QApplication::clipboard()->setText(QStringLiteral("abc"), QClipboard::Selection); });
            u.ButtonClick(at, 2);
        }
        EXPECT_GT(u.Bells(bells, testsupport::kWaitForever), bells) << "no bell";
        EXPECT_TRUE(u.WaitFor([&] {
            return dlg.StatusBar().Text().startsWith("「abc」は入力できない文字です。") && dlg.StatusBar().Text().contains(t.rule);
        })) << status().toStdString();
        EXPECT_EQ(u.Gui([&] { return GridEdit(g)->text(); }), before);
    }
    SpreadsheetPastes(u, dlg, g, t.a, t.b, t.rule);
    SCOPED_TRACE("past the digits");
    u.Gui([&] { g->SetCurCell(t.a.col, t.a.row); }); // by the keyboard: the text is selected
    ASSERT_TRUE(u.WaitFor([&] { return Editing(g, t.a.col, t.a.row) && GridEdit(g)->hasSelectedText(); }))
        << Where(u, g);
    u.Type(t.past);
    // The keys taken show first; the last one, refused, leaves its sign in the status line.
    EXPECT_TRUE(u.WaitFor([&] { return GridEdit(g)->text() == t.kept; })) << Where(u, g);
    EXPECT_TRUE(u.WaitFor([&] {
        return dlg.StatusBar().Text().startsWith("入力できない文字です。")
            && dlg.StatusBar().Text().contains(t.rule);
    })) << dlg.StatusBar().Text().toStdString();
}

// A value wider than its cell: typed in, the edit shows all of it; once the cell is left, the cell
// shows all of it or a sign that it is cut (never a number missing its first digits).
void WideValue(User& u, CGridStd* g, Cell c, const char* typed, const char* stored)
{
    u.Click(u.CellCentre(g, c.col, c.row));
    ASSERT_TRUE(u.WaitFor([&] { return Editing(g, c.col, c.row); })) << Where(u, g);
    u.Type(typed);
    EXPECT_TRUE(u.WaitFor([&] {
        const CGridEdit* e = GridEdit(g);
        return e->text() == typed && e->width() >= e->fontMetrics().horizontalAdvance(e->text()) + 4;
    })) << Where(u, g) << " width " << u.Gui([&] { return GridEdit(g)->width(); });
    u.Key("Tab");
    ASSERT_TRUE(u.WaitFor([&] { return !Editing(g, c.col, c.row); })) << Where(u, g);
    EXPECT_EQ(u.Gui([&] { return g->CellText(c.col, c.row).trimmed(); }), stored);
    const auto [shown, whole] = u.Gui([&] {
        ui::RecordingPaintDevice dev(g->viewport()->size());
        g->viewport()->render(&dev);
        const QRect cell = g->CellRect(c.col, c.row);
        for (const ui::PaintRecord& r : dev.records())
            if (r.kind == ui::PaintRecord::Kind::Text && r.p1().y() > cell.top() && r.p1().y() <= cell.bottom()
                && r.rect.right() >= cell.left() && r.rect.left() <= cell.right())
                return std::pair{r.text, r.rect.left() >= cell.left() && r.rect.right() <= cell.right()};
        return std::pair{QString(), false};
    });
    EXPECT_TRUE((shown == stored && whole) || shown.startsWith(QChar(0x2026)))
        << "shows '" << shown.toStdString() << "' of " << stored;
}

// ---------------------------------------------------------------- ground: the soil layers

constexpr int R0 = CDlg_Soil::kFirstRow;

struct SoilGrid : ::testing::Test {
    void SetUp() override
    {
        g_Kihon.unitSI = 1;
        theApp.ResetKihon();
        theApp.ResetSoil();
        theApp.m_curveMode = 2;
        soil = DefaultSoil();
        soil.layerCount = 2;
        for (int i = 0; i < 2; ++i) {
            soil::NewLayer(soil, i, true);
            soil.eSokuji[i] = 5000;
            soil.eTate[i] = 20000;
        }
        soil.depth[0] = 2.0;
        soil.depth[1] = 10.0;
        soil.depthSokuji = soil.depthChinka = soil.depthTate = 10.0;
    }
    // The dialog on the two layers, with the script on its grid.
    void Run(const std::function<void(User&, CDlg_Soil&, CGridStd*)>& script)
    {
        CDlg_Soil dlg;
        dlg.m_soil = soil;
        RunModal(dlg, [&](User& u) {
            ASSERT_TRUE(u.WaitActive(&dlg));
            script(u, dlg, dlg.Grid());
        });
    }
    testsupport::RecordGuard records;
    SoilData soil{};
};

// 変形係数算出法 of layer 1 becomes "Ｎ値推定", chosen with the mouse in its list or from the keyboard
// (Alt+Down, Down, Return, which takes the choice and moves on at once); then Tab and "11" typed
// right away land in N, the cell the choice opened, not in the modulus it closed.
TEST_F(SoilGrid, ListChoiceThenTypingAtOnce)
{
    for (const bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "mouse" : "keyboard");
        CDlg_Soil dlg;
        dlg.m_soil = soil;
        CGridStd* g = dlg.Grid();
        RunModal(dlg, [&](User& u) {
            ASSERT_TRUE(u.WaitActive(&dlg));
            if (mouse) {
                u.Click(u.ListButton(g, soil::kColEMethodS, R0));
                ASSERT_TRUE(u.WaitFor([&] { return OpenGridList(g) && OpenGridList(g)->isVisible(); }));
                u.Click(u.ListLine(g, 1));
                u.Key("Tab");
            } else {
                u.Click(u.CellCentre(g, soil::kColDepth, R0));
                ASSERT_TRUE(u.WaitFor([&] { return Editing(g, soil::kColDepth, R0); })) << Where(u, g);
                for (int i = 0; i < 3; ++i)
                    u.Key("Tab");
                u.Key("Down", false, true);
                u.Key("Down");
                u.Key("Return");
            }
            u.Type("11");
            u.Key("Tab");
            EXPECT_TRUE(u.WaitFor([&] { return g->CellText(soil::kColNS, R0).trimmed() == "11"; }))
                << g->CellText(soil::kColNS, R0).toStdString() << " " << Where(u, g);
            EXPECT_EQ(u.Gui([&] { return g->CellText(soil::kColEMethodS, R0); }), "Ｎ値推定");
        });
    }
}

// A modulus out of range: OK's message brings the cell forward, and what is typed next replaces it.
TEST_F(SoilGrid, FailedCheckBringsTheCellForward)
{
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "closed with Return" : "closed with the mouse");
        CDlg_Soil dlg;
        dlg.m_soil = soil;
        CGridStd* g = dlg.Grid();
        RunModal(dlg, [&](User& u) {
            ASSERT_TRUE(u.WaitActive(&dlg));
            u.Click(u.CellCentre(g, soil::kColES, R0 + 1));
            ASSERT_TRUE(u.WaitFor([&] { return Editing(g, soil::kColES, R0 + 1); })) << Where(u, g);
            u.Type("0.05");
            u.Click(u.CellCentre(g, soil::kColDepth, R0)); // leave it elsewhere
            ASSERT_TRUE(u.WaitFor([&] { return Editing(g, soil::kColDepth, R0); })) << Where(u, g);
            QString message;
            ASSERT_NO_FATAL_FAILURE(RefusedOk(u, dlg, byKey, &message));
            EXPECT_EQ(message, "2 層目の地盤の変形係数 の値 0.05 は範囲外です。\n\n0.10～999999.99 の範囲で設定してください。");
            ASSERT_TRUE(u.WaitFor([&] { return Editing(g, soil::kColES, R0 + 1); })) << Where(u, g);
            u.Type("6000");
            u.Key("Tab");
            EXPECT_TRUE(u.WaitFor([&] { return g->CellText(soil::kColES, R0 + 1).trimmed() == "6000.00"; }))
                << Where(u, g);
        });
    }
}

// A unit weight emptied by the user (its 0 no value the cell takes) stays blank and OK names it as
// blank, not as a 0 never typed; what is typed next goes into it.
TEST_F(SoilGrid, AnEmptiedCellIsRefusedAsBlank)
{
    Run([](User& u, CDlg_Soil& dlg, CGridStd* g) {
        u.Click(u.CellCentre(g, soil::kColWet, R0 + 1));
        ASSERT_TRUE(u.WaitFor([&] { return Editing(g, soil::kColWet, R0 + 1); })) << Where(u, g);
        u.ControlKey("a");
        u.Key("Delete");
        u.Click(u.CellCentre(g, soil::kColDepth, R0)); // leave it elsewhere
        ASSERT_TRUE(u.WaitFor([&] { return Editing(g, soil::kColDepth, R0); })) << Where(u, g);
        EXPECT_EQ(u.Gui([&] { return g->CellText(soil::kColWet, R0 + 1).trimmed(); }), QString());
        QString message;
        ASSERT_NO_FATAL_FAILURE(RefusedOk(u, dlg, true, &message));
        EXPECT_TRUE(message.contains(QStringLiteral(" が未入力です。\n\n0.01～99.99 の範囲で設定してください。")))
            << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("の値 0.00"))) << message.toStdString();
        ASSERT_TRUE(u.WaitFor([&] { return Editing(g, soil::kColWet, R0 + 1); })) << Where(u, g);
        u.Type("17");
        u.Key("Tab");
        EXPECT_TRUE(u.WaitFor([&] { return g->CellText(soil::kColWet, R0 + 1).trimmed() == "17.00"; })) << Where(u, g);
    });
}

// The depth of layer 1 with a digit in every place its cell takes.
TEST_F(SoilGrid, AWideValueShowsWholeOrCut)
{
    Run([](User& u, CDlg_Soil&, CGridStd* g) {
        WideValue(u, g, {soil::kColDepth, R0}, "1234567", "1234567.000");
    });
}

// Depths of layers 1 and 2.
TEST_F(SoilGrid, TypingIntoCells)
{
    Run([](User& u, CDlg_Soil& dlg, CGridStd* g) {
        TypingIntoCells(u, dlg, g,
                        {{soil::kColDepth, R0}, {soil::kColDepth, R0 + 1}, "36", "36.000", "12345678", "1234567",
                         "0.000 ～ 99.999 までの範囲"});
    });
}

// A curve edit that the shared library refuses (its lock file cannot be opened) stays on screen
// marked as unwritten, and 設定(O) of the unchanged list writes it once the file can be written.
TEST_F(SoilGrid, ALibraryEditNotWrittenStaysMarkedAndOkWritesIt)
{
    const testsupport::TempProgramFolder folder;
    theApp.m_curveMode = 1;
    g_ElogP[0] = conditiontest::MakeCurve(1, 1, "clay", {{10, 1.5}, {100, 1.2}});
    ASSERT_TRUE(WriteElogPFile(1));
    const std::filesystem::path lock = folder.File(".elogp_In_SI.dat.lock");
    std::filesystem::create_symlink("/dev/null", lock);
    const std::string path = folder.File("elogp_In_SI.dat").string();
    const auto onDisk = [&] {
        CurveData t[kMaxCurves];
        EXPECT_EQ(ReadLogPCurveFile(t, path), LibraryRead::Ok);
        return std::string(text::BufferText(t[0].curveName));
    };
    const char* shots = std::getenv("KD4_SHOTS"); // a folder for pictures of the list
    Run([&](User& u, CDlg_Soil& dlg, CGridStd*) {
        QPushButton* set = u.Gui([&] {
            for (QPushButton* b : dlg.findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("e-logP 設定(&E)"))
                    return b;
            return static_cast<QPushButton*>(nullptr);
        });
        ASSERT_NE(set, nullptr);
        // Opens the list and returns it, its note shown or not.
        const auto openList = [&](bool noteShown, const char* shot) {
            u.Click(u.Centre(set));
            CDlg_Soil_ElogP* list = nullptr;
            EXPECT_TRUE(u.WaitFor([&] { return (list = qobject_cast<CDlg_Soil_ElogP*>(QApplication::activeModalWidget())); }));
            EXPECT_TRUE(list && u.WaitActive(list));
            if (!list)
                return list;
            EXPECT_EQ(u.Gui([&] { return list->UnwrittenNote()->isVisible(); }), noteShown);
            if (shots)
                u.Gui([&] { list->grab().save(QString::fromUtf8(shots) + "/" + shot + ".png"); });
            return list;
        };
        const auto pressSet = [&](CDlg_Soil_ElogP* list) { u.Click(u.Centre(list->Button(ui::IDOK))); };
        const auto refused = [&] {
            EXPECT_TRUE(u.WaitFor([&] { return u.MessageBox() != nullptr; })) << "said nothing";
            EXPECT_TRUE(u.WaitActive(u.MessageBox()));
            const QString text = u.MessageText();
            EXPECT_TRUE(text.contains(QString::fromStdString(lock.string()))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("書き込まれていないものとして画面に残しています"))) << text.toStdString();
            u.Click(u.MessageBoxOk());
            EXPECT_TRUE(u.WaitFor([&] { return !u.MessageBox(); }));
            EXPECT_TRUE(u.WaitActive(&dlg));
        };
        // The name typed over: refused, kept, marked.
        CDlg_Soil_ElogP* list = openList(false, "1-before");
        ASSERT_NE(list, nullptr);
        u.Click(u.CellCentre(list->Grid(), 1, 1));
        u.Type("soft");
        pressSet(list);
        refused();
        EXPECT_EQ(text::BufferText(g_ElogP[0].curveName), "soft");
        EXPECT_EQ(onDisk(), "clay");
        // Again, unchanged: written again, refused again, said again.
        list = openList(true, "2-unwritten");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(u.Gui([&] { return list->Grid()->CellText(1, 1).trimmed(); }), QStringLiteral("soft"));
        pressSet(list);
        refused();
        // The lock file gone, 設定(O) of the unchanged list writes the edit, and the mark goes.
        std::filesystem::remove(lock);
        list = openList(true, "3-still-unwritten");
        ASSERT_NE(list, nullptr);
        pressSet(list);
        EXPECT_TRUE(u.WaitFor([&] { return QApplication::activeModalWidget() == &dlg; }));
        EXPECT_EQ(u.MessageBox(), nullptr);
        EXPECT_EQ(onDisk(), "soft");
        EXPECT_TRUE(u.WaitActive(&dlg));
        list = openList(false, "4-written");
        ASSERT_NE(list, nullptr);
        u.Key("Escape");
        EXPECT_TRUE(u.WaitFor([&] { return QApplication::activeModalWidget() == &dlg; }));
    });
}

// ---------------------------------------------------------------- sections: the culvert cross-sections

constexpr int RS = CDlg_Keijyo_YokoSub::kHeaderRows;

struct SectionGrid : ::testing::Test {
    void SetUp() override
    {
        g_Kihon.culvertType = 1; // box
        theApp.ResetKeijyoYoko();
    }
    testsupport::RecordGuard records;
};

// Row 1 of the stiffness tab becomes a one-cell box: its type and setting chosen with the mouse
// from their lists, its dimensions filled in.
bool OneCellBox(User& u, CDlg_Keijyo_Yoko& d, bool automatic)
{
    CGridStd* g = u.Gui([&] {
        d.CountEdit()->setText("1");
        d.Page(0)->Grid()->SetCellText(1, RS, QStringLiteral("函体A"));
        return d.Page(0)->Grid();
    });
    // 矩形, then 自動計算 (the dimension cells open) or 直接入力 (the footing is the row's last cell).
    for (const auto& [col, line] : {std::pair{3, 0}, std::pair{2, automatic ? 0 : 1}}) {
        u.Click(u.ListButton(g, col, RS));
        if (!u.WaitFor([&] { return OpenGridList(g) && OpenGridList(g)->isVisible(); }))
            return false;
        u.Click(u.ListLine(g, line));
        if (!u.WaitFor([&] { return !OpenGridList(g); }))
            return false;
    }
    if (!u.WaitFor([&] { return (g->GetCellKind(9, RS) == kEdit) == automatic; }))
        return false;
    u.Gui([&] {
        const char* values[] = {"3.0", "0.4", "0.5", "0.5", "0.4"}; // footing, top, bottom, overhang, wall
        for (int c = 5; c <= 9; ++c)
            g->SetCellText(c, RS, values[c - 5]);
    });
    return true;
}

// A value refused by OK's check is typed again over the cell's text, however the message is closed.
TEST_F(SectionGrid, RetypingAfterAFailedCheck)
{
    const struct {
        int col;
        const char* wrong;
        const char* message;
        bool automatic; // 自動計算: Tab stays in the row; 直接入力: Tab leaves the grid from the footing
        bool byKey; // the message box closed with Return, else with a click on its OK
        const char* right;
        const char* stored;
    } cases[] = {
        {5, "0", "基礎幅 の値 0.000 は範囲外です。", false, false, "3.5", "3.500"},
        {5, "0", "基礎幅 の値 0.000 は範囲外です。", false, true, "3.5", "3.500"},
        {9, "1.6", "側壁厚の合計が既に基礎幅を超えています。", true, true, "0.4", "0.400"},
        {9, "1.6", "側壁厚の合計が既に基礎幅を超えています。", true, false, "0.4", "0.400"},
        {5, "0", "基礎幅 の値 0.000 は範囲外です。", true, false, "3.5", "3.500"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.wrong);
        CDlg_Keijyo_Yoko dlg;
        dlg.m_count = 0;
        CGridStd* g = nullptr;
        RunModal(dlg, [&](User& u) {
            ASSERT_TRUE(u.WaitActive(&dlg));
            g = u.Gui([&] { return dlg.Page(0)->Grid(); });
            ASSERT_TRUE(OneCellBox(u, dlg, t.automatic)) << Where(u, g);
            u.Click(u.CellCentre(g, t.col, RS));
            ASSERT_TRUE(u.WaitFor([&] { return Editing(g, t.col, RS); })) << Where(u, g);
            u.Type(t.wrong);
            u.Key("Tab");
            ASSERT_TRUE(u.WaitFor([&] { return !Editing(g, t.col, RS); }));
            QString message;
            ASSERT_NO_FATAL_FAILURE(RefusedOk(u, dlg, t.byKey, &message));
            EXPECT_TRUE(message.contains(QString::fromUtf8(t.message))) << message.toStdString();
            ASSERT_TRUE(u.WaitFor([&] { return Editing(g, t.col, RS); })) << Where(u, g);
            u.Type(t.right);
            u.Key("Tab");
            EXPECT_TRUE(u.WaitFor([&] { return g->CellText(t.col, RS).trimmed() == t.stored; }))
                << g->CellText(t.col, RS).toStdString();
        });
    }
}

// A failure on another tab shows that tab and brings its cell forward, ready to be typed over.
TEST_F(SectionGrid, FailureOnAnotherTab)
{
    CDlg_Keijyo_Yoko dlg;
    dlg.m_count = 0;
    RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        ASSERT_TRUE(OneCellBox(u, dlg, true));
        CGridStd* g = u.Gui([&] { return dlg.Page(1)->Grid(); });
        QString message;
        ASSERT_NO_FATAL_FAILURE(RefusedOk(u, dlg, true, &message));
        EXPECT_TRUE(message.contains("Eom 算出用 基礎幅")) << message.toStdString();
        ASSERT_TRUE(u.WaitFor([&] { return dlg.Tabs()->currentIndex() == 1 && Editing(g, 3, RS); })) << Where(u, g);
        u.Type("2.5");
        u.Key("Tab");
        EXPECT_TRUE(u.WaitFor([&] { return g->CellText(3, RS).trimmed() == "2.500"; })) << Where(u, g);
    });
}

// The stiffness tab with row 1 a one-cell box (自動計算), then the script on its grid.
void OnOneCellBox(const std::function<void(User&, CDlg_Keijyo_Yoko&, CGridStd*)>& script)
{
    CDlg_Keijyo_Yoko dlg;
    dlg.m_count = 0;
    RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        CGridStd* g = u.Gui([&] { return dlg.Page(0)->Grid(); });
        ASSERT_TRUE(OneCellBox(u, dlg, true)) << Where(u, g);
        script(u, dlg, g);
    });
}

// The footing of row 1 with a digit in every place its cell takes.
TEST_F(SectionGrid, AWideValueShowsWholeOrCut)
{
    OnOneCellBox([](User& u, CDlg_Keijyo_Yoko&, CGridStd* g) { WideValue(u, g, {5, RS}, "123456", "123456.000"); });
}

// The footing and the top slab of row 1.
TEST_F(SectionGrid, TypingIntoCells)
{
    OnOneCellBox([](User& u, CDlg_Keijyo_Yoko& dlg, CGridStd* g) {
        TypingIntoCells(u, dlg, g, {{5, RS}, {6, RS}, "3.6", "3.600", "1234567", "123456", "0.001 ～ 99.999 までの範囲"});
    });
}

// ---------------------------------------------------------------- longitudinal: the single load cases

constexpr int RL = 3; // grid row of the first load

struct LongitudinalGrid : ::testing::Test {
    void SetUp() override
    {
        samples::TwoModelSpans();
    }
    testsupport::RecordGuard records;
};

// The page of case 1 on span 1, with count loads (-1: as they are).
void ShowSpanOne(User& u, CDlg_Tate_Load& dlg, int count)
{
    u.Gui([&] {
        dlg.Tabs()->setCurrentIndex(1);
        dlg.Page(1)->SelectSpan(0);
        if (count >= 0)
            dlg.Page(1)->Count()->SetInt(count);
    });
}

// Clicks 盛土荷重追加 and OK of its 土重の選択, once that is shown and active.
void ClickEarthLoadsAndOk(User& u, CDlg_Tate_Load& dlg)
{
    u.Click(u.Centre(dlg.EmbankmentButton()));
    QWidget* select = u.WaitDialogOver(&dlg);
    ASSERT_TRUE(select);
    u.Click(u.Centre(u.Gui([&] { return ui::dlgItem(select, ui::IDOK); })));
}

// Two loads of span 1 entered with the mouse and the keyboard alone: the kind from its list by
// mouse, then Tab and Return through the cells; OK's message for the zero axial force brings that
// cell forward, the value typed replaces it, and OK then stores both loads.
TEST_F(LongitudinalGrid, KindByMouseTabAndReturnChainsAndARefusedValue)
{
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "closed with Return" : "closed with the mouse");
        CDlg_Tate_Load dlg;
        CGridStd* g = dlg.Page(1)->Grid();
        const int result = RunModal(dlg, [&](User& u) {
            ASSERT_TRUE(u.WaitActive(&dlg));
            ShowSpanOne(u, dlg, 2);
            u.Click(u.ListButton(g, 1, RL));
            ASSERT_TRUE(u.WaitFor([&] { return OpenGridList(g) && OpenGridList(g)->isVisible(); }));
            u.Click(u.ListLine(g, 1));
            ASSERT_TRUE(u.WaitFor([&] { return !OpenGridList(g) && g->CellText(1, RL) == "鉛直力"; })) << Where(u, g);
            // Each key moves to the next enterable cell, over the ones 鉛直力 does not use; Return acts
            // as Tab. The row's last cell leads to the next row's kind.
            const struct {
                const char* typed;
                const char* key;
                int col, row; // where the key leads
            } steps[] = {
                {"", "Tab", 2, RL},        {"5", "Return", 6, RL}, {"3.5", "Tab", 7, RL},
                {"", "Return", 1, RL + 1}, {"", "Tab", 2, RL + 1}, {"4", "Tab", 6, RL + 1},
            };
            for (const auto& step : steps) {
                u.Type(step.typed);
                u.Key(step.key);
                ASSERT_TRUE(u.WaitFor([&] {
                    int c = -1, r = -1;
                    g->GetCurCell(&c, &r);
                    return c == step.col && r == step.row;
                })) << step.key
                    << " to " << step.col << "," << step.row << ": " << Where(u, g);
            }
            QString message;
            ASSERT_NO_FATAL_FAILURE(RefusedOk(u, dlg, byKey, &message));
            EXPECT_EQ(message, "1 スパン目の軸力の値を設定してください。");
            ASSERT_TRUE(u.WaitFor([&] { return Editing(g, 6, RL + 1); })) << Where(u, g);
            u.Type("2");
            u.Key("Tab");
            ASSERT_TRUE(u.WaitFor([&] { return !Editing(g, 6, RL + 1); })) << Where(u, g);
            u.Click(u.Centre(dlg.Button(ui::IDOK)));
            EXPECT_TRUE(u.WaitFor([&] { return !dlg.isVisible(); })) << u.MessageText().toStdString();
        });
        EXPECT_EQ(result, QDialog::Accepted);
        const TateLoadSpan& s = dlg.m_tateLoad.listN[1].span[0];
        EXPECT_EQ(dlg.m_tateLoad.listN[1].loadCount[0], 2);
        EXPECT_EQ(s.loadType[0], 2);
        EXPECT_DOUBLE_EQ(s.loadValue[3][0], 5.0);
        EXPECT_DOUBLE_EQ(s.loadValue[1][0], 3.5);
        EXPECT_EQ(s.loadType[1], 1);
        EXPECT_DOUBLE_EQ(s.loadValue[3][1], 4.0);
        EXPECT_DOUBLE_EQ(s.loadValue[0][1], 2.0);
    }
}

// 盛土荷重追加 with the mouse on a tab holding the user's own loads (a gate house's vertical force):
// after OK of 土重の選択 the question names them; No lets them go, Yes keeps them beside the new
// earth loads, and OK of the dialog stores what was kept.
TEST_F(LongitudinalGrid, EmbankmentLoadsAskBeforeTheUsersLoadsGo)
{
    samples::ThreeMetreEmbankment();
    CDlg_Tate_Load dlg;
    TateLoadList& typed = dlg.m_tateLoad.listN[1];
    typed.loadCount[0] = 1;
    typed.span[0].loadType[0] = 2;
    typed.span[0].loadValue[1][0] = 50.0;
    typed.span[0].loadValue[3][0] = 1.0;
    text::SetText(typed.span[0].loadName[0], text::Cp932("門柱"));
    const TateLoadList gateHouse = typed;
    // Clicks 盛土荷重追加 and OK of its selection; the question that follows, answered.
    const auto addEarthLoads = [&](User& u, QMessageBox::StandardButton answer) {
        ASSERT_NO_FATAL_FAILURE(ClickEarthLoadsAndOk(u, dlg));
        ASSERT_TRUE(u.WaitFor([&] { return u.MessageBox() != nullptr; }));
        ASSERT_TRUE(u.WaitActive(u.MessageBox()));
        const QString text = u.MessageText();
        EXPECT_TRUE(text.contains(QStringLiteral("・1 スパン目 鉛直力「門柱」"))) << text.toStdString();
        const QPoint button = u.Gui([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QAbstractButton* b = box ? box->button(answer) : nullptr;
            return b ? b->mapToGlobal(b->rect().center()) : QPoint(-1, -1);
        });
        u.Click(button);
        ASSERT_TRUE(u.WaitFor([&] { return !u.MessageBox(); }));
        ASSERT_TRUE(u.WaitActive(&dlg));
    };
    int afterNo = -1;
    const int result = RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        ShowSpanOne(u, dlg, -1);
        ASSERT_NO_FATAL_FAILURE(addEarthLoads(u, QMessageBox::No));
        afterNo = u.Gui([&] { return dlg.Page(1)->Count()->GetInt(); });
        // Typed again, then kept.
        u.Gui([&] { dlg.Page(1)->SetList(gateHouse); });
        ASSERT_NO_FATAL_FAILURE(addEarthLoads(u, QMessageBox::Yes));
        u.Click(u.Centre(dlg.Button(ui::IDOK)));
        EXPECT_TRUE(u.WaitFor([&] { return !dlg.isVisible(); })) << u.MessageText().toStdString();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(afterNo, 1); // the earth load alone
    const TateLoadList& l = dlg.m_tateLoad.listN[1];
    ASSERT_EQ(l.loadCount[0], 2);
    EXPECT_EQ(text::BufferText(l.span[0].loadName[0]), text::Cp932("門柱"));
    EXPECT_EQ(text::BufferText(l.span[0].loadName[1]), text::Cp932("土重"));
    EXPECT_EQ(l.loadCount[1], 1);
}

// The made 土重 of span 1 typed over with the keyboard (its end value), then 盛土荷重追加 again and
// the question's default answer (はい) by Return: the typed load is kept in place of the made one
// over its stretch, which is not made again beside it; the other span's is made again.
TEST_F(LongitudinalGrid, AKeptTypedOverEarthLoadStandsInPlaceOfTheMadeOne)
{
    samples::ThreeMetreEmbankment();
    CDlg_Tate_Load dlg;
    QString question;
    const int result = RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        ShowSpanOne(u, dlg, -1);
        CGridStd* g = u.Gui([&] { return dlg.Page(1)->Grid(); });
        ASSERT_NO_FATAL_FAILURE(ClickEarthLoadsAndOk(u, dlg));
        ASSERT_TRUE(u.WaitFor([&] { return !u.MessageBox() && dlg.Page(1)->Count()->GetInt() == 1; })) << Where(u, g);
        u.Click(u.CellCentre(g, 5, RL));
        u.Type("250");
        u.Key("Tab");
        ASSERT_TRUE(u.WaitFor([&] { return g->CellText(5, RL) == "250.000"; })) << Where(u, g);
        ASSERT_NO_FATAL_FAILURE(ClickEarthLoadsAndOk(u, dlg));
        ASSERT_TRUE(u.WaitFor([&] { return u.MessageBox() != nullptr; }));
        ASSERT_TRUE(u.WaitActive(u.MessageBox()));
        question = u.MessageText();
        u.Key("Return");
        ASSERT_TRUE(u.WaitFor([&] { return !u.MessageBox(); }));
        ASSERT_TRUE(u.WaitActive(&dlg));
        u.Click(u.Centre(dlg.Button(ui::IDOK)));
        EXPECT_TRUE(u.WaitFor([&] { return !dlg.isVisible(); })) << u.MessageText().toStdString();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(question.contains(QStringLiteral("・1 スパン目 台形荷重「土重」"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("（残す土重・上載荷重は、その範囲で作成するものに代わります）"))) << question.toStdString();
    const TateLoadList& l = dlg.m_tateLoad.listN[1];
    ASSERT_EQ(l.loadCount[0], 1) << "the span's earth load counted once";
    EXPECT_EQ(text::BufferText(l.span[0].loadName[0]), text::Cp932("土重"));
    EXPECT_DOUBLE_EQ(l.span[0].loadValue[6][0], 250.0);
    EXPECT_EQ(l.loadCount[1], 1);
}

// The position and the axial force of load 1 of span 1.
TEST_F(LongitudinalGrid, TypingIntoCells)
{
    CDlg_Tate_Load dlg;
    CGridStd* g = dlg.Page(1)->Grid();
    RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        ShowSpanOne(u, dlg, 1);
        TypingIntoCells(u, dlg, g, {{2, RL}, {6, RL}, "3.5", "3.500", "1234567", "123456", "0.000 ～ 10.000 までの範囲"});
    });
}

// The position of load 1 with a digit in every place its cell takes.
TEST_F(LongitudinalGrid, AWideValueShowsWholeOrCut)
{
    CDlg_Tate_Load dlg;
    CGridStd* g = dlg.Page(1)->Grid();
    RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        ShowSpanOne(u, dlg, 1);
        WideValue(u, g, {2, RL}, "123456", "123456.000");
    });
}

// The kind a load already has, chosen again from its list, keeps the value typed in the row.
TEST_F(LongitudinalGrid, SameKindAgainKeepsTheTypedValue)
{
    CDlg_Tate_Load dlg;
    dlg.m_tateLoad = g_TateLoad;
    dlg.m_tateLoad.listN[1].loadCount[0] = 1;
    dlg.m_tateLoad.listN[1].span[0].loadType[0] = 1;
    dlg.m_tateLoad.listN[1].span[0].loadValue[0][0] = 7.0;
    CGridStd* g = dlg.Page(1)->Grid();
    RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        ShowSpanOne(u, dlg, -1);
        u.Click(u.CellCentre(g, 6, RL));
        ASSERT_TRUE(u.WaitFor([&] { return Editing(g, 6, RL); })) << Where(u, g);
        u.Type("9");
        u.Click(u.ListButton(g, 1, RL));
        ASSERT_TRUE(u.WaitFor([&] { return OpenGridList(g) && OpenGridList(g)->isVisible(); }));
        u.Click(u.ListLine(g, 0)); // 軸力, the kind it has
        ASSERT_TRUE(u.WaitFor([&] { return !OpenGridList(g); })) << Where(u, g);
        u.Click(u.CellCentre(g, 6, RL));
        EXPECT_TRUE(u.WaitFor([&] { return g->CellText(6, RL).trimmed() == "9.000"; }))
            << g->CellText(6, RL).toStdString();
        u.Click(u.Centre(dlg.Button(ui::IDOK)));
        EXPECT_TRUE(u.WaitFor([&] { return !dlg.isVisible(); })) << u.MessageText().toStdString();
    });
    EXPECT_DOUBLE_EQ(dlg.m_tateLoad.listN[1].span[0].loadValue[0][0], 9.0);
}

// ---------------------------------------------------------------- subgrade reaction entered directly

constexpr int RV = CDlg_Tate_ValSub1::kFirstRow;

struct SubgradeGrid : ::testing::Test {
    void SetUp() override
    {
        g_Kihon = DefaultKihon(true);
        g_Kihon.inputTateVal = 1;
        g_TateModel.spanCount = 1;
        g_TateModel.spanLength[0] = 8.0;
        g_KeijyoTate.spanCount = 1;
    }
    // Two blocks of span 1 in both states; the normal state's second begins at start.
    static TateValData TwoBlocks(double start)
    {
        TateValData v{};
        v.blockCount[0] = 2;
        for (TateValSpan* t : {&v.normal[0], &v.seismic[0]}) {
            t->blockEnd[0] = 3.0;
            t->blockStart[1] = 3.0;
            t->blockEnd[1] = 8.0;
            for (int b = 0; b < 2; ++b)
                t->axial[b] = t->vertical[b] = 100.0;
        }
        v.normal[0].blockStart[1] = start;
        return v;
    }
    testsupport::RecordGuard records;
};

// A gap between two blocks: OK's message brings the start of the block after it forward, and the
// start typed there closes the gap, so OK then stores it.
TEST_F(SubgradeGrid, AGapBringsItsCellForward)
{
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "closed with Return" : "closed with the mouse");
        CDlg_Tate_Val dlg;
        dlg.m_tateVal = TwoBlocks(4.0);
        CGridStd* g = dlg.Page(0)->Grid();
        const int result = RunModal(dlg, [&](User& u) {
            ASSERT_TRUE(u.WaitActive(&dlg));
            QString message;
            ASSERT_NO_FATAL_FAILURE(RefusedOk(u, dlg, byKey, &message));
            EXPECT_EQ(message, "スパン 1 の 地盤反力係数の設定区間で係数を設置しない区間が存在します。[常時]");
            ASSERT_TRUE(u.WaitFor([&] {
                return Editing(g, subgrade::kStartCol, RV + 1) && GridEdit(g)->selectedText() == GridEdit(g)->text();
            })) << Where(u, g);
            u.Type("3");
            u.Key("Tab");
            ASSERT_TRUE(u.WaitFor([&] { return g->CellText(subgrade::kStartCol, RV + 1).trimmed() == "3.000"; }))
                << Where(u, g);
            u.Click(u.Centre(dlg.Button(ui::IDOK)));
            EXPECT_TRUE(u.WaitFor([&] { return !dlg.isVisible(); })) << u.MessageText().toStdString();
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_DOUBLE_EQ(dlg.m_tateVal.normal[0].blockStart[1], 3.0);
    }
}

// ---------------------------------------------------------------- the embankment layers

// Tab from the layer count skips the layers' numbers: the keys go into the unit weight.
TEST(EmbankmentGrid, TabSkipsTheRowNumbers)
{
    testsupport::RecordGuard records;
    theApp.ResetMorido();
    CDlg_Morido dlg;
    dlg.m_morido = g_Morido;
    dlg.m_morido.layerCount = 1;
    dlg.m_morido.layer[0].unitWeight = 19;
    CGridStd* g = dlg.Grid();
    RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        QWidget* count = u.Gui([&] { return ui::dlgItem(&dlg, morido::IDC_LAYER_COUNT); });
        u.Click(u.Centre(count));
        ASSERT_TRUE(u.WaitFor([&] { return QApplication::focusWidget() == count; }));
        u.Key("Tab");
        ASSERT_TRUE(u.WaitFor([&] { return Editing(g, 1, 2); })) << Where(u, g);
        u.Type("18");
        u.Key("Tab");
        EXPECT_TRUE(u.WaitFor([&] { return g->CellText(1, 2).trimmed() == "18.00"; })) << Where(u, g);
        EXPECT_EQ(u.Gui([&] { return g->CellText(0, 2).trimmed(); }), "1");
    });
}

// ---------------------------------------------------------------- the stress-check sections

// A value out of range: OK's message brings its cell forward with its text selected.
TEST(StressSectionGrid, FailedCheckBringsTheCellForward)
{
    testsupport::RecordGuard records;
    g_TateModel = TateModelData{};
    g_TateModel.spanCount = 1;
    CDlg_Kukei dlg;
    KukeiSection& c = dlg.m_kukei.section[0];
    c.memberWidth = 1.0;
    c.memberHeight = 1.0;
    c.webWidth1 = c.webWidth2 = 0.5;
    c.flangeThickness1 = 0.3;
    c.flangeThickness2 = 0; // out of range
    c.barTop1 = c.barBottom1 = {16, 5, 50};
    CGridStd* g = dlg.Grid();
    RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        QString message;
        ASSERT_NO_FATAL_FAILURE(RefusedOk(u, dlg, false, &message));
        EXPECT_EQ(message.toStdString(),
                  "スパン 1 の 底版フランジ厚 の値 0.000 は範囲外です。\n\n0.001～99.999 の範囲で設定してください。");
        ASSERT_TRUE(u.WaitFor([&] {
            return Editing(g, 5, 4) && GridEdit(g)->selectedText() == GridEdit(g)->text();
        })) << Where(u, g);
        u.Type("0.4");
        u.Key("Tab");
        EXPECT_TRUE(u.WaitFor([&] { return g->CellText(5, 4).trimmed() == "0.400"; })) << Where(u, g);
        u.Click(u.Centre(dlg.Button(ui::IDOK)));
        EXPECT_TRUE(u.WaitFor([&] { return !dlg.isVisible(); })) << u.MessageText().toStdString();
    });
    EXPECT_DOUBLE_EQ(dlg.m_kukei.section[0].flangeThickness2, 0.4);
}

// The member width B of span 1 with a digit in every place its cell takes, and a spreadsheet's
// number pasted into it.
TEST(StressSectionGrid, AWideValueShowsWholeOrCutAndASpreadsheetsNumberGoesIn)
{
    testsupport::RecordGuard records;
    g_TateModel = TateModelData{};
    g_TateModel.spanCount = 1;
    CDlg_Kukei dlg;
    CGridStd* g = dlg.Grid();
    RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        WideValue(u, g, {2, 3}, "123456", "123456.000");
        SpreadsheetPastes(u, dlg, g, {2, 3}, {3, 3}, "0.000 ～ 99.999 までの範囲");
    });
}

// A spreadsheet's number in the position of the first pile, on the normal state's page.
TEST_F(LongitudinalGrid, PileGridTakesASpreadsheetsNumber)
{
    CDlg_Yaita dlg;
    CGridStd* g = dlg.Grid(0);
    RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        u.Gui([&] { dlg.Count()->SetInt(1); });
        ASSERT_TRUE(u.WaitFor([&] { return g->IsEditCell(2, pile::kFirstRow); }));
        u.Click(u.CellCentre(g, 3, pile::kFirstRow));
        SpreadsheetPastes(u, dlg, g, {2, pile::kFirstRow}, {3, pile::kFirstRow}, "0.000 ～ 99.999 までの範囲");
    });
}

// ---------------------------------------------------------------- a modal dialog over a modal dialog

// The pile springs' helper dialog runs over the pile dialog: its list takes a choice by mouse too.
TEST_F(LongitudinalGrid, ListInADialogOverAnotherDialog)
{
    CDlg_Yaita dlg;
    RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        u.Gui([&] { dlg.Count()->SetInt(1); });
        u.Click(u.Centre(ui::dlgItem(&dlg, CDlg_Yaita::IDC_CALC_KV)));
        CDlgYaitaInp* inner = nullptr;
        ASSERT_TRUE(
            u.WaitFor([&] { return (inner = qobject_cast<CDlgYaitaInp*>(QApplication::activeModalWidget())); }));
        ASSERT_TRUE(u.WaitActive(inner));
        CGridStd* g = inner->Grid();
        const int col = 10, row = pile::kFirstRow;
        u.Click(u.ListButton(g, col, row));
        ASSERT_TRUE(u.WaitFor([&] { return OpenGridList(g) && OpenGridList(g)->isVisible(); }));
        u.Click(u.ListLine(g, 1));
        EXPECT_TRUE(u.WaitFor([&] { return !OpenGridList(g) && g->CellText(col, row) == "する"; }))
            << g->CellText(col, row).toStdString();
    });
}

} // namespace

namespace {

// A text a user drags from inside the dialog (a window of its own would be blocked by the modal
// dialog): a press on it starts the drag.
class DragSource : public QLabel {
public:
    DragSource(const QString& text, QWidget* parent) : QLabel(text, parent) {}

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setText(text());
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }
};

} // namespace

// 函軸方向定義's span grid: its ブロック数 cells take input, its row numbers and span lengths are
// grey. A click on a grey cell chooses it: a paste, a key or a drop there is refused with a bell and
// the reason, and the cell current before keeps its value. A drop on a cell that takes input is a
// paste into it, undone as one; a drop on a grey cell is refused likewise.
TEST(AxisGrid, PastesAndDropsGoToTheCellChosen)
{
    testsupport::RecordGuard records;
    g_Kihon.culvertType = 1;
    theApp.ResetKeijyoYoko();
    CDlg_Keijyo_Tate dlg;
    dlg.m_axis.spanCount = 2;
    for (int s = 0; s < 2; ++s) {
        dlg.m_axis.blockCount[s] = 1;
        dlg.m_axis.blockLength[s][0] = 10;
    }
    constexpr int kBlocks = 1, kLength = 4;
    DragSource* source = nullptr;
    RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        auto* g = u.Gui([&] { return qobject_cast<CGridStd*>(ui::dlgItem(&dlg, axis::kSpanGridId)); });
        ASSERT_NE(g, nullptr);
        const auto status = [&] { return u.Gui([&] { return dlg.StatusBar().Text(); }); };
        const auto cell = [&](int c, int r) { return u.Gui([&] { return g->CellText(c, r); }); };
        const QString readOnly = QString::fromUtf8(kRefusedReadOnly);
        u.Click(u.CellCentre(g, kBlocks, 1));
        ASSERT_TRUE(u.WaitFor([&] { return Editing(g, kBlocks, 1); })) << Where(u, g);
        u.Click(u.CellCentre(g, kLength, 1));
        ASSERT_TRUE(u.WaitFor([&] { return !GridEdit(g)->isVisible() && QApplication::focusWidget() == g; }))
            << Where(u, g);
        // What a user then does there is refused, and no other cell takes it.
        const struct {
            const char* what;
            std::function<void()> act;
        } acts[] = {
            {"Ctrl+V", [&] {
                 u.Gui([&] { QGuiApplication::clipboard()->setText(QStringLiteral("3")); });
                 u.ControlKey("v");
             }},
            {"a digit", [&] { u.Type("3"); }},
            {"Alt+J", [&] { u.Key("j", false, true); }},
        };
        for (const auto& a : acts) {
            SCOPED_TRACE(a.what);
            const int bells = u.Bells();
            a.act();
            EXPECT_GT(u.Bells(bells, testsupport::kWaitForever), bells) << "no bell";
            EXPECT_TRUE(u.WaitFor([&] { return status().startsWith(readOnly); })) << status().toStdString();
            EXPECT_EQ(cell(kBlocks, 1), "1");
            EXPECT_EQ(u.Gui([&] { return GridEdit(g)->text(); }), "1");
        }
        // A drop on a cell that takes input: its value, as a paste.
        source = u.Gui([&] {
            auto* s = new DragSource(QStringLiteral("3"), &dlg);
            s->setGeometry(4, 4, 40, 20);
            s->show();
            s->raise();
            return s;
        });
        u.Drag(u.Centre(source), u.CellCentre(g, kBlocks, 2));
        EXPECT_TRUE(u.WaitFor([&] { return Editing(g, kBlocks, 2) && GridEdit(g)->text() == "3"; }))
            << Where(u, g);
        u.ControlKey("z");
        EXPECT_TRUE(u.WaitFor([&] { return GridEdit(g)->text() == "1"; })) << Where(u, g);
        // A drop on a grey cell: refused.
        const int bells = u.Bells();
        u.Drag(u.Centre(source), u.CellCentre(g, kLength, 2));
        EXPECT_GT(u.Bells(bells, testsupport::kWaitForever), bells) << "no bell";
        EXPECT_TRUE(u.WaitFor([&] { return status().startsWith(readOnly); })) << status().toStdString();
        EXPECT_EQ(cell(kBlocks, 1), "1");
        EXPECT_EQ(u.Gui([&] { return GridEdit(g)->text(); }), "1");
    });
}
