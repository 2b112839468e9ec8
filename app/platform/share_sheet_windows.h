#pragma once

// The system share sheet of Windows 10 and 11, reached through the Windows Runtime without Qt:
// the files are turned into storage items first, then the sheet of the program's window is
// shown and filled when it asks for the data.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace quorvanta::windows {

/// What became of a share before the sheet came up.
struct ShareOutcome {
    bool shown = false;
    /// Why the sheet could not be shown; empty when it was.
    std::string reason;
};

/// How the share reports back; every callback runs on the window's thread.
struct ShareCallbacks {
    /// Runs a closure later on the window's thread (system callbacks arrive on other threads).
    std::function<void(std::function<void()>)> post;
    /// Called once: the sheet was asked to show, or the reason it could not be.
    std::function<void(ShareOutcome)> done;
    /// Something that went wrong after the sheet came up, for the log only.
    std::function<void(const std::string &)> note;
};

/// Hands `files` (full paths), as files with no accompanying text, to the share sheet of the
/// top-level `window`, under `title`.
void shareFilesWithSheet(HWND window, std::wstring title, std::vector<std::wstring> files,
                         ShareCallbacks callbacks);

/// Removes a request handler that a sheet never asked (it did not come up), while the system
/// is still there to take it: before the program's end.
void stopShareSheet();

} // namespace quorvanta::windows
