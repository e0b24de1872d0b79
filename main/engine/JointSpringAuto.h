#pragma once
// The joint part of the automatic longitudinal data, without any window: whether the joint springs
// are computed, which joint still lacks its auxiliary input, and the springs themselves (by the
// joint formulas, or from the ductile-iron table for the joints between two pipe sections).
#include <string>
#include <vector>

#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"

// The value that shows whether the auxiliary input of joint j (from 0) has been made: 0 when not.
double JointInputValue(const KihonData& kihon, const TugiteData& tugite, int j);

// True when the springs of the joints between modelSpans spans are computed, not entered.
bool JointsComputed(const KihonData& kihon, int modelSpans);

// The first joint (from 0) without its auxiliary input, -1 when every joint has it.
int FirstJointWithoutInput(const KihonData& kihon, const TugiteData& tugite, int modelSpans);

// A spring the engineer enters that was left at 0 and took the computed value.
struct ReplacedSpring {
    int joint = 0; // from 0
    int row = 0;   // joint::SpringRow
    double value = 0.0;
};

// The outcome of making the springs: made (for at least one joint), or what to tell the user when
// they were not.
struct JointSpringResult {
    bool made = true;
    std::string message; // UTF-8, empty when made or when the table's reader has told the user
    std::vector<int> keptJoints; // joints (from 0) that kept springs the engineer entered
    std::vector<ReplacedSpring> replaced;
    std::vector<ReplacedSpring> keptZero; // entered springs left at 0 (that direction free), value 0
    // joints (from 0) the ductile-iron table gives no springs, left free: a side of them is no
    // pipe section, or the table lacks the diameter
    std::vector<int> notPipeJoints;
    std::vector<int> notInTableJoints;
};

// Where a joint's springs come from when the ductile-iron table gives them by diameter. The
// calculation takes them, the joint springs' check before it and the report's words on them read
// this one answer.
enum class JointSpringSource : int {
    kTable = 0,      // the table's springs of the diameter
    kNotInTable = 1, // free: the table does not give the diameter
    kNotPipe = 2,    // free: a side of the joint is no pipe section
    kNotAsMade = 3,  // springs the table method did not make (another joint type's or method's)
};

// The source of joint j's springs (from 0) by the sections on its sides; listed: the table gives
// the diameter.
JointSpringSource DuctileTableSource(const KeijyoTateData& axis, const KeijyoYokoData& sections, int j, bool listed);

// The source of the springs `tugite` holds for each joint between modelSpans spans, where the
// springs come from the ductile-iron table; empty where they do not (or the table cannot be read).
std::vector<JointSpringSource> DuctileTableSources(const KihonData& kihon, const KeijyoTateData& axis,
                                                   const KeijyoYokoData& sections, int modelSpans,
                                                   const TugiteData& tugite);

// Fills the computed springs of the joints between modelSpans spans into tugite.spring. A spring
// the engineer enters (joint::SpringEntered) keeps its value; only one left at 0, as nothing
// entered, takes the computed value (a collar joint's rigid shear).
// quiet: a ductile-iron table that cannot be read is not told (a judgement, not the command).
JointSpringResult MakeJointSprings(const KihonData& kihon, const KeijyoTateData& axis, const KeijyoYokoData& sections,
                                   int modelSpans, TugiteData& tugite, bool quiet = false);

// Whether 縦方向データ自動作成 would make the springs of the joints between modelSpans spans now as
// `tugite` holds them: the joints (from 0) whose springs it would change. None where it makes none
// (springs entered directly, one span).
std::vector<int> JointsNotAsMade(const KihonData& kihon, const KeijyoTateData& axis, const KeijyoYokoData& sections,
                                 int modelSpans, const TugiteData& tugite);
