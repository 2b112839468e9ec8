// A stand-in for a browser installed on Windows (chrome.exe or msedge.exe), for the installer
// test: it writes the command line it was started with, as UTF-8, to arguments.txt beside
// itself, then waits as a browser window would until it is ended.
#include <stdio.h>
#include <windows.h>

int wmain(void)
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(NULL, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return 1;
    }
    wchar_t *slash = wcsrchr(path, L'\\');
    if (!slash || (size_t)(slash - path) + 15 >= MAX_PATH) {
        return 1;
    }
    wcscpy(slash + 1, L"arguments.txt");
    const wchar_t *line = GetCommandLineW();
    int bytes = WideCharToMultiByte(CP_UTF8, 0, line, -1, NULL, 0, NULL, NULL);
    char *utf8 = (char *)HeapAlloc(GetProcessHeap(), 0, (SIZE_T)bytes);
    if (!utf8 || !WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8, bytes, NULL, NULL)) {
        return 1;
    }
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    WriteFile(file, utf8, (DWORD)(bytes - 1), &written, NULL);
    CloseHandle(file);
    Sleep(120000);
    return 0;
}
