#include "recording_service.h"

#include "core/clock.h"
#include "platform/logging.h"
#include "platform/quorvanta_win/quorvanta_win.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace {

constexpr qsizetype nameLimit = 40;
// A set file that has not appeared this long after its start was never created.
constexpr qint64 fileAppearsWithinMs = 3000;
constexpr double judgedAfterSeconds = 1.0;
constexpr double silencePeak = 0.001;

bool microphoneAllowed()
{
#ifdef Q_OS_WIN
    // The privacy switches of Settings → Privacy → Microphone: for all apps, and for desktop apps.
    const QSettings consent(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\"
                                           "CurrentVersion\\CapabilityAccessManager\\ConsentStore\\"
                                           "microphone"),
                            QSettings::NativeFormat);
    const QString deny = QStringLiteral("Deny");
    return consent.value(QStringLiteral("Value")).toString() != deny &&
           consent.value(QStringLiteral("NonPackaged/Value")).toString() != deny;
#else
    // No per-application microphone permission here; a missing or silent microphone is
    // reported after each file instead.
    return true;
#endif
}

} // namespace

QString recordingsRootDir()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        documents = QDir::homePath() + QStringLiteral("/Documents");
    }
    return documents + QStringLiteral("/recordings");
}

RecordingService::RecordingService(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
    m_fileCheck.setInterval(std::chrono::seconds(1));
    connect(&m_fileCheck, &QTimer::timeout, this, [this] {
        if (!m_draining) {
            enqueue([this] { return checkCurrentFile(); });
        }
    });
}

RecordingService::~RecordingService() = default;

QString RecordingService::sanitize(const QString &name)
{
    QString result;
    result.reserve(name.size());
    // Whole characters, so that a letter outside the basic plane counts as one.
    for (const char32_t c : name.toUcs4()) {
        if (QChar::isLetterOrNumber(c) || c == U'_' || c == U'-') {
            result += QString::fromUcs4(&c, 1);
        } else {
            result += QLatin1Char('_');
        }
    }
    if (result.size() > nameLimit) {
        // Never keep half of a surrogate pair.
        result.truncate(result.at(nameLimit - 1).isHighSurrogate() ? nameLimit - 1 : nameLimit);
    }
    return result.isEmpty() ? QStringLiteral("session") : result;
}

void RecordingService::setFileCheckInterval(std::chrono::milliseconds interval)
{
    m_fileCheck.setInterval(interval);
    if (interval.count() <= 0) {
        m_fileCheck.stop();
    }
}

void RecordingService::setPermissionQuestion(std::function<QCoro::Task<bool>()> question)
{
    m_permissionQuestion = std::move(question);
}

void RecordingService::setRootForTesting(const QString &root)
{
    m_root = root;
}

QString RecordingService::root() const
{
    return m_root.isEmpty() ? recordingsRootDir() : m_root;
}

QString RecordingService::localTime(const char *pattern) const
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock->nowMicros() / 1000);
    return QLocale::c().toString(now.toLocalTime(), QString::fromLatin1(pattern));
}

void RecordingService::startSession(const QString &name, const RecordingNotification &notification)
{
    enqueue([this, name, notification] { return startSessionImpl(name, notification); });
}

void RecordingService::newSet(int index, const QString &presenter)
{
    enqueue([this, index, presenter] { return newSetImpl(index, presenter); });
}

QDateTime RecordingService::now() const
{
    return QDateTime::fromMSecsSinceEpoch(m_clock->nowMicros() / 1000).toLocalTime();
}

void RecordingService::writeIndex()
{
    if (!m_sessionFolder.isEmpty()) {
        SessionIndex::write(m_sessionFolder, m_index);
    }
}

void RecordingService::pause()
{
    enqueue([this]() -> QCoro::Task<> {
        // The plug-in has no pause: the file goes on recording the meeting while the timer
        // stands, so this only marks the state.
        setState({m_state.recording, true, m_state.setIndex, std::nullopt});
        co_return;
    });
}

void RecordingService::resume()
{
    enqueue([this]() -> QCoro::Task<> {
        setState({m_state.recording, false, m_state.setIndex, std::nullopt});
        co_return;
    });
}

void RecordingService::stopSession()
{
    enqueue([this] { return stopSessionImpl(); });
}

void RecordingService::clearError()
{
    if (m_state.error) {
        RecordingState state = m_state;
        state.error.reset();
        setState(state);
    }
}

QCoro::Task<bool> RecordingService::hasPermission()
{
    if (m_permissionQuestion) {
        co_return co_await m_permissionQuestion();
    }
    co_return m_foreground.ensurePermission() && microphoneAllowed();
}

void RecordingService::enqueue(Job job)
{
    m_jobs.push_back(std::move(job));
    if (!m_draining) {
        drain();
    }
}

QCoro::Task<> RecordingService::drain()
{
    QPointer<RecordingService> self(this);
    m_draining = true;
    while (!m_jobs.empty()) {
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        try {
            co_await job();
        } catch (const std::exception &e) {
            // One failing job must not stop the ones queued after it.
            qCWarning(lcRecording) << "recording job failed:" << e.what();
        }
        if (!self) {
            co_return;
        }
    }
    m_draining = false;
    Q_EMIT idle();
}

QCoro::Task<> RecordingService::startSessionImpl(QString name, RecordingNotification notification)
{
    QPointer<RecordingService> self(this);
    // A file of a session that was never stopped is finished first, never left running.
    co_await stopCurrentFile();
    if (!self) {
        co_return;
    }
    m_sessionFolder.clear();
    m_index.clear();
    m_sessionName = sanitize(name);
    m_foreground.start(notification);

    const QString rootPath = root();
    QString failure;
    if (!QDir().mkpath(rootPath)) {
        failure = QStringLiteral("cannot create the folder ") + QDir::toNativeSeparators(rootPath);
    } else {
        // Two sessions of the same name started within one second get folders of their own.
        const QString base = rootPath + u'/' + localTime("yyyyMMdd_HHmmss") + u'_' + m_sessionName;
        for (int n = 1; n <= 100 && m_sessionFolder.isEmpty() && failure.isEmpty(); ++n) {
            const QString candidate = n == 1 ? base : QString(base + u'_' + QString::number(n));
            if (QDir().mkdir(candidate)) {
                m_sessionFolder = candidate;
            } else if (!QFileInfo::exists(candidate)) {
                failure = QStringLiteral("cannot create the folder ") +
                          QDir::toNativeSeparators(candidate);
            }
        }
        if (m_sessionFolder.isEmpty() && failure.isEmpty()) {
            failure = QStringLiteral("too many sessions named ") + m_sessionName +
                      QStringLiteral(" in one second");
        }
    }
    if (!failure.isEmpty()) {
        qCWarning(lcRecording) << "session not started:" << failure;
        emitError(QStringLiteral("start: ") + failure);
        co_await stopSessionImpl();
        co_return;
    }
    qCInfo(lcRecording) << "recording session in" << m_sessionFolder;
}

QCoro::Task<> RecordingService::newSetImpl(int index, QString presenter)
{
    QPointer<RecordingService> self(this);
    if (m_sessionFolder.isEmpty()) {
        co_return;
    }
    co_await stopCurrentFile();
    if (!self) {
        co_return;
    }
    // A session folder removed meanwhile is made again, so that the next presenters are still
    // recorded; the file that was in it has been reported as lost.
    if (!QDir().mkpath(m_sessionFolder)) {
        setState({false, m_state.paused, -1,
                  QStringLiteral("record: cannot create the folder ") +
                      QDir::toNativeSeparators(m_sessionFolder)});
        co_return;
    }
    const QString path = m_sessionFolder + u'/' + m_sessionName + QStringLiteral("_set") +
                         QString::number(index + 1) + u'_' + localTime("HHmm") +
                         QStringLiteral(".wav");
    const auto started = co_await QuorvantaWin::startRecording(path);
    if (!self) {
        co_return;
    }
    QString failure;
    if (!started) {
        failure = started.error().toString();
    } else if (started.value() == std::optional<bool>(false)) {
        failure = QStringLiteral("the recorder did not start");
    }
    if (!failure.isEmpty()) {
        qCWarning(lcRecording) << "set" << index + 1 << "not recorded:" << failure;
        // Nothing is being written now: the mark must not say otherwise.
        setState({false, m_state.paused, -1, QStringLiteral("record: ") + failure});
        co_return;
    }
    m_index.append(SessionIndexEntry{QFileInfo(path).fileName(), presenter, now(), {}});
    writeIndex();
    m_currentFile = CurrentFile{path, {}, false};
    m_currentFile->started.start();
    if (m_fileCheck.interval() > 0) {
        m_fileCheck.start();
    }
    setState({true, false, index, std::nullopt});
}

QCoro::Task<> RecordingService::stopSessionImpl()
{
    QPointer<RecordingService> self(this);
    co_await stopCurrentFile();
    if (!self) {
        co_return;
    }
    m_sessionFolder.clear();
    m_foreground.stop();
    setState(RecordingState{});
}

QCoro::Task<> RecordingService::stopCurrentFile()
{
    // Only a file started here and still running is stopped and judged; the plug-in's answer
    // while nothing runs would repeat an older file's result.
    if (!m_currentFile) {
        co_return;
    }
    QPointer<RecordingService> self(this);
    const QString path = m_currentFile->path;
    m_currentFile.reset();
    m_fileCheck.stop();
    // The set ends when the service stops it; the recorder's answer comes a moment later.
    const QString fileName = QFileInfo(path).fileName();
    const auto entry = std::find_if(m_index.rbegin(), m_index.rend(), [&](const auto &e) {
        return e.file == fileName && !e.end.isValid();
    });
    if (entry != m_index.rend()) {
        entry->end = now();
        writeIndex();
    }
    const auto stopped = co_await QuorvantaWin::stopRecording();
    if (!self) {
        co_return;
    }
    if (!stopped) {
        qCWarning(lcRecording) << "stopping the recording failed:" << stopped.error().toString();
        co_return;
    }
    const RecordResult &r = stopped.value();
    if (!r.ok || !QFileInfo::exists(path)) {
        qCWarning(lcRecording) << "nothing recorded in" << path << "(recorder ok:" << r.ok << ")";
        // No file, no entry: the index lists only what was recorded.
        m_index.removeIf([&](const SessionIndexEntry &e) { return e.file == fileName; });
        writeIndex();
        setState({false, m_state.paused, -1, recordFailedCode});
        co_return;
    }
    qCInfo(lcRecording).nospace() << "recorded " << path << ": " << r.seconds << " s, meeting peak "
                                  << r.remotePeak << ", microphone peak " << r.micPeak;
    if (r.seconds <= judgedAfterSeconds) {
        co_return;
    }
    if (r.micOk && r.micPeak < silencePeak) {
        emitError(micSilentPrefix + QString::number(qRound(r.seconds)));
    } else if (r.remotePeak < silencePeak) {
        emitError(remoteSilentCode);
    }
}

QCoro::Task<> RecordingService::checkCurrentFile()
{
    if (!m_currentFile) {
        co_return;
    }
    if (QFileInfo::exists(m_currentFile->path)) {
        m_currentFile->seen = true;
        co_return;
    }
    if (!m_currentFile->seen && m_currentFile->started.elapsed() < fileAppearsWithinMs) {
        co_return;
    }
    // The file never appeared, or vanished (its folder was removed): the recording is lost.
    co_await stopCurrentFile();
}

void RecordingService::setState(RecordingState state)
{
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void RecordingService::emitError(const QString &code)
{
    RecordingState state = m_state;
    state.error = code;
    setState(state);
}

const Provider<RecordingService>
    recordingServiceProvider("recordingServiceProvider", [](ProviderContainer &container) {
        return std::make_shared<RecordingService>(container.read(clockProvider));
    });
