#pragma once
// Subgrade reaction coefficients of the culvert's blocks: from the converted deformation modulus of
// the ground below each block, through kv0 = α·E_om/0.3 and the converted loading width Bv of a
// rigid body (β·L ≤ 1.5) or an elastic beam, to kv = kv0·(Bv/0.3)^(-3/4), found by iteration
// because β depends on kv. Also the section properties of the stiffness section that β needs.
#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"
#include "main/model/ResultRecords.h"

// Rebuilds both records for every block of every span of the axis definition, in the normal and
// the earthquake state. kvSpanMode 1 takes the span length as L of the iteration, 0 the block's.
void CalcTateVal(const KihonData& kihon, const SoilData& soil, const KeijyoTateData& axis,
                 const KeijyoYokoData& yoko, TateValData& val, int kvSpanMode, TateValResult& result);

// Section families of the stiffness section page: fill the element table and sum it.
void CalcSectionBox1(TateValDetail& d, const SectionPage& page, const KeijyoTateData& axis);
void CalcSectionBox2(TateValDetail& d, const SectionPage& page, const KeijyoTateData& axis);
void CalcSectionPipe(TateValDetail& d, const SectionPage& page, const KeijyoTateData& axis);
void CalcSectionDuctilePipe(TateValDetail& d, const SectionPage& page, const KeijyoTateData& axis);
void CalcSectionEncasedPipe(TateValDetail& d, const SectionPage& page, const KeijyoTateData& axis);
void CalcSectionU1(TateValDetail& d, const SectionPage& page, const KeijyoTateData& axis);
void CalcSectionU2(TateValDetail& d, const SectionPage& page, const KeijyoTateData& axis);

// Completes the table of n elements (A·Y, A·Y², totals at index n) and sets yG and inertia.
void SumSectionElements(TateValDetail& d, int elementCount);

// kv of a block of width B and length L on ground of modulus E_om with a section of modulus E
// (as entered: N/mm² for unitSI 1, else kgf/cm²) and the detail's second moment; stores β, β·L,
// Bv, kv0 and the rigid flag of the last pass in the detail.
double CalcKvIteration(TateValDetail& d, double B, double L, double E_om, double E, double alpha, int unitSI);

double RectInertia(double w, double h);
double TrapezoidInertia(double a, double b, double h);
double CalcKv0(double alpha, double E_om);
double CalcKvFromWidth(double kv0, double Bv);
double CalcBeta(double kv, double B, double EI);
void SetBlockSpring(TateValSpan& span, int block, double start, double end, double spring, double ratio);
