#pragma once
// Failed requests caught rather than left to the handler in place. Xlib
// reports every failed request of the process to one handler; a trap takes
// those of one connection (of one resource on it, if named) and passes the
// others on to the handler that was in place before it.

#include <atomic>

#include <X11/Xlib.h>

namespace arms {

// What Xlib calls while a trap is in place.
extern "C" int X11TrapHandler(Display* display, XErrorEvent* error);

class X11ErrorTrap {
public:
    // Catches from now on the errors on display, only those about resource
    // unless it is 0. Traps end in the reverse order of their start, on the
    // thread that started them, while no other thread makes requests.
    explicit X11ErrorTrap(Display* display, unsigned long resource = 0);
    // The handler in place before is back.
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Errors caught so far; on any thread, as they reach the connection's reader.
    long count() const { return count_.load(); }
    // The code of the last error caught, Success before any.
    unsigned char lastError() const { return lastError_.load(); }

private:
    friend int X11TrapHandler(Display*, XErrorEvent*);

    Display* display_;
    unsigned long resource_;
    XErrorHandler previous_;
    // The trap started before, which this one passes on to.
    X11ErrorTrap* outer_;
    std::atomic<long> count_{0};
    std::atomic<unsigned char> lastError_{Success};
};

} // namespace arms
