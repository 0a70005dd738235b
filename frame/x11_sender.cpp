#include "frame/x11_sender.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>

namespace arms {

namespace {

// How long a frame may wait for the server to be done with an image before
// the server counts as not answering for it (an image sent to a window that
// has just gone gets no answer, only an error).
constexpr int ImageWaitMilliseconds = 1000;
constexpr int PollMilliseconds = 50;

// Xlib reports failed requests to one handler for the whole process. Those
// on the sender's own connection are counted here and otherwise passed by:
// a window taken away under the program ends it through the event thread.
Display* ownDisplay = nullptr;
std::atomic<long> ownErrors{0};
XErrorHandler previousHandler = nullptr;

extern "C" int countOwnError(Display* display, XErrorEvent* error)
{
    if (display == ownDisplay) {
        ownErrors.fetch_add(1);
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

void forgetOwnDisplay()
{
    // The handlers as they were: what goes wrong on SDL's connection later,
    // as it closes, is handled as before the sender came.
    XSetErrorHandler(previousHandler);
    ownDisplay = nullptr;
}

bool rasterLayout(Display* display, const XWindowAttributes& attributes)
{
    // The raster's 0x00RRGGBB in 32-bit words of this machine's byte order.
    // SDL gives a DirectColor window a colormap that passes each level on
    // as it is, so its pixels are the same.
    const Visual* visual = attributes.visual;
    const bool levels = visual->c_class == TrueColor || visual->c_class == DirectColor;
    if (attributes.depth != 24 || !levels || visual->red_mask != 0xff0000 ||
        visual->green_mask != 0xff00 || visual->blue_mask != 0xff)
        return false;
    const int order = ImageByteOrder(display);
    const bool littleEndian = std::endian::native == std::endian::little;
    if (order != (littleEndian ? LSBFirst : MSBFirst))
        return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool thirtyTwo = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == 24)
            thirtyTwo = formats[i].bits_per_pixel == 32;
    XFree(formats);
    return thirtyTwo;
}

class X11Sender : public FrameSender {
public:
    X11Sender(Display* display, ::Window window, const XWindowAttributes& attributes)
        : display_(display), window_(window), visual_(attributes.visual), depth_(attributes.depth)
    {
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        XSetGraphicsExposures(display_, gc_, False);
        int major = 0, minor = 0;
        Bool pixmaps = False;
        shm_ = XShmQueryVersion(display_, &major, &minor, &pixmaps) == True;
        if (shm_)
            completion_ = XShmGetEventBase(display_) + ShmCompletion;
    }

    ~X11Sender() override
    {
        dropImages();
        XFreeGC(display_, gc_);
        XCloseDisplay(display_);
        forgetOwnDisplay();
    }

    bool anyThread() const override { return true; }

    bool send(const Raster& raster, const Damage& changed) override
    {
        if (shm_ && (raster.width() != width_ || raster.height() != height_))
            makeImages(raster.width(), raster.height());
        if (!shm_) {
            sendPlain(raster, changed);
            return true;
        }
        Image& image = images_[next_];
        next_ = (next_ + 1) % images_.size();
        for (Image& each : images_)
            each.stale.add(changed);
        waitFree(image);
        // What changed since this image was last filled, from the raster.
        for (const PixelRect& r : image.stale.rectangles())
            copyRect(raster, r, image);
        image.stale.clear();
        const std::vector<PixelRect> parts = changed.rectangles();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const PixelRect& r = parts[i];
            const bool last = i + 1 == parts.size();
            XShmPutImage(display_, window_, gc_, image.image, r.x, r.y, r.x, r.y, r.width, r.height, last);
        }
        image.busy = true;
        image.errorsAtSend = ownErrors.load();
        XFlush(display_);
        return true;
    }

    // Two images to send through, or none: the server cannot attach shared
    // memory (another machine's), and the plain way serves.
    void makeImages(int width, int height)
    {
        dropImages();
        width_ = width;
        height_ = height;
        images_.resize(2);
        for (Image& image : images_) {
            if (!attach(image, width, height)) {
                dropImages();
                shm_ = false;
                return;
            }
            image.stale.resize(width, height);
            image.stale.addAll();
        }
    }

private:
    struct Image {
        XImage* image = nullptr;
        XShmSegmentInfo segment{};
        bool busy = false;
        long errorsAtSend = 0;
        // What the raster holds and this image does not.
        Damage stale;
    };

    bool attach(Image& image, int width, int height)
    {
        image.image = XShmCreateImage(display_, visual_, depth_, ZPixmap, nullptr, &image.segment, width, height);
        if (!image.image)
            return false;
        const std::size_t bytes = static_cast<std::size_t>(image.image->bytes_per_line) * height;
        image.segment.shmid = shmget(IPC_PRIVATE, std::max<std::size_t>(bytes, 1), IPC_CREAT | 0600);
        if (image.segment.shmid < 0) {
            XDestroyImage(image.image);
            image.image = nullptr;
            return false;
        }
        image.segment.shmaddr = image.image->data = static_cast<char*>(shmat(image.segment.shmid, nullptr, 0));
        image.segment.readOnly = False;
        const long errors = ownErrors.load();
        const bool attached = image.segment.shmaddr != reinterpret_cast<char*>(-1) &&
                              XShmAttach(display_, &image.segment) && (XSync(display_, False), ownErrors.load() == errors);
        // Gone once both sides let go of it, however the program ends.
        shmctl(image.segment.shmid, IPC_RMID, nullptr);
        if (!attached) {
            if (image.segment.shmaddr != reinterpret_cast<char*>(-1))
                shmdt(image.segment.shmaddr);
            image.image->data = nullptr;
            XDestroyImage(image.image);
            image.image = nullptr;
            return false;
        }
        return true;
    }

    void dropImages()
    {
        for (Image& image : images_) {
            if (!image.image)
                continue;
            waitFree(image);
            XShmDetach(display_, &image.segment);
            XSync(display_, False);
            shmdt(image.segment.shmaddr);
            image.image->data = nullptr;
            XDestroyImage(image.image);
        }
        images_.clear();
        width_ = height_ = 0;
    }

    // Until the server has read the image the last time it was sent.
    void waitFree(Image& image)
    {
        int waited = 0;
        while (image.busy) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == completion_) {
                    const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
                    for (Image& each : images_)
                        if (each.image && each.segment.shmseg == done.shmseg)
                            each.busy = false;
                }
            }
            if (!image.busy || ownErrors.load() != image.errorsAtSend || waited >= ImageWaitMilliseconds)
                break;
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, PollMilliseconds);
            waited += PollMilliseconds;
        }
        image.busy = false;
    }

    // The one place where the raster's pixels become the window's.
    static void copyRect(const Raster& raster, const PixelRect& r, Image& image)
    {
        for (int y = r.y; y < r.y + r.height; ++y)
            std::memcpy(image.image->data + static_cast<std::ptrdiff_t>(y) * image.image->bytes_per_line +
                            static_cast<std::ptrdiff_t>(r.x) * sizeof(Pixel),
                        raster.row(y) + r.x, static_cast<std::size_t>(r.width) * sizeof(Pixel));
    }

    void sendPlain(const Raster& raster, const Damage& changed)
    {
        // The raster itself, lent to Xlib for the call: it writes the parts
        // out before it returns.
        XImage* image = XCreateImage(display_, visual_, depth_, ZPixmap, 0,
                                     const_cast<char*>(reinterpret_cast<const char*>(raster.pixels())),
                                     raster.width(), raster.height(), 32,
                                     raster.width() * static_cast<int>(sizeof(Pixel)));
        if (!image)
            return;
        for (const PixelRect& r : changed.rectangles())
            XPutImage(display_, window_, gc_, image, r.x, r.y, r.x, r.y, r.width, r.height);
        XFlush(display_);
        image->data = nullptr;
        XDestroyImage(image);
    }

    Display* display_;
    ::Window window_;
    Visual* visual_;
    int depth_;
    GC gc_;
    bool shm_ = false;
    int completion_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<Image> images_;
    std::size_t next_ = 0;
};

} // namespace

std::unique_ptr<FrameSender> MakeX11Sender(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    const ::Window x = info.info.x11.window;
    // The display SDL opened, by the name it opened it by.
    Display* display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!display)
        return nullptr;
    XWindowAttributes attributes;
    ownDisplay = display;
    previousHandler = XSetErrorHandler(countOwnError);
    if (!XGetWindowAttributes(display, x, &attributes) || !rasterLayout(display, attributes)) {
        XCloseDisplay(display);
        forgetOwnDisplay();
        return nullptr;
    }
    return std::make_unique<X11Sender>(display, x, attributes);
}

} // namespace arms
