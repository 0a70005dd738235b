// The window on Win32: Form1 and its messages as the event cycle's host,
// Timer1 and the presentation of the raster through GDI, for the programs
// and for their screensavers.

#include "frame/window.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <memory>

#include "frame/core/event_cycle.h"
#include "frame/win32/screensaver.h"
#include "frame/win32/screensaver_group.h"
#include "frame/win32/windows_help.h"

namespace arms {

namespace {

// How often the window's messages are looked at, between ticks. Under Wine
// each look is a round trip through its server that may stall for
// milliseconds, so it is not made every tick; a hundredth of a second is
// still quicker than anyone notices.
constexpr Nanoseconds MessagePeriod = 10'000'000;
// Messages taken from the queue at one look: a flood of input can delay the
// next tick by this batch, never starve it.
constexpr int MessageBatch = 64;
// The icon in the resources (program.rc.in).
constexpr int IconResource = 1;

enum class Mode {
    Program,     // the deliverable: ends on a double-click
    ScreenSaver, // full screen: ends on any key, click or clear move
    Preview,     // drawing on the desktop's preview window: ends with it
};

// A preview draws straight onto the window it is lent rather than into a
// child of its own, which Wine would not show; that window may paint over
// it now and then, so the whole picture is sent again this often.
constexpr Nanoseconds PreviewResendPeriod = NanosecondsPerSecond;
// Wine tells of a new screen size by resizing a window that covered the old
// one, not by WM_DISPLAYCHANGE, and when busy it has been seen to leave the
// window at the old size for good; so Form1 also compares itself with its
// monitor this often.
constexpr Nanoseconds MonitorCheckPeriod = NanosecondsPerSecond / 2;

std::wstring wide(const std::string& s)
{
    std::wstring out(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, out.data(), static_cast<int>(out.size()));
    out.pop_back();
    return out;
}

void showMessage(HWND owner, const std::string& title, const std::string& text, UINT icon)
{
    MessageBoxW(owner, wide(text).c_str(), wide(title).c_str(), MB_OK | icon | MB_SETFOREGROUND);
}

// A function of a system library that may not have it, or null.
template <typename Function>
Function procedure(HMODULE library, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Timer1: the window's thread sleeps until each tick's deadline. The sleep
// is the kernel's own delay rather than a wait on a timer object: under
// Wine a wait on any object is a round trip through its server, whose
// wake-up now and then comes milliseconds late, where the delay is a plain
// sleep of the host. On Windows the delay is as fine as the system's timer
// resolution, which is asked to be its finest.
class TickTimer {
public:
    TickTimer()
    {
        timeBeginPeriod(1);
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        delay_ = procedure<Delay>(ntdll, "NtDelayExecution");
        using QueryResolution = LONG(WINAPI*)(ULONG*, ULONG*, ULONG*);
        const auto query = procedure<QueryResolution>(ntdll, "NtQueryTimerResolution");
        setResolution_ = procedure<SetResolution>(ntdll, "NtSetTimerResolution");
        ULONG coarsest = 0, current = 0;
        if (query && setResolution_ && query(&coarsest, &finest_, &current) >= 0 && finest_ > 0)
            setResolution_(finest_, TRUE, &current);
    }
    ~TickTimer()
    {
        ULONG current = 0;
        if (setResolution_ && finest_ > 0)
            setResolution_(finest_, FALSE, &current);
        timeEndPeriod(1);
    }
    TickTimer(const TickTimer&) = delete;
    TickTimer& operator=(const TickTimer&) = delete;

    bool running() const { return delay_ != nullptr; }

    // Returns at the deadline or, by the system's resolution, after it.
    void sleepUntil(Nanoseconds deadline) const
    {
        const Nanoseconds left = deadline - MonotonicNow();
        if (left <= 0)
            return;
        LARGE_INTEGER relative;
        relative.QuadPart = -((left + 99) / 100); // in 100 ns, negative for "from now"
        delay_(FALSE, &relative);
    }

private:
    using Delay = LONG(WINAPI*)(BOOLEAN, const LARGE_INTEGER*);
    using SetResolution = LONG(WINAPI*)(ULONG, BOOLEAN, ULONG*);
    Delay delay_ = nullptr;
    SetResolution setResolution_ = nullptr;
    ULONG finest_ = 0; // in 100 ns
};

// Everything one window keeps, from its creation to the end of the program;
// the event cycle's host while it runs.
struct FormWindow final : FrameHost {
    FormWindow(const Effect& e, Mode m) : effect(e), mode(m) {}

    int refreshRate() override;
    bool sleepUntil(Nanoseconds deadline) override;
    Nanoseconds eventPeriod() const override { return MessagePeriod; }
    bool handleEvents() override;
    void ticked(Nanoseconds now) override;
    bool hidePointer() override;
    void showPointer() override;
    void showFatal(const std::string& message) override;

    const Effect& effect;
    Mode mode;
    HWND hwnd = nullptr; // Form1, or the preview's host window
    HWND owner = nullptr; // Form1's, never shown
    std::unique_ptr<Presentation> presentation; // from the start of the cycle on
    std::unique_ptr<EventCycle> cycle; // while it runs
    const TickTimer* timer = nullptr; // while the cycle runs
    Pacer resends{PreviewResendPeriod, 0};
    Pacer monitorChecks{MonitorCheckPeriod, 0};
    std::optional<RECT> area; // a screensaver's part of the screen
    ScreenSaverGroup* group = nullptr; // a screensaver's windows on every monitor
    std::optional<POINT> pointerAt; // where the mouse was last seen over the window
    bool pointerShown = true;
    bool ended = false;
};

// Sends a part of the raster to the window.
void blit(HDC dc, const Raster& raster, PixelRect part)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    // The part's rows, top-down, each a whole raster row long.
    info.bmiHeader.biWidth = raster.width();
    info.bmiHeader.biHeight = -part.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, part.x, part.y, static_cast<DWORD>(part.width), static_cast<DWORD>(part.height), part.x, 0,
                      0, static_cast<UINT>(part.height), raster.row(part.y), &info, DIB_RGB_COLORS);
}

// The frames to the window through GDI, from the painting thread: each
// call takes a device context of its own, so the window's thread can paint
// at the same time.
class GdiSender : public FrameSender {
public:
    explicit GdiSender(HWND hwnd) : hwnd_(hwnd) {}

    PixelSize surfaceSize() override
    {
        RECT area{};
        GetClientRect(hwnd_, &area);
        return {std::max<int>(area.right, 1), std::max<int>(area.bottom, 1)};
    }

    SentFrame send(const Raster& raster, const Damage& changed) override
    {
        const std::vector<PixelRect> parts = changed.rectangles();
        const SentFrame sent{AreaOf(parts)};
        const HDC dc = GetDC(hwnd_);
        if (!dc)
            return sent; // the window is going; nothing more will be shown
        for (const PixelRect& part : parts)
            blit(dc, raster, part);
        GdiFlush();
        ReleaseDC(hwnd_, dc);
        // Wine puts what was drawn on the screen when a thread of the
        // program next finds its message queue empty: a look at this
        // thread's own, empty one does it here rather than in the window
        // thread's next look, between two ticks.
        MSG none;
        PeekMessageW(&none, nullptr, 0, 0, PM_NOREMOVE);
        return sent;
    }

private:
    HWND hwnd_;
};

// The screensaver's ending on input: any key, button or turn of a wheel,
// or the mouse moved clearly away from where it was first seen, over any
// monitor's window.
bool userIsBack(FormWindow& w, UINT message, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return true;
    case WM_MOUSEMOVE: {
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(w.hwnd, &at);
        return w.group->movedClearly(at);
    }
    default:
        return false;
    }
}

HCURSOR arrow() { return LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); }

// A program's pointer comes back as soon as the mouse moves. Windows also
// reports a move when what lies under a resting pointer changes: only a
// new position counts.
void pointerMoved(FormWindow& w, LPARAM lParam)
{
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (w.pointerAt && w.pointerAt->x == at.x && w.pointerAt->y == at.y)
        return;
    w.pointerAt = at;
    if (w.cycle)
        w.cycle->pointerMoved(MonotonicNow());
}

// A program's pointer goes once the mouse has rested over Form1; over
// another monitor it is left alone.
bool FormWindow::hidePointer()
{
    if (mode != Mode::Program)
        return false;
    POINT at{};
    if (!GetCursorPos(&at) || WindowFromPoint(at) != hwnd)
        return false;
    pointerShown = false;
    SetCursor(nullptr);
    return true;
}

void FormWindow::showPointer()
{
    pointerShown = true;
    SetCursor(arrow());
}

RECT monitorArea(HMONITOR monitor)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    return info.rcMonitor;
}

// Form1 over the whole of the monitor it is on, moved only when it is not.
void followMonitor(HWND hwnd)
{
    const RECT m = monitorArea(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
    RECT r{};
    if (GetWindowRect(hwnd, &r) && !EqualRect(&r, &m))
        SetWindowPos(hwnd, nullptr, m.left, m.top, m.right - m.left, m.bottom - m.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK formProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* w = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        w->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
    }
    auto* w = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!w)
        return DefWindowProcW(hwnd, message, wParam, lParam);

    if (w->mode == Mode::ScreenSaver && userIsBack(*w, message, lParam)) {
        w->group->end();
        return 0;
    }
    switch (message) {
    case WM_LBUTTONDBLCLK:
        if (w->mode == Mode::Program)
            PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_ACTIVATEAPP:
        // A screensaver another program takes the foreground from is done;
        // the screensaver's window on another monitor is no other program,
        // nor is the moment between two windows, when no thread has it.
        if (w->mode == Mode::ScreenSaver && !wParam && lParam != 0 &&
            !w->group->ownsThread(static_cast<DWORD>(lParam)))
            w->group->end();
        return 0;
    case WM_MOUSEMOVE:
        if (w->mode == Mode::Program)
            pointerMoved(*w, lParam);
        return 0;
    case WM_SETCURSOR:
        // A screensaver's pointer is never shown.
        if (LOWORD(lParam) == HTCLIENT && (w->mode == Mode::ScreenSaver || !w->pointerShown)) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_PAINT:
        // The platform's repaint fills with black (the class's brush); the
        // next frame then sends the whole picture again, whatever the
        // drawing mode, so a window passing over it never takes part away.
        if (w->presentation)
            w->presentation->markAllChanged();
        break;
    case WM_DISPLAYCHANGE:
        // The monitor changed its size: Form1 covers it again, and WM_SIZE
        // takes the picture along.
        if (w->mode != Mode::Preview)
            followMonitor(hwnd);
        return 0;
    case WM_SIZE:
        // The scene keeps the size it read at activation; only the picture follows.
        if (w->presentation && wParam != SIZE_MINIMIZED && LOWORD(lParam) > 0 && HIWORD(lParam) > 0)
            w->presentation->resize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_DESTROY:
        // A close of any kind (WM_CLOSE, Alt+F4) and a preview's host
        // destroying its window end here.
        w->ended = true;
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t* registerFormClass()
{
    static const wchar_t* const name = L"ArmsForm1";
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = formProcedure;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hIcon = LoadIconW(c.hInstance, MAKEINTRESOURCEW(IconResource));
    c.hIconSm = c.hIcon;
    c.hCursor = arrow();
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    c.lpszClassName = name;
    RegisterClassExW(&c);
    return name;
}

// The monitor that holds the pointer, whole.
RECT pointerMonitor()
{
    POINT pointer{};
    GetCursorPos(&pointer);
    return monitorArea(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY));
}

// Form1: a borderless popup over the whole monitor, black, without a
// task-bar button; in a screensaver above every other window, over its part
// of the screen. An owned window has no button; unlike a tool window, it
// takes the keyboard focus (Wine gives a tool window none).
HWND createForm(FormWindow& w)
{
    const wchar_t* cls = registerFormClass();
    w.owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    const RECT m = w.area.value_or(pointerMonitor());
    // A screensaver's windows on the other monitors never take the keyboard
    // from the primary's, which hears the keys for them all.
    const bool focus = !w.group || w.group->runsPrimary();
    const DWORD exStyle = (w.mode == Mode::ScreenSaver ? WS_EX_TOPMOST : 0) | (focus ? 0 : WS_EX_NOACTIVATE);
    const HWND hwnd = CreateWindowExW(exStyle, cls, L"Form1", WS_POPUP, m.left, m.top, m.right - m.left,
                                      m.bottom - m.top, w.owner, nullptr, GetModuleHandleW(nullptr), &w);
    if (hwnd) {
        if (w.group)
            w.group->addWindow(hwnd);
        ShowWindow(hwnd, focus ? SW_SHOW : SW_SHOWNA);
        if (focus)
            SetForegroundWindow(hwnd);
        UpdateWindow(hwnd);
    }
    return hwnd;
}

int FormWindow::refreshRate()
{
    const HDC dc = GetDC(hwnd);
    const int rate = GetDeviceCaps(dc, VREFRESH);
    ReleaseDC(hwnd, dc);
    // 0 and 1 stand for the hardware's default.
    return rate > 1 ? rate : 60;
}

bool FormWindow::sleepUntil(Nanoseconds deadline)
{
    timer->sleepUntil(deadline);
    return true;
}

bool FormWindow::handleEvents()
{
    MSG msg;
    for (int i = 0; i < MessageBatch && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT)
            return false;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // A preview's host has no word for us when it destroys its window.
    return !ended && (mode != Mode::Preview || IsWindow(hwnd));
}

void FormWindow::ticked(Nanoseconds now)
{
    if (mode == Mode::Program && monitorChecks.due(now)) {
        followMonitor(hwnd);
        monitorChecks.advance(now);
    }
    if (mode == Mode::Preview && resends.due(now)) {
        presentation->markAllChanged();
        resends.advance(now);
    }
}

void FormWindow::showFatal(const std::string& message)
{
    // The other monitors' windows go first: they are above every other.
    if (group)
        group->end(hwnd);
    // The desktop's preview is too small for it, and nobody looks at it.
    if (mode != Mode::Preview) {
        ShowWindow(hwnd, SW_HIDE);
        showMessage(nullptr, effect.name, message, MB_ICONERROR);
    }
}

// The window's event cycle, on Timer1 and GDI, until the window is gone.
int runForm(FormWindow& w)
{
    TickTimer timer;
    if (!timer.running()) {
        showMessage(w.hwnd, w.effect.name, std::string(w.effect.name) + ": no 1 ms timer on this system",
                    MB_ICONERROR);
        return 1;
    }
    auto sender = std::make_unique<GdiSender>(w.hwnd);
    const PixelSize size = sender->surfaceSize();
    w.presentation = std::make_unique<Presentation>(std::move(sender), size.width, size.height);
    w.timer = &timer;
    w.resends = Pacer(PreviewResendPeriod, MonotonicNow());
    w.monitorChecks = Pacer(MonitorCheckPeriod, MonotonicNow());
    w.cycle = std::make_unique<EventCycle>(w.effect, *w.presentation, w);
    const int status = w.cycle->run();
    w.cycle.reset();
    w.timer = nullptr;
    return status;
}

// One window: the program's, a screensaver's on its area of the screen as
// one of a group, or a preview in the host's window.
int run(const Effect& effect, Mode mode, HWND host = nullptr, const RECT* area = nullptr,
        ScreenSaverGroup* group = nullptr)
{
    FormWindow w(effect, mode);
    if (area)
        w.area = *area;
    w.group = group;
    w.hwnd = host ? host : createForm(w);
    if (!w.hwnd) {
        const std::string message = std::string(effect.name) + ": cannot create the window (error " +
                                    std::to_string(GetLastError()) + ")";
        std::fprintf(stderr, "%s\n", message.c_str());
        if (mode != Mode::Preview)
            showMessage(nullptr, effect.name, message, MB_ICONERROR);
        return 1;
    }
    const int status = runForm(w);
    // The painting thread done before the window it paints on goes.
    w.presentation.reset();
    if (!host && !w.ended)
        DestroyWindow(w.hwnd);
    if (w.owner)
        DestroyWindow(w.owner);
    return status;
}

// "/p 123", "/p:123", "-P 123": the letter and what follows it, if anything.
struct ScreenSaverRequest {
    char letter = 'c';
    std::string value;
};

std::optional<ScreenSaverRequest> readRequest(int argc, char** argv)
{
    ScreenSaverRequest request;
    if (argc < 2)
        return request;
    const std::string first = argv[1];
    if (first.size() < 2 || (first[0] != '/' && first[0] != '-'))
        return std::nullopt;
    request.letter = static_cast<char>(std::tolower(static_cast<unsigned char>(first[1])));
    if (first.size() > 2) {
        if (first[2] != ':')
            return std::nullopt;
        request.value = first.substr(3);
    } else if (argc > 2) {
        request.value = argv[2];
    }
    return request;
}

std::optional<HWND> windowNumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
    if (*end != '\0' || n == 0)
        return std::nullopt;
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(n));
}

} // namespace

int RunWindow(const Effect& effect, const WindowPlace&) { return run(effect, Mode::Program); }

int RunScreenSaver(const Effect& effect, int argc, char** argv)
{
    if (const std::optional<int> answered = AnswerWindowsHelpOrVersion(effect, argc, argv))
        return *answered;
    const std::optional<ScreenSaverRequest> request = readRequest(argc, argv);
    const std::string usage = "a screensaver takes /s (run), /p HWND (preview) or /c (settings)";
    if (request && request->letter == 's') {
        std::vector<RECT> areas = ScreenSaverMonitors();
        if (areas.empty())
            areas.push_back(pointerMonitor());
        return RunOnEveryArea(areas, [&](const RECT& area, ScreenSaverGroup& group) {
            return run(effect, Mode::ScreenSaver, nullptr, &area, &group);
        });
    }
    if (request && request->letter == 'p') {
        const std::optional<HWND> host = windowNumber(request->value);
        if (!host || !IsWindow(*host)) {
            std::fprintf(stderr, "%s: /p needs the number of an open window, not '%s'\n", effect.name,
                         request->value.c_str());
            return 2;
        }
        return run(effect, Mode::Preview, *host);
    }
    if (request && request->letter == 'c') {
        // Over the settings dialog that asked, while it is there.
        const HWND owner = windowNumber(request->value).value_or(nullptr);
        showMessage(IsWindow(owner) ? owner : nullptr, effect.name,
                    std::string(effect.name) + " has no settings: it is always the same animation.",
                    MB_ICONINFORMATION);
        return 0;
    }
    showMessage(nullptr, effect.name, std::string(effect.name) + ": unknown argument '" + argv[1] + "': " + usage,
                MB_ICONERROR);
    return 2;
}

} // namespace arms
