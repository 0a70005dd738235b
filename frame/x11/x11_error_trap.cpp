/*
 * Keeps the live traps as a list from the newest outwards, with one Xlib handler that walks it.
 * The first trap whose connection and resource match counts the error; a handler installed by
 * others between two traps gets it before the outer trap does.
 */
#include "frame/x11/x11_error_trap.h"

namespace arms {

namespace {

// The trap started last.
X11ErrorTrap* innermost = nullptr;

} // namespace

extern "C" int X11TrapHandler(Display* display, XErrorEvent* error)
{
    for (X11ErrorTrap* trap = innermost; trap; trap = trap->outer_) {
        if (display == trap->display_ && (trap->resource_ == 0 || error->resourceid == trap->resource_)) {
            // Stored before the count rises, so a reader who sees the new count finds its code.
            trap->lastError_.store(error->error_code);
            trap->count_.fetch_add(1);
            return 0;
        }
        // Another's handler came between this trap and the one before.
        if (trap->previous_ != X11TrapHandler)
            return trap->previous_ ? trap->previous_(display, error) : 0;
    }
    return 0;
}

X11ErrorTrap::X11ErrorTrap(Display* display, unsigned long resource)
    : display_(display), resource_(resource), previous_(XSetErrorHandler(X11TrapHandler)), outer_(innermost)
{
    innermost = this;
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSetErrorHandler(previous_);
    for (X11ErrorTrap** trap = &innermost; *trap; trap = &(*trap)->outer_)
        if (*trap == this) {
            *trap = outer_;
            break;
        }
}

} // namespace arms
