#pragma once
// The codes the records store for the culvert type, the joint type, the section pages and the
// section type of each page, the names of the section pages in messages, and the span counts and
// bounds every caller reads the same way.
#include "main/model/CulvertRecords.h"

#include <algorithm>

namespace culvert {
// KihonData::culvertType
enum Type : int { kNotChosen = 0, kBox1 = 1, kBox2, kConcretePipe, kSteelPipe, kDuctilePipe };

constexpr bool IsBox(int type) { return type == kBox1 || type == kBox2; }
constexpr bool IsPipe(int type) { return type >= kConcretePipe && type <= kDuctilePipe; }
} // namespace culvert

namespace joint {
// KihonData::jointType and TugiteData::jointType
enum Type : int {
    kNotChosen = 0, kSteelBellows = 1, kRubberBellows, kCollar, kFlexible, kPrestrainedRubber, kDuctile
};

// Joints whose springs follow from an input of their own.
constexpr bool HasSpringInput(int type)
{
    return type == kSteelBellows || type == kRubberBellows || type == kPrestrainedRubber || type == kDuctile;
}

// Whether the joints' springs come from the ductile-iron table by one nominal diameter.
constexpr bool TakesDuctileTable(int type, int dakuInputMode) { return type == kDuctile && dakuInputMode == 0; }

// Whether the springs are computed from each joint's auxiliary input (its dimensions and
// materials): not where they are entered, nor where the ductile-iron table gives them.
constexpr bool AuxInputUsed(int type, bool inputTugite, int dakuInputMode)
{
    return !inputTugite && HasSpringInput(type) && !TakesDuctileTable(type, dakuInputMode);
}

// Rows of TugiteData::spring.
enum SpringRow : int { kAxial = 0, kShear = 1, kBending = 2, kBendAngle = 3 };

// Whether the engineer enters spring row `row` of a joint (the joint-spring dialog edits it and the
// automatic creation keeps it): the bend angle always; the three springs when they are entered
// directly or the joint type has no input of its own; with the older ductile method the axial and
// bending springs. The other springs are computed.
constexpr bool SpringEntered(int row, int jointType, bool inputTugite, int dakuInputMode)
{
    if (row == kBendAngle || inputTugite || !HasSpringInput(jointType))
        return true;
    if (jointType == kDuctile && dakuInputMode == 1)
        return row == kAxial || row == kBending;
    return false;
}
} // namespace joint

namespace sectionpage {
// The second index of KeijyoYokoData::page.
enum Index : int { kStiffness = 0, kCoefficient = 1, kWeight = 2, kSelfWeight = 3 };

// SectionPage::typeCode of the stiffness page.
namespace stiffness {
enum Code : int { kBox1 = 1, kBox2, kPipe, kEncasedPipe, kU1, kU2 };
}

// SectionPage::typeCode of the weight-setting and self-weight pages.
namespace weight {
enum Code : int { kBox1 = 1, kBox2, kPipe, kEncasedOuter, kOpen1, kOpen2, kEncasedInner, kEncasedWithPipe };
}

static_assert(int{stiffness::kU1} == int{weight::kOpen1} && int{stiffness::kU2} == int{weight::kOpen2});

// The open (U-shaped) sections, which share their codes on every page.
constexpr bool IsOpenSection(int code) { return code == stiffness::kU1 || code == stiffness::kU2; }
} // namespace sectionpage

// Names of the section pages that messages use: stiffness, coefficients, self weight.
inline constexpr const char* g_pageNames[3] = {"剛性評価", "係数算出", "自重算出"};

// The name of section page 0 to 3 in messages: the two setting pages share "係数算出".
inline constexpr const char* PageName(int pageIndex)
{
    return pageIndex <= 0 ? g_pageNames[0] : pageIndex >= 3 ? g_pageNames[2] : g_pageNames[1];
}

// A count taken from a record, kept within its array so a damaged record cannot overrun it.
constexpr int Bounded(int count, int limit) { return std::clamp(count, 0, limit); }

// The spans of the axis definition.
inline int AxisSpans(const KeijyoTateData& axis) { return Bounded(axis.spanCount, kMaxSpans); }

// The spans of the span setting as entered.
inline int ModelSpans(const TateModelData& model) { return Bounded(model.spanCount, kMaxSpans); }

// The spans of the span setting, 0 meaning the axis spans.
inline int ModelSpansOrAxis(const TateModelData& model, const KeijyoTateData& axis)
{
    return Bounded(model.spanCount > 0 ? model.spanCount : axis.spanCount, kMaxSpans);
}
