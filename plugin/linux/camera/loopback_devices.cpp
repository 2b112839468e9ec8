/*
 * Finds the v4l2loopback devices that can take frames and picks one of them. Discovery walks the
 * sysfs class folder, keeps the numbered video entries that resolve to a virtual device, sorts
 * them, and only then hands their nodes to the probe, whose driver name and output capability
 * decide. The choice by label works on the resulting list and touches no device.
 */
#include "loopback_devices.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quorvanta_win::camera {

namespace {

constexpr std::string_view kLoopbackDriver = "v4l2 loopback";

// The number in "video12", or nothing for other names.
std::optional<int> videoNumber(const std::string &name)
{
    constexpr std::string_view prefix = "video";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    int number = 0;
    const char *first = name.data() + prefix.size();
    const char *last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, number);
    // The digits must reach the end of the name, so "video1a" is refused, as is a number too large
    // for int.
    if (error != std::errc() || end != last)
        return std::nullopt;
    return number;
}

bool isVirtualDevice(const std::filesystem::path &entry)
{
    std::error_code error;
    // Entries in the sysfs class folder are links, so the link is resolved first; a virtual device
    // then has "virtual" as a whole path component. An entry that cannot be resolved counts as not
    // virtual and is not probed.
    const std::filesystem::path target = std::filesystem::canonical(entry, error);
    if (error)
        return false;
    for (const auto &part : target)
        if (part == "virtual")
            return true;
    return false;
}

std::string cString(const __u8 *bytes, std::size_t size)
{
    const auto *text = reinterpret_cast<const char *>(bytes);
    // The length is capped at the field size, so a field filled without a closing NUL is not read
    // past its end.
    return std::string(text, strnlen(text, size));
}

} // namespace

std::optional<VideoDeviceCaps> queryVideoDevice(const std::filesystem::path &node)
{
    const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    v4l2_capability caps{};
    int result;
    // A signal can interrupt the call before it has an answer, so EINTR repeats it.
    do {
        result = ::ioctl(fd, VIDIOC_QUERYCAP, &caps);
    } while (result < 0 && errno == EINTR);
    ::close(fd);
    if (result < 0)
        return std::nullopt;
    // The capabilities field covers the whole physical device, while device_caps covers just this
    // node but is filled only when the flag says so.
    const __u32 offered =
        (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    return VideoDeviceCaps{cString(caps.driver, sizeof caps.driver),
                           cString(caps.card, sizeof caps.card),
                           (offered & V4L2_CAP_VIDEO_OUTPUT) != 0};
}

std::vector<LoopbackDevice> findLoopbackDevices(const VideoDeviceTree &tree,
                                                const VideoDeviceProbe &probe)
{
    std::vector<std::pair<int, std::string>> candidates;
    std::error_code error;
    // A missing class folder or a failed step sets the error and ends the loop, keeping what was
    // found so far.
    for (std::filesystem::directory_iterator it(tree.sysClass, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (const std::optional<int> number = videoNumber(name);
            number && isVirtualDevice(it->path()))
            candidates.emplace_back(*number, name);
    }
    // Pairs compare by number first, so video2 comes before video10, which sorting by name would
    // reverse.
    std::sort(candidates.begin(), candidates.end());

    std::vector<LoopbackDevice> devices;
    for (const auto &[number, name] : candidates) {
        const std::filesystem::path node = tree.dev / name;
        const std::optional<VideoDeviceCaps> caps = probe ? probe(node) : std::nullopt;
        if (!caps || caps->driver != kLoopbackDriver || !caps->videoOutput)
            continue;
        // The card label as the module was given it; sysfs has the same in "name".
        std::string label = caps->card;
        // If the sysfs file cannot be read either, the label stays empty and the device is still
        // listed.
        if (label.empty()) {
            std::ifstream file(tree.sysClass / name / "name");
            std::getline(file, label);
        }
        devices.push_back({node, label});
    }
    return devices;
}

std::optional<LoopbackDevice> chooseLoopbackDevice(const std::vector<LoopbackDevice> &devices,
                                                   std::string_view label)
{
    if (devices.empty())
        return std::nullopt;
    // When two devices share the label, the one earlier in the list wins.
    const auto named = std::find_if(devices.begin(), devices.end(),
                                    [&](const LoopbackDevice &d) { return d.label == label; });
    return named != devices.end() ? *named : devices.front();
}

} // namespace quorvanta_win::camera
