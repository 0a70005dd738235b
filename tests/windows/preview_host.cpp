// preview_host: a window for a screensaver's preview, as the desktop's
// screensaver dialog lends one. It opens a borderless black window of
// 320 x 240 at (100, 100), prints "HWND X Y WIDTH HEIGHT" (the window's
// number and its client area on the screen) and keeps it until a line
// "close" or the end of its input, then destroys it and ends.

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr UINT CloseNow = WM_APP + 1;

LRESULT CALLBACK hostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CloseNow) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

DWORD WINAPI readInput(void* window)
{
    char line[64];
    while (std::fgets(line, sizeof line, stdin) && std::strncmp(line, "close", 5) != 0) {
    }
    PostMessageW(static_cast<HWND>(window), CloseNow, 0, 0);
    return 0;
}

} // namespace

int main()
{
    WNDCLASSW c{};
    c.lpfnWndProc = hostProcedure;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    c.lpszClassName = L"PreviewHost";
    RegisterClassW(&c);
    const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, c.lpszClassName, L"preview host", WS_POPUP | WS_VISIBLE,
                                        100, 100, 320, 240, nullptr, nullptr, c.hInstance, nullptr);
    if (!window) {
        std::fprintf(stderr, "preview_host: cannot create the window\n");
        return 1;
    }
    UpdateWindow(window);
    RECT area{};
    GetClientRect(window, &area);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::printf("%llu %ld %ld %ld %ld\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)), origin.x,
                origin.y, area.right, area.bottom);
    std::fflush(stdout);
    CloseHandle(CreateThread(nullptr, 0, readInput, window, 0, nullptr));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
