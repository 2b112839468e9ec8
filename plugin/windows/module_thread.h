#pragma once

// Worker threads that keep the plug-in's library loaded for as long as they run. A host may
// unload the library while a cue still plays or a recording is finishing; a thread that runs
// code from an unloaded library crashes the host. Each worker therefore holds a reference to
// the library from before it starts, and leaves through FreeLibraryAndExitThread, which drops
// that reference and ends the thread without returning into the library's code.

#include "audio/recorder_core.h"

#include <functional>

namespace quorvanta_win::windows {

/// Runs `body` on a new detached thread that holds the library loaded. False when the thread
/// could not be started; nothing runs then. Exceptions from `body` end it quietly.
bool startModuleWorker(std::function<void()> body);

/// Starts joinable threads with the same hold on the library, for the recorder.
ThreadSpawner moduleHoldingThreadSpawner();

} // namespace quorvanta_win::windows
