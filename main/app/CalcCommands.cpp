#include "main/app/CalcCommands.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

#include "main/app/CommandHost.h"
#include "main/app/CommandRules.h"
#include "main/app/MadeInput.h"
#include "main/dialogs/CDlg_Tate_Load.h"
#include "main/dialogs/CRecordDlg.h"
#include "main/dialogs/rules/SoilRules.h"
#include "main/dialogs/rules/StoredRanges.h"
#include "main/engine/CalcMain.h"
#include "main/engine/CalcTate.h"
#include "main/engine/GroundDomain.h"
#include "main/engine/TateLoadAuto.h"
#include "main/model/CKd4App.h"
#include "main/model/CalcInputChecks.h"
#include "main/model/CommandIds.h"
#include "main/model/DomainCodes.h"
#include "main/model/ProgramFolder.h"
#include "main/model/ResultInput.h"
#include "main/model/ResultRecords.h"
#include "platform/files/Folders.h"
#include "platform/messages/MessageService.h"
#include "platform/text/NumberFormat.h"

namespace {

// A failed check: the message, then the input command where the data are corrected.
int Refuse(CommandHost& host, const std::string& text, int command)
{
    msg::Show(text, {}, msg::Buttons::Ok, msg::Icon::Warning);
    if (command != 0)
        host.PostCommand(command);
    return 0;
}

// Input made from other input that has changed since is named first: Yes opens the input to make
// it again, No calculates with the values as they stand, Cancel does neither.
int MadeInputAnswered(int kind, CommandHost& host)
{
    // The strip loads feed the ground displacement only, the rest the longitudinal analysis.
    std::vector<StaleInput> stale = FindStaleMadeInput();
    std::erase_if(stale, [kind](const StaleInput& s) { return (s.command == ID_LOAD) ? kind == 3 : kind == 2; });
    if (stale.empty())
        return 1;
    switch (msg::Show(StaleInputQuestion(stale), {}, msg::Buttons::YesNoCancel, msg::Icon::Question)) {
    case msg::Answer::No: TakeUnknownInputAsItStands(stale); return 1;
    case msg::Answer::Yes:
        // (the load dialog opens on the tab named)
        if (stale.front().command == ID_TATE_LOAD && stale.front().tab >= 0)
            CDlg_Tate_Load::OpenAtTabNextTime(stale.front().tab);
        host.PostCommand(stale.front().command);
        return 0;
    default: return 0;
    }
}

// The checks of `kind` in turn: a refusal is shown and its input command posted; a question asked,
// a No posts its input command, a Yes does what the question offers and the checks go on.
int PassesInputChecks(int kind, CommandHost& host)
{
    CalcQuestion answered = CalcQuestion::kNone;
    for (;;) {
        const InputVerdict v = CheckCalcInput(kind, answered);
        // A value no input dialog would have let through (an older or edited file), named before a
        // check that compares it with others and so would speak of it only by its consequence.
        if (v.kind == InputVerdict::Kind::kOk || (v.kind == InputVerdict::Kind::kRefuse && v.derived))
            if (const auto fault = FindStoredRangeFault(kind)) {
                CRecordDlg::BringRangeFailureForwardAtNextShow();
                return Refuse(host, fault->message, fault->command);
            }
        // Values each in range that together leave a formula without meaning are never computed:
        // layers of no thickness or less, an effective overburden of zero or below.
        if (v.kind == InputVerdict::Kind::kOk && kind != 3) {
            if (const auto order = soil::FindDepthOrderFault(g_Soil))
                return Refuse(host, "地層データ：" + order->message, ID_SOIL);
            if (const auto fault = FindGroundDomainFault(g_Kihon, g_Soil, g_Load))
                return Refuse(host, fault->message, fault->command);
        }
        switch (v.kind) {
        case InputVerdict::Kind::kOk: return MadeInputAnswered(kind, host);
        case InputVerdict::Kind::kRefuse: return Refuse(host, v.text, v.command);
        case InputVerdict::Kind::kAsk: break;
        }
        if (msg::Show(v.text, {}, msg::Buttons::YesNo, msg::Icon::Question) != msg::Answer::Yes) {
            host.PostCommand(v.command);
            return 0;
        }
        if (v.question == CalcQuestion::kNoCheckPositions) {
            UseCulvertEndsAsCheckPositions();
            host.SetModified();
        }
        answered = v.question;
    }
}

int OwnCommand(int kind) { return kind == 1 ? ID_CALC_ALL : kind == 2 ? ID_CALC_JIBAN : ID_CALC_TATE; }

// The wait cursor while it lives.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

bool CheckBlockSectionPages(CommandHost& host, int failCommand)
{
    const std::string failure = BlockSectionPagesFailure(g_KeijyoTate);
    if (failure.empty())
        return true;
    Refuse(host, failure, failCommand);
    return false;
}

int PrepareCalc(int kind, CommandHost& host)
{
    if (!PassesInputChecks(kind, host))
        return 0;
    // A shared curve library cut short would give other settlements without a word.
    if (!theApp.LoadCurveLibrary())
        return 0;
    // Old results go only once a new calculation is sure to run.
    DeleteCalcWorkFiles();
    // Results of an earlier run, longitudinal ones included, must not stand in for a case that fails now.
    // The longitudinal analysis alone reads the ground displacement as it is: a calculated ground
    // it runs on stays calculated.
    if (kind == 3 && theApp.m_jibanState != 0)
        theApp.ClearLongitudinalResults();
    else
        theApp.ClearResults();
    theApp.ClearCommandFlags();
    RecalcSectionWeights(g_Kihon, g_KeijyoTate, g_KeijyoYoko);
    return 1;
}

int SetCalcStates(int kind)
{
    theApp.m_kihonState = g_Kihon.culvertType > 0 ? 1 : 0;
    if (kind != 3)
        theApp.m_jibanState = CanCalcJiban() ? 1 : 0;
    theApp.m_tateState = (kind != 2 && CanCalcTate()) ? 1 : 0;
    RecordResultInput(kind);
    return 1;
}

std::string FailedCombinationText()
{
    // Cases that failed for the same reason are named together, the reason once after them.
    std::vector<std::pair<std::string, std::string>> groups; // reason, cases
    for (int state = 0; state < 2; ++state) {
        for (int c = 0; c < kLoadCombinations; ++c) {
            for (int v = 0; v < 2; ++v) {
                if (g_TateCaseStatus[state][c][v] == 0)
                    continue;
                const std::string line = text::FormatC("組合せケース %d %s%s\n", c + 1, state == 0 ? "常時" : "地震時",
                                                       v == 1 ? "（キャンバー考慮）" : "");
                const std::string& reason = g_TateCaseFailure[state][c][v];
                auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == reason; });
                if (group == groups.end())
                    groups.push_back({reason, line});
                else
                    group->second += line;
            }
        }
    }
    std::string lines;
    for (const auto& [reason, cases] : groups)
        lines += cases + (reason.empty() ? "" : "  " + reason + "\n");
    return lines;
}

void RunCalcCommand(int kind, CommandHost& host)
{
    if (!PrepareCalc(kind, host))
        return;
    ZeroRecord(g_TateCaseStatus);
    for (auto& state : g_TateCaseFailure)
        for (auto& combination : state)
            for (std::string& failure : combination)
                failure.clear();
    {
        const WaitCursor wait;
        if (QWidget* w = host.Window())
            w->repaint(); // the window shows its state before the engine takes over
        CalcMain(kind);
    }
    ClearCommandFlag(OwnCommand(kind));
    SetCalcStates(kind);
    const std::string failed = FailedCombinationText();
    if (!failed.empty()) {
        const std::string folder = files::WorkFolderProblem();
        msg::Show("次の組合せケースは縦方向の計算ができませんでした。\n\n" + failed + (folder.empty() ? "" : "\n" + folder), {},
                  msg::Buttons::Ok, msg::Icon::Warning);
    }
}

void OnCalcAll(CommandHost& host) { RunCalcCommand(1, host); }
void OnCalcJiban(CommandHost& host) { RunCalcCommand(2, host); }
void OnCalcTate(CommandHost& host) { RunCalcCommand(3, host); }
