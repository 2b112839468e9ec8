#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvanta_win::camera {

/// What VIDIOC_QUERYCAP says about a video device.
struct VideoDeviceCaps {
    std::string driver;
    std::string card;
    bool videoOutput = false;
};

/// Asks a device node for its capabilities; nothing when it cannot be opened or asked.
using VideoDeviceProbe =
    std::function<std::optional<VideoDeviceCaps>(const std::filesystem::path &node)>;

/// The real probe: opens the node without blocking and asks it.
std::optional<VideoDeviceCaps> queryVideoDevice(const std::filesystem::path &node);

/// A v4l2loopback device that takes frames.
struct LoopbackDevice {
    std::filesystem::path node;
    std::string label;
};

/// Where the system lists its video devices and their nodes; tests point these at a fake tree.
struct VideoDeviceTree {
    std::filesystem::path sysClass = "/sys/class/video4linux";
    std::filesystem::path dev = "/dev";
};

/// The v4l2loopback devices that accept a producer, in device-number order. Only virtual
/// devices are asked (a loopback device has no hardware behind it), so no real webcam is ever
/// opened; a device counts when its driver is "v4l2 loopback" and it offers video output (with
/// exclusive_caps, one that already has a producer offers capture only).
std::vector<LoopbackDevice> findLoopbackDevices(const VideoDeviceTree &tree,
                                                const VideoDeviceProbe &probe);

/// The device labelled `label` if there is one, else the first.
std::optional<LoopbackDevice> chooseLoopbackDevice(const std::vector<LoopbackDevice> &devices,
                                                   std::string_view label);

} // namespace quorvanta_win::camera
