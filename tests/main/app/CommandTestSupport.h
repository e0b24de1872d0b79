#pragma once
// A fresh project and a fake main window for the command tests: the host records posted commands
// and the modified mark, and answers the save question as told.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "main/app/CommandHost.h"
#include "main/app/InputCommands.h"
#include "main/model/CKd4App.h"
#include "main/model/CKd4Doc.h"
#include "platform/messages/MessageService.h"
#include "tests/support/TempProgramFolder.h"

namespace cmdtest {

// A small project that every calculation accepts: an embankment over a sand layer and a clay layer
// (mv method), three check positions, and a culvert of two 8 m spans (two blocks each) on entered
// subgrade reaction with joint springs and one load combination of a uniform load.
inline void MakeSampleProject()
{
    CKd4Doc().OnNewDocument();
    g_Kihon.culvertType = 1;
    g_Kihon.jointType = 1;
    g_Kihon.inputTateVal = 1;
    theApp.m_danmenCount = 1;

    g_LogMv[0].curveId = 1;
    g_LogMv[0].curveP[0] = 10;
    g_LogMv[0].curveValue[0] = 0.001;
    g_Soil.layerCount = 2;
    g_Soil.soilKind[0] = 1;
    g_Soil.soilKind[1] = 2;
    g_Soil.depth[0] = 1;
    g_Soil.depth[1] = 6;
    g_Soil.unitWeightWet[0] = g_Soil.unitWeightWet[1] = 18;
    g_Soil.unitWeightSat[0] = g_Soil.unitWeightSat[1] = 19;
    g_Soil.eSokuji[0] = g_Soil.eSokuji[1] = 2000;
    g_Soil.foundationDepth = 1;
    g_Soil.depthSokuji = g_Soil.depthChinka = 6;
    g_Soil.waterDepth = 10;
    g_Soil.chinkaMethod[1] = 2;
    g_Soil.logMvNo[1] = 1;
    g_Morido.layerCount = 1;
    MoridoLayer& l = g_Morido.layer[0];
    const double xs[] = {0, 2, 14, 16, 0}, ys[] = {0, 3, 3, 0, 0};
    std::copy(std::begin(xs), std::end(xs), l.x);
    std::copy(std::begin(ys), std::end(ys), l.y);
    l.unitWeight = 18;
    l.chinkaFlag = 1;
    g_Load.widthB = 16;
    g_Load.depth2b = 10;
    g_Load.depthL = 20;
    g_Kentou.posCount = 3;
    const double pos[] = {0, 8, 16};
    std::copy(std::begin(pos), std::end(pos), g_Kentou.position);

    const int spans = 2;
    g_TateModel.spanCount = spans;
    g_KeijyoTate.spanCount = spans;
    for (int i = 0; i < spans; ++i) {
        g_TateModel.spanLength[i] = 8.0;
        g_KeijyoTate.blockCount[i] = 2;
        g_KeijyoTate.blockLength[i][0] = g_KeijyoTate.blockLength[i][1] = 4.0;
        g_TateVal.blockCount[i] = 2;
        for (int b = 0; b < 2; ++b) {
            for (TateValSpan* side : {&g_TateVal.normal[i], &g_TateVal.seismic[i]}) {
                side->blockStart[b] = 4.0 * b;
                side->blockEnd[b] = 4.0 * (b + 1);
                side->vertical[b] = 3000.0;
                side->axial[b] = 1000.0;
            }
        }
        g_TateOption.divisionCount[i] = 10;
        g_TateLoad.listN[0].loadCount[i] = 1;
        g_TateLoad.listN[0].span[i].loadType[0] = 4;
        g_TateLoad.listN[0].span[i].loadValue[4][0] = 8.0;
        g_TateLoad.listN[0].span[i].loadValue[5][0] = g_TateLoad.listN[0].span[i].loadValue[6][0] = 150.0;
    }
    g_Tugite.spring[0][0] = 5e4;
    g_Tugite.spring[1][0] = 1e5;
    g_Tugite.spring[2][0] = 2e5;
    g_TateLoad.includeN[0][0] = 1;
    g_TateLoad.caseModeN[0] = 1;
}

struct FakeHost : CommandHost {
    std::vector<int> posted;
    bool modified = false;
    bool saveAnswer = true; // what the save question returns
    int saveQuestions = 0;

    QWidget* Window() override { return nullptr; }
    void PostCommand(int id) override { posted.push_back(id); }
    bool IsModified() const override { return modified; }
    void SetModified() override { modified = true; }
    bool SaveModified() override
    {
        if (!modified)
            return true;
        ++saveQuestions;
        return saveAnswer;
    }
    void MakeUntitled() override
    {
        untitled = true;
        modified = false;
    }
    bool untitled = false;
};

// A dialog that applies `edit` to the working copy and ends with OK (and nextCmd).
template <class Work, class Edit>
InputDialogFn<Work> OkDialog(Edit edit, int nextCmd = -1)
{
    return [edit, nextCmd](Work& work, QWidget*) {
        edit(work);
        return DialogOutcome{true, nextCmd};
    };
}

template <class Work>
InputDialogFn<Work> CancelDialog()
{
    return [](Work&, QWidget*) { return DialogOutcome{}; };
}

// Every test starts from a new project with no dialogs installed.
class CommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CKd4Doc().OnNewDocument();
        TheInputDialogs() = InputDialogs{};
        TheSpanFollowUps() = SpanFollowUps{};
    }
    void TearDown() override
    {
        TheInputDialogs() = InputDialogs{};
        TheSpanFollowUps() = SpanFollowUps{};
        CKd4Doc().OnNewDocument();
    }

    static void SetStates(int s)
    {
        theApp.m_kihonState = theApp.m_jibanState = theApp.m_tateState = s;
    }
    testsupport::TempProgramFolder programFolder;
    msg::Recorder messages;
    FakeHost host;
};

} // namespace cmdtest
