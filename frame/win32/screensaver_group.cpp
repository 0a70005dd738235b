/*
 * Runs one window per area, each on its own thread, with one group holding what they share under
 * lock_: the threads, the windows, the pointer's origin and whether the end has come. The calling
 * thread joins first and takes the first area; whichever window finishes first posts WM_CLOSE to
 * the group's windows, and the caller waits for the other threads before it returns the highest
 * status.
 */
#include "frame/win32/screensaver_group.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "frame/win32/monitor_areas.h"

namespace arms {

namespace {

// How far the mouse moves, in pixels on either axis, before it counts.
constexpr int MoveSlack = 8;

BOOL CALLBACK addMonitor(HMONITOR, HDC, LPRECT area, LPARAM list)
{
    reinterpret_cast<std::vector<ScreenArea>*>(list)->push_back({area->left, area->top, area->right, area->bottom});
    return TRUE;
}

} // namespace

void ScreenSaverGroup::joinThread()
{
    const std::lock_guard<std::mutex> hold(lock_);
    threads_.push_back(GetCurrentThreadId());
}

bool ScreenSaverGroup::runsPrimary()
{
    const std::lock_guard<std::mutex> hold(lock_);
    return !threads_.empty() && threads_.front() == GetCurrentThreadId();
}

void ScreenSaverGroup::addWindow(HWND window)
{
    const std::lock_guard<std::mutex> hold(lock_);
    windows_.push_back(window);
    // A window added after end() is not in the list that end() went through; testing ended_ under
    // the same lock closes it here instead.
    if (ended_)
        PostMessageW(window, WM_CLOSE, 0, 0);
}

bool ScreenSaverGroup::ownsThread(DWORD thread)
{
    const std::lock_guard<std::mutex> hold(lock_);
    return std::find(threads_.begin(), threads_.end(), thread) != threads_.end();
}

bool ScreenSaverGroup::movedClearly(POINT at)
{
    const std::lock_guard<std::mutex> hold(lock_);
    // The first point seen stays the origin, so slow drift adds up: from x = 100, 108 does not
    // count and 109 does.
    if (!pointerOrigin_) {
        pointerOrigin_ = at;
        return false;
    }
    return std::abs(at.x - pointerOrigin_->x) > MoveSlack || std::abs(at.y - pointerOrigin_->y) > MoveSlack;
}

void ScreenSaverGroup::end(HWND except)
{
    const std::lock_guard<std::mutex> hold(lock_);
    ended_ = true;
    for (HWND window : windows_)
        if (window != except)
            PostMessageW(window, WM_CLOSE, 0, 0);
}

std::vector<RECT> ScreenSaverMonitors()
{
    std::vector<ScreenArea> monitors;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&monitors));
    std::vector<RECT> areas;
    for (const ScreenArea& a : ScreenSaverAreas(monitors))
        areas.push_back({a.left, a.top, a.right, a.bottom});
    return areas;
}

int RunOnEveryArea(const std::vector<RECT>& areas, const std::function<int(const RECT&, ScreenSaverGroup&)>& runOne)
{
    ScreenSaverGroup group;
    std::vector<int> statuses(areas.size(), 0);
    auto runArea = [&](std::size_t k) {
        statuses[k] = runOne(areas[k], group);
        group.end();
    };
    // Before any other thread starts, because runsPrimary() takes the front of threads_ for the
    // primary's.
    group.joinThread();
    std::vector<std::thread> others;
    for (std::size_t k = 1; k < areas.size(); ++k)
        others.emplace_back([&, k] {
            group.joinThread();
            runArea(k);
        });
    if (!areas.empty())
        runArea(0);
    // The threads use group, statuses and runArea by reference, so they must finish before these
    // locals go.
    for (std::thread& t : others)
        t.join();
    return statuses.empty() ? 0 : *std::max_element(statuses.begin(), statuses.end());
}

} // namespace arms
