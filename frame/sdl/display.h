#pragma once
// The desktop side of the window, on SDL: the video session and the window
// Form1. The rest of frame/ meets the display too: the picture goes to the
// window through a sender (senders.h), the event cycle's host reads SDL's
// events and shows or hides the pointer (window.cpp), a screensaver host's
// window is followed through Xlib (x11/host_window.cpp), and what SDL
// leaves to Xlib is in x11/x11_window.cpp.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <SDL.h>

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

// The message that ends the program, in a message box titled with the
// deliverable's name over the window (as far as the display can still show
// one). Returns once the user has dismissed it.
void ShowFatalMessage(const std::string& deliverable, const std::string& message, SDL_Window* window);

} // namespace arms
