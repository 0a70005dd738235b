// pointer_state: prints "shown" or "hidden", the pointer as the desktop's
// foreground window has it now.

#include <windows.h>

#include <cstdio>

int main()
{
    CURSORINFO info{};
    info.cbSize = sizeof info;
    if (!GetCursorInfo(&info)) {
        std::fprintf(stderr, "pointer_state: GetCursorInfo failed (error %lu)\n", GetLastError());
        return 1;
    }
    const bool shown = (info.flags & CURSOR_SHOWING) && info.hCursor;
    std::printf("%s\n", shown ? "shown" : "hidden");
    return 0;
}
