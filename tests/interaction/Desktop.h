#pragma once
// A private X desktop for the interaction tests: Xvfb on the first free display (it picks the
// number itself) and openbox managing its windows. DISPLAY points at it while it runs. Both die
// with the test process even when it crashes.
#include <string>
#include <sys/types.h>

struct _XDisplay; // Xlib's Display

namespace interaction {

// The window a property of the root window names (_NET_ACTIVE_WINDOW, say), or 0.
unsigned long RootWindowNamed(_XDisplay* dpy, const char* property);
// True when the window manager has taken the window in (given it its WM_STATE).
bool Managed(_XDisplay* dpy, unsigned long window);

class Desktop {
public:
    Desktop() = default;
    ~Desktop() { Stop(); }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Starts both and waits (bounded) until the window manager has taken the screen, of the
    // given size (Xvfb's WxHxD).
    bool Start(const char* screen = "1280x1024x24");
    void Stop();
    const std::string& Error() const { return error; }

private:
    bool Fail(std::string what);
    pid_t server = -1;
    pid_t manager = -1;
    std::string error;
};

} // namespace interaction
