#pragma once
// Captions that differ between the SI and the traditional unit system, as one pair each.

struct UnitText {
    const char* si = nullptr;    // UTF-8; null: no caption
    const char* trad = nullptr;

    const char* For(bool unitSI) const { return unitSI ? si : trad; }
    bool IsSet() const { return si != nullptr; }
};

namespace unit {
inline constexpr UnitText kNone{};
inline constexpr UnitText kM{"m", "m"};
inline constexpr UnitText kMm{"mm", "mm"};
inline constexpr UnitText kUnitWeight{"kN/m^3", "tf/m^3"};
inline constexpr UnitText kPressure{"kN/m^2", "tf/m^2"};
inline constexpr UnitText kStress{"N/mm^2", "kgf/cm^2"};
inline constexpr UnitText kLineLoad{"kN/m", "tf/m"};
inline constexpr UnitText kForce{"kN", "tf"};
inline constexpr UnitText kMoment{"kN･m", "tf･m"};
inline constexpr UnitText kRotSpring{"kN･m/rad", "tf･m/rad"};
inline constexpr UnitText kForceMoment{"(kN,kN･m)", "(tf,tf･m)"};
inline constexpr UnitText kCompress{"m^2/kN", "m^2/tf"};
// Multipliers of moduli shown scaled (concrete, steel and ductile iron).
inline constexpr UnitText kTimes4{"×10^4", "×10^5"};
inline constexpr UnitText kTimes5{"×10^5", "×10^6"};
} // namespace unit
