// Starts a recording with the process-wide recorder and leaves main without stopping it, as a
// host that unloads the plug-in mid-recording would. The test checks the file it leaves.

#include "audio/audio_backend.h"

#include <chrono>
#include <thread>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    auto &recorder = quorvanta_win::processRecorder();
    if (recorder.start(argv[1], true) != quorvanta_win::RecorderStart::started)
        return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    return 0;
}
