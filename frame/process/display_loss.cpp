#include "frame/process/display_loss.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "frame/process/stderr_hold.h"

namespace arms {

namespace {

// Filled before anything can notice the loss: the end only reads it.
char lossLine[512];
std::size_t lossLineLength = 0;

} // namespace

void SetDisplayLossLine(const std::string& line)
{
    const std::string text = line + "\n";
    lossLineLength = std::min(text.size(), sizeof lossLine);
    std::memcpy(lossLine, text.data(), lossLineLength);
}

void EndForLostDisplay()
{
    if (write(UserStderr(), lossLine, lossLineLength) < 0) {
        // Nothing left to tell it to.
    }
    _exit(1);
}

} // namespace arms
