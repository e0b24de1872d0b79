#include "main/app/TateAutoCommand.h"

#include <algorithm>
#include <string>

#include "main/app/CalcCommands.h"
#include "main/app/CommandDispatcher.h"
#include "main/app/CommandHost.h"
#include "main/app/CommandIds.h"
#include "main/app/CommandRules.h"
#include "main/app/InputCommands.h"
#include "main/engine/CData_Daku.h"
#include "main/engine/SpanChange.h"
#include "main/engine/SpringConstants.h"
#include "main/engine/TateLoadAuto.h"
#include "main/engine/TateVal.h"
#include "main/model/CKd4App.h"
#include "main/model/DomainCodes.h"
#include "main/model/ResultRecords.h"
#include "main/model/Tolerance.h"
#include "platform/messages/MessageService.h"
#include "platform/text/NumberFormat.h"

namespace {

constexpr const char* kSummary = "縦方向計算用データの自動作成処理を終了しました。";
constexpr const char* kLoadsLine = "\n[自重] [水重] [積雪荷重]を自動作成しました。";
constexpr const char* kTateValLine = "\n[地盤反力係数]を自動作成しました。";
constexpr const char* kJointsLine = "\n[継手部バネ定数]を自動作成しました。";
constexpr const char* kJointsMissing = "函体継手部のバネ定数を設定してください。\n\n"
                                       "メニュー[条件]-[継手部補助入力]ウィンドウから各データを設定してください。\n\n"
                                       "バネ定数に関しては自動計算されます。";
constexpr const char* kNothingToDo = "自動計算が行われませんでした。\n"
                                     "[函軸方向定義]及び[継手部補助入力] の自動計算用データが設定されていません。\n"
                                     "あるいは自動計算の対象がありません。";

void Tell(const std::string& text) { msg::Show(text, {}, msg::Buttons::Ok); }

// Tells the user what is missing and opens the command that sets it.
bool Refuse(CommandHost& host, const char* text, int command)
{
    Tell(text);
    host.PostCommand(command);
    return false;
}

int ModelSpans() { return ModelSpans(g_TateModel); }
int AxisSpans() { return AxisSpans(g_KeijyoTate); }

// The value that shows whether the auxiliary input of joint j (from 0) has been made.
double JointInputValue(int j)
{
    const TugiteData& t = g_Tugite;
    switch (g_Kihon.jointType) {
    case joint::kSteelBellows:
        return t.bellows[j].meanDiameter + t.bellows[j].convolutions;
    case joint::kRubberBellows:
        return t.rubber[j].nominalDiameter + t.rubber[j].convolutions;
    case joint::kPrestrainedRubber:
        return 2.0 * t.prestrained[j].a;
    case joint::kDuctile:
        return g_Kihon.dakuInputMode == 0 ? g_Kihon.dakuDiameter
                                          : t.ductile[j].nominalDiameter + t.ductile[j].xDimension;
    default:
        return 0.0;
    }
}

bool JointsComputed()
{
    const int type = g_Kihon.jointType;
    return ModelSpans() > 1 && g_Kihon.inputTugite == 0 && joint::HasSpringInput(type);
}

// Type code of the stiffness page of a block's section, 0 when the block does not exist.
int BlockTypeCode(int span, int block)
{
    if (block < 0 || block >= std::min<int>(g_KeijyoTate.blockCount[span], kMaxBlocks))
        return 0;
    const int section = g_KeijyoTate.blockSection[span][block];
    if (section < 0 || section >= kMaxSections)
        return 0;
    return g_KeijyoYoko.page[section][sectionpage::kStiffness].typeCode;
}

bool IsPipeSection(int code) { return code == sectionpage::weight::kPipe || code == sectionpage::weight::kEncasedWithPipe; }

// Joints of the span setting whose both sides are pipe sections in the axis definition take the
// table's springs of the chosen diameter; the others keep theirs. False when nothing could be taken
// from the table (the user has been told).
bool TakeDuctileTableSprings()
{
    CData_Daku table;
    if (!table.Load())
        return false;
    double kf = 0.0, ks = 0.0, km = 0.0;
    if (!table.Lookup(g_Kihon.dakuDiameter, &kf, &ks, &km)) {
        Tell(text::FormatC("ダクタイル鋳鉄管継手の表に呼び径 %d がありません。\n"
                           "継手部のバネ定数は作成されませんでした。",
                           static_cast<int>(g_Kihon.dakuDiameter)));
        return false;
    }
    const int joints = std::min(ModelSpans(), AxisSpans()) - 1;
    for (int j = 0; j < joints; ++j) {
        const int last = std::min<int>(g_KeijyoTate.blockCount[j], kMaxBlocks) - 1;
        if (!IsPipeSection(BlockTypeCode(j, last)) || !IsPipeSection(BlockTypeCode(j + 1, 0)))
            continue;
        g_Tugite.spring[0][j] = kf;
        g_Tugite.spring[1][j] = ks;
        g_Tugite.spring[2][j] = km;
    }
    return true;
}

// The joint springs; false when the ductile-iron table gave none.
bool MakeJointSprings()
{
    bool made = true;
    if (g_Kihon.jointType == joint::kDuctile && g_Kihon.dakuInputMode == 0)
        made = TakeDuctileTableSprings();
    else
        CalcTugiteSpring(g_Tugite, std::max(ModelSpans() - 1, 0), g_Kihon.unitSI);
    ClearCommandFlag(ID_CONNECT);
    return made;
}

} // namespace

void OnTateAuto(CommandHost& host)
{
    ClearCommandFlag(ID_TATE_AUTO);
    bool loads = false, tateVal = false, joints = false;
    if (AxisSpans() > 0) {
        loads = true;
        if (!(g_KeijyoYoko.page[0][sectionpage::kStiffness].footingWidth > 0.0))
            return (void)Refuse(host, "函体断面定義を設定してください。", ID_KEIJYO_YOKO);
        if (g_Kihon.inputTateVal == 0) {
            if (g_Soil.layerCount == 0)
                return (void)Refuse(host, "地層データを設定してください。", ID_SOIL);
            if (!CheckBlockSectionPages(host, ID_KEIJYO_TATE))
                return;
            tateVal = true;
        }
    }
    if (JointsComputed()) {
        for (int j = 0; j < ModelSpans() - 1; ++j)
            if (IsZeroTol(JointInputValue(j)))
                return (void)Refuse(host, kJointsMissing, ID_TUGITE);
        joints = true;
    }
    if (!loads && !joints)
        return Tell(kNothingToDo);

    if (loads) {
        MakeTateLoadAuto(g_Kihon, g_KeijyoTate, g_KeijyoYoko, g_TateLoad);
        AddBlockEndPoints(g_KeijyoTate, g_TateOption);
        ClearCommandFlag(ID_TATE_LOAD);
    }
    if (tateVal) {
        CalcTateVal(g_Kihon, g_Soil, g_KeijyoTate, g_KeijyoYoko, g_TateVal, g_TateOption.kvSpanMode,
                    g_TateValResult);
        ClearCommandFlag(ID_TATE_VAL);
    }
    if (g_Kihon.inputTugite == 0 && !MakeJointSprings())
        joints = false; // the summary claims no springs that were not made
    host.SetModified();

    std::string summary = kSummary;
    if (loads)
        summary += kLoadsLine;
    if (tateVal)
        summary += kTateValLine;
    if (joints)
        summary += kJointsLine;
    Tell(summary);
}

void InstallSpanFollowUps()
{
    TheSpanFollowUps().afterAxis = AfterAxisChange;
    TheSpanFollowUps().afterSpanSetting = AfterSpanSettingChange;
}

void RegisterTateAutoCommand(CommandDispatcher& commands, std::shared_ptr<CommandHost> host)
{
    commands.Register(ID_TATE_AUTO, [host = std::move(host)] { OnTateAuto(*host); });
    InstallSpanFollowUps();
}
