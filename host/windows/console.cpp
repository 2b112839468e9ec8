#include "console.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace quorvanta::host {

namespace {

// True when the caller redirected `stream` to a file or a pipe: that choice is kept. A stream
// with no handle, or with a console handle inherited from the parent (unusable until this process
// is attached), is opened on our console.
bool isRedirected(FILE *stream)
{
    const int descriptor = _fileno(stream);
    if (descriptor < 0) {
        return false;
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return false;
    }
    const DWORD type = GetFileType(handle);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

bool openOnConsole(FILE *stream, DWORD standardHandle)
{
    FILE *reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0) {
        return false;
    }
    // Code that writes through the Windows handle rather than the C stream reaches it too.
    SetStdHandle(standardHandle, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
    return true;
}

} // namespace

void attachParentConsole()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Started from the desktop: only a debugging session gets a console window of its own.
        if (!IsDebuggerPresent() || !AllocConsole()) {
            return;
        }
    }

    const bool outputOpen = isRedirected(stdout) || openOnConsole(stdout, STD_OUTPUT_HANDLE);
    if (!isRedirected(stderr) && !openOnConsole(stderr, STD_ERROR_HANDLE) && outputOpen) {
        // Errors then share standard output's destination rather than being lost.
        _dup2(_fileno(stdout), 2);
    }

    // The C++ streams write through the C streams again and forget failures from before the
    // console existed.
    std::ios::sync_with_stdio(true);
    std::cout.clear();
    std::cerr.clear();
    std::clog.clear();
    std::wcout.clear();
    std::wcerr.clear();
    std::wclog.clear();
}

} // namespace quorvanta::host
