#pragma once

#include "platform/quorvanta_win/outcome.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <variant>

class ChannelHost;

/// One audio output device as the plug-in lists it.
struct AudioOutput {
    QString id;
    QString name;
    bool isDefault = false;

    friend bool operator==(const AudioOutput &, const AudioOutput &) = default;
};

/// The outcome of one recorded file.
struct RecordResult {
    bool ok = false;
    double seconds = 0.0;
    double remotePeak = 0.0;
    double micPeak = 0.0;
    bool micOk = false;

    friend bool operator==(const RecordResult &, const RecordResult &) = default;
};

/// What setting up the virtual cable and its microphone came to.
struct VirtualMicrophoneResult {
    bool ok = false;      ///< both exist now
    bool created = false; ///< something had to be created
    QString error;        ///< "no_server", "refused", "unsupported"; empty when ok
    QString detail;       ///< the sound server's reason, when it refused

    friend bool operator==(const VirtualMicrophoneResult &,
                           const VirtualMicrophoneResult &) = default;
};

/// A failed call to the native plug-in.
struct QuorvantaWinError {
    enum class Kind {
        notImplemented, ///< no plug-in serves the method (none registered, or an unknown method)
        pluginError,    ///< the plug-in answered with an error: `code` and `message`
        typeError,      ///< the answer holds a value of an unexpected kind; `message` says which
        badReply,       ///< the answer could not be decoded; `message` says why
    };

    Kind kind = Kind::notImplemented;
    QString method;  ///< the channel method that was called
    QString code;    ///< pluginError only
    QString message; ///< pluginError: the plug-in's message, empty when it sent none

    /// One line for logs, for example "bad_args: path が無い".
    QString toString() const;

    friend bool operator==(const QuorvantaWinError &, const QuorvantaWinError &) = default;
};

/// The plug-in's refusal to start the virtual camera: its error code and message.
///
/// Errors here are values, so this travels inside the result of
/// QuorvantaWin::startVirtualCamera() and is never thrown.
struct QuorvantaWinException {
    QString code;
    QString message; ///< empty when the plug-in sent none

    /// "QuorvantaWinException(" + code + "): " + message
    QString toString() const;

    friend bool operator==(const QuorvantaWinException &, const QuorvantaWinException &) = default;
};

/// Why the camera did not start: the plug-in refused (QuorvantaWinException), or the call itself
/// failed (QuorvantaWinError, never of kind pluginError).
using CameraStartError = std::variant<QuorvantaWinError, QuorvantaWinException>;

/// The error's text form, for logs.
QString cameraStartErrorText(const CameraStartError &error);

template<typename T>
using QuorvantaWinResult = Outcome<T, QuorvantaWinError>;

/// The application's calls to the native plug-in on the channel "quorvanta_win": one awaitable
/// operation per method, replies turned into the application's values. Keeps no state between
/// calls; several calls may be in flight, each completes with its own reply.
///
/// The calls go through the ChannelHost given to setChannelHost(). Without one (or once it is
/// gone) every call fails at once with QuorvantaWinError::Kind::notImplemented, as it does when
/// no plug-in is registered on the host.
class QuorvantaWin
{
public:
    QuorvantaWin() = delete;

    static constexpr const char *channelName = "quorvanta_win";

    /// Not owned; forgotten when the host is destroyed. Null disconnects.
    static void setChannelHost(ChannelHost *host);
    static ChannelHost *channelHost();

    /// Whether the system can show a virtual camera; a null answer counts as false.
    static QCoro::Task<QuorvantaWinResult<bool>> isSupported();

    /// Registers the camera under the name "quorvanta".
    static QCoro::Task<Outcome<void, CameraStartError>> startVirtualCamera();

    /// What the camera shows. `running` is sent as true exactly when `mode` is 1. Completes with
    /// the plug-in's answer as is: true when the state file was written.
    static QCoro::Task<QuorvantaWinResult<std::optional<bool>>>
    updateState(int mode, QString phase, int remainingSec, QString round, double progress,
                QString summary);

    /// Plays a WAV file; an empty `deviceId` means the default output. Completes once playback
    /// has started, not when it ends.
    static QCoro::Task<QuorvantaWinResult<void>> playCue(QString path, QString deviceId);

    /// Starts recording the meeting audio, with the microphone, into `path`. Completes with the
    /// plug-in's answer as is.
    static QCoro::Task<QuorvantaWinResult<std::optional<bool>>> startRecording(QString path);

    /// Stops the recording and reports on the file. A null answer gives a result that is not ok.
    static QCoro::Task<QuorvantaWinResult<RecordResult>> stopRecording();

    /// The active output devices in the plug-in's order; entries that are not maps are skipped.
    static QCoro::Task<QuorvantaWinResult<QList<AudioOutput>>> listAudioOutputs();

    /// Sets up a virtual cable (an output named `sinkName`) and a microphone that hears it
    /// (`sourceName`), reusing either when it exists. A null answer gives a result that is not ok.
    static QCoro::Task<QuorvantaWinResult<VirtualMicrophoneResult>>
    setUpVirtualMicrophone(QString sinkName, QString sinkDescription, QString sourceName,
                           QString sourceDescription);
};
