#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "main/dialogs/CDlg_Keijyo_Yoko.h"
#include "main/dialogs/CDlg_Keijyo_YokoSub.h"
#include "main/model/CKd4App.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/ScreenFit.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/ProgramOutput.h"

namespace {

constexpr int R = CDlg_Keijyo_YokoSub::kHeaderRows;

struct SectionDialog : ::testing::Test {
    void SetUp() override
    {
        kihon = g_Kihon;
        theApp.ResetKeijyoYoko();
        base = g_KeijyoYoko;
    }
    void TearDown() override { g_Kihon = kihon; }
    std::unique_ptr<CDlg_Keijyo_Yoko> Open(int culvert, int count)
    {
        g_Kihon.culvertType = culvert;
        auto d = std::make_unique<CDlg_Keijyo_Yoko>();
        d->m_data = base;
        d->m_count = count;
        d->show();
        return d;
    }
    static void Type(CDlg_Keijyo_Yoko& d, int tab, int row, const char* entry)
    {
        CGridStd& g = *d.Page(tab)->Grid();
        const int col = d.Page(tab)->TypeColumn();
        g.SetCellText(col, R + row, QString::fromUtf8(entry));
        emit g.listSel(g.GetListIndex(col, R + row), col, R + row);
    }
    // Fills row `row` of the stiffness tab as a one-cell box and copies it to the other tabs.
    static void OneCellBox(CDlg_Keijyo_Yoko& d, int row, const char* name)
    {
        CGridStd& g = *d.Page(0)->Grid();
        g.SetCellText(1, R + row, QString::fromUtf8(name));
        const char* values[] = {"3.0", "0.4", "0.5", "0.5", "0.4"}; // footing, top, bottom, overhang, wall
        for (int c = 5; c <= 9; ++c)
            g.SetCellText(c, R + row, values[c - 5]);
    }
    KihonData kihon{};
    KeijyoYokoData base{};
    msg::Recorder messages;
};

TEST_F(SectionDialog, ANewOneCellBoxIsStoredOnAllFourPages)
{
    auto d = Open(1, 0);
    EXPECT_EQ(d->windowTitle(), "函体断面定義（１連ボックス ）");
    EXPECT_EQ(d->FigureType(), 1); // the culvert type's figure
    EXPECT_TRUE(d->Label(0)->isVisible());
    EXPECT_FALSE(d->Label(4)->isVisible()); // ハンチ
    EXPECT_EQ(d->Page(0)->Grid()->CellText(1, R), "");
    d->CountEdit()->setText("1");
    OneCellBox(*d, 0, "函体A");
    messages.QueueAnswer(msg::Answer::Yes);
    d->OnCopy();
    EXPECT_EQ(d->Page(2)->Grid()->CellText(6, R), "0.400");
    EXPECT_EQ(d->Page(1)->Grid()->CellText(6, R), "3.000"); // k footing width
    ASSERT_TRUE(d->SaveInput(CDlg_Keijyo_Yoko::kNextCmd)) << messages.Last().text;
    EXPECT_EQ(d->GetNextCmd(), 32789);
    EXPECT_EQ(d->m_count, 1);
    const auto& s = d->m_data.page[0];
    for (int p = 0; p < kSectionPages; ++p) {
        EXPECT_STREQ(s[p].name, "\x94\x9f\x91\xcc" "A") << p; // CP932
        EXPECT_EQ(s[p].typeCode, 1) << p;
    }
    EXPECT_EQ(s[0].topThickness, 0.4);
    EXPECT_EQ(s[0].wallThickness, 0.4);
    EXPECT_EQ(s[1].footingWidth, 3.0);
    EXPECT_EQ(s[1].bottomThickness, 0.5);
    EXPECT_EQ(s[2].footingWidth, 3.0);
    EXPECT_EQ(s[3].footingThickness, 0.5);
    EXPECT_EQ(s[1].autoCalc, 1);
    // Reopened, the same values come back.
    base = d->m_data;
    auto again = Open(1, 1);
    EXPECT_EQ(again->Page(0)->Grid()->CellText(7, R), "0.500");
    ASSERT_TRUE(again->SaveInput());
    EXPECT_EQ(std::memcmp(&again->m_data, &d->m_data, sizeof d->m_data), 0);
}

TEST_F(SectionDialog, AFailingCheckShowsItsTabAndKeepsTheDialogOpen)
{
    auto d = Open(2, 0);
    d->CountEdit()->setText("2");
    OneCellBox(*d, 0, "A");
    OneCellBox(*d, 1, "B");
    d->Page(0)->Grid()->SetCellText(12, R, "0.3");
    d->Page(0)->Grid()->SetCellText(12, R + 1, "0.3");
    messages.QueueAnswer(msg::Answer::Yes);
    d->OnCopy();
    d->Tabs()->setCurrentIndex(2);
    d->Page(2)->Grid()->SetCellText(6, R + 1, "0"); // self-weight top slab of the second section
    d->Tabs()->setCurrentIndex(0);
    EXPECT_FALSE(d->SaveInput());
    EXPECT_EQ(messages.Last().text, "自重算出の 2 番目の頂版厚 の値 0.000 は範囲外です。\n\n0.001～9.999 の範囲で設定してください。");
    EXPECT_EQ(d->Tabs()->currentIndex(), 2);
    EXPECT_TRUE(d->isVisible());
    // The failing value's cell is made current on that tab.
    EXPECT_EQ(d->Page(2)->Grid()->CurCol(), 6);
    EXPECT_EQ(d->Page(2)->Grid()->CurRow(), R + 1);
    // A duplicate name is refused after the other rules, on the later of the two rows.
    d->Page(2)->Grid()->SetCellText(6, R + 1, "0.4");
    d->Page(2)->Grid()->SetCellText(1, R + 1, "A");
    d->Page(2)->Grid()->SetCurCell(5, R);
    EXPECT_FALSE(d->SaveInput());
    EXPECT_EQ(messages.Last().text, "重複した断面名称が設定されています。");
    EXPECT_EQ(d->Tabs()->currentIndex(), 2);
    EXPECT_EQ(d->Page(2)->Grid()->CurCol(), 1);
    EXPECT_EQ(d->Page(2)->Grid()->CurRow(), R + 1);
}

TEST_F(SectionDialog, PipeTypesPropagateAcrossTabsAndRowsInsertOnEveryTab)
{
    auto d = Open(4, 0);
    d->CountEdit()->setText("2");
    Type(*d, 0, 0, "巻立管");
    d->Tabs()->setCurrentIndex(2);
    Type(*d, 2, 0, "巻立管(外径+管)");
    Type(*d, 2, 1, "巻立管(内径)"); // row 2 is 円管 on the stiffness tab
    d->Tabs()->setCurrentIndex(0);
    EXPECT_EQ(d->Page(0)->RowType(0), 4);
    EXPECT_EQ(d->Page(0)->RowType(1), 4);
    d->Tabs()->setCurrentIndex(2);
    EXPECT_EQ(d->Page(2)->RowType(0), 8); // the encased variant stays beside a 4
    // Insert before row 1 on the coefficient tab: an empty automatic row on all three tabs.
    d->Tabs()->setCurrentIndex(1);
    d->Page(1)->Grid()->SetCurCell(3, R);
    d->OnRowInsert();
    EXPECT_EQ(d->CountEdit()->text().trimmed(), "3");
    EXPECT_EQ(d->Page(2)->RowType(1), 8);
    EXPECT_EQ(d->Page(0)->m_setAuto[0], 1);
    EXPECT_EQ(d->Page(0)->m_pages[0].typeCode, 0);
    // Delete the last row: the cell moves one row up.
    d->Page(1)->Grid()->SetCurCell(3, R + 2);
    messages.QueueAnswer(msg::Answer::Yes);
    d->OnRowDelete();
    EXPECT_EQ(d->CountEdit()->text().trimmed(), "2");
    EXPECT_EQ(d->Page(1)->Grid()->CurRow(), R + 1);
    EXPECT_EQ(d->Page(0)->Grid()->CellText(1, R + 2), "");
}

TEST_F(SectionDialog, DirectInputGreysTheDimensionsAndOpensTheValue)
{
    auto d = Open(1, 1);
    CGridStd& g = *d->Page(0)->Grid();
    EXPECT_EQ(g.GetCellKind(6, R), kEdit);
    g.SetCellText(2, R, QStringLiteral("直接入力"));
    emit g.listSel(1, 2, R);
    EXPECT_EQ(g.GetCellKind(6, R), kReadOnly);
    EXPECT_EQ(g.GetCellKind(4, R), kEdit);
    EXPECT_EQ(g.CellText(4, R), "0.0000");
    g.SetCellText(2, R, QStringLiteral("自動計算"));
    emit g.listSel(0, 2, R);
    EXPECT_EQ(g.GetCellKind(4, R), kReadOnly);
    EXPECT_EQ(g.CellText(6, R), "0.000");
}

// On a small screen beside a wide primary one, the section grids of a dialog opened over a window
// on the small screen take that screen's room, not the primary's: no wider than the small screen.
// (Run again in a process of its own, on two offscreen screens.)
TEST(SectionDialogScreens, TheGridsTakeTheRoomOfTheScreenUnderTheParent)
{
    if (!qEnvironmentVariableIsSet("KD4_TWO_SCREENS")) {
        testsupport::TempFolder dir;
        const std::filesystem::path screens = dir.File("screens.json");
        // The wide one, at the origin, is the primary screen.
        std::ofstream(screens) << R"({"screens": [
            {"name": "b-small", "x": 1920, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "a-wide", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const auto out = testsupport::ProgramOutput(
            "sh", {"-c", "env " + testsupport::ShellQuoted("QT_QPA_PLATFORM=offscreen:configfile=" + screens.string()) +
                             " KD4_TWO_SCREENS=1 " + testsupport::ShellQuoted(self) +
                             " --gtest_filter=SectionDialogScreens.* 2>&1; true"});
        ASSERT_TRUE(out);
        EXPECT_NE(out->find("[  PASSED  ] 1 test"), std::string::npos) << *out;
        return;
    }
    QScreen* small = nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == "b-small")
            small = s;
    ASSERT_TRUE(small && QGuiApplication::primaryScreen() != small) << "two screens, the wide one primary";
    QWidget parent;
    parent.setGeometry(small->geometry().x() + 100, 100, 600, 400);
    parent.show();
    ASSERT_EQ(parent.screen(), small);
    const KihonData kihon = g_Kihon;
    theApp.ResetKeijyoYoko();
    for (const int culvert : {1, 2, 3}) {
        g_Kihon.culvertType = culvert;
        CDlg_Keijyo_Yoko d(&parent);
        d.m_data = g_KeijyoYoko;
        d.m_count = 1;
        d.show();
        for (int tab = 0; tab < 3; ++tab) {
            EXPECT_LE(d.Page(tab)->Grid()->minimumWidth(), ui::WindowRoom(small).width())
                << "culvert " << culvert << " tab " << tab;
        }
    }
    g_Kihon = kihon;
}

} // namespace
