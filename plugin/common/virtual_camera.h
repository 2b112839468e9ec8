#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quorvanta_win {

/// The operating system's virtual camera that shows the timer through its media source.
class VirtualCamera
{
public:
    virtual ~VirtualCamera() = default;

    /// Whether this machine can host the camera at all.
    virtual bool isSupported() = 0;

    /// Registers and starts the camera unless one is already held. On failure nothing is held and
    /// `failingStatus` receives the 32-bit status of the step that failed.
    virtual bool start(const std::u16string &friendlyName, std::uint32_t &failingStatus) = 0;

    /// Stops and removes the held camera; nothing happens without one.
    virtual void remove() = 0;
};

/// The platform's camera (Media Foundation on Windows; none on Linux yet).
std::unique_ptr<VirtualCamera> createVirtualCamera();

} // namespace quorvanta_win
