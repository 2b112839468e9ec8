// Starts a recording with the process-wide recorder and leaves main without stopping it, as a
// host that unloads the plug-in mid-recording would. The test checks the file it leaves. An
// optional second argument sets how long to record, in milliseconds (default 700); a long one
// lets a test kill the process while it records.

#include "audio/audio_backend.h"

#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    const long milliseconds = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 700;
    auto &recorder = quorvanta_win::processRecorder();
    if (recorder.start(argv[1], true) != quorvanta_win::RecorderStart::started)
        return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return 0;
}
