#pragma once
// The basic conditions: the control ids of their dialog, the table of its numeric fields (in the
// order they are checked) and the check of a whole record.
#include <span>

#include "main/dialogs/rules/NumField.h"
#include "main/model/ConditionRecords.h"

namespace kihon {

enum : int {
    IDC_TITLE = 1011,
    IDC_UNIT_WEIGHT_RC = 1012,
    IDC_UNIT_WEIGHT_WATER = 1013,
    IDC_UNIT_WEIGHT_SNOW = 1014,
    IDC_SNOW_DEPTH = 1015,
    IDC_RIGID_RESIDUAL = 1016,
    IDC_YOUNG_CONCRETE = 1017,
    IDC_YOUNG_STEEL = 1018,
    IDC_YOUNG_DUCTILE = 1019,
    IDC_POISSON_SOIL = 1020,
    IDC_POISSON_STEEL = 1029,
    IDC_POISSON_DUCTILE = 1030,
    IDC_ALPHA_NORMAL = 1031,
    IDC_ALPHA_SEISMIC = 1032,
    IDC_RATIO_HV = 1037,
    IDC_RESIDUAL_ALLOW = 1038,
    IDC_RELATIVE_PCT = 1040,
    IDC_RELATIVE_MM = 1042,
    IDC_UNIT_WEIGHT_STEEL = 1043,
    IDC_UNIT_WEIGHT_DUCTILE = 1044,
    IDC_UNIT_WEIGHT_MORTAR = 1050,
    IDC_ALLOW_CONC_COMP = 1059,
    IDC_ALLOW_CONC_SHEAR = 1062,
    IDC_ALLOW_REBAR_NORMAL = 1065,
    IDC_ALLOW_REBAR_SEISMIC = 1066,
    IDC_YOUNG_RATIO = 1068,
    IDC_CULVERT_TYPE = 1073,
    IDC_JOINT_TYPE = 1074,
    IDC_INCREASE_MODE = 1096,
    IDC_CAMBER = 1100,
    IDC_INPUT_SOKUJI = 1101,
    IDC_INPUT_SOKUHOU = 1102,
    IDC_INPUT_CHINKA = 1103,
    IDC_INPUT_TATE_VAL = 1104,
    IDC_INPUT_TUGITE = 1105,
};

// The title holds at most this many CP932 bytes (its buffer keeps one for the terminator).
inline constexpr int kTitleBytes = 49;

// The 25 numeric fields in the order of the check.
std::span<const NumField<KihonData>> Fields();

// The numeric ranges in order, then no comma in the title.
CheckResult CheckKihon(const KihonData& k, bool unitSI);

} // namespace kihon
