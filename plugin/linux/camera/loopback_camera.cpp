/*
 * Runs the Linux camera by choosing where frames go and tying a feeder to that sink. A start takes
 * the output named in the environment if there is one, else a discovered loopback device, opens it
 * as a FrameSink and hands it to a CameraFeeder along with the state file path. The feeder pointer
 * is the running state: set means started, and remove() or the destructor clears it.
 */
#include "loopback_camera.h"

#include "state_file.h"
#include "utf.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace quorvanta_win {

namespace camera {

namespace {

// HRESULT_FROM_WIN32 of ERROR_NOT_SUPPORTED: no camera device on this machine.
constexpr std::uint32_t kNotSupported = 0x80070032;

std::optional<std::filesystem::path> outputFromEnvironment()
{
    const char *value = std::getenv(kCameraDeviceVariable);
    // An empty variable counts as unset, so device discovery still runs.
    if (!value || !*value)
        return std::nullopt;
    return std::filesystem::path(value);
}

// Whether the named output can be used: an existing device, FIFO or file, or a file that can be
// created in an existing folder.
bool usableOutput(const std::filesystem::path &path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        return S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISREG(info.st_mode);
    std::error_code error;
    // A bare file name such as "cam.yuv" has an empty parent path, so the current folder is
    // checked instead.
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    return errno == ENOENT && std::filesystem::is_directory(folder, error);
}

} // namespace

// Several errno values share one status, and those not listed, such as the EAGAIN that start()
// passes when the feeder does not start, become 0x80004005.
std::uint32_t statusForErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return 0x80070002; // ERROR_FILE_NOT_FOUND
    case EACCES:
    case EPERM:
        return 0x80070005; // ERROR_ACCESS_DENIED
    case EBUSY:
        return 0x800700AA; // ERROR_BUSY
    case EINVAL:
        return 0x80070057; // E_INVALIDARG
    default:
        return 0x80004005; // E_FAIL
    }
}

LoopbackCamera::LoopbackCamera(LoopbackCameraEnvironment environment)
    : m_environment(std::move(environment))
{}

LoopbackCamera::~LoopbackCamera()
{
    remove();
}

bool LoopbackCamera::isSupported()
{
    // A named output decides alone: when it is unusable the answer is false, even if a loopback
    // device exists.
    if (const auto named = m_environment.namedOutput ? m_environment.namedOutput() : std::nullopt)
        return usableOutput(*named);
    return !findLoopbackDevices(m_environment.tree, m_environment.probe).empty();
}

bool LoopbackCamera::start(const std::u16string &friendlyName, std::uint32_t &failingStatus)
{
    // Starting again while running succeeds and keeps the present feeder; the new name is ignored.
    if (m_feeder)
        return true;
    std::filesystem::path output;
    if (const auto named = m_environment.namedOutput ? m_environment.namedOutput() : std::nullopt) {
        output = *named;
    } else {
        const std::optional<LoopbackDevice> device =
            chooseLoopbackDevice(findLoopbackDevices(m_environment.tree, m_environment.probe),
                                 utf16ToUtf8(friendlyName));
        if (!device) {
            failingStatus = kNotSupported;
            return false;
        }
        output = device->node;
    }
    int error = 0;
    std::unique_ptr<FrameSink> sink = openFrameSink(output, error);
    if (!sink) {
        failingStatus = statusForErrno(error);
        return false;
    }
    const std::filesystem::path stateFile =
        m_environment.stateFile ? m_environment.stateFile() : stateFilePath();
    // The feeder stays local until it runs, so a failed start leaves m_feeder empty and a later
    // start can try again.
    auto feeder = std::make_unique<CameraFeeder>(stateFile, std::move(sink));
    if (!feeder->start()) {
        failingStatus = statusForErrno(EAGAIN);
        return false;
    }
    m_feeder = std::move(feeder);
    return true;
}

void LoopbackCamera::remove()
{
    // Stopping closes the device: it is idle again, for another producer or a later start.
    m_feeder.reset();
}

} // namespace camera

std::unique_ptr<VirtualCamera> createVirtualCamera()
{
    camera::LoopbackCameraEnvironment environment;
    environment.namedOutput = camera::outputFromEnvironment;
    environment.stateFile = [] { return stateFilePath(); };
    return std::make_unique<camera::LoopbackCamera>(std::move(environment));
}

} // namespace quorvanta_win
