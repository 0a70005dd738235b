/*
 * Holds a picture in the pixel format of an X11 window and sends rectangles of it there. ForWindow
 * looks up the window's connection, size and visual through SDL and Xlib, refuses formats the
 * picture cannot be converted to, and hands the finished image header to the constructor, which
 * allocates the pixels behind it. The size is the window's at that moment. The connection is SDL's
 * and is not closed here.
 */
#include "frame/x11/x11_image.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <bit>
#include <string>

#include "frame/sdl/display.h"
#include "frame/sdl/window_system.h"

namespace arms {

struct X11Image::X {
    Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;

    // Also runs when ForWindow throws halfway, hence the checks: the image and the graphics
    // context may not exist yet.
    ~X()
    {
        if (image) {
            image->data = nullptr; // the pixels are the X11Image's
            XDestroyImage(image);
        }
        if (gc)
            XFreeGC(display, gc);
    }
};

namespace {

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

// The storage size of a pixel can exceed its depth: depth 24 is commonly kept in 32 bits. Gives 0
// when the display lists no format of that depth.
int bitsPerPixel(Display* display, int depth)
{
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth)
            bits = formats[i].bits_per_pixel;
    if (formats)
        XFree(formats);
    return bits;
}

} // namespace

std::unique_ptr<X11Image> X11Image::ForWindow(SDL_Window* window)
{
    const std::optional<SDL_SysWMinfo> info = WindowSystemInfo(window, SDL_SYSWM_X11);
    if (!info)
        return nullptr;
    auto x = std::make_unique<X>();
    x->display = info->info.x11.display;
    x->window = info->info.x11.window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x->display, x->window, &attributes))
        throw DisplayError("cannot read the window's size on " + DisplayDescription());
    const Visual* visual = attributes.visual;
    const int bits = bitsPerPixel(x->display, attributes.depth);
    // Bytes per pixel and the three colour masks: 32 bits give 4 bytes, 16 bits give 2.
    const PixelLayout layout{bits / 8, static_cast<std::uint32_t>(visual->red_mask),
                             static_cast<std::uint32_t>(visual->green_mask),
                             static_cast<std::uint32_t>(visual->blue_mask), 0};
    // SDL takes a DirectColor visual where there is one and sets up its
    // colour map to pass the values through, as TrueColor would.
    const bool trueColour = visual->c_class == TrueColor || visual->c_class == DirectColor;
    // Depth and storage are tested apart: a depth of 24 in 32 bits passes both tests, while a
    // depth of 8 fails the first although it fills whole bytes.
    if (!trueColour || attributes.depth < 15 || bits % 8 != 0 || !Convertible(layout)) {
        // Named as the display's own pixels, where the window has their depth.
        const Visual* shown = DefaultVisualOfScreen(attributes.screen);
        if (DefaultDepthOfScreen(attributes.screen) != attributes.depth)
            shown = visual;
        throw DisplayError("cannot draw on " + DisplayDescription() + ": its pixels are " +
                           std::to_string(attributes.depth) + "-bit " + visualClassName(shown->c_class) +
                           ", and the picture needs TrueColor of 15 to 32 bits");
    }
    x->gc = XCreateGC(x->display, x->window, 0, nullptr);
    // The image's data is set once the pixels are there; the pixels are in
    // the machine's byte order, which Xlib turns into the server's.
    x->image = XCreateImage(x->display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                            nullptr, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), 32, 0);
    if (!x->image)
        throw DisplayError("cannot make an image of the window's size on " + DisplayDescription());
    x->image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return std::unique_ptr<X11Image>(new X11Image(std::move(x), attributes.width, attributes.height, layout));
}

// Members are initialised in the order of their declaration, so x_ has to be declared before
// pitch_, and pitch_ before pixels_. The pitch is Xlib's, with rows padded to 32 bits: 5 pixels of
// 16 bits take 10 bytes and get 12. The pixels start as zeros.
X11Image::X11Image(std::unique_ptr<X> x, int width, int height, const PixelLayout& layout)
    : x_(std::move(x)),
      width_(width),
      height_(height),
      pitch_(x_->image->bytes_per_line),
      layout_(layout),
      pixels_(new std::uint8_t[static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height)]())
{
    // Xlib only borrows the buffer; pixels_ keeps owning it.
    x_->image->data = reinterpret_cast<char*>(pixels_.get());
}

// Defined here, where X is complete, as deleting it through the unique_ptr requires.
X11Image::~X11Image() = default;

// The rectangle has the same position in the image and in the window. Width and height must not be
// negative, since the casts would turn them into huge sizes.
void X11Image::send(int x, int y, int width, int height)
{
    XPutImage(x_->display, x_->window, x_->gc, x_->image, x, y, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    // Xlib buffers requests; this pushes them out without waiting for the server to handle them.
    XFlush(x_->display);
}

} // namespace arms
