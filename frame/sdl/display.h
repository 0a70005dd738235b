#pragma once
// The desktop side of the window, on SDL: the video session, the window
// Form1 and the presentation of the raster. The rest of frame/ meets the
// display too: the event cycle's host reads SDL's events and shows or hides
// the pointer (sdl/window.cpp), a screensaver host's window is followed
// through Xlib (x11/host_window.cpp), and what SDL leaves to Xlib is in
// x11/x11_window.cpp.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <SDL.h>

#include "canvas/raster.h"
#include "canvas/damage.h"
#include "canvas/tracked_canvas.h"
#include "frame/core/pixel_layout.h"
#include "frame/core/presentation.h"
#include "frame/x11/x11_image.h"

namespace arms {

// The display could not be opened or refused what the window needs. The
// message names the display and SDL's reason.
class DisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StderrHold;

// The display the program opens, as messages name it.
std::string DisplayDescription();

// SDL runs, or was told to run, on Wayland.
bool OnWayland();

// SDL's video on a real display for the life of the object; never on an
// offscreen or dummy driver, where the window would run invisibly. What the
// display libraries wrote to the held stderr is the reason when none opens.
class DisplaySession {
public:
    DisplaySession(const std::string& deliverable, const StderrHold& libraryNotes);
    ~DisplaySession();
    DisplaySession(const DisplaySession&) = delete;
    DisplaySession& operator=(const DisplaySession&) = delete;
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const;
};
using WindowHandle = std::unique_ptr<SDL_Window, WindowDeleter>;

// Form1, still hidden: titled "Form1", borderless, covering the whole of the
// display that holds the pointer on the desktop's current mode, without a
// task-bar button, black, in real pixels, with the application icon. Every
// setting of the window is made here.
WindowHandle CreateFormWindow();

// Shows Form1 as SDL_ShowWindow does, without waiting for ever on a window
// manager that lost the request. Returns false when SIGTERM or SIGINT came
// while it waited; DisplayError when the window does not show in seconds.
bool ShowFormWindow(SDL_Window* window);

// The display's refresh rate in frames per second, 60 when it does not say.
int RefreshRate(SDL_Window* window);

// Shows the raster on the window through the window's own surface (X shared
// memory, no GPU round trip), part by part; on an X visual SDL has no
// surface for, through an X image of the program's. Where no sender of the
// program's own can serve (x11_sender.h, wayland_sender.h); it sends on the
// thread that handles the events.
class Presenter : public FrameSender {
public:
    explicit Presenter(SDL_Window* window);
    ~Presenter();

    // The window surface taken afresh, as after a size change.
    PixelSize surfaceSize() override;

    // Copies those parts of the raster to the window and shows them.
    // Returns false when the surface had gone stale: it is taken afresh,
    // and all must be sent again.
    bool send(const Raster& raster, const Damage& changed) override;
    bool anyThread() const override { return false; }

private:
    void attach();
    int width() const;
    int height() const;
    // Converts the part into the window's pixels; false where it lies
    // outside what both hold.
    bool convert(const Raster& raster, const PixelRect& part, SDL_Rect& rect);

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<X11Image> image_;
    std::optional<PixelConversion> conversion_;
};

// The message that ends the program, in a message box titled with the
// deliverable's name over the window (as far as the display can still show
// one). Returns once the user has dismissed it.
void ShowFatalMessage(const std::string& deliverable, const std::string& message, SDL_Window* window);

} // namespace arms
