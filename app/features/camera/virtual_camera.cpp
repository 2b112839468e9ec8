/*
 * Turns the displays of the timer into state updates for the camera plug-in and keeps the
 * presenter's flags and labels in one process-wide object. Nothing is sent until
 * startIfSupported() has registered the camera. The public push methods all end in push(), which
 * also notes whether the idle display is the current one. setLabels() reads that note to decide
 * whether new texts must be sent again. Failures end as a debug line and go no further.
 */
#include "virtual_camera.h"

#include "l10n/app_localizations.h"
#include "l10n/localizations.h"
#include "platform/quorvanta_win/quorvanta_win.h"
#include "platform/quorvanta_win/text_units.h"

#include <QLoggingCategory>

namespace {

// The threshold is info while logFailure() writes at debug level, so these lines appear only when
// a logging rule turns on debug output for this category.
Q_LOGGING_CATEGORY(lcCamera, "quorvanta.camera", QtInfoMsg)

// Visible only between registration and the first page build, which sets the texts of the
// interface language.
const QString &builtInIdleLabel()
{
    static const QString label = QStringLiteral("Waiting to start");
    return label;
}

const QString &builtInFinishedLabel()
{
    static const QString label = QStringLiteral("Time\u2019s up");
    return label;
}

// `started` implies `supported`: a failed registration clears `supported` again. `idleShown`
// describes the last display asked for, whether or not it was sent.
struct PresenterState {
    bool supported = false;
    bool started = false;
    QString idleLabel = builtInIdleLabel();
    QString finishedLabel = builtInFinishedLabel();
    bool idleShown = false;
};

// Built on first use, with the built-in labels already in place. Nothing locks it, so callers must
// stay on one thread.
PresenterState &state()
{
    static PresenterState instance;
    return instance;
}

void logFailure(const QString &line)
{
    qCDebug(lcCamera).noquote() << line;
}

} // namespace

QCoro::Task<> VirtualCamera::startIfSupported()
{
    const auto supported = co_await QuorvantaWin::isSupported();
    if (!supported) {
        // A missing or broken plug-in is no reason to stop the start-up: no camera, that is all.
        logFailure(QStringLiteral("仮想カメラの対応を確認できなかった: ") %
                   supported.error().toString());
        state().supported = false;
        co_return;
    }
    // Two levels of answer: the check above handles a call that failed, while the value is the
    // plug-in's own yes or no. A plain no ends the start-up without a log line.
    state().supported = supported.value();
    if (!state().supported) {
        co_return;
    }

    const auto started = co_await QuorvantaWin::startVirtualCamera();
    if (!started) {
        // Withdraws the earlier yes, because isSupported() promises a registered camera and not
        // just an available one.
        state().supported = false;
        const CameraStartError &error = started.error();
        if (const auto *refused = std::get_if<QuorvantaWinException>(&error)) {
            logFailure(QStringLiteral("仮想カメラを登録できなかった: ") % refused->code %
                       QLatin1Char(' ') % refused->message);
        } else {
            logFailure(QStringLiteral("仮想カメラを登録できなかった: ") %
                       cameraStartErrorText(error));
        }
        co_return;
    }
    // Must be set before pushIdle(), since push() drops every update while it is false.
    state().started = true;
    co_await pushIdle();
}

void VirtualCamera::followLanguage(Localizations &localizations)
{
    // Capturing by reference works because `localizations` is also the context object of the
    // connection below: the connection ends with it. The task from setLabels() is dropped, which
    // is fine because a QCoro task starts running at the call and not when awaited.
    const auto apply = [&localizations] {
        // Unchanged labels send nothing.
        const AppLocalizations *texts = localizations.current();
        setLabels(texts->cameraIdleLabel(), texts->cameraFinishedLabel());
    };
    apply();
    QObject::connect(&localizations, &Localizations::currentChanged, &localizations, apply);
}

// The texts are taken by value so that they live in the coroutine's own frame.
QCoro::Task<> VirtualCamera::setLabels(QString idleLabel, QString finishedLabel)
{
    PresenterState &s = state();
    if (s.idleLabel == idleLabel && s.finishedLabel == finishedLabel) {
        co_return;
    }
    s.idleLabel = std::move(idleLabel);
    s.finishedLabel = std::move(finishedLabel);
    // Only the idle text can be on display here. A new finished label waits for the next
    // pushRunning() that has less than one second left.
    if (s.idleShown) {
        co_await pushIdle();
    }
}

QCoro::Task<> VirtualCamera::pushIdle()
{
    co_await push(VCamMode::idle, state().idleLabel, /*idle=*/true);
}

QCoro::Task<> VirtualCamera::pushSummary(QStringList lines, QString title)
{
    // The summary shares the idle mode but passes false for `idle`, so a later label change does
    // not replace it with the idle text.
    co_await push(VCamMode::idle, std::move(title), false, 0.0, 0, {},
                  lines.join(QLatin1Char('\n')));
}

QCoro::Task<> VirtualCamera::pushStandby(QString phase, int remainingSec, QString round)
{
    co_await push(VCamMode::standby, std::move(phase), false, 0.0, remainingSec, std::move(round));
}

QCoro::Task<> VirtualCamera::pushRunning(QString phase, int remainingSec, QString round,
                                         double progress)
{
    // With remainingSec 1 the phase name stays; with 0 the finished label takes its place, while
    // the mode remains running.
    QString mainLine = remainingSec < 1 ? state().finishedLabel : std::move(phase);
    co_await push(VCamMode::running, std::move(mainLine), false, progress, remainingSec,
                  std::move(round));
}

QCoro::Task<> VirtualCamera::pushFinished(QString text)
{
    co_await push(VCamMode::finished, std::move(text));
}

bool VirtualCamera::isSupported()
{
    return state().supported;
}

bool VirtualCamera::isStarted()
{
    return state().started;
}

QString VirtualCamera::idleLabel()
{
    return state().idleLabel;
}

QString VirtualCamera::finishedLabel()
{
    return state().finishedLabel;
}

void VirtualCamera::reset()
{
    // Assigns into the existing instance, so references from state() stay valid. The plug-in is
    // not told: whatever it shows stays until a new start-up.
    state() = PresenterState{};
}

QCoro::Task<> VirtualCamera::push(VCamMode mode, QString phase, bool idle, double progress,
                                  int remainingSec, QString round, QString summary)
{
    // Also when nothing is sent, so that a label change knows what the camera would show.
    state().idleShown = idle;
    // A dropped update is not queued. Registration is followed by the idle display, not by what
    // was pushed before it.
    if (!state().started) {
        co_return;
    }
    // The call takes its values in another order than push() does: remainingSec and round come
    // before progress. Each text is cut to its own limit.
    const auto written = co_await QuorvantaWin::updateState(
        vcamModeCode(mode), cutToUnits(phase, maxPhaseUnits), remainingSec,
        cutToUnits(round, maxRoundUnits), progress, cutToUnits(summary, maxSummaryUnits));
    if (!written) {
        logFailure(QStringLiteral("仮想カメラの更新に失敗: ") % written.error().toString());
    } else if (written.value() == false) {
        // Not an error of the call: the plug-in could not write its state file this time.
        logFailure(QStringLiteral("仮想カメラの更新に失敗: ") %
                   QStringLiteral("状態ファイルを書けなかった"));
    }
}
