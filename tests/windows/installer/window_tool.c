// A small Windows program for the installer test, run under Wine beside the installed quorvanta:
//
//   window_tool rect TITLE    prints the frame a person sees of the visible top-level window
//                             TITLE as "x y width height", or exits 1 when there is none
//
// Windows 10 and 11 draw no resize borders: the frame one sees is the window's rectangle without
// them, which the desktop window manager reports (DWMWA_EXTENDED_FRAME_BOUNDS). Where it does not
// (Wine), the same is the window's rectangle less the sizing border at the left, right and
// bottom, as the system metrics give it.
//   window_tool client TITLE  prints its client area (the program's own drawing) on the screen
//                             as "x y width height"
//   window_tool close TITLE   asks that window to close, as its close button does (WM_CLOSE)
//   window_tool list          prints the title of every visible top-level window, one a line
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

#include <dwmapi.h>

static BOOL CALLBACK printTitle(HWND window, LPARAM unused)
{
    (void)unused;
    wchar_t title[256];
    if (IsWindowVisible(window) && GetWindowTextW(window, title, 256) > 0) {
        printf("%ls\n", title);
    }
    return TRUE;
}

struct Search {
    const wchar_t *title;
    HWND found;
};

/// The first visible top-level window with exactly this title: the program may own hidden
/// windows of the same name.
static BOOL CALLBACK matchTitle(HWND window, LPARAM context)
{
    struct Search *search = (struct Search *)context;
    wchar_t title[256];
    if (IsWindowVisible(window) && GetWindowTextW(window, title, 256) > 0 &&
        wcscmp(title, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc == 2 && wcscmp(argv[1], L"list") == 0) {
        return EnumWindows(printTitle, 0) ? 0 : 1;
    }
    if (argc != 3) {
        fputs("usage: window_tool rect|client|close TITLE | list\n", stderr);
        return 2;
    }
    struct Search search = {argv[2], NULL};
    EnumWindows(matchTitle, (LPARAM)&search);
    HWND window = search.found;
    if (!window) {
        return 1;
    }
    if (wcscmp(argv[1], L"rect") == 0) {
        RECT rect;
        if (FAILED(
                DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &rect, sizeof rect))) {
            if (!GetWindowRect(window, &rect)) {
                return 1;
            }
            const int border =
                GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
            rect.left += border;
            rect.right -= border;
            rect.bottom -= border;
        }
        printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top);
        return 0;
    }
    if (wcscmp(argv[1], L"client") == 0) {
        RECT client;
        POINT origin = {0, 0};
        if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin)) {
            return 1;
        }
        printf("%ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
        return 0;
    }
    if (wcscmp(argv[1], L"close") == 0) {
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    return 2;
}
