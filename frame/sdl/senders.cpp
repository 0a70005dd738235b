#include "frame/sdl/senders.h"

#include <string>

#include "frame/sdl/display.h"
#include "frame/sdl/surface_sender.h"
#include "frame/wayland/wayland_sender.h"
#include "frame/x11/x11_sender.h"

namespace arms {

namespace {

struct SenderChoice {
    const char* name;
    // A sender for the window; null where it is not for this window (not
    // its window system, say); DisplayError where it is, and the window
    // cannot be drawn on.
    std::unique_ptr<FrameSender> (*make)(SDL_Window* window);
};

constexpr SenderChoice Choices[] = {
    {"Wayland buffers", MakeWaylandSender},
    {"X images", MakeX11Sender},
    {"SDL window surface", MakeSurfaceSender},
};

} // namespace

std::unique_ptr<FrameSender> MakeSender(SDL_Window* window)
{
    std::string tried;
    for (const SenderChoice& choice : Choices) {
        if (std::unique_ptr<FrameSender> sender = choice.make(window))
            return sender;
        tried += (tried.empty() ? "" : ", ") + std::string(choice.name);
    }
    throw DisplayError("cannot draw on the window: none of " + tried + " serves it");
}

} // namespace arms
