// Linux has no camera registration yet: the camera is reported unsupported and a start fails
// with a clear status instead of pretending to work.

#include "virtual_camera.h"

namespace quorvanta_win {

namespace {

// The status a Windows machine gives for a request it does not support
// (HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)).
constexpr std::uint32_t kNotSupported = 0x80070032;

class UnavailableVirtualCamera final : public VirtualCamera
{
public:
    bool isSupported() override { return false; }

    bool start(const std::u16string &, std::uint32_t &failingStatus) override
    {
        failingStatus = kNotSupported;
        return false;
    }

    void remove() override {}
};

} // namespace

std::unique_ptr<VirtualCamera> createVirtualCamera()
{
    return std::make_unique<UnavailableVirtualCamera>();
}

} // namespace quorvanta_win
