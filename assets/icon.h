#pragma once
// The application icon every deliverable carries: a curl of arms painted by
// the arm engine itself, made at build time (make_icon.cpp) in every size the
// desktops ask for, each averaged down from one and the same picture.

#include <cstdint>
#include <span>

namespace arms {

struct IconImage {
    int width;
    int height;
    const std::uint32_t* argb; // 0xAARRGGBB, rows from the top
};

// Every size the icon is made in, smallest first: the sides listed in
// assets/CMakeLists.txt (ARMS_ICON_SIDES).
extern const std::span<const IconImage> ApplicationIcons;

// The icon of that side; nullptr when it is not made in that size.
const IconImage* ApplicationIconOfSide(int side);

// The size a window hands its window manager: 64 x 64.
extern const IconImage& ApplicationIcon;

} // namespace arms
