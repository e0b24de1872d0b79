#pragma once
// Input that would put a formula of the ground calculation outside its domain: a submerged layer
// whose saturated unit weight does not exceed water's gives an effective overburden of zero or
// below, and the pressures read off the curves (√(Po(Po+ΔP)), log P) are then undefined; an
// influence depth of the immediate settlement at or above the foundation level leaves no layer to
// convert the modulus over and ln sin(atan(b/H)) without meaning. Such input is refused before the
// calculation runs, never computed.
#include <optional>
#include <string>

#include "main/model/ConditionRecords.h"

struct GroundDomainFault {
    std::string message; // UTF-8: the dialog, the layer, the field and its value
    int command = 0; // the input command where it is corrected
};

// The first such input of the project's soil; none when the settlements are entered or every clay
// layer whose settlement is computed lies under a positive effective overburden and the immediate
// settlement's influence reaches below the foundation level where it is computed (a loading width).
std::optional<GroundDomainFault> FindGroundDomainFault(const KihonData& kihon, const SoilData& soil,
                                                       const LoadData& loads);
