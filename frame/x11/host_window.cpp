#include "frame/x11/host_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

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

// The borrowed window, and what failed on it: the host may take its window
// away at any moment; what failed on it meanwhile does not matter, the
// DestroyNotify that follows ends the program. Anything else goes where it
// went before (SDL, then Xlib's message and exit).
unsigned long borrowedWindow = 0;
std::optional<X11ErrorTrap> borrowedErrors;

// Asks the server about the window on a connection of its own: SDL would
// take the attributes of a window that does not exist for real ones.
void requireDrawableWindow(const LentWindow& lent)
{
    const unsigned long id = lent.id;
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
        throw DisplayError(lent.namedBy + " names the window " + named(id) + ", which is not on " +
                           DisplayDescription());
    if (attributes.c_class == InputOnly)
        throw DisplayError(lent.namedBy + " names the window " + named(id) +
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

// The root window of the display's screen, or the virtual root a desktop
// covers it with: the child marked __SWM_VROOT, which is where the desktop
// shows its background.
unsigned long rootWindow()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        throw DisplayError("cannot open " + DisplayDescription() + " to find its root window");
    Window root = DefaultRootWindow(display);
    const Atom virtualRoot = XInternAtom(display, "__SWM_VROOT", False);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    {
        // A child may go between the query and the look at it.
        const X11ErrorTrap trap(display);
        if (XQueryTree(display, root, &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) {
                const long errors = trap.count();
                Atom type = None;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* value = nullptr;
                const bool marked = XGetWindowProperty(display, children[i], virtualRoot, 0, 1, False, XA_WINDOW,
                                                       &type, &format, &items, &after, &value) == Success &&
                                    trap.count() == errors && type == XA_WINDOW && format == 32 && items == 1;
                if (marked)
                    root = *reinterpret_cast<Window*>(value);
                if (value)
                    XFree(value);
                if (marked)
                    break;
            }
            if (children)
                XFree(children);
        }
    }
    XCloseDisplay(display);
    return root;
}

} // namespace

std::optional<LentWindow> FindLentWindow(const WindowPlace& place)
{
    if (place.windowId)
        return LentWindow{*place.windowId, "--window-id"};
    if (const char* value = std::getenv(HostVariable); value && *value) {
        if (const std::optional<unsigned long> id = ParseWindowId(value))
            return LentWindow{*id, HostVariable};
        throw DisplayError(std::string(HostVariable) + "=\"" + value + "\" is not a window id (decimal or 0x-hex)");
    }
    if (place.root)
        return LentWindow{rootWindow(), "-root"};
    return std::nullopt;
}

WindowHandle BorrowHostWindow(const LentWindow& lent)
{
    const unsigned long id = lent.id;
    requireDrawableWindow(lent);
    // Else SDL marks the window as a drop target, a property of the host's.
    SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
    SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
    WindowHandle window(SDL_CreateWindowFrom(reinterpret_cast<const void*>(id)));
    if (!window)
        throw DisplayError("cannot draw on the window " + named(id) + " (SDL: " + SDL_GetError() + ")");
    const std::optional<SDL_SysWMinfo> info = WindowSystemInfo(window.get(), SDL_SYSWM_X11);
    if (!info)
        throw DisplayError(lent.namedBy + " names an X window, but SDL is not on X11");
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
