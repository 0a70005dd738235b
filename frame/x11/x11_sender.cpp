#include "frame/x11/x11_sender.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <algorithm>
#include <bit>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>

#include "frame/core/pixel_layout.h"
#include "frame/sdl/display.h"
#include "frame/sdl/window_system.h"
#include "frame/x11/x11_error_trap.h"

namespace arms {

namespace {

// How long painting may wait for the server to be done with the raster
// before the server counts as not answering (what is sent to a window that
// has just gone gets no answer, only an error).
constexpr int ImageWaitMilliseconds = 1000;
constexpr int PollMilliseconds = 50;

// The byte order the conversion writes pixels in.
constexpr int nativeByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

const char* visualClassName(int c)
{
    switch (c) {
    case StaticGray:
        return "StaticGray";
    case GrayScale:
        return "GrayScale";
    case StaticColor:
        return "StaticColor";
    case PseudoColor:
        return "PseudoColor";
    case TrueColor:
        return "TrueColor";
    case DirectColor:
        return "DirectColor";
    default:
        return "unknown";
    }
}

// The window's pixels: how their channels lie, and the bits a pixel takes
// and a row is padded to.
struct VisualPixels {
    PixelLayout layout;
    int bitsPerPixel = 32;
    int scanlinePad = 32;
};

// The window's pixels, where the picture can be converted to them. SDL
// gives a DirectColor window a colormap that passes each level on as it
// is, so its pixels are TrueColor's.
std::optional<VisualPixels> visualPixels(Display* display, const XWindowAttributes& attributes)
{
    const Visual* visual = attributes.visual;
    if ((visual->c_class != TrueColor && visual->c_class != DirectColor) || attributes.depth < 15)
        return std::nullopt;
    VisualPixels pixels;
    bool found = false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == attributes.depth) {
            pixels.bitsPerPixel = formats[i].bits_per_pixel;
            pixels.scanlinePad = formats[i].scanline_pad;
            found = true;
        }
    if (formats)
        XFree(formats);
    if (!found || pixels.bitsPerPixel % 8 != 0)
        return std::nullopt;
    pixels.layout = {pixels.bitsPerPixel / 8, static_cast<std::uint32_t>(visual->red_mask),
                     static_cast<std::uint32_t>(visual->green_mask), static_cast<std::uint32_t>(visual->blue_mask), 0};
    if (!Convertible(pixels.layout))
        return std::nullopt;
    return pixels;
}

// Why the picture cannot be drawn in the window's pixels, naming their depth.
std::string undrawable(const XWindowAttributes& attributes)
{
    // Named as the display's own pixels, where the window has their depth.
    const Visual* shown = DefaultVisualOfScreen(attributes.screen);
    if (DefaultDepthOfScreen(attributes.screen) != attributes.depth)
        shown = attributes.visual;
    return "cannot draw on " + DisplayDescription() + ": its pixels are " + std::to_string(attributes.depth) + "-bit " +
           visualClassName(shown->c_class) + ", and the picture needs TrueColor of 15 to 32 bits";
}

// The raster's memory, shared with the server where it can attach it.
struct Segment {
    Pixel* pixels = nullptr;
    XShmSegmentInfo info{};
    bool shared = false;
};

// The raster lives in memory of the sender's where it goes to the window
// as it lies, so that the server can read it there.
class X11Sender : public FrameSender, public PixelMemory, public ReadsAfterSend {
public:
    // The display is the sender's to close; its errors are caught by then.
    X11Sender(SDL_Window* sdlWindow, Display* display, std::unique_ptr<X11ErrorTrap> errors, ::Window window,
              const XWindowAttributes& attributes, const VisualPixels& pixels)
        : sdlWindow_(sdlWindow), display_(display), errors_(std::move(errors)), window_(window),
          visual_(attributes.visual), depth_(attributes.depth), pixels_(pixels)
    {
        // The raster's own layout goes as it lies; any other is converted,
        // a tile at a time, into an image of the window's pixels.
        if (!(pixels.layout == PixelLayout{}))
            conversion_.emplace(pixels.layout);
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        XSetGraphicsExposures(display_, gc_, False);
        // Asked first in a way that prints nothing where the server lacks it.
        int opcode = 0, event = 0, error = 0;
        int major = 0, minor = 0;
        Bool pixmaps = False;
        // The server reads shared memory in its own byte order; Xlib turns
        // a plain image into it.
        shm_ = ImageByteOrder(display_) == nativeByteOrder &&
               XQueryExtension(display_, "MIT-SHM", &opcode, &event, &error) &&
               XShmQueryVersion(display_, &major, &minor, &pixmaps) == True;
        if (shm_)
            completion_ = XShmGetEventBase(display_) + ShmCompletion;
    }

    ~X11Sender() override
    {
        if (converted_)
            release(converted_);
        XFreeGC(display_, gc_);
        XCloseDisplay(display_);
        // The handlers as they were: what goes wrong on SDL's connection
        // later, as it closes, is handled as before the sender came.
        errors_.reset();
    }

    // SDL's record of the window: the connection here is the painting thread's.
    PixelSize surfaceSize() override
    {
        PixelSize size;
        SDL_GetWindowSizeInPixels(sdlWindow_, &size.width, &size.height);
        return size;
    }

    // The raster's memory: shared where it goes as it lies, and on the heap
    // where it is converted.
    Pixel* allocate(std::size_t count) override { return segment(count, !conversion_); }

    void release(Pixel* pixels) override
    {
        const auto found = std::find_if(segments_.begin(), segments_.end(),
                                        [pixels](const Segment& s) { return s.pixels == pixels; });
        if (found == segments_.end())
            return;
        if (found->shared) {
            waitUnread();
            XShmDetach(display_, &found->info);
            XSync(display_, False);
            shmdt(found->info.shmaddr);
        } else {
            delete[] found->pixels;
        }
        segments_.erase(found);
    }

    SentFrame send(const Raster& raster, const Damage& changed) override
    {
        const std::vector<PixelRect> banded = changed.bandedRectangles();
        const Pixel* sent = conversion_ ? convert(raster, banded) : raster.pixels();
        const auto found =
            std::find_if(segments_.begin(), segments_.end(), [&](const Segment& s) { return s.pixels == sent; });
        if (found == segments_.end())
            return {};
        const bool shared = found->shared;
        // The pixels described to Xlib for the calls; they stay the raster's
        // or the converted image's.
        char* data = const_cast<char*>(reinterpret_cast<const char*>(sent));
        XImage* image =
            shared ? XShmCreateImage(display_, visual_, depth_, ZPixmap, data, &found->info, raster.width(), raster.height())
                   : XCreateImage(display_, visual_, depth_, ZPixmap, 0, data, raster.width(), raster.height(),
                                  pixels_.scanlinePad, 0);
        if (!image)
            return {};
        if (!shared)
            image->byte_order = nativeByteOrder;
        // Shared memory goes under a clip of the changed tiles, in a few
        // requests for many tiles; a plain image carries its pixels in the
        // request, so there each rectangle goes on its own.
        SentFrame sentFrame;
        if (shared) {
            putClipped(image, banded);
            sentFrame.pixels = AreaOf(banded);
        } else {
            const std::vector<PixelRect> parts = changed.rectangles();
            putEach(image, parts);
            sentFrame.pixels = AreaOf(parts);
        }
        XFlush(display_);
        image->data = nullptr;
        XDestroyImage(image);
        if (shared && !banded.empty()) {
            reading_ = true;
            errorsAtSend_ = errors_->count();
        }
        return sentFrame;
    }

    void waitUnread() override
    {
        int waited = 0;
        while (reading_) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == completion_)
                    reading_ = false;
            }
            if (!reading_ || errors_->count() != errorsAtSend_ || waited >= ImageWaitMilliseconds)
                break;
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, PollMilliseconds);
            waited += PollMilliseconds;
        }
        reading_ = false;
    }

private:
    // The banded rectangles as the clip of the window, as many at a time as
    // a request holds, and the box around each group put under it: the
    // server copies only what lies inside the clip. The last put reports
    // back when the server is done with the raster.
    void putClipped(XImage* image, const std::vector<PixelRect>& parts)
    {
        const std::size_t perRequest = static_cast<std::size_t>(std::max(1L, (XMaxRequestSize(display_) - 3) / 2));
        std::vector<XRectangle> clip;
        for (std::size_t first = 0; first < parts.size(); first += perRequest) {
            const std::size_t end = std::min(parts.size(), first + perRequest);
            clip.clear();
            PixelBounds box;
            for (std::size_t i = first; i < end; ++i) {
                const PixelRect& r = parts[i];
                clip.push_back({static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.width),
                                static_cast<unsigned short>(r.height)});
                box.add({r.x, r.y, r.x + r.width, r.y + r.height});
            }
            XSetClipRectangles(display_, gc_, 0, 0, clip.data(), static_cast<int>(clip.size()), YXBanded);
            clipped_ = true;
            XShmPutImage(display_, window_, gc_, image, box.left, box.top, box.left, box.top, box.right - box.left,
                         box.bottom - box.top, end == parts.size());
        }
    }

    // Each rectangle as an image of its own, written out before the call
    // returns.
    void putEach(XImage* image, const std::vector<PixelRect>& parts)
    {
        if (clipped_) {
            XSetClipMask(display_, gc_, None);
            clipped_ = false;
        }
        for (const PixelRect& r : parts)
            XPutImage(display_, window_, gc_, image, r.x, r.y, r.x, r.y, r.width, r.height);
    }

    // Room for count pixels, all 0: shared with the server where asked and
    // it can attach it, on the heap otherwise.
    Pixel* segment(std::size_t count, bool shared)
    {
        Segment segment;
        if (shm_ && shared)
            share(segment, count);
        if (!segment.shared)
            segment.pixels = new Pixel[std::max<std::size_t>(count, 1)]();
        segments_.push_back(segment);
        return segment.pixels;
    }

    // Bytes in a row of the window's pixels, as Xlib pads them.
    int pitch(int width) const
    {
        const int pad = pixels_.scanlinePad;
        return (width * pixels_.bitsPerPixel + pad - 1) / pad * pad / 8;
    }

    // The parts of the raster converted into the image of the window's
    // pixels, made anew at a new size. The server no longer reads it: the
    // painting before waited for that.
    const Pixel* convert(const Raster& raster, const std::vector<PixelRect>& parts)
    {
        if (raster.width() != convertedWidth_ || raster.height() != convertedHeight_) {
            if (converted_)
                release(converted_);
            convertedWidth_ = raster.width();
            convertedHeight_ = raster.height();
            const std::size_t bytes = static_cast<std::size_t>(pitch(convertedWidth_)) * convertedHeight_;
            converted_ = segment((bytes + sizeof(Pixel) - 1) / sizeof(Pixel), true);
        }
        auto* target = reinterpret_cast<std::uint8_t*>(converted_);
        const int rowBytes = pitch(convertedWidth_);
        for (const PixelRect& r : parts)
            conversion_->convert(raster.row(r.y) + r.x, raster.width(), r.width, r.height,
                                 target + static_cast<std::ptrdiff_t>(r.y) * rowBytes +
                                     static_cast<std::ptrdiff_t>(r.x) * pixels_.layout.bytesPerPixel,
                                 rowBytes);
        return converted_;
    }

    // Shared memory the server has attached, or nothing (segment.shared
    // stays false): the server is on another machine, or out of segments.
    void share(Segment& segment, std::size_t count)
    {
        const std::size_t bytes = std::max<std::size_t>(count, 1) * sizeof(Pixel);
        segment.info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment.info.shmid < 0)
            return;
        void* address = shmat(segment.info.shmid, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(segment.info.shmid, IPC_RMID, nullptr);
            return;
        }
        segment.info.shmaddr = static_cast<char*>(address);
        segment.info.readOnly = True;
        const long errors = errors_->count();
        const bool attached = XShmAttach(display_, &segment.info) && (XSync(display_, False), errors_->count() == errors);
        // Gone once both sides let go of it, however the program ends.
        shmctl(segment.info.shmid, IPC_RMID, nullptr);
        if (!attached) {
            shmdt(address);
            shm_ = false;
            return;
        }
        segment.pixels = static_cast<Pixel*>(address);
        segment.shared = true;
    }

    SDL_Window* sdlWindow_;
    Display* display_;
    std::unique_ptr<X11ErrorTrap> errors_;
    ::Window window_;
    Visual* visual_;
    int depth_;
    VisualPixels pixels_;
    std::optional<PixelConversion> conversion_;
    // The window's pixels, where they are not the raster's.
    Pixel* converted_ = nullptr;
    int convertedWidth_ = 0;
    int convertedHeight_ = 0;
    GC gc_;
    // The GC holds the clip of the frame last sent, which went in tiles.
    bool clipped_ = false;
    bool shm_ = false;
    int completion_ = 0;
    std::vector<Segment> segments_;
    // The server may still be reading the raster last sent.
    bool reading_ = false;
    long errorsAtSend_ = 0;
};

} // namespace

std::unique_ptr<FrameSender> MakeX11Sender(SDL_Window* window)
{
    const std::optional<SDL_SysWMinfo> info = WindowSystemInfo(window, SDL_SYSWM_X11);
    if (!info)
        return nullptr;
    const ::Window x = info->info.x11.window;
    // The display SDL opened, by the name it opened it by.
    Display* display = XOpenDisplay(DisplayString(info->info.x11.display));
    if (!display)
        return nullptr;
    auto errors = std::make_unique<X11ErrorTrap>(display);
    XWindowAttributes attributes;
    const bool read = XGetWindowAttributes(display, x, &attributes);
    const std::optional<VisualPixels> pixels = read ? visualPixels(display, attributes) : std::nullopt;
    if (!pixels) {
        const std::string why = read ? undrawable(attributes) : std::string();
        XCloseDisplay(display);
        errors.reset();
        if (read)
            throw DisplayError(why);
        return nullptr;
    }
    return std::make_unique<X11Sender>(window, display, std::move(errors), x, attributes, *pixels);
}

} // namespace arms
