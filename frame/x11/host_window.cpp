#include "frame/x11/host_window.h"

#include <X11/Xlib.h>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "frame/sdl/window_system.h"
#include "frame/x11/x11_error_trap.h"

namespace arms {

namespace {

constexpr const char* HostVariable = "XSCREENSAVER_WINDOW";

// What the window is watched for; the button presses are asked for apart,
// since only one client at a time may have them.
constexpr long WatchedEvents = ExposureMask | StructureNotifyMask | PointerMotionMask | EnterWindowMask |
                               LeaveWindowMask;
constexpr long ButtonEvents = ButtonPressMask | ButtonReleaseMask;

// A window id both ways, as hosts and tools write it.
std::string named(unsigned long id)
{
    char text[48];
    std::snprintf(text, sizeof text, "0x%lx (%lu)", id, id);
    return text;
}

std::optional<unsigned long> parseWindowId(std::string_view text)
{
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    // from_chars takes a sign, an X id has none.
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    unsigned long id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    // Resource ids are 32 bits on the wire, and 0 is no window.
    if (error != std::errc() || end != text.data() + text.size() || id == 0 || id > 0xffffffffUL)
        return std::nullopt;
    return id;
}

// The borrowed window, and what failed on it: the host may take its window
// away at any moment; what failed on it meanwhile does not matter, the
// DestroyNotify that follows ends the program. Anything else goes where it
// went before (SDL, then Xlib's message and exit).
unsigned long borrowedWindow = 0;
std::optional<X11ErrorTrap> borrowedErrors;

// Asks the server about the window on a connection of its own: SDL would
// take the attributes of a window that does not exist for real ones.
void requireDrawableWindow(unsigned long id)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        throw DisplayError("cannot open " + DisplayDescription() + " to look for the window " + named(id));
    XWindowAttributes attributes;
    Status found = 0;
    long errors = 0;
    {
        const X11ErrorTrap trap(display);
        found = XGetWindowAttributes(display, id, &attributes);
        errors = trap.count();
    }
    XCloseDisplay(display);
    if (!found || errors > 0)
        throw DisplayError(std::string(HostVariable) + " names the window " + named(id) + ", which is not on " +
                           DisplayDescription());
    if (attributes.c_class == InputOnly)
        throw DisplayError(std::string(HostVariable) + " names the window " + named(id) +
                           ", which takes input only and cannot be drawn on");
}

// The events SDL needs of the window, asked for on SDL's own connection
// (SDL asks for none on a window it did not create).
void selectInput(Display* display, unsigned long id)
{
    long errors = borrowedErrors->count();
    XSelectInput(display, id, WatchedEvents | ButtonEvents);
    XSync(display, False);
    if (borrowedErrors->count() != errors && borrowedErrors->lastError() == BadAccess) {
        // Another client holds the button presses: the program runs on
        // without the double-click.
        errors = borrowedErrors->count();
        XSelectInput(display, id, WatchedEvents);
        XSync(display, False);
    }
    if (borrowedErrors->count() != errors)
        throw DisplayError("the window " + named(id) + " went away while being set up");
}

} // namespace

std::optional<unsigned long> HostWindowId()
{
    const char* value = std::getenv(HostVariable);
    if (!value || !*value)
        return std::nullopt;
    if (const std::optional<unsigned long> id = parseWindowId(value))
        return id;
    throw DisplayError(std::string(HostVariable) + "=\"" + value + "\" is not a window id (decimal or 0x-hex)");
}

WindowHandle BorrowHostWindow(unsigned long id)
{
    requireDrawableWindow(id);
    // Else SDL marks the window as a drop target, a property of the host's.
    SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
    SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
    WindowHandle window(SDL_CreateWindowFrom(reinterpret_cast<const void*>(id)));
    if (!window)
        throw DisplayError("cannot draw on the window " + named(id) + " (SDL: " + SDL_GetError() + ")");
    const std::optional<SDL_SysWMinfo> info = WindowSystemInfo(window.get(), SDL_SYSWM_X11);
    if (!info)
        throw DisplayError(std::string(HostVariable) + " names an X window, but SDL is not on X11");
    borrowedWindow = id;
    borrowedErrors.emplace(info->info.x11.display, id);
    selectInput(info->info.x11.display, id);
    // The X events themselves, for the DestroyNotify SDL does not pass on.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return window;
}

bool HostWindowDestroyed(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return x.type == DestroyNotify && x.xdestroywindow.window == borrowedWindow;
}

} // namespace arms
