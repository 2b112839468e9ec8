#pragma once

// The plug-in's Windows DLL under Wine: a throw-away Wine prefix, and the Windows host program
// (wine_host.cpp) running in it, driven one command line at a time.

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace quorvanta_win::test {

class WineSession
{
public:
    WineSession() = default;
    ~WineSession();
    WineSession(const WineSession &) = delete;
    WineSession &operator=(const WineSession &) = delete;

    /// Creates a prefix in `folder` (which must exist and be empty) and starts the host with the
    /// DLL. On failure gives a message and leaves nothing running. The audio reaches whichever
    /// PulseAudio server this process's environment names.
    bool start(const std::filesystem::path &folder, std::string &error);

    /// Sends one command (fields separated by tabs) and gives its one-line answer; an empty
    /// string when the host did not answer within `seconds`.
    std::string command(const std::string &line, double seconds = 30.0);

    /// The path as the Windows program sees it: drive Z: is the Linux root.
    static std::string windowsPath(const std::filesystem::path &path);

    const std::filesystem::path &prefix() const { return m_prefix; }

private:
    void stop();

    std::filesystem::path m_prefix;
    pid_t m_pid = 0;
    int m_toHost = -1;
    int m_fromHost = -1;
    std::string m_pending;
};

} // namespace quorvanta_win::test
