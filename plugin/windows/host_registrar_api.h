#pragma once

namespace quorvanta_win::windows {

/// Finds the registrar API among the main program's exports. A Windows DLL cannot leave symbols
/// for the program to fill in at load time, so the plug-in looks the four functions up when it
/// is registered; any host that exports them can load it. False when one is missing.
bool resolveHostRegistrarApi();

} // namespace quorvanta_win::windows
