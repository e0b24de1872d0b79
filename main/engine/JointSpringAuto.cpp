/*
 * Makes the springs of the joints between spans and judges whether springs already stored are the
 * ones it would make. Two routes exist: the ductile-iron table, looked up by diameter for joints
 * with a pipe section on both sides, and the joint formulas, which work from each joint's
 * auxiliary input. MakeJointSprings picks the route and writes into the caller's record.
 * JointsNotAsMade and DuctileTableSources repeat that work without writing to it and compare the
 * outcome with the stored springs. Joint j lies between spans j and j + 1, so a model of n spans
 * has n - 1 joints.
 */
#include "main/engine/JointSpringAuto.h"

#include <algorithm>

#include "main/engine/CData_Daku.h"
#include "main/engine/SpringConstants.h"
#include "main/model/DomainCodes.h"
#include "main/model/ProgramFolder.h"
#include "main/model/ResultInput.h"
#include "main/model/Tolerance.h"
#include "platform/text/NumberFormat.h"

namespace {

// Type code of the stiffness page of a block's section, 0 when the block does not exist.
int BlockTypeCode(const KeijyoTateData& axis, const KeijyoYokoData& sections, int span, int block)
{
    // The block count comes from the record, so it is capped at the array size before it limits
    // the index. An index outside gives 0 and not an error, which lets IsPipeJoint ask about spans
    // and blocks that do not exist.
    if (span < 0 || span >= AxisSpans(axis) || block < 0 || block >= std::min<int>(axis.blockCount[span], kMaxBlocks))
        return 0;
    const int section = axis.blockSection[span][block];
    if (section < 0 || section >= kMaxSections)
        return 0;
    return sections.page[section][sectionpage::kStiffness].typeCode;
}

// A pipe, bare or in its concrete encasement: its joints are the pipe's.
bool IsPipeSection(int code)
{
    return code == sectionpage::stiffness::kPipe || code == sectionpage::stiffness::kEncasedPipe;
}

// Looks at the two blocks that touch at the joint: the last one of span j and the first one of
// span j + 1. With 3 blocks in span j that is block 2; with none, `last` becomes -1 and
// BlockTypeCode answers 0.
bool IsPipeJoint(const KeijyoTateData& axis, const KeijyoYokoData& sections, int j)
{
    const int last = std::min<int>(j >= 0 && j < kMaxSpans ? axis.blockCount[j] : 0, kMaxBlocks) - 1;
    return IsPipeSection(BlockTypeCode(axis, sections, j, last)) &&
           IsPipeSection(BlockTypeCode(axis, sections, j + 1, 0));
}

// What the table gives for the chosen diameter. `loaded` says the file could be read and `listed`
// that it has the diameter; the springs are 0 unless `listed` is true.
struct TableSprings {
    bool loaded = false, listed = false;
    double kf = 0.0, ks = 0.0, km = 0.0;
};

TableSprings LookUpTable(const KihonData& kihon, bool quiet)
{
    CData_Daku table;
    TableSprings t;
    // Both branches read the table, but the quiet one names the file itself, by unit system, so
    // that a failed read is not reported to the user.
    t.loaded = quiet ? table.LoadFile(MakeProgramFilePath(DakuTableFileName(kihon.unitSI != 0))) : table.Load();
    if (t.loaded)
        t.listed = table.Lookup(kihon.dakuDiameter, &t.kf, &t.ks, &t.km);
    // Callers may use the springs without asking `listed` first, so whatever a failed lookup left
    // in them is cleared.
    if (!t.listed)
        t.kf = t.ks = t.km = 0.0;
    return t;
}

// Each joint of the span setting takes the table's springs of the chosen diameter when both its
// sides are pipe sections; the others, and all when the table does not give the diameter, are
// free: the table method has no other springs of its own, and springs kept from another joint
// type or method would be calculated under this diameter's name.
JointSpringResult TakeDuctileTableSprings(const KihonData& kihon, const KeijyoTateData& axis,
                                          const KeijyoYokoData& sections, int modelSpans, TugiteData& tugite, bool quiet)
{
    const TableSprings t = LookUpTable(kihon, quiet);
    // Without a table nothing is known about any joint, so the stored springs stay as they are and
    // the result only says that nothing was made.
    if (!t.loaded)
        return {false, {}, {}, {}, {}, {}, {}};
    JointSpringResult result;
    result.made = false;
    // Four spans give joints 0 to 2; zero or one span gives none, and the loop is skipped.
    const int joints = std::clamp(modelSpans - 1, 0, kMaxJoints);
    for (int j = 0; j < joints; ++j) {
        const JointSpringSource source = DuctileTableSource(axis, sections, j, t.listed);
        const bool table = source == JointSpringSource::kTable;
        if (source == JointSpringSource::kNotPipe)
            result.notPipeJoints.push_back(j);
        else if (!table)
            result.notInTableJoints.push_back(j);
        // One joint with table springs is enough for `made`; the joints left free are told apart
        // by the two lists.
        result.made = result.made || table;
        tugite.spring[0][j] = table ? t.kf : 0.0;
        tugite.spring[1][j] = table ? t.ks : 0.0;
        tugite.spring[2][j] = table ? t.km : 0.0;
    }
    // The missing diameter is reported even when no joint has pipes on both sides. The second
    // sentence is added only if such a joint was in fact set free for this reason.
    if (!t.listed) {
        result.message = text::FormatC("ダクタイル鋳鉄管継手の表に呼び径 %d がありません。", static_cast<int>(kihon.dakuDiameter));
        if (!result.notInTableJoints.empty())
            result.message += "\n両側が管の断面の継手は、バネ定数を 0（自由）としました。";
    }
    return result;
}

} // namespace

JointSpringSource DuctileTableSource(const KeijyoTateData& axis, const KeijyoYokoData& sections, int j, bool listed)
{
    if (!IsPipeJoint(axis, sections, j))
        return JointSpringSource::kNotPipe;
    return listed ? JointSpringSource::kTable : JointSpringSource::kNotInTable;
}

std::vector<JointSpringSource> DuctileTableSources(const KihonData& kihon, const KeijyoTateData& axis,
                                                   const KeijyoYokoData& sections, int modelSpans,
                                                   const TugiteData& tugite)
{
    // An empty list means the table does not apply, the springs are entered directly, the file
    // cannot be read or there is no joint. Otherwise entry j belongs to joint j.
    std::vector<JointSpringSource> sources;
    if (!joint::TakesDuctileTable(kihon.jointType, kihon.dakuInputMode) || kihon.inputTugite != 0)
        return sources;
    const TableSprings t = LookUpTable(kihon, true);
    if (!t.loaded)
        return sources;
    const int joints = std::clamp(modelSpans - 1, 0, kMaxJoints);
    for (int j = 0; j < joints; ++j) {
        JointSpringSource source = DuctileTableSource(axis, sections, j, t.listed);
        const bool table = source == JointSpringSource::kTable;
        // The same values TakeDuctileTableSprings would store, in its row order kf, ks, km. A
        // single row that differs is enough to mark the joint as not made by the table.
        const double made[] = {table ? t.kf : 0.0, table ? t.ks : 0.0, table ? t.km : 0.0};
        for (int row = 0; row < joint::kBendAngle; ++row)
            if (!IsEqualTol(made[row], tugite.spring[row][j]))
                source = JointSpringSource::kNotAsMade;
        sources.push_back(source);
    }
    return sources;
}

double JointInputValue(const KihonData& kihon, const TugiteData& tugite, int j)
{
    if (j < 0 || j >= kMaxJoints)
        return 0.0;
    switch (kihon.jointType) {
    case joint::kSteelBellows:
        return tugite.bellows[j].meanDiameter + tugite.bellows[j].convolutions;
    // The sum serves only as a test for zero: a joint with a diameter of 0 and 5 convolutions
    // gives 5 and counts as entered. It has no meaning as a quantity.
    case joint::kRubberBellows:
        return tugite.rubber[j].nominalDiameter + tugite.rubber[j].convolutions;
    case joint::kPrestrainedRubber:
        return 2.0 * tugite.prestrained[j].a;
    case joint::kDuctile:
        // With the table method the diameter is common to the project, so every joint gets the
        // same answer here; otherwise each joint has its own fields.
        return joint::TakesDuctileTable(kihon.jointType, kihon.dakuInputMode)
                   ? kihon.dakuDiameter
                   : tugite.ductile[j].nominalDiameter + tugite.ductile[j].xDimension;
    // A joint type without auxiliary input always gives 0, so FirstJointWithoutInput would name
    // joint 0 for it. JointsNotAsMade therefore asks JointsComputed before it relies on that
    // answer.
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
    // The formulas overwrite the spring rows, so the values the engineer entered are saved first
    // and put back below.
    double before[joint::kBendAngle][kMaxJoints];
    for (int row = 0; row < joint::kBendAngle; ++row)
        std::copy_n(tugite.spring[row], kMaxJoints, before[row]);
    const int joints = std::max(modelSpans - 1, 0);
    // The formulas take the joint input as the calculation's check reads it.
    TugiteData read = TugiteAsRead(kihon, tugite, modelSpans);
    // Works on the copy as read by the check; only the spring rows are taken over from it, and the
    // joint input in the caller's record stays untouched.
    CalcTugiteSpring(read, joints, kihon.unitSI);
    for (int row = 0; row < joint::kBendAngle; ++row)
        std::copy_n(read.spring[row], kMaxJoints, tugite.spring[row]);
    JointSpringResult result;
    for (int j = 0; j < kMaxJoints; ++j) {
        bool kept = false;
        for (int row = 0; row < joint::kBendAngle; ++row) {
            // A row the engineer does not enter keeps the computed value.
            if (!joint::SpringEntered(row, tugite.jointType, kihon.inputTugite == 1, kihon.dakuInputMode))
                continue;
            // An entered spring of 0 counts as not entered, and the computed value already in
            // place stays. It is reported as replaced if that value is not zero, else as kept at
            // zero. Joints beyond the model are not reported.
            if (IsZeroTol(before[row][j])) {
                if (j < joints && !IsZeroTol(tugite.spring[row][j]))
                    result.replaced.push_back({j, row, tugite.spring[row][j]});
                else if (j < joints)
                    result.keptZero.push_back({j, row, 0.0});
                continue;
            }
            // A saved value of 500 goes back over whatever was computed, also for joints beyond
            // the model's last one.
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
    // A trial run on a copy. Entered springs other than 0 come back unchanged from
    // MakeJointSprings, so they cannot make a joint differ. An unreadable table leaves the copy as
    // it was, and no joint is listed.
    TugiteData made = tugite;
    MakeJointSprings(kihon, axis, sections, modelSpans, made, true);
    for (int j = 0; j < std::min(modelSpans - 1, kMaxJoints); ++j)
        for (int row = 0; row < joint::kBendAngle; ++row)
            if (!IsEqualTol(made.spring[row][j], tugite.spring[row][j])) {
                differ.push_back(j);
                // One differing row lists the joint; going on would list it again.
                break;
            }
    return differ;
}
