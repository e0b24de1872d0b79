#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <set>
#include <vector>

#include "main/app/CAboutDlg.h"
#include "main/app/CKd4View.h"
#include "main/app/CommandCatalog.h"
#include "main/app/CommandRules.h"
#include "main/model/CalcInputChecks.h"
#include "main/model/CurveLibrary.h"
#include "main/model/ProjectFile.h"
#include "platform/archive/Archive.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/FileNames.h"
#include "platform/ui/ScreenFit.h"
#include "tests/main/app/MainFrameFixture.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/ProjectMatrix.h"

namespace apptest {
namespace {

using Ids = std::set<int>;

QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        if (a->isVisible())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

QStringList TreeTexts(const QTreeWidgetItem* item)
{
    QStringList texts{item->text(0)};
    for (int i = 0; i < item->childCount(); ++i)
        texts << TreeTexts(item->child(i));
    return texts;
}

QStringList PaneTexts(const CMainFrame& frame)
{
    QStringList texts;
    for (int id : {ID_INDICATOR_UNIT, ID_INDICATOR_EDIT, ID_INDICATOR_KISO, ID_INDICATOR_JIBAN,
                   ID_INDICATOR_DANMEN, ID_INDICATOR_STRESS})
        texts << frame.Pane(id)->text();
    return texts;
}

// The input and calculation commands; a handler that does nothing stands in for each, so their
// menu items follow the enable rules alone.
std::vector<int> ProjectCommands()
{
    std::vector<int> ids(std::begin(kFlaggedCommands), std::end(kFlaggedCommands));
    ids.insert(ids.end(), {ID_REPORT, ID_UNIT, ID_OPTION_INPUT});
    return ids;
}

void RegisterStandIns(CMainFrame& frame)
{
    for (int id : ProjectCommands())
        frame.Commands().Register(id, [] {});
    frame.RefreshUi();
}

Ids EnabledCommands(const CMainFrame& frame)
{
    Ids on;
    for (int id : ProjectCommands())
        if (frame.Action(id)->isEnabled())
            on.insert(id);
    return on;
}

int IconOf(const CMainFrame& frame, int id) { return frame.View()->CommandItem(id)->data(0, CKd4View::kIconRole).toInt(); }

// A box culvert of two spans with joints, camber, soil, embankment and three check positions.
void FillSample()
{
    g_Kihon.culvertType = 1;
    g_Kihon.jointType = 1;
    g_Kihon.camber = 1;
    g_Kihon.rigidResidual = 50.0;
    theApp.m_danmenCount = 1;
    g_KeijyoTate.spanCount = 2;
    g_KeijyoTate.blockCount[0] = g_KeijyoTate.blockCount[1] = 1;
    g_KeijyoTate.blockLength[0][0] = g_KeijyoTate.blockLength[1][0] = 10.0;
    g_TateModel.spanCount = 2;
    g_TateModel.spanLength[0] = g_TateModel.spanLength[1] = 10.0;
    g_TateVal.blockCount[0] = g_TateVal.blockCount[1] = 1;
    g_Soil.layerCount = 3;
    g_Morido.layerCount = 1;
    g_Kentou.posCount = 3;
    g_Kentou.position[1] = 10.0;
    g_Kentou.position[2] = 20.0;
    g_Kentou.chinka[1] = 0.0601; // 60.1 mm
}

std::vector<std::uint8_t> ProjectBytes()
{
    archive::Writer w;
    WriteProjectFile(w, *CaptureProject());
    return w.Data();
}

TEST_F(MainFrameTest, StartsOnANewProjectWithTheMenusTreeAndPanes)
{
    auto frame = Start();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("新規 - Kd4"));
    EXPECT_TRUE(frame->isVisible());

    const std::vector<QStringList> menus = {
        {"ファイル(&F)", "新規作成(&N)", "開く(&O)...", "上書き保存(&S)", "名前を付けて保存(&A)...", "-",
         "最近使ったファイル", "-", "アプリケーションの終了(&X)"},
        {"条件(&J)", "基本条件(&K)...", "盛土・埋戻土形状(&M)...", "地層データ(&G)...", "函体断面定義(&S)...",
         "函軸方向定義・スパン割り(&W)...", "継手部補助入力(&J)", "-", "縦方向データ自動作成(&A)"},
        {"地盤変位(&G)", "沈下量検討位置(&D)...", "即時変位計算用データの設定(&S)...", "地盤変位量の表示・設定(&J)..."},
        {"縦方向(&T)", "スパン設定(&S)...", "-", "地盤反力係数の表示・修正(&J)...", "キャンバー量の設定(&C)...",
         "継手部バネ定数の表示・修正(&N)...", "矢板(杭)バネ定数の設定(&Y)...", "荷重データの設定(&L)...",
         "応力度照査用矩形断面定義(&G)...", "荷重組合せケースの設定(&B)...", "-", "計算オプション(&O)..."},
        {"計算・出力(&C)", "全計算(&C)", "地盤変位量の計算(&J)", "縦方向の計算(&T)", "-", "計算書出力(&S)"},
        {"オプション(&O)", "単位系選択(&U)...", "入力方法の選択(&I)..."},
        {"ヘルプ(&H)", "バージョン情報(&A)..."},
    };
    const QList<QAction*> popups = frame->menuBar()->actions();
    ASSERT_EQ(popups.size(), static_cast<qsizetype>(menus.size()));
    for (std::size_t i = 0; i < menus.size(); ++i)
        EXPECT_EQ(QStringList{popups[i]->text()} + MenuTexts(popups[i]->menu()), menus[i]);
    EXPECT_EQ(frame->Action(ID_FILE_OPEN)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));

    QStringList toolbar;
    for (QAction* a : frame->ToolBar()->actions())
        toolbar << (a->isSeparator() ? QStringLiteral("-") : QString::number(a->data().toInt()));
    EXPECT_EQ(toolbar, QStringList({"57600", "57601", "57603", "-", "32804", "-", "57664"}));

    const QStringList tree = {"メニュー", "条件", "基本条件", "盛土･埋戻土形状", "地層データ", "函体断面定義",
                              "函軸方向定義･スパン割り", "継手部補助入力", "縦方向データ自動作成", "地盤変位",
                              "沈下量検討位置", "即時変位計算量データの設定", "地盤変位量の表示･設定", "縦方向",
                              "スパン設定", "地盤反力係数の表示･修正", "キャンバー量の設定",
                              "継手部バネ定数の表示･修正", "矢板(杭)バネ定数の設定", "荷重データの設定",
                              "応力度照査用矩形断面定義", "荷重組合せケースの設定", "計算･出力オプション",
                              "計算･出力", "全計算", "地盤変位量の計算", "縦方向の計算", "計算書出力"};
    ASSERT_EQ(frame->View()->topLevelItemCount(), 1);
    EXPECT_EQ(TreeTexts(frame->View()->topLevelItem(0)), tree);

    EXPECT_EQ(PaneTexts(*frame), QStringList({"ＳＩ単位", "", "", "地盤変位 未計算", "断面計算 未計算",
                                              "応力度計算 未計算"}));
    EXPECT_FALSE(frame->Pane(ID_INDICATOR_EDIT)->isEnabled());
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(MainFrameTest, PromptsGoToTheMessagePaneWhileThePanesStay)
{
    auto frame = Start();
    QStatusTipEvent tip(QString::fromUtf8(CommandPrompt(ID_CALC_ALL)));
    QApplication::sendEvent(frame.get(), &tip);
    EXPECT_EQ(frame->Pane(0)->text(), QStringLiteral("全計算を行います。"));
    EXPECT_TRUE(frame->Pane(ID_INDICATOR_UNIT)->isVisible());
}

TEST_F(MainFrameTest, EnableStatesOfANewAndOfALoadedProject)
{
    auto frame = Start();
    RegisterStandIns(*frame);
    // The span setting is open while the axis has no spans.
    EXPECT_EQ(EnabledCommands(*frame),
              Ids({ID_KIHON, ID_MORIDO, ID_SOIL, ID_KENTOU, ID_KEIJYO_POINT, ID_UNIT, ID_OPTION_INPUT}));
    // What the calculation still lacks is marked for input, not as done: the basic conditions
    // too, while their culvert and joint types ask to be chosen.
    for (int id : {ID_KIHON, ID_MORIDO, ID_SOIL, ID_KENTOU})
        EXPECT_EQ(IconOf(*frame, id), kIconInputReview) << id;
    for (int id : {ID_KEIJYO_YOKO, ID_TUGITE, ID_KEIJYO_POINT, ID_TATE_OPTION})
        EXPECT_EQ(IconOf(*frame, id), id == ID_KEIJYO_POINT ? kIconInput : kIconInputOff) << id;
    EXPECT_EQ(IconOf(*frame, ID_CALC_ALL), kIconCalcOff);
    EXPECT_EQ(IconOf(*frame, ID_REPORT), kIconReportOff);

    struct Case {
        const char* name;
        void (*change)();
        Ids disabled;
    };
    const Case cases[] = {
        // Spans of the axis exist and the subgrade reaction is computed: no span setting; the
        // states of a loaded project are 0, so no report.
        {"sample", [] {}, {ID_KEIJYO_POINT, ID_REPORT}},
        {"direct subgrade reaction, collar joints, no camber",
         [] {
             g_Kihon.inputTateVal = 1;
             g_Kihon.jointType = 3;
             g_Kihon.camber = 0;
         },
         {ID_TUGITE, ID_TATE_HENI, ID_REPORT}},
        {"one span, no sections, ground given directly",
         [] {
             g_TateModel.spanCount = 1;
             theApp.m_danmenCount = 0;
             g_Soil.layerCount = 0;
             g_Morido.layerCount = 0;
             g_Kihon.inputChinka = 1;
         },
         {ID_KEIJYO_TATE, ID_TUGITE, ID_CONNECT, ID_KEIJYO_POINT, ID_CALC_ALL, ID_CALC_JIBAN, ID_REPORT}},
    };
    const std::vector<int> commands = ProjectCommands();
    const Ids all(commands.begin(), commands.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->Commands().Dispatch(ID_FILE_NEW);
        FillSample();
        c.change();
        const auto saved = ProjectBytes();
        const fs::path path = File(std::string(c.name).substr(0, 6) + ".kdd");
        dialogs.saveAnswer = Q(path);
        frame->Commands().Dispatch(ID_FILE_SAVE_AS);
        frame->Commands().Dispatch(ID_FILE_NEW);
        dialogs.openAnswer = Q(path);
        frame->Commands().Dispatch(ID_FILE_OPEN);
        EXPECT_EQ(ProjectBytes(), saved);
        Ids expected;
        for (int id : all)
            if (!c.disabled.count(id))
                expected.insert(id);
        EXPECT_EQ(EnabledCommands(*frame), expected);
        EXPECT_EQ(IconOf(*frame, ID_REPORT), kIconReportOff);
    }
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(MainFrameTest, ReviewFlagsRaiseOnlyOnEnabledCommandsAndClearWithANewProject)
{
    auto frame = Start();
    RaiseCommandFlag(ID_TATE_LOAD); // disabled without spans
    RaiseCommandFlag(ID_KIHON);
    frame->RefreshUi();
    EXPECT_EQ(CommandFlag(ID_TATE_LOAD), 0);
    EXPECT_EQ(IconOf(*frame, ID_KIHON), kIconInputReview);

    FillSample();
    RaiseCommandFlag(ID_TATE_LOAD);
    RaiseCommandFlag(ID_CALC_TATE);
    frame->RefreshUi();
    EXPECT_EQ(IconOf(*frame, ID_TATE_LOAD), kIconInputReview);
    EXPECT_EQ(IconOf(*frame, ID_CALC_TATE), kIconCalcReview);

    // A flagged command that becomes unavailable shows as unavailable.
    g_TateModel.spanCount = 0;
    frame->RefreshUi();
    EXPECT_EQ(IconOf(*frame, ID_TATE_LOAD), kIconInputOff);

    ClearCommandFlag(ID_KIHON);
    frame->RefreshUi();
    EXPECT_EQ(IconOf(*frame, ID_KIHON), kIconInput);

    RaiseCommandFlag(ID_KIHON);
    frame->Commands().Dispatch(ID_FILE_NEW);
    for (int i = 0; i < CKd4App::kCommandFlagCount; ++i)
        EXPECT_EQ(theApp.m_cmdFlags[i], 0) << i;
    // (Marked still: a new project's culvert and joint types are not chosen.)
    EXPECT_EQ(IconOf(*frame, ID_KIHON), kIconInputReview);
    EXPECT_TRUE(IsInputIncomplete(ID_KIHON));
}

// A mark is green only while its input holds what the calculation needs of it: the check
// positions once there is one (検討数 0 is no input), the soil once it has two layers and its
// curves, the embankment once there is one or strip loads.
TEST_F(MainFrameTest, AGroundInputIsMarkedDoneOnlyWhenTheCalculationHasWhatItNeeds)
{
    auto frame = Start();
    FillSample();
    frame->RefreshUi();
    for (int id : {ID_KIHON, ID_MORIDO, ID_SOIL, ID_KENTOU})
        EXPECT_EQ(IconOf(*frame, id), kIconInput) << id;
    const struct {
        int id;
        void (*lack)();
    } cases[] = {
        {ID_KIHON, [] { g_Kihon.culvertType = 0; }},
        {ID_KIHON, [] { g_Kihon.jointType = 0; }},
        {ID_KENTOU, [] { g_Kentou.posCount = 0; }},
        {ID_SOIL, [] { g_Soil.layerCount = 1; }},
        {ID_SOIL,
         [] {
             g_Soil.soilKind[1] = 2; // a clay by e-logP without its curves
             g_Soil.chinkaMethod[1] = 1;
             for (CurveData& c : g_ElogP)
                 c.curveId = 0;
         }},
        {ID_MORIDO, [] { g_Morido.layerCount = 0; g_Load.loadCount = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        FillSample();
        c.lack();
        frame->RefreshUi();
        EXPECT_EQ(IconOf(*frame, c.id), kIconInputReview);
        EXPECT_EQ(CommandFlag(c.id), 0); // no flag of its own: the mark follows the input
    }
}

TEST_F(MainFrameTest, TreeAndMenuRunCommandsThroughTheDispatcher)
{
    auto frame = Start();
    std::vector<int> ran;
    for (int id : {ID_KIHON, ID_TATE_LOAD})
        frame->Commands().Register(id, [&ran, id] { ran.push_back(id); });
    frame->RefreshUi();

    CKd4View* view = frame->View();
    auto doubleClick = [&](QTreeWidgetItem* item) {
        const QRect r = view->visualItemRect(item);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
    };
    doubleClick(view->CommandItem(ID_KIHON));
    EXPECT_TRUE(ran.empty()); // posted, runs after the current event
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, std::vector<int>{ID_KIHON});

    // A disabled command posted from the tree is dropped, and its item is still selected.
    view->setCurrentItem(view->CommandItem(ID_KIHON));
    doubleClick(view->CommandItem(ID_TATE_LOAD));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_EQ(view->currentItem(), view->CommandItem(ID_TATE_LOAD));

    // Return on a group item asks for nothing; on a command item it runs the command.
    view->setCurrentItem(view->topLevelItem(0)->child(0));
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.size(), 1u);
    view->setCurrentItem(view->CommandItem(ID_KIHON));
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.size(), 2u);

    // The menu item selects the tree item after its command.
    frame->Action(ID_KIHON)->trigger();
    EXPECT_EQ(ran.size(), 3u);
    view->setCurrentItem(view->CommandItem(ID_SOIL));
    frame->Action(ID_FILE_SAVE_AS)->trigger(); // cancelled dialog; no tree item for it
    EXPECT_EQ(view->currentItem(), view->CommandItem(ID_SOIL));
}

TEST_F(MainFrameTest, SaveOpenAndARefusedFile)
{
    auto frame = Start();
    FillSample();
    frame->SetModified();
    EXPECT_EQ(frame->Pane(ID_INDICATOR_EDIT)->text(), QStringLiteral("編集"));
    // Settlements kept, not calculated: no verdict beside 未計算.
    EXPECT_EQ(frame->Pane(ID_INDICATOR_JIBAN)->text(), QStringLiteral("地盤変位 未計算"));
    EXPECT_EQ(frame->Pane(ID_INDICATOR_KISO)->text(), QString());

    // Save of a new project asks for a name; the extension is added.
    dialogs.saveAnswer = Q(File("culvert"));
    frame->Commands().Dispatch(ID_FILE_SAVE);
    EXPECT_EQ(dialogs.saveCalls, 1);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("culvert.kdd - Kd4"));
    EXPECT_TRUE(fs::exists(File("culvert.kdd")));
    EXPECT_EQ(frame->Pane(ID_INDICATOR_EDIT)->text(), QString());
    const auto saved = ProjectBytes();

    // Save of a named project writes in place without a dialog.
    g_Kentou.chinka[1] = 0.01;
    frame->SetModified();
    frame->Commands().Dispatch(ID_FILE_SAVE);
    EXPECT_EQ(dialogs.saveCalls, 1);
    const auto changed = ProjectBytes();
    EXPECT_NE(changed, saved);

    // A file that is not a project is refused: the project, its name and mark stay.
    ASSERT_TRUE(testsupport::WriteFile(File("junk.kdd"), "not a project"));
    g_Kentou.chinka[1] = 0.02;
    frame->SetModified();
    messages.QueueAnswer(msg::Answer::No); // keep the change unsaved
    EXPECT_FALSE(frame->OpenDocumentFile(Q(File("junk.kdd"))));
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "culvert.kdd への変更を保存しますか?");
    EXPECT_EQ(g_Kentou.chinka[1], 0.02);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("culvert.kdd - Kd4"));
    EXPECT_EQ(frame->Recent().Entries(), QStringList{Q(File("culvert.kdd"))});

    // Cancel at the save question keeps the project; No discards it for the file's.
    messages.Clear();
    messages.QueueAnswer(msg::Answer::Cancel);
    frame->Commands().Dispatch(ID_FILE_NEW);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("culvert.kdd - Kd4"));
    messages.QueueAnswer(msg::Answer::No);
    EXPECT_TRUE(frame->OpenDocumentFile(Q(File("culvert.kdd"))));
    EXPECT_EQ(ProjectBytes(), changed);
    EXPECT_FALSE(frame->Document().IsModified());
}

TEST_F(MainFrameTest, WindowSizeAndRecentFilesPersist)
{
    {
        // Nothing stored: the first window is centred and as large as the screen allows, its frame
        // included.
        auto frame = Start();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize first(std::min(CMainFrame::kDefaultWidth, screen.width() - ui::kFrameRoom.left() - ui::kFrameRoom.right()),
                          std::min(CMainFrame::kDefaultHeight, screen.height() - ui::kFrameRoom.top() - ui::kFrameRoom.bottom()));
        EXPECT_EQ(frame->size(), first);
        EXPECT_LE((frame->geometry().center() - screen.center()).manhattanLength(), 2);
        frame->resize(700, 520);
        for (const char* name : {"a.kdd", "b.kdd", "c.kdd", "d.kdd", "e.kdd", "b.kdd"}) {
            dialogs.saveAnswer = Q(File(name));
            frame->Commands().Dispatch(ID_FILE_SAVE_AS);
        }
        // Cancel at the save question keeps the window open; its size is stored all the same.
        frame->SetModified();
        EXPECT_FALSE(frame->close());
        EXPECT_EQ(Settings().value("FrameSize/Height").toInt(), 520);
        messages.QueueAnswer(msg::Answer::No);
        EXPECT_TRUE(frame->close());
    }
    auto frame = Start();
    EXPECT_EQ(frame->size(), QSize(700, 520));
    const QStringList expected = {Q(File("b.kdd")), Q(File("e.kdd")), Q(File("d.kdd")), Q(File("c.kdd"))};
    EXPECT_EQ(frame->Recent().Entries(), expected);
    EXPECT_EQ(frame->Action(ID_FILE_MRU_FILE1)->text(), QStringLiteral("&1 b.kdd"));
    EXPECT_EQ(QDir::current().absolutePath(), Q(m_files.Path())); // the last folder worked in

    // Closing maximised keeps the last normal size; a recent entry reopens its file.
    frame->showMaximized();
    frame->close();
    EXPECT_EQ(Settings().value("FrameSize/Width").toInt(), 700);
    frame->Commands().Dispatch(ID_FILE_MRU_FILE1 + 2);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("d.kdd - Kd4"));
    EXPECT_EQ(frame->Recent().First(), Q(File("d.kdd")));

    // An entry whose file is gone is refused and leaves the list.
    messages.Clear();
    fs::remove(File("c.kdd"));
    frame->Commands().Dispatch(ID_FILE_MRU_FILE1 + 3);
    EXPECT_EQ(messages.Count(), 1u);
    EXPECT_EQ(frame->Recent().Entries().size(), 3);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("d.kdd - Kd4"));
}

TEST_F(MainFrameTest, CommandLineProjectIsOpenedElseANewOne)
{
    {
        auto frame = Start();
        FillSample();
        dialogs.saveAnswer = Q(File("start.kdd"));
        frame->Commands().Dispatch(ID_FILE_SAVE_AS);
    }
    Settings().clear(); // no recent file moves the current folder
    const std::string cp932 = "\x93\xfa\x96\x7b.kdd"; // a name that is no UTF-8, as on shared folders
    fs::copy_file(File("start.kdd"), File(cp932));
    struct Case {
        const char* name;
        QString argument;
        QString title;
        int spans;
        std::size_t messages;
        std::string file; // the project's file, when it is opened
    };
    const Case cases[] = {
        {"absolute path", Q(File("start.kdd")), QStringLiteral("start.kdd - Kd4"), 2, 0, "start.kdd"},
        {"relative path", QStringLiteral("start.kdd"), QStringLiteral("start.kdd - Kd4"), 2, 0, "start.kdd"},
        {"missing file", Q(File("missing.kdd")), QStringLiteral("新規 - Kd4"), 0, 1, ""},
        {"folder", Q(m_files.Path()), QStringLiteral("新規 - Kd4"), 0, 1, ""},
        {"a name that is no UTF-8", ui::FileNameFromBytes(QByteArray::fromStdString(cp932)), {}, 2, 0, cp932},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir::setCurrent(Q(m_files.Path()));
        messages.Clear();
        auto frame = Start({c.argument});
        ASSERT_TRUE(frame);
        if (!c.title.isEmpty())
            EXPECT_EQ(frame->windowTitle(), c.title);
        EXPECT_EQ(g_KeijyoTate.spanCount, c.spans);
        ASSERT_EQ(messages.Count(), c.messages);
        if (c.messages) {
            EXPECT_NE(messages.Last().text.find(fs::path(c.argument.toStdString()).filename().string()), std::string::npos);
        } else {
            EXPECT_EQ(frame->Document().GetPathName(), File(c.file)); // absolute, whatever the folder now
            // Saved under the name it was opened by, nothing beside it.
            const auto before = testsupport::ListFiles(m_files.Path());
            ASSERT_TRUE(frame->OnFileSave());
            EXPECT_EQ(testsupport::ListFiles(m_files.Path()), before);
        }
    }
}

TEST_F(MainFrameTest, FileNamesWithDotsKeepTheirExtensionAndDialogsStartInTheProjectFolder)
{
    auto frame = Start();
    FillSample();
    frame->SetModified();
    // A new project: Save As proposes its title (新規 without one), as its report is named, in the
    // documents folder (else home), never the program's working folder.
    dialogs.saveAnswer.clear();
    text::SetText(g_Kihon.title, text::Cp932("樋門/A 計算. "));
    frame->Commands().Dispatch(ID_FILE_SAVE_AS);
    EXPECT_EQ(QFileInfo(dialogs.saveProposed).fileName(), QStringLiteral("樋門_A 計算.kdd"));
    text::SetText(g_Kihon.title, "");
    dialogs.saveAnswer = Q(File("第1号樋門 Ver.2"));
    frame->Commands().Dispatch(ID_FILE_SAVE_AS);
    const QFileInfo proposed(dialogs.saveProposed);
    EXPECT_EQ(proposed.fileName(), QStringLiteral("新規.kdd"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_TRUE(proposed.absolutePath() == QDir(documents).absolutePath() || proposed.absolutePath() == QDir::homePath())
        << proposed.absolutePath().toStdString();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("第1号樋門 Ver.2.kdd - Kd4"));
    ASSERT_TRUE(fs::exists(File("第1号樋門 Ver.2.kdd")));

    // Names with dots round-trip through Open; both dialogs start in the project's folder.
    for (const char* name : {"a.b.c", "Ver.2.KDD", "x.kdd"}) {
        SCOPED_TRACE(name);
        dialogs.saveAnswer = Q(File(name));
        frame->Commands().Dispatch(ID_FILE_SAVE_AS);
        const QString saved = WithProjectExtension(Q(File(name)));
        EXPECT_EQ(Q(frame->Document().GetPathName()), saved);
        EXPECT_EQ(QFileInfo(dialogs.saveProposed).absolutePath(), Q(m_files.Path()));
        dialogs.openAnswer = saved;
        frame->Commands().Dispatch(ID_FILE_NEW);
        frame->Commands().Dispatch(ID_FILE_OPEN);
        EXPECT_EQ(dialogs.openFolder, Q(m_files.Path())); // the last project used
        EXPECT_EQ(Q(frame->Document().GetPathName()), saved);
        EXPECT_EQ(g_KeijyoTate.spanCount, 2);
    }
    EXPECT_EQ(WithProjectExtension(Q(File("a.b.c"))), Q(File("a.b.c.kdd")));
    EXPECT_EQ(WithProjectExtension(Q(File("Ver.2.KDD"))), Q(File("Ver.2.KDD")));

    // A name that only gets its extension after the dialog asks before replacing a file.
    const auto before = testsupport::ReadFileBytes(File("a.b.c.kdd"));
    g_KeijyoTate.spanCount = 1;
    frame->SetModified();
    messages.Clear();
    messages.QueueAnswer(msg::Answer::No);
    dialogs.saveAnswer = Q(File("a.b.c"));
    EXPECT_FALSE(frame->OnFileSaveAs());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "a.b.c.kdd は既に存在します。\n上書きしますか?");
    EXPECT_EQ(testsupport::ReadFileBytes(File("a.b.c.kdd")), before);
    messages.QueueAnswer(msg::Answer::Yes);
    EXPECT_TRUE(frame->OnFileSaveAs());
    EXPECT_NE(testsupport::ReadFileBytes(File("a.b.c.kdd")), before);
}

TEST(FileDialogFolder, ProjectFolderElseLastUsedElseDocuments)
{
    testsupport::TempFolder project, last;
    const QString gone = Q(project.File("gone/p.kdd"));
    EXPECT_EQ(FileDialogFolder(Q(project.File("p.kdd")), Q(last.File("q.kdd"))), Q(project.Path()));
    EXPECT_EQ(FileDialogFolder(QString(), Q(last.File("q.kdd"))), Q(last.Path()));
    EXPECT_EQ(FileDialogFolder(gone, Q(last.File("q.kdd"))), Q(last.Path()));
    const QString fallback = FileDialogFolder(gone, QString());
    EXPECT_TRUE(QFileInfo(fallback).isDir());
    EXPECT_NE(fallback, Q(project.Path()));
}

TEST_F(MainFrameTest, OldIntervalDivisionIsConvertedAfterLoading)
{
    auto frame = Start();
    auto records = CaptureProject();
    records->tateModel.spanCount = 1;
    records->tateModel.spanLength[0] = 10.0;
    records->tateOption.divisionMode = 2;
    records->tateOption.divisionInterval[0] = 50;
    records->tateOption.divisionInterval[5] = 70;
    archive::Writer w;
    WriteProjectFile(w, *records, 23);
    ASSERT_TRUE(w.SaveAtomically(File("old.kdd")));

    EXPECT_TRUE(frame->OpenDocumentFile(Q(File("old.kdd"))));
    EXPECT_EQ(messages.Count(), 0u); // told once the loading is over
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Last().text.find("分割数指定に変更されます"), std::string::npos);
    EXPECT_EQ(g_TateOption.divisionMode, 1);
    EXPECT_EQ(g_TateOption.divisionCount[0], 149);
    EXPECT_EQ(g_TateOption.divisionInterval[5], 0);
    EXPECT_TRUE(frame->Document().IsModified());
    EXPECT_EQ(frame->Pane(ID_INDICATOR_EDIT)->text(), QStringLiteral("編集"));
}

TEST_F(MainFrameTest, ManualItemOnlyWithTheManual)
{
    auto frame = Start();
    QMenu* help = frame->menuBar()->actions().last()->menu();
    EXPECT_EQ(MenuTexts(help), QStringList{"バージョン情報(&A)..."});

    ASSERT_TRUE(testsupport::WriteFile(m_manualFolder->File("Kd4.pdf"), "%PDF-1.4"));
    auto withManual = Start();
    help = withManual->menuBar()->actions().last()->menu();
    EXPECT_EQ(MenuTexts(help), QStringList({"Kd4 のマニュアルを表示(&M)", "バージョン情報(&A)..."}));
    help->actions().first()->trigger();
    ASSERT_EQ(openedUrls.size(), 1);
    EXPECT_EQ(openedUrls[0], QUrl::fromLocalFile(Q(m_manualFolder->File("Kd4.pdf"))));
    EXPECT_TRUE(help->actions().first()->isEnabled());
}

TEST_F(MainFrameTest, AboutBoxShowsTitleAndBuildVersion)
{
    InitApplicationIdentity();
    SetProgramVersion(2, 5);
    CAboutDlg about;
    EXPECT_EQ(qobject_cast<QLabel*>(ui::dlgItem(&about, CAboutDlg::kVersionCtrlId))->text(), QStringLiteral("Version 2.05"));
    EXPECT_EQ(qobject_cast<QLabel*>(ui::dlgItem(&about, CAboutDlg::kTitleCtrlId))->text(), QStringLiteral("Kd4"));
    EXPECT_TRUE(SetProgramVersion("4.12.0"));
    EXPECT_FALSE(SetProgramVersion("dev"));
    CAboutDlg again;
    EXPECT_EQ(qobject_cast<QLabel*>(ui::dlgItem(&again, CAboutDlg::kVersionCtrlId))->text(), QStringLiteral("Version 4.12"));
}

} // namespace
} // namespace apptest
