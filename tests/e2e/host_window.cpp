// arms_host_window WIDTH HEIGHT [hold-buttons | virtual-root]: a plain X
// window for the end-to-end tests to lend a program, as a screensaver host
// would. It is mapped at +0+0 with a background no effect paints, its id goes
// to stdout (0x-hex) once the server shows it, and it stays until the process
// is ended. With hold-buttons this client takes the window's button presses
// first, as a host may, and the program must run on without them. With
// virtual-root the window is marked as the desktop's virtual root
// (__SWM_VROOT), as desktops that cover the root window mark theirs.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Shows wherever the borrowing program has not drawn: nearly black, never
// what a deliverable leaves after clearing.
constexpr unsigned long Background = 0x010203;

int usage()
{
    std::fprintf(stderr, "usage: arms_host_window WIDTH HEIGHT [hold-buttons | virtual-root]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4)
        return usage();
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const bool holdButtons = argc == 4 && std::strcmp(argv[3], "hold-buttons") == 0;
    const bool virtualRoot = argc == 4 && std::strcmp(argv[3], "virtual-root") == 0;
    if (width <= 0 || height <= 0 || (argc == 4 && !holdButtons && !virtualRoot))
        return usage();

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "arms_host_window: cannot open the display\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0,
                                              Background);
    XStoreName(display, window, "arms-host");
    XClassHint classHint{const_cast<char*>("arms-host"), const_cast<char*>("ArmsHost")};
    XSetClassHint(display, window, &classHint);
    XSelectInput(display, window, StructureNotifyMask | (holdButtons ? ButtonPressMask : 0));
    if (virtualRoot)
        XChangeProperty(display, window, XInternAtom(display, "__SWM_VROOT", False), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&window), 1);
    XMapWindow(display, window);
    for (XEvent event; XNextEvent(display, &event) == 0 && event.type != MapNotify;) {
    }
    std::printf("0x%lx\n", window);
    std::fflush(stdout);
    for (XEvent event;;)
        XNextEvent(display, &event);
}
