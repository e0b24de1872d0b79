// Every dialog of the main program, for each culvert type and each tab shown: no two controls in
// view share an Alt letter, or Alt with that letter only moves the focus between them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QTabWidget>

#include <functional>
#include <map>
#include <memory>
#include <typeinfo>

#include "main/app/CAboutDlg.h"
#include "main/app/CDlgInputMethod.h"
#include "main/app/CDlgUnit.h"
#include "main/app/CDlgZelva.h"
#include "main/dialogs/CDlgYaitaInp.h"
#include "main/dialogs/CDlg_Conbine.h"
#include "main/dialogs/CDlg_Connect.h"
#include "main/dialogs/CDlg_JibanHeni.h"
#include "main/dialogs/CDlg_Keijyo_Point.h"
#include "main/dialogs/CDlg_Keijyo_Tate.h"
#include "main/dialogs/CDlg_Keijyo_TateBlock.h"
#include "main/dialogs/CDlg_Keijyo_Tate_Danmen.h"
#include "main/dialogs/CDlg_Keijyo_Yoko.h"
#include "main/dialogs/CDlg_Kentou.h"
#include "main/dialogs/CDlg_KentouTime.h"
#include "main/dialogs/CDlg_Kihon.h"
#include "main/dialogs/CDlg_Kukei.h"
#include "main/dialogs/CDlg_Load.h"
#include "main/dialogs/CDlg_Morido.h"
#include "main/dialogs/CDlg_MoridoSelect.h"
#include "main/dialogs/CDlg_Morido_Fixed.h"
#include "main/dialogs/CDlg_Morido_Free.h"
#include "main/dialogs/CDlg_Soil.h"
#include "main/dialogs/CDlg_Soil_ElogP.h"
#include "main/dialogs/CDlg_Soil_ElogP_Disp.h"
#include "main/dialogs/CDlg_Soil_ElogP_Sub.h"
#include "main/dialogs/CDlg_TateOption.h"
#include "main/dialogs/CDlg_TateOption_Sub.h"
#include "main/dialogs/CDlg_Tate_Heni.h"
#include "main/dialogs/CDlg_Tate_Load.h"
#include "main/dialogs/CDlg_Tate_Val.h"
#include "main/dialogs/CDlg_TugiteDaku.h"
#include "main/dialogs/CDlg_Tugite_S.h"
#include "main/dialogs/CDlg_Yaita.h"
#include "main/model/CKd4App.h"
#include "platform/messages/MessageService.h"
#include "tests/support/RecordGuard.h"

namespace {

// Gives every dialog class a maker of one and the same function type, so the table below can hold
// classes of different types. D must derive from QDialog and be constructible without arguments.
template <class D>
std::unique_ptr<QDialog> Make()
{
    return std::make_unique<D>();
}

// Each dialog class of the program.
const std::pair<const char*, std::unique_ptr<QDialog> (*)()> kDialogs[] = {
    {"CAboutDlg", Make<CAboutDlg>},
    {"CDlg_OptionInput", Make<CDlg_OptionInput>},
    {"CDlg_Unit", Make<CDlg_Unit>},
    {"CDlgZelva", Make<CDlgZelva>},
    {"CDlgYaitaInp", Make<CDlgYaitaInp>},
    {"CDlg_Conbine", Make<CDlg_Conbine>},
    {"CDlg_Connect", Make<CDlg_Connect>},
    {"CDlg_JibanHeni", Make<CDlg_JibanHeni>},
    {"CDlg_Keijyo_Point", Make<CDlg_Keijyo_Point>},
    {"CDlg_Keijyo_Tate", Make<CDlg_Keijyo_Tate>},
    {"CDlg_Keijyo_TateBlock", Make<CDlg_Keijyo_TateBlock>},
    {"CDlg_Keijyo_Tate_Danmen", Make<CDlg_Keijyo_Tate_Danmen>},
    {"CDlg_Keijyo_Yoko", Make<CDlg_Keijyo_Yoko>},
    {"CDlg_Kentou", Make<CDlg_Kentou>},
    {"CDlg_KentouTime", Make<CDlg_KentouTime>},
    {"CDlg_Kihon", Make<CDlg_Kihon>},
    {"CDlg_Kukei", Make<CDlg_Kukei>},
    {"CDlg_Load", Make<CDlg_Load>},
    {"CDlg_Morido", Make<CDlg_Morido>},
    {"CDlg_MoridoSelect", Make<CDlg_MoridoSelect>},
    {"CDlg_Morido_Fixed", Make<CDlg_Morido_Fixed>},
    {"CDlg_Morido_Free", Make<CDlg_Morido_Free>},
    {"CDlg_Soil", Make<CDlg_Soil>},
    {"CDlg_Soil_ElogP", Make<CDlg_Soil_ElogP>},
    {"CDlg_Soil_ElogP_Disp", Make<CDlg_Soil_ElogP_Disp>},
    {"CDlg_Soil_ElogP_Sub", Make<CDlg_Soil_ElogP_Sub>},
    {"CDlg_TateOption", Make<CDlg_TateOption>},
    {"CDlg_TateOption_Sub", Make<CDlg_TateOption_Sub>},
    {"CDlg_Tate_Heni", Make<CDlg_Tate_Heni>},
    {"CDlg_Tate_Load", Make<CDlg_Tate_Load>},
    {"CDlg_Tate_Val", Make<CDlg_Tate_Val>},
    {"CDlg_TugiteDaku", Make<CDlg_TugiteDaku>},
    {"CDlg_Tugite_S", Make<CDlg_Tugite_S>},
    {"CDlg_Yaita", Make<CDlg_Yaita>},
};

// The text of w in which an ampersand marks its Alt letter, or an empty string where w has none to
// offer.
QString Caption(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    // In rich text an ampersand starts an entity: "&nbsp;" would otherwise be read as Alt+N.
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->textFormat() == Qt::RichText ? QString() : l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    // Edit fields, containers and the like end here; their empty caption gives key 0, which
    // SharedLetters drops.
    return {};
}

// The captions in view of dlg that share an Alt letter, "letter: caption / caption".
QStringList SharedLetters(QDialog& dlg)
{
    // Ordered by key code, so the letters of a failure come in the same order in each run.
    std::map<int, QStringList> byKey;
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
        // Relative to dlg, so a control on a tab page that is not the current one is left out: it
        // cannot compete for a letter with the page shown. Disabled controls still count.
        if (!w->isVisibleTo(&dlg))
            continue;
        const QString caption = Caption(w);
        // mnemonic() turns "&Save" and "&save" alike into Alt+S, and key() drops the Alt, leaving
        // S. A caption without a marked letter, or with "&&" for a literal ampersand, gives an
        // empty sequence and so 0.
        const int key = QKeySequence::mnemonic(caption)[0].key();
        if (key != 0)
            byKey[key].append(caption);
    }
    // Tab titles are drawn by the tab bar and are not widgets that Caption could read. All titles
    // of a visible set count, not just the current one, since the bar offers them together.
    for (QTabWidget* tabs : dlg.findChildren<QTabWidget*>())
        if (tabs->isVisibleTo(&dlg))
            for (int i = 0; i < tabs->count(); ++i)
                if (const int key = QKeySequence::mnemonic(tabs->tabText(i))[0].key())
                    byKey[key].append(tabs->tabText(i));
    QStringList shared;
    // A letter used once is fine. "&Save" and "&Start" both land under S and give "S: &Save /
    // &Start".
    for (const auto& [key, captions] : byKey)
        if (captions.size() > 1)
            shared.append(QKeySequence(key).toString() + ": " + captions.join(" / "));
    return shared;
}

TEST(Mnemonics, NoTwoControlsInViewShareALetter)
{
    testsupport::RecordGuard records;
    msg::Recorder messages;
    for (const int culvert : {1, 2, 3, 4, 5}) {
        g_Kihon.culvertType = culvert;
        // Types 1 to 3 get joint type 1, types 4 and 5 get 6. Both fields are set before a dialog
        // is made, so it is built and shown from them.
        g_Kihon.jointType = culvert <= 3 ? 1 : 6;
        for (const auto& [name, make] : kDialogs) {
            SCOPED_TRACE(std::string(name) + " culvert type " + std::to_string(culvert));
            // Made anew for each culvert type, so no page or control state carries over from the
            // type before.
            std::unique_ptr<QDialog> dlg = make();
            dlg->show();
            QApplication::processEvents();
            // Each page of each tab set in turn.
            std::vector<std::pair<QTabWidget*, int>> views{{nullptr, 0}};
            // The null entry already in the list stands for the dialog as it opens, so one without
            // tabs is still checked once. Tab sets of 3 and 2 pages give 1 + 3 + 2 = 6 views.
            for (QTabWidget* tabs : dlg->findChildren<QTabWidget*>())
                for (int i = 0; i < tabs->count(); ++i)
                    views.emplace_back(tabs, i);
            for (const auto& [tabs, i] : views) {
                if (tabs) {
                    // Asked here and not while listing, because turning a page can show or hide a
                    // tab set nested in it. A disabled page is passed over, as the user cannot
                    // turn to it.
                    if (!tabs->isVisibleTo(dlg.get()) || !tabs->isTabEnabled(i))
                        continue;
                    tabs->setCurrentIndex(i);
                    // Lets events posted by the page change take effect before the controls in
                    // view are gathered.
                    QApplication::processEvents();
                }
                const QStringList shared = SharedLetters(*dlg);
                // EXPECT and not ASSERT, so one run reports the clashes of all dialogs. The tab
                // title leads the message except for the opening view, where tabs is null.
                EXPECT_TRUE(shared.isEmpty()) << (tabs ? tabs->tabText(i).toStdString() + ": " : std::string())
                                              << shared.join("; ").toStdString();
            }
            dlg->hide();
        }
    }
}

} // namespace
