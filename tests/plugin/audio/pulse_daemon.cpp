/*
 * Gives audio tests a throwaway PulseAudio server, a way to capture what its sources deliver, and
 * WAV and loudness helpers. The daemon's start points this process's environment at a fresh temp
 * folder. Programs spawned afterwards inherit that environment, so a recorder started later
 * reaches the same server. The recorder runs parec as a child with its output on a pipe; a reader
 * thread turns the bytes into samples until the pipe ends. Stopping joins that thread before the
 * samples are handed out.
 */
#include "pulse_daemon.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace quorvanta_win::test {
namespace {

// The result points into the strings of `args`, so `args` must outlive it and stay unchanged until
// the spawn has returned.
std::vector<char *> argvOf(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    // posix_spawnp finds the end of the arguments by this null entry.
    argv.push_back(nullptr);
    return argv;
}

// Signal 0 only tests whether the pid exists. A zombie still passes that test, so the third field
// of its stat line decides: "123 (pulseaudio) Z" counts as gone.
bool processGone(pid_t pid)
{
    if (kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    // The daemon is not our child; where nobody reaps orphans it lingers as a zombie.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    stat >> pidField >> name >> state;
    return state == "Z";
}

} // namespace

int runProgram(const std::vector<std::string> &args)
{
    auto argv = argvOf(args);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait; giving up then would lose the exit status and leave the
    // child unreaped.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A child ended by a signal has no exit status and gives -1, like a failed spawn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PulseDaemon::binaryAvailable()
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t begin = 0;
    while (begin <= dirs.size()) {
        // The last entry has no colon, so the end is clamped to the size. For "/usr/bin:/bin" the
        // entries are [0, 8) and [9, 13); begin then becomes 14 and the loop ends.
        const size_t end = std::min(dirs.find(':', begin), dirs.size());
        const auto candidate =
            std::filesystem::path(dirs.substr(begin, end - begin)) / "pulseaudio";
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        begin = end + 1;
    }
    return false;
}

bool PulseDaemon::start(std::string &error)
{
    std::random_device random;
    m_dir = std::filesystem::temp_directory_path() /
            ("quorvanta-pulse-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    const auto run = m_dir / "run";
    std::filesystem::create_directories(run);
    // The runtime folder must be open to its owner alone, whatever the umask left.
    chmod(run.c_str(), 0700);

    // Everything in this process (and pactl, parec) talks to the private daemon only.
    setenv("HOME", m_dir.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_dir / ".config").c_str(), 1);
    // The daemon derives its socket from XDG_RUNTIME_DIR, so this path has to match that folder.
    setenv("PULSE_SERVER", ("unix:" + (run / "pulse" / "native").string()).c_str(), 1);
    // Inherited values would override the default sink and source set below.
    unsetenv("PULSE_SINK");
    unsetenv("PULSE_SOURCE");

    // With -n no default script is loaded, so only the modules listed here exist. The other
    // switches keep the daemon alive while idle and deaf to clients' exit requests; the destructor
    // ends it by signal.
    const int status =
        runProgram({"pulseaudio", "-n", "--daemonize=yes", "--exit-idle-time=-1", "--disallow-exit",
                    "-L", "module-native-protocol-unix", "-L",
                    "module-null-sink sink_name=speakers norewinds=1 "
                    "sink_properties=device.description=Speakers",
                    "-L",
                    "module-null-sink sink_name=cable norewinds=1 "
                    "sink_properties=device.description=Cable",
                    "-L", "module-sine-source source_name=mic frequency=440 rate=48000"});
    // The daemon detaches from the process runProgram waits for, so its pid comes from its own
    // file. Without a readable file m_pid is not positive, which counts as a failure.
    std::ifstream pidFile(run / "pulse" / "pid");
    pidFile >> m_pid;
    if (status != 0 || m_pid <= 0) {
        error = "pulseaudio did not start (exit status " + std::to_string(status) + ")";
        return false;
    }
    if (!pactl({"set-default-sink", "speakers"}) || !pactl({"set-default-source", "mic"})) {
        error = "pactl could not set the default devices";
        return false;
    }
    return true;
}

PulseDaemon::~PulseDaemon()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        // waitpid works only for children, so this polls, for about 2 s at most, before SIGKILL.
        for (int i = 0; i < 200 && !processGone(m_pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!processGone(m_pid))
            kill(m_pid, SIGKILL);
    }
    std::error_code ignored;
    if (!m_dir.empty())
        std::filesystem::remove_all(m_dir, ignored);
}

bool PulseDaemon::pactl(const std::vector<std::string> &args)
{
    std::vector<std::string> command = {"pactl"};
    command.insert(command.end(), args.begin(), args.end());
    return runProgram(command) == 0;
}

bool SourceRecorder::start(const std::string &source)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const std::vector<std::string> args = {
        "parec",          "-d",           source,         "--raw",
        "--format=s16le", "--rate=16000", "--channels=1", "--latency-msec=10"};
    auto argv = argvOf(args);
    const int spawned = posix_spawnp(&m_pid, "parec", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the reader would never see end of file and the join
    // in stop() would hang.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        m_pid = 0;
        return false;
    }
    m_fd = fds[0];
    m_reader = std::thread([this] {
        std::vector<uint8_t> carry;
        uint8_t buffer[4096];
        for (;;) {
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            // A read may end in the middle of a sample. Of 5 bytes, 4 become two samples and the
            // fifth waits in `carry` for the next read.
            carry.insert(carry.end(), buffer, buffer + n);
            size_t i = 0;
            for (; i + 1 < carry.size(); i += 2)
                m_samples.push_back(static_cast<int16_t>(carry[i] | (carry[i + 1] << 8)));
            carry.erase(carry.begin(), carry.begin() + static_cast<long>(i));
            // The waiting thread looks only at this atomic count, never at the vector while it
            // grows.
            m_count.store(m_samples.size());
        }
    });
    // The monitor of a null sink delivers silence from the start: the first samples mean the
    // stream runs.
    for (int i = 0; i < 500 && m_count.load() < 1600; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // 1600 samples are 0.1 s of audio, awaited for about 5 s. After a timeout parec and the reader
    // still run until stop() or the destructor.
    return m_count.load() >= 1600;
}

std::vector<int16_t> SourceRecorder::stop()
{
    if (m_pid > 0) {
        // Ending parec closes the last write end, which lets the reader finish. The descriptor is
        // closed only after the join because the reader still uses it. A repeated call skips all
        // three steps and returns the same samples.
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = 0;
    }
    if (m_reader.joinable())
        m_reader.join();
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    return m_samples;
}

SourceRecorder::~SourceRecorder()
{
    stop();
}

void writeSineWav(const std::filesystem::path &path, std::uint32_t rate, double frequency,
                  double seconds)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(rate * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(
            std::lround(16383.0 * std::sin(2 * M_PI * frequency * i / rate)));
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> header(44);
    // Stores the low byte first, as WAV requires, on any host.
    auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    std::memcpy(header.data(), "RIFF", 4);
    // This size leaves out the first 8 bytes of the file: 0.5 s at 16000 Hz is 16000 data bytes,
    // so 16036.
    put(4, 36 + dataBytes, 4);
    std::memcpy(header.data() + 8, "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 1, 2);
    put(24, rate, 4);
    put(28, rate * 2, 4);
    put(32, 2, 2);
    put(34, 16, 2);
    std::memcpy(header.data() + 36, "data", 4);
    put(40, dataBytes, 4);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(header.data()), 44);
    out.write(reinterpret_cast<const char *>(samples.data()), dataBytes);
}

double loudSeconds(const std::vector<int16_t> &samples)
{
    // Widening to int first lets -32768 have a positive magnitude.
    const auto loud = [](int16_t s) { return std::abs(int{s}) > 3277; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end())
        return 0.0;
    // base() points one past the last loud sample, so both ends count: loud samples at 1600 and
    // 17599 give 16000 samples, 1.0 s. Quiet gaps in between count too.
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
    return static_cast<double>(std::distance(first, last.base())) / 16000.0;
}

} // namespace quorvanta_win::test
