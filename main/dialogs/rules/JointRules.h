#pragma once
// The joints between the spans of the span setting: their labels, the auxiliary input of each
// joint type (the fields, their grid columns and their checks) and the spring constants (which of
// them are entered and their checks).
#include <cstdint>
#include <span>
#include <string>

#include "main/dialogs/rules/CheckFailure.h"
#include "main/dialogs/rules/UnitText.h"
#include "main/model/CulvertRecords.h"
#include "main/model/DomainCodes.h"

namespace joints {

// Joints of the span setting: one fewer than its spans, within the joint arrays.
int JointCount(const TateModelData& model);
// "%d～%d" with the spans on both sides of joint j (from 0).
std::string JointLabel(int j);

// One auxiliary input field of a joint type.
struct AuxField {
    UnitText title;          // grid header (the lower header row when `group` is set)
    int width = 10;          // in grid character units
    const char* format = ""; // cell format without '%'
    double colMin = 0;       // range of the grid column
    double colMax = 0;
    double min = 0;          // range of the check
    double max = 0;
    const char* message = ""; // text after the joint's prefix
    double* (*real)(TugiteData&, int j) = nullptr;
    std::int32_t* (*integer)(TugiteData&, int j) = nullptr;
    bool grouped = false;    // under the "寸法" title
};

// The fields of a joint type in column and check order; none for types without auxiliary input.
std::span<const AuxField> AuxFields(int jointType);
// Caption of the auxiliary input dialog of a joint type; null: the dialog's own caption.
const char* AuxCaption(int jointType);
// Value of field f of joint j as a double.
double AuxValue(const AuxField& f, const TugiteData& t, int j);
void SetAuxValue(const AuxField& f, TugiteData& t, int j, double v);

// Joint by joint, field by field: the first value outside its range. The failure's row is the
// joint and its col the field (both from 0).
CheckResult CheckAuxInput(const TugiteData& t, int joints);

// Rows of TugiteData::spring, and which of them the user enters (shared with the automatic creation).
using joint::SpringRow, joint::kAxial, joint::kShear, joint::kBending, joint::kBendAngle;
using joint::SpringEntered;
inline constexpr double kSpringMax = 9999999999.9;
inline constexpr double kBendAngleLimit = 30.0;

// Joint by joint, K_F, K_S, K_M and the bend angle, entered or not. Row: the joint, col: the
// spring row.
CheckResult CheckSprings(const TugiteData& t, int joints);

} // namespace joints
