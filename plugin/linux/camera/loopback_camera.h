#pragma once

#include "camera_feeder.h"
#include "loopback_devices.h"
#include "virtual_camera.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace quorvanta_win::camera {

/// Names the camera's output instead of a discovered v4l2loopback device: a video device, or a
/// FIFO or regular file that takes raw 1280 × 720 YUYV frames.
inline constexpr const char *kCameraDeviceVariable = "QUORVANTA_CAMERA_DEVICE";

/// What the Linux camera reaches outside itself; tests replace the device tree and the probe.
struct LoopbackCameraEnvironment {
    VideoDeviceTree tree;
    VideoDeviceProbe probe = queryVideoDevice;
    /// The output named by the user (the variable above), if any.
    std::function<std::optional<std::filesystem::path>()> namedOutput;
    std::function<std::filesystem::path()> stateFile;
};

/// The camera on Linux: a v4l2loopback device (or the output the user named), fed by a
/// CameraFeeder while the camera is started.
class LoopbackCamera final : public VirtualCamera
{
public:
    explicit LoopbackCamera(LoopbackCameraEnvironment environment);
    ~LoopbackCamera() override;

    bool isSupported() override;
    bool start(const std::u16string &friendlyName, std::uint32_t &failingStatus) override;
    void remove() override;

    /// The running feeder, for diagnostics; nothing while stopped.
    const CameraFeeder *feeder() const { return m_feeder.get(); }

private:
    LoopbackCameraEnvironment m_environment;
    std::unique_ptr<CameraFeeder> m_feeder;
};

/// The status reported for an errno value, in the form the Windows camera reports its failures.
std::uint32_t statusForErrno(int error);

} // namespace quorvanta_win::camera
