/*
 * Runs a table of joint types through a three-span project and checks which joint is named as the
 * first one lacking input. Where a case fills anything it fills joint 1 only, so joint 0 must be
 * found, unless the conditions already serve both joints.
 */
#include "main/engine/JointSpringAuto.h"

#include "main/model/DomainCodes.h"

#include <gtest/gtest.h>

#include <memory>

TEST(JointSpringAuto, JointsWithoutAuxiliaryInputAreFoundByJointType)
{
    // Three spans: joints 0 and 1; joint 1 has the input of its type, joint 0 not.
    struct Case {
        int jointType;
        int dakuInputMode;
        void (*fill)(TugiteData&);
        int missing;
    };
    const Case cases[] = {
        {joint::kSteelBellows, 0, [](TugiteData& t) { t.bellows[1].convolutions = 4; }, 0},
        {joint::kRubberBellows, 0, [](TugiteData& t) { t.rubber[1].nominalDiameter = 800; }, 0},
        {joint::kPrestrainedRubber, 0, [](TugiteData& t) { t.prestrained[1].a = 0.1; }, 0},
        {joint::kDuctile, 1, [](TugiteData& t) { t.ductile[1].xDimension = 0.15; }, 0},
        {joint::kDuctile, 0, [](TugiteData&) {}, -1}, // the diameter of the conditions serves every joint
        {joint::kCollar, 0, [](TugiteData&) {}, 0},
    };
    for (const Case& c : cases) {
        KihonData k{};
        k.jointType = c.jointType;
        k.dakuInputMode = c.dakuInputMode;
        k.dakuDiameter = 700;
        auto t = std::make_unique<TugiteData>();
        c.fill(*t);
        EXPECT_EQ(FirstJointWithoutInput(k, *t, 3), c.missing) << c.jointType << " " << c.dakuInputMode;
        EXPECT_EQ(FirstJointWithoutInput(k, *t, 1), -1); // one span: no joint
        // kMaxJoints is one past the last valid joint index; it must read as 0.0.
        EXPECT_EQ(JointInputValue(k, *t, kMaxJoints), 0.0);
        EXPECT_EQ(JointsComputed(k, 3), joint::HasSpringInput(c.jointType));
        // With inputTugite set, nothing is computed even for types that have spring input. The
        // check above needs the zero that k{} gives.
        k.inputTugite = 1;
        EXPECT_FALSE(JointsComputed(k, 3));
    }
}
