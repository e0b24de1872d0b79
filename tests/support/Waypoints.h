#pragma once
// The tests' side of the programs' waypoints (viewer/markup/Waypoints.h, main/app/Waypoints.h):
// holds that keep the viewer's work on other threads at a known moment, whatever the machine's
// speed, the room of a layout's figures, and what the main program's judgement of made input
// made. Only the programs that link test_waypoints have them; in the others the waypoints are
// null and nothing waits.
#include <cstddef>
#include <functional>

namespace testsupport {

// While one lives (and is not let go), every document being read waits before its next piece.
// Stopping a reading ends its wait.
class HeldReading {
public:
    HeldReading();
    ~HeldReading();
    HeldReading(const HeldReading&) = delete;
    HeldReading& operator=(const HeldReading&) = delete;
    void Hold();
    void LetGo();
};

// The same for every figure reader, before it begins a file.
class HeldFigures {
public:
    HeldFigures();
    ~HeldFigures();
    HeldFigures(const HeldFigures&) = delete;
    HeldFigures& operator=(const HeldFigures&) = delete;
    void LetGo();
};

// While one lives, every task aside (a print, a search, a PDF written) waits before its page
// `page` (from 0); At(-1) lets them go on.
class HeldTasks {
public:
    explicit HeldTasks(int page);
    ~HeldTasks();
    HeldTasks(const HeldTasks&) = delete;
    HeldTasks& operator=(const HeldTasks&) = delete;
    void At(int page);
};

// While one lives, every task aside calls `raise` before its page `page` (from 0), which throws
// what the work would (memory running out where a page is painted). Made and ended while no
// task runs.
class ThrowingTasks {
public:
    ThrowingTasks(int page, std::function<void()> raise);
    ~ThrowingTasks();
    ThrowingTasks(const ThrowingTasks&) = delete;
    ThrowingTasks& operator=(const ThrowingTasks&) = delete;
};

// While one lives, every layout step lays out no more than `parts` blocks or parts of a long one
// (0: as many as its time allows): moments apart in a layout, whatever the machine's speed.
class LimitedSteps {
public:
    explicit LimitedSteps(std::size_t parts);
    ~LimitedSteps();
    LimitedSteps(const LimitedSteps&) = delete;
    LimitedSteps& operator=(const LimitedSteps&) = delete;
};

// The environment variable that gives, in megabytes, what the figures of a layout may hold in a
// program that links test_waypoints (the viewer's program built for the tests too).
inline constexpr const char* kFigureMegabytesVariable = "KD4_TEST_FIGURE_MEGABYTES";

// The earth loads the main program has made so far to judge made input.
long EarthLoadsMadeToJudge();

} // namespace testsupport
