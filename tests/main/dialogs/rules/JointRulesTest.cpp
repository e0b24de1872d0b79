// The joints: labels, the auxiliary input checks of each joint type and the spring checks.
#include <gtest/gtest.h>

#include "main/dialogs/rules/JointRules.h"
#include "main/model/DomainCodes.h"

namespace {

TEST(JointRules, JointCountAndLabelsFollowTheSpanSetting)
{
    // The count is spans minus one, held between 0 and 19, so 25 spans still give 19 joints and a
    // negative count gives none.
    TateModelData m{};
    for (const auto& [spans, joints] : {std::pair{0, 0}, {1, 0}, {3, 2}, {20, 19}, {25, 19}, {-2, 0}}) {
        m.spanCount = spans;
        EXPECT_EQ(joints::JointCount(m), joints) << spans;
    }
    EXPECT_EQ(joints::JointLabel(0), "1～2");
    EXPECT_EQ(joints::JointLabel(1), "2～3");
}

// A record whose every field of every type lies inside its range.
TugiteData ValidJoints(int type)
{
    // Each field is set to its own minimum, so the ranges come from the field table and the record
    // stays valid if a limit there changes. A case can then break one value and be sure that
    // nothing else fails.
    TugiteData t{};
    t.jointType = type;
    for (int j = 0; j < kMaxJoints; ++j)
        for (const joints::AuxField& f : joints::AuxFields(type))
            joints::SetAuxValue(f, t, j, f.min);
    return t;
}

TEST(JointRules, AuxInputChecksNameTheJointAndTheField)
{
    struct Case {
        int type;
        int joint;
        int field;
        double value;
        const char* message; // empty: passes
    };
    // The field is an index into the type's own table, so the same item can have a different
    // number: the convolutions are field 2 for steel bellows and field 1 for rubber bellows. These
    // messages write the joint with blanks around the wave dash, unlike JointLabel.
    const Case cases[] = {
        {joint::kSteelBellows, 0, 2, 0, "1 ～ 2 間継手部の山の数を範囲内で入力してください。"},
        {joint::kSteelBellows, 0, 2, 99, ""},
        {joint::kSteelBellows, 1, 5, 10.0, "2 ～ 3 間継手部の有効長さを範囲内で入力してください。"},
        {joint::kSteelBellows, 1, 0, 0.0009999999999, ""}, // within the tolerance
        {joint::kRubberBellows, 0, 0, 0, "1 ～ 2 間継手部の呼び径を範囲内で入力してください。"},
        {joint::kRubberBellows, 1, 1, 100, "2 ～ 3 間継手部の山の数を範囲内で入力してください。"},
        {joint::kPrestrainedRubber, 0, 1, 0, "1 ～ 2 間継手部の寸法 ao を範囲内で入力してください。"},
        {joint::kPrestrainedRubber, 0, 7, 50, ""},    // wider than its column
        {joint::kPrestrainedRubber, 0, 6, 500, ""},
        {joint::kPrestrainedRubber, 0, 7, 100, "1 ～ 2 間継手部の厚さを範囲内で入力してください。"},
        {joint::kDuctile, 1, 2, 0, "2 ～ 3 間継手部の受口管厚＋\n挿口管厚を範囲内で入力してください。"},
        {joint::kDuctile, 0, 1, 10, "1 ～ 2 間継手部のＸの寸法を範囲内で入力してください。"},
        {joint::kDuctile, 2, 1, 10, ""}, // beyond the joints in use
    };
    for (const Case& c : cases) {
        TugiteData t = ValidJoints(c.type);
        joints::SetAuxValue(joints::AuxFields(c.type)[c.field], t, c.joint, c.value);
        // Two joints are in use, so indexes 0 and 1 are examined and index 2 is ignored even when
        // its value is bad.
        const CheckResult f = joints::CheckAuxInput(t, 2);
        EXPECT_EQ(f ? f->message : std::string(), c.message) << c.type << " " << c.field << " " << c.value;
        if (f) {
            // Row and column are the zero-based joint and field, while the message counts joints
            // from one.
            EXPECT_EQ(f->row, c.joint);
            EXPECT_EQ(f->col, c.field);
        }
    }
    // Types without auxiliary input pass whatever the record holds; the count truncates.
    for (int type : {joint::kNotChosen, joint::kCollar, joint::kFlexible}) {
        EXPECT_TRUE(joints::AuxFields(type).empty());
        TugiteData t{};
        t.jointType = type;
        // A negative count, put in to show that the value is not looked at for these types.
        t.bellows[0].convolutions = -5;
        EXPECT_FALSE(joints::CheckAuxInput(t, 19));
    }
    TugiteData t{};
    // The field is an integer in the record although the setter takes a double, so 12.9 is cut to
    // 12, not rounded to 13.
    joints::SetAuxValue(joints::AuxFields(joint::kSteelBellows)[2], t, 0, 12.9);
    EXPECT_EQ(t.bellows[0].convolutions, 12);
}

TEST(JointRules, SpringsEnteredByTypeAndMethod)
{
    using joints::kAxial, joints::kShear, joints::kBending, joints::kBendAngle;
    struct Case {
        int type;
        bool direct;
        int dakuMode;
        bool entered[4];
    };
    // The bend angle is entered in each case listed. Direct input opens the other three as well,
    // and so do the types without auxiliary fields. For the ductile type without direct input,
    // dakuMode 1 opens the axial and bending springs but leaves shear closed.
    const Case cases[] = {
        {joint::kSteelBellows, false, 0, {false, false, false, true}},
        {joint::kSteelBellows, true, 0, {true, true, true, true}},
        {joint::kRubberBellows, false, 0, {false, false, false, true}},
        {joint::kPrestrainedRubber, false, 0, {false, false, false, true}},
        {joint::kCollar, false, 0, {true, true, true, true}},
        {joint::kFlexible, false, 0, {true, true, true, true}},
        {joint::kNotChosen, false, 0, {true, true, true, true}},
        {joint::kDuctile, false, 0, {false, false, false, true}},
        {joint::kDuctile, false, 1, {true, false, true, true}},
        {joint::kDuctile, true, 1, {true, true, true, true}},
    };
    for (const Case& c : cases)
        for (int row : {kAxial, kShear, kBending, kBendAngle})
            EXPECT_EQ(joints::SpringEntered(row, c.type, c.direct, c.dakuMode), c.entered[row])
                << c.type << " " << c.direct << " " << c.dakuMode << " row " << row;
}

TEST(JointRules, SpringChecksCoverEveryValueInOrder)
{
    struct Case {
        int row;
        int joint;
        double value;
        const char* message;
    };
    // The angle accepts both of its ends, -30 and 30. The springs take 0 and stop short of 1e10:
    // 9999999999.9 passes and 1e10 itself fails.
    const Case cases[] = {
        {joints::kBendAngle, 0, -30, ""},
        {joints::kBendAngle, 0, 30, ""},
        {joints::kBendAngle, 1, -30.5, "2～3 継手部の初期折れ角を入力範囲で設定してください。"},
        {joints::kAxial, 0, 1e10, "1～2 継手部の軸方向バネ定数を入力範囲で設定してください。"},
        {joints::kShear, 1, -1, "2～3 継手部のせん断バネ定数を入力範囲で設定してください。"},
        {joints::kBending, 0, 9999999999.9, ""},
        {joints::kBending, 0, 1e11, "1～2 継手部の曲げバネ定数を入力範囲で設定してください。"},
        {joints::kAxial, 2, -1, ""}, // beyond the joints in use
    };
    for (const Case& c : cases) {
        // A zeroed record passes, so the one value set next is the only possible cause of a
        // failure.
        TugiteData t{};
        t.spring[c.row][c.joint] = c.value;
        const CheckResult f = joints::CheckSprings(t, 2);
        EXPECT_EQ(f ? f->message : std::string(), c.message) << c.row << " " << c.value;
    }
    // Joint by joint: an earlier joint's angle fails before a later joint's axial spring.
    TugiteData t{};
    // Both values are wrong. A check going spring by spring would meet the axial one first, so the
    // column returned tells the two orders apart.
    t.spring[joints::kBendAngle][0] = 31;
    t.spring[joints::kAxial][1] = -1;
    EXPECT_EQ(joints::CheckSprings(t, 2)->col, joints::kBendAngle);
}

} // namespace
