#include "main/engine/JointSpringAuto.h"

#include <algorithm>

#include "main/engine/CData_Daku.h"
#include "main/engine/SpringConstants.h"
#include "main/model/DomainCodes.h"
#include "main/model/ProgramFolder.h"
#include "main/model/Tolerance.h"
#include "platform/text/NumberFormat.h"

namespace {

// Type code of the stiffness page of a block's section, 0 when the block does not exist.
int BlockTypeCode(const KeijyoTateData& axis, const KeijyoYokoData& sections, int span, int block)
{
    if (block < 0 || block >= std::min<int>(axis.blockCount[span], kMaxBlocks))
        return 0;
    const int section = axis.blockSection[span][block];
    if (section < 0 || section >= kMaxSections)
        return 0;
    return sections.page[section][sectionpage::kStiffness].typeCode;
}

bool IsPipeSection(int code)
{
    return code == sectionpage::weight::kPipe || code == sectionpage::weight::kEncasedWithPipe;
}

// Joints of the span setting whose both sides are pipe sections in the axis definition take the
// table's springs of the chosen diameter; the others keep theirs.
JointSpringResult TakeDuctileTableSprings(const KihonData& kihon, const KeijyoTateData& axis,
                                          const KeijyoYokoData& sections, int modelSpans, TugiteData& tugite, bool quiet)
{
    CData_Daku table;
    if (quiet ? !table.LoadFile(MakeProgramFilePath(DakuTableFileName(kihon.unitSI != 0))) : !table.Load())
        return {false, {}, {}, {}, {}, {}};
    double kf = 0.0, ks = 0.0, km = 0.0;
    // A diameter the table does not give leaves its joints free: springs kept from another joint
    // type or method would be calculated under this diameter's name.
    const bool listed = table.Lookup(kihon.dakuDiameter, &kf, &ks, &km);
    if (!listed)
        kf = ks = km = 0.0;
    JointSpringResult result;
    result.made = false;
    const int joints = std::min(modelSpans, AxisSpans(axis)) - 1;
    for (int j = 0; j < joints; ++j) {
        const int last = std::min<int>(axis.blockCount[j], kMaxBlocks) - 1;
        if (!IsPipeSection(BlockTypeCode(axis, sections, j, last)) ||
            !IsPipeSection(BlockTypeCode(axis, sections, j + 1, 0))) {
            result.notPipeJoints.push_back(j);
            continue;
        }
        tugite.spring[0][j] = kf;
        tugite.spring[1][j] = ks;
        tugite.spring[2][j] = km;
        result.made = listed;
    }
    if (!listed) {
        result.notPipeJoints.clear();
        result.message = text::FormatC("ダクタイル鋳鉄管継手の表に呼び径 %d がありません。\n"
                                       "両側が管の断面の継手は、バネ定数を 0（自由）としました。",
                                       static_cast<int>(kihon.dakuDiameter));
    }
    return result;
}

} // namespace

double JointInputValue(const KihonData& kihon, const TugiteData& tugite, int j)
{
    if (j < 0 || j >= kMaxJoints)
        return 0.0;
    switch (kihon.jointType) {
    case joint::kSteelBellows:
        return tugite.bellows[j].meanDiameter + tugite.bellows[j].convolutions;
    case joint::kRubberBellows:
        return tugite.rubber[j].nominalDiameter + tugite.rubber[j].convolutions;
    case joint::kPrestrainedRubber:
        return 2.0 * tugite.prestrained[j].a;
    case joint::kDuctile:
        return joint::TakesDuctileTable(kihon.jointType, kihon.dakuInputMode)
                   ? kihon.dakuDiameter
                   : tugite.ductile[j].nominalDiameter + tugite.ductile[j].xDimension;
    default:
        return 0.0;
    }
}

bool JointsComputed(const KihonData& kihon, int modelSpans)
{
    return modelSpans > 1 && kihon.inputTugite == 0 && joint::HasSpringInput(kihon.jointType);
}

int FirstJointWithoutInput(const KihonData& kihon, const TugiteData& tugite, int modelSpans)
{
    for (int j = 0; j < Bounded(modelSpans, kMaxSpans) - 1; ++j)
        if (IsZeroTol(JointInputValue(kihon, tugite, j)))
            return j;
    return -1;
}

JointSpringResult MakeJointSprings(const KihonData& kihon, const KeijyoTateData& axis, const KeijyoYokoData& sections,
                                   int modelSpans, TugiteData& tugite, bool quiet)
{
    if (joint::TakesDuctileTable(kihon.jointType, kihon.dakuInputMode))
        return TakeDuctileTableSprings(kihon, axis, sections, modelSpans, tugite, quiet);
    double before[joint::kBendAngle][kMaxJoints];
    for (int row = 0; row < joint::kBendAngle; ++row)
        std::copy_n(tugite.spring[row], kMaxJoints, before[row]);
    const int joints = std::max(modelSpans - 1, 0);
    CalcTugiteSpring(tugite, joints, kihon.unitSI);
    JointSpringResult result;
    for (int j = 0; j < kMaxJoints; ++j) {
        bool kept = false;
        for (int row = 0; row < joint::kBendAngle; ++row) {
            if (!joint::SpringEntered(row, tugite.jointType, kihon.inputTugite == 1, kihon.dakuInputMode))
                continue;
            if (IsZeroTol(before[row][j])) {
                if (j < joints && !IsZeroTol(tugite.spring[row][j]))
                    result.replaced.push_back({j, row, tugite.spring[row][j]});
                else if (j < joints)
                    result.keptZero.push_back({j, row, 0.0});
                continue;
            }
            tugite.spring[row][j] = before[row][j];
            kept = true;
        }
        if (kept && j < joints)
            result.keptJoints.push_back(j);
    }
    return result;
}

std::vector<int> JointsNotAsMade(const KihonData& kihon, const KeijyoTateData& axis, const KeijyoYokoData& sections,
                                 int modelSpans, const TugiteData& tugite)
{
    std::vector<int> differ;
    // The command makes springs only where they are not entered directly.
    if (kihon.inputTugite != 0 || modelSpans < 2)
        return differ;
    // Without every joint's own input it makes none (it asks for that input): the springs that
    // stand are the only ones there are.
    if (JointsComputed(kihon, modelSpans) && FirstJointWithoutInput(kihon, tugite, modelSpans) >= 0)
        return differ;
    TugiteData made = tugite;
    MakeJointSprings(kihon, axis, sections, modelSpans, made, true);
    for (int j = 0; j < std::min(modelSpans - 1, kMaxJoints); ++j)
        for (int row = 0; row < joint::kBendAngle; ++row)
            if (!IsEqualTol(made.spring[row][j], tugite.spring[row][j])) {
                differ.push_back(j);
                break;
            }
    return differ;
}
