#pragma once
// The screensaver's windows, one per monitor (monitor_areas.h), each with an
// animation of its own on a thread of its own: the window program's event
// cycle, unchanged, once per monitor. What they share is here: the user
// coming back ends them all, and moving the keyboard focus from one to
// another is not another program taking it.

#include <windows.h>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace arms {

class ScreenSaverGroup {
public:
    // The calling thread runs one of the windows; called before it creates
    // it. The first to join runs the primary monitor's.
    void joinThread();
    // Whether the calling thread runs the primary monitor's window, which
    // takes the keyboard.
    bool runsPrimary();
    // A window of the group, once created; closed at once if the group has
    // already ended.
    void addWindow(HWND window);
    // Whether the thread runs one of the group's windows.
    bool ownsThread(DWORD thread);
    // The mouse at a point of the screen: true once it is clearly away from
    // where any of the windows first saw it (a nudged table is no user).
    bool movedClearly(POINT at);
    // Every window closed, but except.
    void end(HWND except = nullptr);

private:
    std::mutex lock_;
    std::vector<DWORD> threads_;
    std::vector<HWND> windows_;
    std::optional<POINT> pointerOrigin_;
    bool ended_ = false;
};

// The areas of the screen the screensaver covers, one window each.
std::vector<RECT> ScreenSaverMonitors();

// Runs runOne for every area, the first (the primary monitor) on the calling
// thread and the others each on a thread of its own, with one group; a
// window that ends ends them all. Returns the worst exit status.
int RunOnEveryArea(const std::vector<RECT>& areas, const std::function<int(const RECT&, ScreenSaverGroup&)>& runOne);

} // namespace arms
