#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace quorvanta_win::test {

/// A private PulseAudio daemon in a temp folder: null sinks "speakers" (default) and "cable",
/// a 440 Hz sine source "mic" (default source). This process's environment points at it.
class PulseDaemon
{
public:
    static bool binaryAvailable();

    /// Starts the daemon; on failure gives a message and leaves nothing running.
    bool start(std::string &error);
    ~PulseDaemon();

    /// Runs pactl against the daemon; true when it exits with 0.
    bool pactl(const std::vector<std::string> &args);

private:
    std::filesystem::path m_dir;
    pid_t m_pid = 0;
};

/// What a source delivers, read by parec as 16 kHz mono 16-bit samples.
class SourceRecorder
{
public:
    /// Starts parec and waits until samples arrive.
    bool start(const std::string &source);
    std::vector<int16_t> stop();
    ~SourceRecorder();

private:
    pid_t m_pid = 0;
    int m_fd = -1;
    std::thread m_reader;
    std::vector<int16_t> m_samples;
    std::atomic<size_t> m_count{0};
};

/// Runs a program (no shell) and waits for it; its exit status, or -1.
int runProgram(const std::vector<std::string> &args);

/// Seconds between the first and the last of a SourceRecorder's samples above a tenth of full
/// scale.
double loudSeconds(const std::vector<int16_t> &samples);

/// Writes a 16-bit mono sine WAV file at half of full scale: a cue for the daemon's sinks.
void writeSineWav(const std::filesystem::path &path, std::uint32_t rate, double frequency,
                  double seconds);

} // namespace quorvanta_win::test
