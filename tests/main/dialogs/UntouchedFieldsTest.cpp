// A value stored to more digits than its field or cell shows stays as it is when the dialog is
// closed with OK and the field left as it was; a value typed there is stored as typed.
#include <gtest/gtest.h>

#include <QList>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "main/dialogs/CDlg_Connect.h"
#include "main/dialogs/CDlg_Load.h"
#include "main/dialogs/CDlg_Tate_Load.h"
#include "main/model/CKd4App.h"
#include "main/model/DomainCodes.h"
#include "main/toolkit/controls/CEnterNum.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "tests/support/RecordGuard.h"

namespace {

struct Case {
    const char* name;
    std::function<std::unique_ptr<CRecordDlg>()> make; // the dialog on its record
    QString shown;                                      // the text the value shows as
    std::function<double(CRecordDlg&)> stored;          // the value OK stored
    double value;                                       // the value as it was stored before
    double offset = 0.0;                                // shown = stored + offset
};

// The field or cell showing `text`, typed over with `typed` when given; false when none shows it.
bool Find(QWidget& dlg, const QString& text, const QString* typed)
{
    for (CEnterNum* e : dlg.findChildren<CEnterNum*>())
        if (e->text() == text) {
            if (typed)
                e->setText(*typed);
            return true;
        }
    for (CGridStd* g : dlg.findChildren<CGridStd*>())
        for (int c = 0; c < g->GetColCount(); ++c)
            for (int r = 0; r < g->GetRowCount(); ++r)
                if (g->IsEditCell(c, r) && g->CellText(c, r) == text) {
                    if (typed)
                        g->SetCellValueText(c, r, *typed);
                    return true;
                }
    return false;
}

class UntouchedFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Kihon = DefaultKihon(true);
        g_TateLoad = DefaultTateLoad();
        g_TateModel.spanCount = 3;
        for (int s = 0; s < 3; ++s)
            g_TateModel.spanLength[s] = 10.0;
    }
    testsupport::RecordGuard records;
    msg::Recorder messages;
};

std::vector<Case> Cases()
{
    return {
        {"strip end",
         [] {
             auto d = std::make_unique<CDlg_Load>();
             d->m_load.widthB = 20.0;
             d->m_load.depthL = 40.0;
             d->m_load.depth2b = 40.0;
             d->m_load.loadCount = 1;
             d->m_load.loadEnd[0] = 5.7225;
             d->m_load.loadIntensity[0] = 69.3;
             return std::unique_ptr<CRecordDlg>(std::move(d));
         },
         "5.723", [](CRecordDlg& d) { return static_cast<CDlg_Load&>(d).m_load.loadEnd[0]; }, 5.7225},
        {"load width",
         [] {
             auto d = std::make_unique<CDlg_Load>();
             d->m_load.widthB = 20.0004;
             d->m_load.depthL = 40.0;
             d->m_load.depth2b = 40.0;
             return std::unique_ptr<CRecordDlg>(std::move(d));
         },
         "20.000", [](CRecordDlg& d) { return static_cast<CDlg_Load&>(d).m_load.widthB; }, 20.0004},
        {"joint's bending spring",
         [] {
             g_Kihon.inputTugite = 1; // springs entered
             auto d = std::make_unique<CDlg_Connect>();
             d->m_tugite.jointType = joint::kRubberBellows;
             d->m_tugite.spring[2][0] = 0.0883;
             return std::unique_ptr<CRecordDlg>(std::move(d));
         },
         "0.1", [](CRecordDlg& d) { return static_cast<CDlg_Connect&>(d).m_tugite.spring[2][0]; }, 0.0883},
        {"load's place in a span after the first",
         [] {
             auto d = std::make_unique<CDlg_Tate_Load>();
             TateLoadList& l = d->m_tateLoad.listN[1];
             l.loadCount[1] = 1;
             l.span[1].loadType[0] = 2;
             l.span[1].loadValue[1][0] = 50.0;
             l.span[1].loadValue[3][0] = 5.7225;
             return std::unique_ptr<CRecordDlg>(std::move(d));
         },
         "15.723",
         [](CRecordDlg& d) { return static_cast<CDlg_Tate_Load&>(d).m_tateLoad.listN[1].span[1].loadValue[3][0]; },
         5.7225, 10.0},
    };
}

} // namespace

TEST_F(UntouchedFields, KeepTheirStoredValueAndTakeATypedOne)
{
    g_Kihon.loadPosMode = 0; // places from the culvert's start
    for (const Case& c : Cases())
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (typed ? " typed" : " untouched"));
            const std::unique_ptr<CRecordDlg> dlg = c.make();
            dlg->show();
            if (auto* load = dynamic_cast<CDlg_Tate_Load*>(dlg.get())) {
                load->Tabs()->setCurrentIndex(1);
                load->Page(1)->SelectSpan(1);
            }
            // A text typed in its place: the shown one's last digit one up.
            const int decimals = int(c.shown.size() - c.shown.indexOf('.') - 1);
            const QString typedText = QString::number(c.shown.toDouble() + std::pow(10.0, -decimals), 'f', decimals);
            ASSERT_TRUE(Find(*dlg, c.shown, typed ? &typedText : nullptr));
            ASSERT_TRUE(dlg->SaveInput(-1)) << (messages.Count() ? messages.Last().text : "");
            if (typed)
                EXPECT_NEAR(c.stored(*dlg), typedText.toDouble() - c.offset, 1e-9);
            else
                EXPECT_EQ(c.stored(*dlg), c.value);
        }
}
