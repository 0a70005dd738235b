#include "frame/sdl/display.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <cstdlib>
#include <string_view>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

#include "assets/icon.h"
#include "frame/process/display_loss.h"
#include "frame/process/stderr_hold.h"
#include "frame/wayland/wayland_window.h"
#include "frame/x11/x11_window.h"

namespace arms {

namespace {

const char* environment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Real displays only. Left to itself SDL falls back to its offscreen driver
// when no display opens, and the program runs invisibly forever. Wayland is
// tried only where one is announced: its library has a stderr line of its
// own to add when there is none.
const char* realDrivers() { return environment("WAYLAND_DISPLAY") ? "x11,wayland" : "x11"; }

// The descriptors a display connection takes as it opens (its socket, SDL's
// own), looked for where opening it failed: without them SDL says only
// that its driver is not available.
constexpr int DescriptorsToOpen = 4;

// "too few file descriptors ..." when the process could not open as many
// as a display connection takes; nothing when it can.
std::optional<std::string> descriptorShortage()
{
    std::vector<int> opened;
    int error = 0;
    while (static_cast<int>(opened.size()) < DescriptorsToOpen) {
        const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            break;
        }
        opened.push_back(fd);
    }
    for (int fd : opened)
        close(fd);
    if (error != EMFILE)
        return std::nullopt;
    struct rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    return "too few file descriptors (the limit is " + std::to_string(limit.rlim_cur) + ")";
}

int displayHoldingPointer()
{
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const SDL_Point pointer{x, y};
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&pointer, &bounds))
            return i;
    }
    return 0;
}

void setIcon(SDL_Window* window)
{
    const IconImage& icon = ApplicationIcon;
    // SDL only reads the pixels while setting the icon.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(icon.argb), icon.width, icon.height, 32, icon.width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return; // an icon is not worth refusing to start
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

pid_t boxOwner = 0;

void endWithOwner()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != boxOwner) // the owner went before the line above
        _exit(1);
}

// The screen a display name such as ":1.1" or "host:0.2" names, 0 when none.
int XScreenNumber(std::string_view display)
{
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos)
        return 0;
    const std::size_t dot = display.find('.', colon);
    if (dot == std::string_view::npos)
        return 0;
    int screen = 0;
    for (const char c : display.substr(dot + 1)) {
        if (c < '0' || c > '9' || screen > 9999)
            return 0;
        screen = screen * 10 + (c - '0');
    }
    return screen;
}

} // namespace

bool OnWayland()
{
    // Before the video starts, what it was told to use.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver)
        driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return driver && std::string_view(driver) == "wayland";
}

std::string DisplayDescription()
{
    if (OnWayland()) {
        if (const char* wayland = environment("WAYLAND_DISPLAY"))
            return "the Wayland display \"" + std::string(wayland) + "\"";
        return "the Wayland display \"wayland-0\" (WAYLAND_DISPLAY is not set)";
    }
    if (const char* x = environment("DISPLAY"))
        return "the display \"" + std::string(x) + "\"";
    if (const char* wayland = environment("WAYLAND_DISPLAY"))
        return "the Wayland display \"" + std::string(wayland) + "\"";
    return "a display: DISPLAY is not set";
}

DisplaySession::DisplaySession(const std::string& deliverable, const StderrHold& libraryNotes)
{
    // Class and instance named after the deliverable, so window managers and
    // scripts can tell the ten programs apart.
    setenv("SDL_VIDEO_X11_WMCLASS", deliverable.c_str(), 1);
    if (!SDL_GetHint(SDL_HINT_VIDEODRIVER))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, realDrivers());
    // SIGTERM and SIGINT are the program's own (end_signals.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Borderless and full screen, the window needs no decorations drawn by
    // libdecor, which would only add its notes on stderr.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    // A click that gives the window the focus still counts towards the
    // double-click that ends the program.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A switch to another program leaves the window in place and running.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // An animation in a window, not a game: the screen saver still works.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL lists the outputs of every X screen as displays, all of them from
    // 0,0, and places a window by its position: always on screen 0. Without
    // RandR it has one display, the default screen, which DISPLAY may name.
    if (const char* x = environment("DISPLAY"); x && XScreenNumber(x) != 0)
        SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");

    // From the first request on: the X server can go at any moment of the
    // start, and Xlib's own message is several lines.
    EndOnDisplayLoss(deliverable + ": lost the connection to " + DisplayDescription());

    // Where SDL is to reach Wayland, what its driver cannot start without
    // is looked for first.
    const std::string_view drivers = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (drivers.find("wayland") != std::string_view::npos && (OnWayland() || !environment("DISPLAY")))
        if (const std::optional<std::string> shortcoming = WaylandShortcoming())
            throw DisplayError("cannot open " + DisplayDescription() + ": " + *shortcoming);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // libwayland says why it could not connect on stderr only.
        const std::string reason = SDL_GetError();
        const std::string note = libraryNotes.lastLine();
        if (const std::optional<std::string> shortage = descriptorShortage())
            throw DisplayError("cannot open " + DisplayDescription() + ": " + *shortage);
        throw DisplayError("cannot open " + DisplayDescription() + " (SDL: " + reason +
                           (note.empty() ? "" : "; " + note) + ")");
    }
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (driver == "offscreen" || driver == "dummy") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw DisplayError("will not run on SDL's " + driver + " video driver, which shows nothing");
    }
    // Named now as the driver that opened it.
    SetDisplayLossLine(deliverable + ": lost the connection to " + DisplayDescription());
    // The window surface through X shared memory: a fraction of the cost of
    // the OpenGL path in software, and cheaper still for a changed part.
    // Wayland gets buffers of the program's (wayland_sender.h).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

DisplaySession::~DisplaySession() { SDL_Quit(); }

void WindowDeleter::operator()(SDL_Window* w) const { DestroyX11Window(w); }

WindowHandle CreateFormWindow()
{
    const int display = displayHoldingPointer();
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(display, &desktop) != 0)
        throw DisplayError("cannot read the size of " + DisplayDescription() + " (SDL: " + SDL_GetError() + ")");

    // Full screen on the desktop's own mode, never a mode switch; created at
    // the desktop's size too, because without a window manager nobody acts
    // on a full-screen request.
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS |
                         SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALLOW_HIGHDPI;
    WindowHandle window(SDL_CreateWindow("Form1", SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                         SDL_WINDOWPOS_CENTERED_DISPLAY(display), desktop.w, desktop.h, flags));
    if (!window)
        throw DisplayError("cannot create the window on " + DisplayDescription() + " (SDL: " + SDL_GetError() + ")");
    setIcon(window.get());
    // The first window surface may replace the X window underneath; what is
    // set on the X window comes after it. Where SDL has none for the
    // display's pixels the presentation has its own.
    SDL_GetWindowSurface(window.get());
    SettleX11Window(window.get());
    return window;
}

bool ShowFormWindow(SDL_Window* window)
{
    switch (MapX11Window(window)) {
    case MapOutcome::Mapped:
        break;
    case MapOutcome::EndRequested:
        return false;
    case MapOutcome::Ignored:
        throw DisplayError("the window manager on " + DisplayDescription() + " does not show the window");
    }
    ShowWaylandWindow(window);
    return true;
}

int RefreshRate(SDL_Window* window)
{
    constexpr int Fallback = 60;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
        return Fallback;
    return mode.refresh_rate;
}

void ShowFatalMessage(const std::string& deliverable, const std::string& message, SDL_Window* window)
{
    // On X11 SDL shows the box from a child process. Should the program be
    // ended while it shows (SIGTERM), the box must go with it.
    boxOwner = getpid();
    pthread_atfork(nullptr, nullptr, endWithOwner);
    // When even the box cannot be shown, the line on stderr has to do.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, deliverable.c_str(), message.c_str(), window);
}

} // namespace arms
