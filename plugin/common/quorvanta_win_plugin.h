#pragma once

#include "audio/audio_backend.h"
#include "audio/virtual_microphone.h"
#include "quorvanta/embedding/plugin_support.h"
#include "virtual_camera.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace quorvanta_win {

/// What the plug-in reaches outside itself; the platform's real parts, or fakes in tests.
struct PluginServices {
    std::unique_ptr<VirtualCamera> camera;
    std::unique_ptr<AudioOutputs> outputs;
    std::unique_ptr<CuePlayer> cuePlayer;
    Recorder *recorder = nullptr;
    std::function<std::filesystem::path()> stateFilePath;
    std::unique_ptr<VirtualMicrophones> microphones;
};

/// The plug-in object: serves every method of the "quorvanta_win" channel, one reply per call.
class QuorvantaWinPlugin : public quorvanta::embedding::Plugin
{
public:
    explicit QuorvantaWinPlugin(PluginServices services);
    /// Finishes a running recording and removes the camera if one is held.
    ~QuorvantaWinPlugin() override;

    /// Keeps the channel that feeds this plug-in, so it goes away first.
    void setChannel(std::unique_ptr<quorvanta::embedding::MethodChannel> channel);

    void handleMethodCall(const quorvanta::embedding::MethodCall &call,
                          std::unique_ptr<quorvanta::embedding::MethodResult> result);

    /// Number of updateState calls so far (it wraps at 2^32).
    std::uint32_t stateCounter() const { return m_stateCounter; }

private:
    using Result = quorvanta::embedding::MethodResult;
    using Value = quorvanta::embedding::Value;

    void isSupported(Result &result);
    void startVirtualCamera(const Value &arguments, Result &result);
    void stopVirtualCamera(Result &result);
    void updateState(const Value &arguments, Result &result);
    void listAudioOutputs(Result &result);
    void playCue(const Value &arguments, Result &result);
    void startRecording(const Value &arguments, Result &result);
    void stopRecording(Result &result);
    void setUpVirtualMicrophone(const Value &arguments, Result &result);

    PluginServices m_services;
    std::uint32_t m_stateCounter = 0;
    std::unique_ptr<quorvanta::embedding::MethodChannel> m_channel;
};

/// Creates the plug-in on the registrar's "quorvanta_win" channel unless this registrar already
/// has one. `makeServices` runs only when a plug-in is created.
void registerQuorvantaWinPlugin(QvPluginRegistrarRef registrar,
                                const std::function<PluginServices()> &makeServices);

} // namespace quorvanta_win
