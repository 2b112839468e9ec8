// A small Windows program for the installer test, run under Wine beside the installed quorvanta:
//
//   window_tool rect TITLE    prints the outer frame of the visible top-level window TITLE as
//                             "x y width height" (GetWindowRect), or exits 1 when there is none
//   window_tool close TITLE   asks that window to close, as its close button does (WM_CLOSE)
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3) {
        fputs("usage: window_tool rect|close TITLE\n", stderr);
        return 2;
    }
    HWND window = FindWindowW(NULL, argv[2]);
    if (!window || !IsWindowVisible(window)) {
        return 1;
    }
    if (wcscmp(argv[1], L"rect") == 0) {
        RECT rect;
        if (!GetWindowRect(window, &rect)) {
            return 1;
        }
        printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top);
        return 0;
    }
    if (wcscmp(argv[1], L"close") == 0) {
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    return 2;
}
