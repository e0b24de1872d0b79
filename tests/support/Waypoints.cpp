/*
 * Lets a test stall, break or limit work on other threads through globals that the guard objects
 * write and the waypoint functions read at each call. A hold is polled every millisecond, so a
 * waiting thread goes on soon after the hold ends or its stop flag is set. Holds are not counted:
 * of two guards of one kind, the first to end releases both.
 */
#include "tests/support/Waypoints.h"

#include "main/app/Waypoints.h"
#include "viewer/markup/Waypoints.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

std::atomic<bool> g_readingHeld{false}, g_figuresHeld{false};
std::atomic<int> g_tasksHeldAt{-1}, g_tasksThrowAt{-1};
std::function<void()> g_taskThrow; // set before a task starts, read on its thread
std::atomic<std::size_t> g_stepParts{0};
std::atomic<long> g_earthLoadsMade{0};

bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

void WaitWhile(const std::atomic<bool>& held, const std::atomic<bool>* stop)
{
    while (held.load() && !Stopped(stop))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

namespace waypoints {

void BeforeReadingPiece(const std::atomic<bool>& stop) { WaitWhile(g_readingHeld, &stop); }

void BeforeFigure(const std::atomic<bool>& stop) { WaitWhile(g_figuresHeld, &stop); }

void BeforeTaskPage(int page, const std::atomic<bool>* stop)
{
    if (g_tasksThrowAt.load() == page)
        g_taskThrow();
    // The page is read anew each round: a task waiting at page 3 goes on after At(5), then waits
    // before page 5.
    while (g_tasksHeldAt.load() == page && !Stopped(stop))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::size_t LayoutStepParts() { return g_stepParts.load(); }

std::size_t FigureBytesAllowed(std::size_t usual)
{
    const char* asked = std::getenv(testsupport::kFigureMegabytesVariable);
    const long long mb = asked ? std::strtoll(asked, nullptr, 10) : 0;
    // Can only lower the usual amount: with 64 MB usual, "16" gives 16777216 bytes, while "64",
    // "0" or text without a number keeps it. Comparing in megabytes first keeps the shift from
    // overflowing.
    return mb > 0 && static_cast<std::size_t>(mb) < (usual >> 20) ? static_cast<std::size_t>(mb) << 20 : usual;
}

void EarthLoadMadeToJudge() { ++g_earthLoadsMade; }

} // namespace waypoints

namespace testsupport {

HeldReading::HeldReading() { Hold(); }
HeldReading::~HeldReading() { LetGo(); }
void HeldReading::Hold() { g_readingHeld = true; }
void HeldReading::LetGo() { g_readingHeld = false; }

HeldFigures::HeldFigures() { g_figuresHeld = true; }
HeldFigures::~HeldFigures() { LetGo(); }
void HeldFigures::LetGo() { g_figuresHeld = false; }

HeldTasks::HeldTasks(int page) { At(page); }
HeldTasks::~HeldTasks() { At(-1); }
void HeldTasks::At(int page) { g_tasksHeldAt = page; }

ThrowingTasks::ThrowingTasks(int page, std::function<void()> raise)
{
    // Stored before the page number, because a task that sees its page calls it at once; the
    // destructor clears them in the opposite order.
    g_taskThrow = std::move(raise);
    g_tasksThrowAt = page;
}
ThrowingTasks::~ThrowingTasks()
{
    g_tasksThrowAt = -1;
    g_taskThrow = nullptr;
}

LimitedSteps::LimitedSteps(std::size_t parts) { g_stepParts = parts; }
LimitedSteps::~LimitedSteps() { g_stepParts = 0; }

long EarthLoadsMadeToJudge() { return g_earthLoadsMade.load(); }

} // namespace testsupport
