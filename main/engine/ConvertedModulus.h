#pragma once
// Converted deformation modulus of layered ground under a loaded area B x L, with the load spread
// at 30 degrees through the layers. Shared by the immediate settlement and the subgrade reaction.

// n layers from the top, thickness t[i] and modulus E[i]. Gives 0 when the area or the layers
// leave nothing to convert (no layer, B or L not positive, all moduli 0); never NaN or infinity.
double ConvertedModulus(int n, double B, double L, const double* t, const double* E);
