#pragma once
// Section samples shared by the section tests: the axis dimensions and the section pages of a
// culvert 2.0 m inside with a 1.5 m second cell, or a pipe of 1.2 m outside and 1.0 m inside.
#include "main/model/CulvertRecords.h"

namespace sectiontest {

inline KeijyoTateData SampleAxis()
{
    KeijyoTateData a{};
    a.innerWidth = 2.0;
    a.innerWidth2 = 1.5;
    a.innerHeight = 2.0;
    a.outerDiameter = 1.2;
    a.innerDiameter = 1.0;
    return a;
}

// Section page of type code: wide footings for the two-cell types 2 and 6, thinner members with
// a haunch for the encased pipes 4, 7 and 8 (footing 0.4 m thick there, footingThickness elsewhere).
inline SectionPage SampleSection(int code, double footingThickness)
{
    SectionPage p{};
    p.typeCode = code;
    p.topThickness = 0.4;
    p.bottomThickness = 0.5;
    p.wallThickness = 0.4;
    p.footingWidth = (code == 2 || code == 6) ? 5.0 : 3.2;
    p.footingThickness = footingThickness;
    p.middleWallThickness = 0.3;
    p.innerWidth1 = 2.0;
    p.innerWidth2 = 1.5;
    p.wallHeight = 2.5;
    if (code == 4 || code == 7 || code == 8) {
        p.topThickness = 0.3;
        p.bottomThickness = 0.4;
        p.wallThickness = 0.3;
        p.footingWidth = 2.4;
        p.footingThickness = 0.4;
        p.haunch = 0.2;
    }
    return p;
}

} // namespace sectiontest
