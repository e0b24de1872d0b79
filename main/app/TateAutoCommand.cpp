/*
 * Creates the longitudinal data from the conditions already entered and keeps track of which case
 * 1 loads were made this way. OnTateAuto first decides which parts apply, turning the user to
 * another command when input is missing, and only after the last question does it write loads,
 * coefficients and springs. TateLoadsAutoMadeNow makes the same loads on copies, so that stored
 * loads can be compared with what would be made at this moment. The lists last made are kept in
 * g_MadeChoice, which lets a later run tell made loads from typed ones.
 */
#include "main/app/TateAutoCommand.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/app/CalcCommands.h"
#include "main/app/CommandDispatcher.h"
#include "main/app/CommandHost.h"
#include "main/app/CommandRules.h"
#include "main/app/InputCommands.h"
#include "main/dialogs/rules/JointRules.h"
#include "main/engine/JointSpringAuto.h"
#include "main/engine/SpanChange.h"
#include "main/engine/TateLoadAuto.h"
#include "main/engine/TateVal.h"
#include "main/model/CKd4App.h"
#include "main/model/CommandIds.h"
#include "main/model/DomainCodes.h"
#include "main/model/InputChangeRules.h"
#include "main/model/ResultInput.h"
#include "main/model/ResultRecords.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"

namespace {

// Case 1 as 縦方向データ自動作成 would make it now, compared with the stored one.
bool AutoCreatedLoadsStillMade()
{
    // The made record starts as a copy of g_TateLoad, so bytes the making leaves alone compare
    // equal. The comparison is stricter than SameTateLoad: any differing byte of the two case 1
    // lists counts, a load's name included.
    const std::unique_ptr<TateLoadData> load = TateLoadsAutoMadeNow();
    return std::memcmp(&load->listN[0], &g_TateLoad.listN[0], sizeof load->listN[0]) == 0 &&
           std::memcmp(&load->listE[0], &g_TateLoad.listE[0], sizeof load->listE[0]) == 0;
}
// Exists for its initializer, which hands over the judge when the program's statics are
// initialised; the value itself is not read.
[[maybe_unused]] const bool g_judgeSet = (SetAutoCreatedLoadsJudge(&AutoCreatedLoadsStillMade), true);

constexpr const char* kSummary = "縦方向計算用データの自動作成処理を終了しました。";
constexpr const char* kLoadsLine = "\n[自重] [水重] [積雪荷重]を自動作成しました。";
constexpr const char* kTateValLine = "\n[地盤反力係数]を自動作成しました。";
constexpr const char* kJointsLine = "\n[継手部バネ定数]を自動作成しました。";
constexpr const char* kJointsKeptLine = "\n[継手部バネ定数]の入力値を保持しました：";
constexpr const char* kJointsZeroLine = "\n[継手部バネ定数]の入力値 0 をそのまま用いました（その方向は拘束しません）：";
constexpr const char* kJointsReplacedLine = "\n[継手部バネ定数]の入力値 0 を未入力とみなし、計算値に置き換えました：";
constexpr const char* kJointsNotPipeLine =
    "\n[継手部バネ定数]を呼び径の表から作成できない継手があります（両側が管の断面でない継手には表のバネ定数を"
    "用いません。その継手のバネ定数は 0（自由）としました）：";
constexpr const char* kJointsMissing = "函体継手部のバネ定数を設定してください。\n\n"
                                       "メニュー[条件]-[継手部補助入力]ウィンドウから各データを設定してください。\n\n"
                                       "バネ定数に関しては自動計算されます。";
constexpr const char* kNothingToDo = "自動計算が行われませんでした。\n"
                                     "[函軸方向定義]及び[継手部補助入力] の自動計算用データが設定されていません。\n"
                                     "あるいは自動計算の対象がありません。";

void Tell(const std::string& text) { msg::Show(text, {}, msg::Buttons::Ok); }

// Tells the user what is missing and opens the command that sets it.
bool RefuseAutoLoads(CommandHost& host, const char* text, int command)
{
    // Returns false after posting the command; OnTateAuto discards the value with a cast to void
    // so that it can refuse and leave in one statement.
    Tell(text);
    host.PostCommand(command);
    return false;
}

int ModelSpans() { return ModelSpans(g_TateModel); }
int AxisSpans() { return AxisSpans(g_KeijyoTate); }

// The joint springs; false when the ductile-iron table gave none (the user has been told). `kept`
// gets the summary's line naming the joints that kept springs the engineer entered.
// A joint's label as one word of the message: a line never breaks it ("2" and "～3").
std::string Label(int joint)
{
    std::string label = joints::JointLabel(joint);
    const std::string tilde = "～";
    // U+2060 is the word joiner, which has no width and forbids a line break on either side of the
    // tilde. A label without a tilde is returned as it is.
    const std::size_t at = label.find(tilde);
    if (at != std::string::npos)
        label.replace(at, tilde.size(), "\u2060～\u2060");
    return label;
}

// The springs' symbols as the report writes them (its index lowered there).
const char* const kSpringNames[] = {"ＫF", "ＫS", "ＫM"};

// Case 1's loads that 縦方向データ自動作成 did not make (neither those it made last nor those it
// makes now), one line each; empty when there are none.
std::string TypedCaseOneLoads()
{
    const std::unique_ptr<TateLoadData> now = TateLoadsAutoMadeNow();
    const MadeChoiceRecord& c = g_MadeChoice;
    // Index 0 is the normal state and 1 the earthquake state; have, made and g_MadeChoice.caseOne
    // must keep this same order because one k indexes all three.
    const TateLoadList* have[] = {&g_TateLoad.listN[0], &g_TateLoad.listE[0]};
    const TateLoadList* made[] = {&now->listN[0], &now->listE[0]};
    constexpr int kNamed = 12; // the question fits the screen
    std::string lines;
    int count = 0;
    for (int k = 0; k < 2; ++k)
        for (int s = 0; s < kMaxSpans; ++s) {
            const TateLoadSpan& h = have[k]->span[s];
            // Gives a test for load i of this span: does the list hold a like load anywhere in the
            // same span? Order and number do not matter, so a second copy of a made load is not
            // reported as typed.
            const auto among = [&](const TateLoadList& list) {
                return [&](int i) {
                    for (int j = 0; j < Bounded(list.loadCount[s], kMaxSpanLoads); ++j)
                        if (SameTateLoad(h, i, list.span[s], j))
                            return true;
                    return false;
                };
            };
            for (int i = 0; i < Bounded(have[k]->loadCount[s], kMaxSpanLoads); ++i) {
                // The order of the conditions matters: count goes up only for a load found in
                // neither list, and it keeps rising after the limit. With 15 such loads, 12 are
                // named and the closing line reports the other 3.
                if (among(*made[k])(i) || (c.caseOneKnown && among(c.caseOne[k])(i)) || ++count > kNamed)
                    continue;
                const std::string name = text::ToUtf8Lossy(text::BufferText(h.loadName[i]));
                lines += text::FormatC("・%s %d スパン目", k == 0 ? "ケース1-常時" : "ケース1-地震時", s + 1) +
                         (name.empty() ? "" : "「" + name + "」") + "\n";
            }
        }
    if (count > kNamed)
        lines += text::FormatC("・ほか %d 件\n", count - kNamed);
    return lines;
}

// A message from the calculation is shown here at once, whether or not springs were made. Text for
// the closing summary is left in `kept`, and the return value tells the caller whether the summary
// may claim the springs.
bool MakeJointSprings(std::string& kept)
{
    const JointSpringResult r = MakeJointSprings(g_Kihon, g_KeijyoTate, g_KeijyoYoko, ModelSpans(), g_Tugite);
    if (!r.message.empty())
        Tell(r.message);
    ClearCommandFlag(ID_CONNECT);
    if (!r.notPipeJoints.empty()) {
        kept += kJointsNotPipeLine;
        for (std::size_t i = 0; i < r.notPipeJoints.size(); ++i)
            kept += (i == 0 ? "" : "、") + Label(r.notPipeJoints[i]);
    }
    if (!r.keptJoints.empty()) {
        kept = kJointsKeptLine;
        for (std::size_t i = 0; i < r.keptJoints.size(); ++i)
            kept += (i == 0 ? "" : "、") + Label(r.keptJoints[i]);
    }
    if (!r.keptZero.empty()) {
        // Per joint its springs that stay 0: "2～3 の ＫF、ＫM".
        kept += kJointsZeroLine;
        for (std::size_t i = 0; i < r.keptZero.size(); ++i) {
            // The label is written only when the joint differs from the entry before, so this
            // relies on the entries of one joint standing next to each other; otherwise the joint
            // would be named again.
            const bool sameJoint = i > 0 && r.keptZero[i - 1].joint == r.keptZero[i].joint;
            kept += (i == 0 ? "" : "、") + (sameJoint ? std::string() : Label(r.keptZero[i].joint) + " の ") +
                    kSpringNames[r.keptZero[i].row];
        }
        kept += " = 0";
    }
    if (!r.replaced.empty()) {
        // The joints that took one value of one spring, in one entry: "1～2、2～3 の K_S = …".
        kept += kJointsReplacedLine;
        // Marks entries already written as part of an earlier group. Each unmarked entry opens a
        // group and gathers the later ones with the same spring and exactly the same value. If
        // joints 1～2 and 3～4 took one ＫS value and 2～3 another, the first two share an entry and
        // 2～3 gets its own. Entry 0 is sure to open a group, so i == 0 is enough to leave out the
        // first separator.
        std::vector<bool> told(r.replaced.size(), false);
        for (std::size_t i = 0; i < r.replaced.size(); ++i) {
            if (told[i])
                continue;
            const ReplacedSpring& s = r.replaced[i];
            std::string labels;
            for (std::size_t k = i; k < r.replaced.size(); ++k) {
                if (r.replaced[k].row != s.row || r.replaced[k].value != s.value)
                    continue;
                told[k] = true;
                labels += (labels.empty() ? "" : "、") + Label(r.replaced[k].joint);
            }
            kept += (i == 0 ? "" : "、") + labels + " の " + kSpringNames[s.row] + " = " + text::FormatRounded(s.value, 1);
            if (g_Tugite.jointType == joint::kCollar && s.row == joint::kShear)
                kept += "（カラー継手は軸直角方向に剛結）";
        }
    }
    return r.made;
}

} // namespace

bool SameTateLoad(const TateLoadSpan& a, int i, const TateLoadSpan& b, int j)
{
    if (a.loadType[i] != b.loadType[j])
        return false;
    // Each value slot is compared whatever the load's kind, so a single difference makes the loads
    // unlike. Comparing as cells rather than as raw doubles keeps a difference the cell does not
    // hold from making a load look typed.
    for (int v = 0; v < kLoadValues; ++v)
        if (!text::SameInCell(a.loadValue[v][i], b.loadValue[v][j], 3))
            return false;
    return true;
}

std::unique_ptr<TateLoadData> TateLoadsAutoMadeNow()
{
    // (the making also records the inner water and the sections' areas: kept as they were)
    const auto yoko = std::make_unique<KeijyoYokoData>(g_KeijyoYoko);
    // Begins with the present loads, so whatever the making does not overwrite comes back as it is
    // in the project.
    auto load = std::make_unique<TateLoadData>(g_TateLoad);
    // The making writes these two globals directly and not through a parameter, so passing a copy
    // is not possible. They are saved before the call and put back after it; without that, merely
    // comparing loads would change the project.
    const auto waterN = std::make_unique<TateWaterData>(g_TateWaterN);
    const auto waterE = std::make_unique<TateWaterData>(g_TateWaterE);
    MakeTateLoadAuto(g_Kihon, g_KeijyoTate, *yoko, *load);
    g_TateWaterN = *waterN;
    g_TateWaterE = *waterE;
    return load;
}

void OnTateAuto(CommandHost& host)
{
    // Cleared before any check, so the flag is gone even when the run is then refused or
    // cancelled.
    ClearCommandFlag(ID_TATE_AUTO);
    bool loads = false, tateVal = false, joints = false;
    if (AxisSpans() > 0) {
        loads = true;
        // Written as a negated comparison so that a NaN width is refused along with zero and
        // negative ones.
        if (!(g_KeijyoYoko.page[0][sectionpage::kStiffness].footingWidth > 0.0))
            return (void)RefuseAutoLoads(host, "函体断面定義を設定してください。", ID_KEIJYO_YOKO);
        // Coefficients are calculated only when they are not entered directly; only then are soil
        // layers and the block section pages required.
        if (g_Kihon.inputTateVal == 0) {
            if (g_Soil.layerCount == 0)
                return (void)RefuseAutoLoads(host, "地層データを設定してください。", ID_SOIL);
            if (!CheckBlockSectionPages(host, ID_KEIJYO_TATE))
                return;
            tateVal = true;
        }
    }
    if (JointsComputed(g_Kihon, ModelSpans())) {
        // The result is a joint index, and 0 is the first joint, hence >= 0; a negative result
        // means no joint lacks input.
        if (FirstJointWithoutInput(g_Kihon, g_Tugite, ModelSpans()) >= 0)
            return (void)RefuseAutoLoads(host, kJointsMissing, ID_TUGITE);
        joints = true;
    }
    // tateVal needs no test here, since it is set only in the branch that has already set loads.
    if (!loads && !joints)
        return Tell(kNothingToDo);

    // Loads of case 1 the user typed are named before case 1 is made again; No keeps case 1.
    bool keepCaseOne = false;
    // The comparison makes a full set of loads on copies, so it is run only when loads are to be
    // made. An empty list skips the question and case 1 is made again directly.
    if (const std::string typed = loads ? TypedCaseOneLoads() : std::string(); !typed.empty()) {
        const msg::Answer answer = msg::Show(
            "ケース 1 に、縦方向データ自動作成で作成したもの以外の荷重があります。\n\n" + typed +
                "\nケース 1 を作り直しますか？\n\nはい：これらの荷重を削除して、ケース 1 を作り直します\n"
                "いいえ：ケース 1 はこのままにして、ほかのデータを作成します\nキャンセル：作成しません",
            {}, msg::Buttons::YesNoCancel, msg::Icon::Question);
        // Any answer but Yes or No counts as cancel and leaves before the loads, coefficients and
        // springs are written.
        if (answer != msg::Answer::Yes && answer != msg::Answer::No)
            return;
        keepCaseOne = answer == msg::Answer::No;
    }
    if (loads && !keepCaseOne) {
        MakeTateLoadAuto(g_Kihon, g_KeijyoTate, g_KeijyoYoko, g_TateLoad);
        // The snapshot must be taken after the making. When conditions change later, the old loads
        // no longer match what would be made then, but they still match this snapshot and so are
        // not listed as typed.
        g_MadeChoice.caseOneKnown = true;
        g_MadeChoice.caseOne[0] = g_TateLoad.listN[0];
        g_MadeChoice.caseOne[1] = g_TateLoad.listE[0];
        ClearCommandFlag(ID_TATE_LOAD);
    }
    if (loads)
        AddBlockEndPoints(g_KeijyoTate, g_TateOption);
    if (tateVal) {
        CalcTateVal(g_Kihon, g_Soil, g_KeijyoTate, g_KeijyoYoko, g_TateVal, g_TateOption.kvSpanMode,
                    g_TateValResult);
        ClearCommandFlag(ID_TATE_VAL);
    }
    std::string kept;
    // The call depends on the input setting alone, not on `joints`. Its result can only take the
    // springs line out of the summary, never add it.
    if (g_Kihon.inputTugite == 0 && !MakeJointSprings(kept))
        joints = false; // the summary claims no springs that were not made
    host.SetModified();

    std::string summary = kSummary;
    if (loads && !keepCaseOne)
        summary += kLoadsLine;
    if (tateVal)
        summary += kTateValLine;
    if (joints)
        summary += kJointsLine;
    Tell(summary + kept);
}

void InstallSpanFollowUps()
{
    TheSpanFollowUps().afterAxis = AfterAxisChange;
    TheSpanFollowUps().afterSpanSetting = AfterSpanSettingChange;
}

void RegisterTateAutoCommand(CommandDispatcher& commands, std::shared_ptr<CommandHost> host)
{
    // The lambda takes over the shared host and keeps it alive as long as the dispatcher holds the
    // command. The parameter is empty after the move and must not be used below.
    commands.Register(ID_TATE_AUTO, [host = std::move(host)] { OnTateAuto(*host); });
    InstallSpanFollowUps();
}
