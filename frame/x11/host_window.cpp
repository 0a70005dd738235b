#include "frame/x11/host_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frame/sdl/window_system.h"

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

// Xlib reports failed requests to one handler for the whole process.
struct ErrorCatch {
    Display* display = nullptr;
    unsigned long window = 0;
    unsigned char lastError = Success;
    XErrorHandler previous = nullptr;
};

ErrorCatch probing;
ErrorCatch borrowed;

extern "C" int catchProbeError(Display* display, XErrorEvent* error)
{
    if (display == probing.display) {
        probing.lastError = error->error_code;
        return 0;
    }
    return probing.previous(display, error);
}

extern "C" int catchBorrowedError(Display* display, XErrorEvent* error)
{
    // The host may take its window away at any moment; what failed on it
    // meanwhile does not matter, the DestroyNotify that follows ends the
    // program. Anything else goes where it went before (SDL, then Xlib's
    // message and exit).
    if (display == borrowed.display && error->resourceid == borrowed.window) {
        borrowed.lastError = error->error_code;
        return 0;
    }
    return borrowed.previous(display, error);
}

// Asks the server about the window on a connection of its own: SDL would
// take the attributes of a window that does not exist for real ones.
void requireDrawableWindow(const LentWindow& lent)
{
    const unsigned long id = lent.id;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        throw DisplayError("cannot open " + DisplayDescription() + " to look for the window " + named(id));
    probing.display = display;
    probing.lastError = Success;
    probing.previous = XSetErrorHandler(catchProbeError);
    XWindowAttributes attributes;
    const Status found = XGetWindowAttributes(display, id, &attributes);
    XSetErrorHandler(probing.previous);
    XCloseDisplay(display);
    probing.display = nullptr;
    if (!found || probing.lastError != Success)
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
    borrowed.lastError = Success;
    XSelectInput(display, id, WatchedEvents | ButtonEvents);
    XSync(display, False);
    if (borrowed.lastError == BadAccess) {
        // Another client holds the button presses: the program runs on
        // without the double-click.
        borrowed.lastError = Success;
        XSelectInput(display, id, WatchedEvents);
        XSync(display, False);
    }
    if (borrowed.lastError != Success)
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
    probing.display = display;
    probing.previous = XSetErrorHandler(catchProbeError);
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            // A child may go between the query and the look at it.
            probing.lastError = Success;
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* value = nullptr;
            if (XGetWindowProperty(display, children[i], virtualRoot, 0, 1, False, XA_WINDOW, &type, &format, &items,
                                   &after, &value) == Success &&
                probing.lastError == Success && type == XA_WINDOW && format == 32 && items == 1) {
                root = *reinterpret_cast<Window*>(value);
                XFree(value);
                break;
            }
            if (value)
                XFree(value);
        }
        if (children)
            XFree(children);
    }
    XSetErrorHandler(probing.previous);
    probing.display = nullptr;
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
    borrowed.display = info->info.x11.display;
    borrowed.window = id;
    borrowed.previous = XSetErrorHandler(catchBorrowedError);
    selectInput(borrowed.display, id);
    // The X events themselves, for the DestroyNotify SDL does not pass on.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return window;
}

bool HostWindowDestroyed(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return x.type == DestroyNotify && x.xdestroywindow.window == borrowed.window;
}

} // namespace arms
