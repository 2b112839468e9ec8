#include "audio/virtual_microphone.h"

namespace quorvanta_win {

namespace {

// Windows has no sound server to ask for a cable: a virtual audio cable is a driver that the user
// installs (VB-CABLE or similar), so the plug-in only says that it cannot make one.
class NoVirtualMicrophones final : public VirtualMicrophones
{
public:
    VirtualMicrophoneOutcome setUp(const VirtualMicrophoneSpec &) override
    {
        return {VirtualMicrophoneOutcome::Status::unsupported, false, {}};
    }
};

} // namespace

std::unique_ptr<VirtualMicrophones> createVirtualMicrophones()
{
    return std::make_unique<NoVirtualMicrophones>();
}

} // namespace quorvanta_win
