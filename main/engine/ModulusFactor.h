#pragma once
// Material moduli are entered in N/mm² (SI) or kgf/cm² (traditional units); where they meet
// lengths in metres they are multiplied by this factor (to kN/m² or tf/m²).
inline double ModulusFactor(int unitSI) { return unitSI == 1 ? 1000.0 : 10.0; }
