#pragma once
// Where `arms record` sends its frames: a Y4M file it writes itself, or a
// lossless video that the ffmpeg program encodes from raw frames on a pipe.
// Either way the file goes through an OutputFile: it appears whole or not at
// all, put in place by finish() and removed (ffmpeg stopped first) when the
// output is dropped unfinished; a device, a FIFO or a socket is written
// straight through. ffmpeg's own messages are kept from the terminal and
// summed up in the one line of a failure.

#include <cstdint>
#include <memory>
#include <string>

#include "canvas/raster.h"

namespace arms {

class ClipOutput {
public:
    virtual ~ClipOutput() = default;
    // Appends one frame of the clip's size. Throws std::runtime_error naming
    // the file and the reason when it cannot be written.
    virtual void frame(const Raster& picture) = 0;
    // Completes the file and puts it in place; throws like frame().
    virtual void finish() = 0;
};

// The output for `path`, chosen by its ending: .y4m is written here, .mkv
// and .avi are FFV1 and .mp4 is lossless H.264 in RGB, all through ffmpeg.
// Throws UsageError for another ending, std::runtime_error when the file
// cannot be created or ffmpeg is needed and not on PATH (the system's default
// search path when there is no PATH).
std::unique_ptr<ClipOutput> OpenClip(const std::string& path, int width, int height, int fps);

// The one-line reason for a failed ffmpeg run, from what it printed and its
// wait status: the system's words for the cause where ffmpeg quotes them,
// otherwise its last line, otherwise how it ended.
std::string SummariseFfmpeg(const std::string& messages, int status);

// Studio-range Y'CbCr of an 0x00RRGGBB pixel by the BT.601 matrix, as Y4M
// readers assume it: black is (16, 128, 128), white (235, 128, 128).
struct YCbCr {
    std::uint8_t y;
    std::uint8_t cb;
    std::uint8_t cr;
};
YCbCr ToYCbCr(Pixel rgb);

} // namespace arms
