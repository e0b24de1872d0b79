#pragma once
// A point of an outline as the engine tests write them.
struct Pt {
    double x, y;
};
