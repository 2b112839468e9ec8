/*
 * Answers method calls from the channel by passing them to the services given at construction, or,
 * for state updates, by writing the state file. Registration links a channel to a new plug-in
 * object and hands that object to the registrar; from then on handleMethodCall picks a handler by
 * method name. Each handler replies exactly once and copes with a service that is null. The
 * plug-in owns its channel while the channel's handler points back at the plug-in, so the order of
 * setting up and tearing down matters.
 */
#include "quorvanta_win_plugin.h"

#include "arguments.h"
#include "state_file.h"
#include "utf.h"

#include <cstdio>
#include <string>

namespace quorvanta_win {

using quorvanta::embedding::MethodCall;
using quorvanta::embedding::MethodChannel;
using quorvanta::embedding::MethodResult;
using quorvanta::embedding::PluginRegistrar;
using quorvanta::embedding::Value;
using quorvanta::embedding::ValueList;
using quorvanta::embedding::ValueMap;

namespace {

constexpr const char *kChannelName = "quorvanta_win";

// One code covers every argument fault; the message beside it tells which: no arguments, no path,
// or an unusable name.
constexpr const char *kBadArgs = "bad_args";
constexpr const char *kNoArguments = "引数が無い";
constexpr const char *kNoPath = "path が無い";

std::string hexStatus(std::uint32_t status)
{
    // Room for the eight digits of a 32-bit value and the terminator. There is no prefix or
    // padding: 255 gives "ff", and the caller adds "0x".
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%x", static_cast<unsigned>(status));
    return buffer;
}

} // namespace

QuorvantaWinPlugin::QuorvantaWinPlugin(PluginServices services)
    : m_services(std::move(services))
{}

QuorvantaWinPlugin::~QuorvantaWinPlugin()
{
    // The channel goes first because its handler holds a bare pointer to this object, and no call
    // should come in while the services are being stopped.
    m_channel.reset();
    // Finished here, on the platform thread, while the library is fully loaded: a recording
    // left to the recorder's static destructor would end at an unknown point of the unload.
    if (m_services.recorder)
        m_services.recorder->stop();
    // Runs whether or not a camera was ever started, just as stopVirtualCamera does.
    if (m_services.camera)
        m_services.camera->remove();
}

void QuorvantaWinPlugin::setChannel(std::unique_ptr<MethodChannel> channel)
{
    m_channel = std::move(channel);
}

// result is released once the call is over and the handlers only borrow it, so a handler must
// reply before it returns and must not keep the reference for later work.
void QuorvantaWinPlugin::handleMethodCall(const MethodCall &call,
                                          std::unique_ptr<MethodResult> result)
{
    const std::string &name = call.method;
    if (name == "isSupported")
        isSupported(*result);
    else if (name == "startVirtualCamera")
        startVirtualCamera(call.arguments, *result);
    else if (name == "stopVirtualCamera")
        stopVirtualCamera(*result);
    else if (name == "updateState")
        updateState(call.arguments, *result);
    else if (name == "listAudioOutputs")
        listAudioOutputs(*result);
    else if (name == "playCue")
        playCue(call.arguments, *result);
    else if (name == "startRecording")
        startRecording(call.arguments, *result);
    else if (name == "stopRecording")
        stopRecording(*result);
    else if (name == "setUpVirtualMicrophone")
        setUpVirtualMicrophone(call.arguments, *result);
    else
        result->notImplemented();
}

void QuorvantaWinPlugin::isSupported(Result &result)
{
    // No camera service counts as "not supported", not as an error.
    result.success(m_services.camera && m_services.camera->isSupported());
}

void QuorvantaWinPlugin::startVirtualCamera(const Value &arguments, Result &result)
{
    const std::string friendlyName = Arguments(arguments).text("friendlyName", "quorvanta");
    // Starts at 0, so a missing camera service is reported as "0x0" in the error text below.
    std::uint32_t status = 0;
    if (m_services.camera && m_services.camera->start(utf8ToUtf16(friendlyName), status)) {
        result.success(true);
        return;
    }
    result.error("start_failed", "仮想カメラを登録できない (0x" + hexStatus(status) + ")");
}

void QuorvantaWinPlugin::stopVirtualCamera(Result &result)
{
    if (m_services.camera)
        m_services.camera->remove();
    // Replies success even without a camera service, since there is then nothing to stop.
    result.success();
}

void QuorvantaWinPlugin::updateState(const Value &arguments, Result &result)
{
    const Arguments args(arguments);
    if (!args.isMap()) {
        result.error(kBadArgs, kNoArguments);
        return;
    }
    // The counter counts calls, not successful writes, so a reader can tell a write was missed.
    ++m_stateCounter;
    const StateRecord record = buildStateRecord(args, m_stateCounter);
    // A path function among the services takes precedence over the default one. It is asked on
    // every update, so the path is not remembered between calls.
    const std::filesystem::path path =
        m_services.stateFilePath ? m_services.stateFilePath() : stateFilePath();
    // The outcome of the write travels as the reply's value; only arguments that are not a map
    // produce an error here.
    result.success(writeStateFile(path, record));
}

void QuorvantaWinPlugin::listAudioOutputs(Result &result)
{
    ValueList list;
    // Without an outputs service the reply is an empty list, not an error.
    if (m_services.outputs) {
        for (const AudioOutputInfo &output : m_services.outputs->list()) {
            list.emplace_back(ValueMap{
                {"id", sanitizeUtf8(output.id)},
                {"name", sanitizeUtf8(output.name)},
                {"isDefault", output.isDefault},
            });
        }
    }
    result.success(Value(std::move(list)));
}

void QuorvantaWinPlugin::playCue(const Value &arguments, Result &result)
{
    const Arguments args(arguments);
    if (!args.isMap()) {
        result.error(kBadArgs, kNoArguments);
        return;
    }
    const std::string path = args.text("path", "");
    if (path.empty()) {
        result.error(kBadArgs, kNoPath);
        return;
    }
    const std::string deviceId = args.text("deviceId", "");
    // A worker that cannot even start would leave the cue silently lost; say so instead.
    if (!m_services.cuePlayer || !m_services.cuePlayer->play(path, deviceId)) {
        result.error("play_failed", "再生を開始できない");
        return;
    }
    result.success();
}

void QuorvantaWinPlugin::startRecording(const Value &arguments, Result &result)
{
    const Arguments args(arguments);
    const std::string path = args.text("path", "");
    if (path.empty()) {
        result.error(kBadArgs, kNoPath);
        return;
    }
    const bool withMic = args.boolean("withMic", true);
    // A missing recorder takes the same way out as a recorder that fails to start.
    const RecorderStart outcome =
        m_services.recorder ? m_services.recorder->start(path, withMic) : RecorderStart::failed;
    switch (outcome) {
    case RecorderStart::started:
        result.success(true);
        return;
    case RecorderStart::busy:
        result.error("busy", "すでに録音している");
        return;
    case RecorderStart::failed:
        // Replying true here would let the caller believe a file is being recorded.
        result.error("start_failed", "録音を開始できない");
        return;
    }
    // Reached only if outcome holds none of the three values. Leaving out a default label lets the
    // compiler warn when a new enumerator is not handled, and this line still guarantees a reply.
    result.error("start_failed", "録音を開始できない");
}

void QuorvantaWinPlugin::stopRecording(Result &result)
{
    // The reply is a success even when nothing was recorded or there is no recorder, so the caller
    // has to look at "ok" before using the figures.
    const RecordResult r = m_services.recorder ? m_services.recorder->stop() : RecordResult{};
    result.success(Value(ValueMap{
        {"ok", r.ok},
        {"seconds", r.seconds},
        {"remotePeak", r.remotePeak},
        {"remoteRms", r.remoteRms},
        {"micPeak", r.micPeak},
        {"micRms", r.micRms},
        {"micOk", r.micOk},
    }));
}

namespace {

// Names go into the sound server's module arguments: letters, digits, "_" and "-" only.
bool isDeviceName(const std::string &name)
{
    // The ranges below are spelled out so that the result does not depend on the locale. They
    // admit only ASCII, so for an accepted name 64 bytes are also 64 characters.
    if (name.empty() || name.size() > 64)
        return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// Descriptions are shown to people: any text but control characters, quotes and backslashes,
// which the module argument parser would read as its own.
bool isDescription(const std::string &text)
{
    // The limit counts bytes, not characters: of Japanese text at three bytes a character, 42
    // characters (126 bytes) pass and 43 (129 bytes) do not.
    if (text.empty() || text.size() > 128)
        return false;
    for (const char c : text) {
        // char may be signed; without the cast the bytes of non-ASCII UTF-8 text would be
        // negative, fall below 0x20 and be refused as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '"' || c == '\'' || c == '\\')
            return false;
    }
    return true;
}

// The text for the reply's "error" entry, empty when the status is ready. The return after the
// switch covers values outside the enumeration.
const char *statusCode(VirtualMicrophoneOutcome::Status status)
{
    switch (status) {
    case VirtualMicrophoneOutcome::Status::ready:
        return "";
    case VirtualMicrophoneOutcome::Status::noServer:
        return "no_server";
    case VirtualMicrophoneOutcome::Status::refused:
        return "refused";
    case VirtualMicrophoneOutcome::Status::unsupported:
        return "unsupported";
    }
    return "unsupported";
}

} // namespace

void QuorvantaWinPlugin::setUpVirtualMicrophone(const Value &arguments, Result &result)
{
    const Arguments args(arguments);
    if (!args.isMap()) {
        result.error(kBadArgs, kNoArguments);
        return;
    }
    const VirtualMicrophoneSpec spec{args.text("sinkName", ""), args.text("sinkDescription", ""),
                                     args.text("sourceName", ""),
                                     args.text("sourceDescription", "")};
    // Both names must pass, and they must differ from each other. All checks come before setUp,
    // because the strings end up in module arguments.
    if (!isDeviceName(spec.sinkName) || !isDeviceName(spec.sourceName) ||
        spec.sinkName == spec.sourceName) {
        result.error(kBadArgs, "デバイス名が正しくない");
        return;
    }
    if (!isDescription(spec.sinkDescription) || !isDescription(spec.sourceDescription)) {
        result.error(kBadArgs, "表示名が正しくない");
        return;
    }
    const VirtualMicrophoneOutcome outcome =
        m_services.microphones ? m_services.microphones->setUp(spec) : VirtualMicrophoneOutcome{};
    // A set-up that fails is also answered with success: "ok" is then false and "error" holds the
    // code from statusCode. An error reply is kept for bad arguments.
    result.success(Value(ValueMap{
        {"ok", outcome.status == VirtualMicrophoneOutcome::Status::ready},
        {"created", outcome.created},
        {"error", std::string(statusCode(outcome.status))},
        {"detail", sanitizeUtf8(outcome.detail)},
    }));
}

void registerQuorvantaWinPlugin(QvPluginRegistrarRef registrar,
                                const std::function<PluginServices()> &makeServices)
{
    if (!registrar)
        return;
    PluginRegistrar &wrapper = PluginRegistrar::forHandle(registrar);
    // A second registration on the same registrar stops here, before makeServices runs, so no
    // second set of services is created.
    if (wrapper.plugin<QuorvantaWinPlugin>())
        return;
    auto channel = std::make_unique<MethodChannel>(wrapper.messenger(), kChannelName);
    auto plugin = std::make_unique<QuorvantaWinPlugin>(makeServices());
    // Taken before the pointer is moved. The object itself stays where it is when its unique_ptr
    // changes hands, so the address held by the handler remains valid.
    QuorvantaWinPlugin *target = plugin.get();
    channel->setMethodCallHandler(
        [target](const MethodCall &call, std::unique_ptr<MethodResult> result) {
            target->handleMethodCall(call, std::move(result));
        });
    // Has to follow setMethodCallHandler and precede addPlugin, since each move leaves the local
    // pointer empty.
    plugin->setChannel(std::move(channel));
    wrapper.addPlugin(std::move(plugin));
}

} // namespace quorvanta_win
