/*
 * Runs a Windows host program under Wine as a child process and talks to it over two pipes, one
 * line out and one line back. start() sets up the prefix, then spawns the host with the pipes as
 * its standard input and output. command() writes a line and gathers bytes in m_pending until a
 * newline completes the answer. stop(), which the destructor also runs, asks the host to quit,
 * reaps it and ends the prefix's server. The variables start() puts in the environment stay set in
 * this process, and stop() depends on WINEPREFIX being among them.
 */
#include "wine_session.h"

#include "audio/pulse_daemon.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace quorvanta_win::test {

namespace {

using Clock = std::chrono::steady_clock;

// Polls every 20 ms, since waitpid has no timeout. True also covers an error other than EINTR,
// such as a child that was already reaped; status then keeps the caller's value.
bool waitFor(pid_t pid, double seconds, int &status)
{
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR))
            return true;
        usleep(20000);
    }
    return false;
}

} // namespace

bool WineSession::start(const std::filesystem::path &folder, std::string &error)
{
    m_prefix = folder / "prefix";
    setenv("WINEPREFIX", m_prefix.c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    // No Mono or Gecko installers: the prefix needs neither, and they would wait for a click.
    setenv("WINEDLLOVERRIDES", "mscoree=;mshtml=", 1);
    if (runProgram({WINE_PROGRAM, "wineboot", "-i"}) != 0) {
        error = "wineboot -i failed in " + m_prefix.string();
        return false;
    }

    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        error = "no pipes";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child drops the parent's ends. If it kept in[1], its own standard input would never
    // reach end of file.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string dll = windowsPath(WINDOWS_PLUGIN_DLL);
    std::vector<std::string> args{WINE_PROGRAM, WINDOWS_PLUGIN_HOST, dll};
    // These pointers lead into the strings of args, so args must stay unchanged until the spawn is
    // done.
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Without closing the child's ends here, read() in command() would not see end of file when
    // the host exits.
    close(in[0]);
    close(out[1]);
    m_toHost = in[1];
    m_fromHost = out[0];
    if (spawned != 0) {
        // A failed spawn leaves m_pid unspecified; zero keeps stop() from waiting for or killing a
        // stranger.
        m_pid = 0;
        error = "cannot start wine";
        stop();
        return false;
    }
    return true;
}

WineSession::~WineSession()
{
    stop();
}

void WineSession::stop()
{
    if (m_toHost >= 0) {
        const char quit[] = "quit\n";
        (void)!write(m_toHost, quit, sizeof quit - 1);
        close(m_toHost);
        m_toHost = -1;
    }
    if (m_pid > 0) {
        int status = 0;
        if (!waitFor(m_pid, 20.0, status)) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        m_pid = 0;
    }
    if (m_fromHost >= 0) {
        close(m_fromHost);
        m_fromHost = -1;
    }
    // The prefix's own server, and only that one (it goes by WINEPREFIX).
    if (!m_prefix.empty())
        runProgram({"wineserver", "-k"});
}

std::string WineSession::command(const std::string &line, double seconds)
{
    if (m_toHost < 0)
        return {};
    const std::string sent = line + "\n";
    if (write(m_toHost, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size()))
        return {};
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        // Looked at before polling, because one read may bring part of a line or more than one:
        // "ok\r\nne" gives "ok" and keeps "ne".
        if (const auto newline = m_pending.find('\n'); newline != std::string::npos) {
            std::string answer = m_pending.substr(0, newline);
            m_pending.erase(0, newline + 1);
            if (!answer.empty() && answer.back() == '\r')
                answer.pop_back();
            return answer;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0)
            return {};
        pollfd fd{m_fromHost, POLLIN, 0};
        // A timeout and an interrupted poll both go back to the deadline check above.
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(m_fromHost, buffer, sizeof buffer);
        if (n <= 0)
            return {};
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string WineSession::windowsPath(const std::filesystem::path &path)
{
    // For example, /tmp/a.dll becomes Z:\tmp\a.dll; a relative path is first resolved against the
    // current directory.
    std::string out = "Z:" + std::filesystem::absolute(path).string();
    for (char &c : out) {
        if (c == '/')
            c = '\\';
    }
    return out;
}

} // namespace quorvanta_win::test
