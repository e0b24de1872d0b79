// The viewer's program as the user runs it, its own allocator and threads included: `zelva --pdf`
// of the largest report (the 20-span project's, written by the report program as bench_zelva
// writes it) and the time its window takes to show the first page on a private X screen. Each is
// timed for this tree's zelva and, with "--before <zelva>", for another tree's, in turns, and
// printed beside it as ratios: the best wall time, the least CPU, and how often the program's
// threads waited (voluntary context switches; the futex calls of one run more, under
// strace where it is installed), so that a change to the allocator shows its cost.
//   bench_zelva_program [--before <zelva>] [--runs <n>] [--busy <n>] [--document <report>]
// "--busy <n>" keeps n busy loops running beside it; "--runs" is the number of turns (5).
#include "tests/interaction/Desktop.h"
#include "tests/support/FileHelpers.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// Starts args with QT_QPA_PLATFORM set as given (null: left as it is), its output nowhere.
pid_t Start(const std::vector<std::string>& args, const char* platform)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (platform)
        ::setenv("QT_QPA_PLATFORM", platform, 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

struct Run {
    bool ok = false;
    double wall = 0, user = 0, system = 0;
    long waits = 0, preempted = 0, peakKb = 0;
};

Run Timed(const std::vector<std::string>& args)
{
    const auto start = Clock::now();
    const pid_t pid = Start(args, "offscreen");
    int status = 0;
    rusage use{};
    Run r;
    if (pid < 0 || ::wait4(pid, &status, 0, &use) != pid)
        return r;
    r.wall = Seconds(Clock::now() - start);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.user = Seconds(use.ru_utime);
    r.system = Seconds(use.ru_stime);
    r.waits = use.ru_nvcsw;
    r.preempted = use.ru_nivcsw;
    r.peakKb = use.ru_maxrss;
    return r;
}

bool Installed(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The futex calls of one run under strace (every thread), or -1.
long FutexCalls(const std::vector<std::string>& args, const fs::path& folder)
{
    const fs::path out = folder / "strace.txt";
    std::vector<std::string> traced{"strace", "-f", "-c", "-e", "trace=futex", "-o", out.string()};
    traced.insert(traced.end(), args.begin(), args.end());
    if (!Timed(traced).ok)
        return -1;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 5 && line.ends_with(" futex")) {
            // "% time  seconds  usecs/call  calls  [errors]  syscall"
            double percent = 0, seconds = 0;
            long perCall = 0, calls = 0;
            if (std::sscanf(line.c_str(), "%lf %lf %ld %ld", &percent, &seconds, &perCall, &calls) == 4)
                return calls;
        }
    return -1;
}

// Pixels of the screen that are white, of every second row and column, times four.
long WhitePixels(Display* dpy, Window root, const XWindowAttributes& screen)
{
    XImage* image = XGetImage(dpy, root, 0, 0, unsigned(screen.width), unsigned(screen.height), AllPlanes, ZPixmap);
    if (!image)
        return 0;
    long white = 0;
    for (int y = 0; y < screen.height; y += 2)
        for (int x = 0; x < screen.width; x += 2)
            white += (XGetPixel(image, x, y) & 0xffffff) == 0xffffff;
    XDestroyImage(image);
    return white * 4;
}

// The CPU seconds the process has taken so far, all its threads (-1 when unknown).
double CpuSoFar(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return -1;
    // After the name: state (3) ... utime (14), stime (15).
    unsigned long user = 0, system = 0;
    if (std::sscanf(stat.c_str() + end + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) !=
        2)
        return -1;
    return double(user + system) / double(::sysconf(_SC_CLK_TCK));
}

struct Shown {
    double wall = 0, cpu = 0;
};

// The first page on screen: from the start of `zelva <document>` to the first picture of the
// screen in which a page shows (a quarter of the screen white, the page view grey around it),
// and the CPU the program took until then (which a busy machine changes less).
std::optional<Shown> FirstPage(Display* dpy, const std::string& zelva, const std::string& document)
{
    const Window root = DefaultRootWindow(dpy);
    XWindowAttributes screen{};
    XGetWindowAttributes(dpy, root, &screen);
    const long enough = long(screen.width) * screen.height / 4;
    // The last window's picture first gone: its frame may outlive it for a moment, and the root
    // may keep no background of its own.
    XSetWindowBackground(dpy, root, BlackPixel(dpy, DefaultScreen(dpy)));
    for (const auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
        XClearWindow(dpy, root);
        XSync(dpy, False);
        if (WhitePixels(dpy, root, screen) < enough)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto start = Clock::now();
    const pid_t pid = Start({zelva, document}, "xcb");
    std::optional<Shown> shown;
    while (!shown && Clock::now() - start < std::chrono::seconds(60)) {
        if (WhitePixels(dpy, root, screen) >= enough)
            shown = Shown{Seconds(Clock::now() - start), CpuSoFar(pid)};
        if (int status = 0; ::waitpid(pid, &status, WNOHANG) == pid)
            return std::nullopt;
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return shown;
}

struct Program {
    std::string label, path;
    std::vector<Run> runs;
    std::vector<Shown> firstPages;
    long futex = -1;
    const Run* Best() const
    {
        const Run* best = nullptr;
        for (const Run& r : runs)
            if (r.ok && (!best || r.wall < best->wall))
                best = &r;
        return best;
    }
    double LeastCpu() const
    {
        double least = 0;
        for (const Run& r : runs)
            if (r.ok && (least == 0 || r.user + r.system < least))
                least = r.user + r.system;
        return least;
    }
    Shown BestFirstPage() const
    {
        Shown best{firstPages.empty() ? 0 : 1e300, firstPages.empty() ? 0 : 1e300};
        for (const Shown& s : firstPages)
            best = {std::min(best.wall, s.wall), std::min(best.cpu, s.cpu)};
        return best;
    }
};

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

} // namespace

int main(int argc, char** argv)
{
    std::vector<Program> programs{{"this tree", ZELVA_EXE, {}, {}, -1}};
    int turns = 5, busy = 0;
    std::string document;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--before")
            programs.push_back({"before", argv[i + 1], {}, {}, -1});
        else if (option == "--runs")
            turns = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--busy")
            busy = std::max(0, std::atoi(argv[i + 1]));
        else if (option == "--document")
            document = argv[i + 1];
        else
            return std::fprintf(stderr, "bench_zelva_program: unknown %s\n", option.c_str()), 2;
    }
    testsupport::TempFolder temp("bench_zelva_program-");
    if (document.empty()) {
        const fs::path folder = temp.Path() / "report";
        const std::string make = std::string("'") + BENCH_ZELVA_EXE + "' --keep '" + folder.string() + "' >/dev/null";
        if (std::system(make.c_str()) != 0 || !fs::exists(folder / "Kd4Tmp.out"))
            return std::fprintf(stderr, "bench_zelva_program: the report was not written\n"), 1;
        document = (folder / "Kd4Tmp.out").string();
    }
    std::vector<pid_t> loops;
    for (int i = 0; i < busy; ++i)
        if (const pid_t pid = ::fork(); pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            volatile unsigned long n = 0;
            for (;;)
                n = n + 1;
        } else {
            loops.push_back(pid);
        }

    const std::string pdf = (temp.Path() / "report.pdf").string();
    auto pdfArgs = [&](const Program& p) { return std::vector<std::string>{p.path, "--pdf", pdf, document}; };
    for (Program& p : programs)
        Timed(pdfArgs(p)); // fonts and files in the cache
    for (int t = 0; t < turns; ++t)
        for (std::size_t k = 0; k < programs.size(); ++k) {
            Program& p = programs[(k + std::size_t(t)) % programs.size()];
            p.runs.push_back(Timed(pdfArgs(p)));
        }
    if (Installed("strace"))
        for (Program& p : programs)
            p.futex = FutexCalls(pdfArgs(p), temp.Path());

    interaction::Desktop desktop;
    const bool screen = Installed("openbox") && desktop.Start("1280x1024x24");
    if (Display* dpy = screen ? XOpenDisplay(nullptr) : nullptr) {
        for (Program& p : programs)
            FirstPage(dpy, p.path, document);
        for (int t = 0; t < turns; ++t)
            for (std::size_t k = 0; k < programs.size(); ++k) {
                Program& p = programs[(k + std::size_t(t)) % programs.size()];
                if (const std::optional<Shown> s = FirstPage(dpy, p.path, document))
                    p.firstPages.push_back(*s);
            }
        XCloseDisplay(dpy);
    }
    desktop.Stop();
    for (pid_t pid : loops)
        ::kill(pid, SIGKILL);
    for (pid_t pid : loops)
        ::waitpid(pid, nullptr, 0);

    std::printf("zelva on %s, %d turns, %d busy loops beside it, %u cores\n", document.c_str(), turns, busy,
                std::thread::hardware_concurrency());
    std::printf("  %-10s %9s %9s %8s %8s %8s %9s %9s %8s %8s %11s %9s\n", "", "--pdf best", "worst", "user s", "sys s",
                "least CPU", "waits", "preempted", "peak MB", "futex", "first page", "its CPU");
    for (const Program& p : programs) {
        const Run* best = p.Best();
        if (!best) {
            std::printf("  %-10s failed (%s)\n", p.label.c_str(), p.path.c_str());
            return 1;
        }
        double worst = 0;
        for (const Run& r : p.runs)
            worst = std::max(worst, r.wall);
        std::printf("  %-10s %8.3fs %8.3fs %8.2f %8.2f %8.2fs %9ld %9ld %8.1f %8ld %10.3fs %8.2fs  %s\n",
                    p.label.c_str(), best->wall, worst, best->user, best->system, p.LeastCpu(), best->waits,
                    best->preempted, best->peakKb / 1024.0, p.futex, p.BestFirstPage().wall, p.BestFirstPage().cpu,
                    p.path.c_str());
    }
    if (programs.size() == 2) {
        const Run& a = *programs[0].Best();
        const Run& b = *programs[1].Best();
        std::printf("  this / before: --pdf %.2fx, least CPU %.2fx, waits %.2fx, futex %.2fx, first page %.2fx (its "
                    "CPU %.2fx)\n",
                    Ratio(a.wall, b.wall), Ratio(programs[0].LeastCpu(), programs[1].LeastCpu()),
                    Ratio(double(a.waits), double(b.waits)),
                    Ratio(double(programs[0].futex), double(programs[1].futex)),
                    Ratio(programs[0].BestFirstPage().wall, programs[1].BestFirstPage().wall),
                    Ratio(programs[0].BestFirstPage().cpu, programs[1].BestFirstPage().cpu));
    }
    return 0;
}
