#include "test_support.h"

#include "core/clock.h"
#include "features/cues/sound_manager.h"
#include "features/updates/update_check.h"
#include "l10n/locale_notifier.h"
#include "platform/quorvanta_win/channel_host.h"
#include "platform/quorvanta_win/quorvanta_win.h"
#include "shell/providers.h"
#include "storage/config_repository.h"
#include "support/fake_clock.h"
#include "support/memory_preferences_store.h"

#include "features/meeting/meeting_session.h"

#include "features/recordings/recording_repository.h"
#include "features/recordings/recording_service.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>

#ifdef QUORVANTA_FAKE_PLUGIN
#include "fake_plugin.h"
#endif

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

TestSupport::TestSupport(QObject *parent)
    : QObject(parent)
{
    reset();
}

TestSupport::~TestSupport()
{
    // The registered pointer refers to a host this object owns, so it is withdrawn before the
    // members are destroyed.
    QuorvantaWin::setChannelHost(nullptr);
}

void TestSupport::reset()
{
    // The old container goes first, while the store and the sessions folder that its objects may
    // use still exist.
    m_container.reset();
    m_store = std::make_shared<MemoryPreferencesStore>();
    m_container = std::make_unique<ProviderContainer>();
    // The container and this class share one store, so tests can change or inspect it behind the
    // application's back.
    m_container->overrideWith(sharedPreferencesProvider,
                              std::shared_ptr<PreferencesStore>(m_store));
    // The home screen's update check stays off the network: nothing is offered.
    m_container->overrideWith(updateInfoProvider, UpdateCheck::settled(std::nullopt));
    // Sessions run in a test leave their records in a folder of the test's own.
    m_sessionsDir = std::make_unique<QTemporaryDir>();
    m_container->overrideWith(sessionsFolderProvider,
                              std::make_shared<QString>(m_sessionsDir->path()));
    // Made current only when the overrides are in place, so code that uses the current container
    // does not meet the real settings or the network.
    m_container->makeCurrent();
}

void TestSupport::setSystemLanguages(const QStringList &languages)
{
    m_container->overrideWith(systemLanguagesProvider, std::make_shared<QStringList>(languages));
}

void TestSupport::setStored(const QString &key, const QString &value)
{
    // The store finishes a write on a later event-loop turn, so this runs the loop until then. The
    // status is dropped: after failWrites(true) the value is still stored.
    QCoro::waitFor(m_store->setString(key, value));
}

void TestSupport::removeStored(const QString &key)
{
    QCoro::waitFor(m_store->remove(key));
}

bool TestSupport::hasStored(const QString &key) const
{
    return m_store->containsKey(key);
}

QString TestSupport::stored(const QString &key) const
{
    // A missing key and an empty value both read as empty; hasStored() tells them apart.
    return m_store->getString(key).value_or(QString());
}

void TestSupport::setLanguage(const QString &code)
{
    QCoro::waitFor(m_container->read(localeProvider)->setLanguage(code));
}

// Fields without a parameter get fixed values. The mode is converted to QuestionMode without a
// range check, so pass the number of an existing enumerator.
void TestSupport::saveConfig(const QString &id, const QString &name, int mode, int buffer)
{
    const TimerConfig config{.id = id,
                             .name = name,
                             .tableSize = 4,
                             .appealTimeSec = 60,
                             .questionMode = QuestionMode(mode),
                             .questionerCount = 3,
                             .timePerQuestionerSec = 30,
                             .questionerBufferTimeSec = 5,
                             .sharedQuestionTimeSec = 90,
                             .bufferTimeSec = buffer,
                             .recordingEnabled = false};
    QCoro::waitFor(m_container->read(configRepositoryProvider)->save(config));
}

int TestSupport::configCount() const
{
    return int(m_container->read(configRepositoryProvider)->loadAll().size());
}

void TestSupport::failWrites(bool fail)
{
    m_store->failWritesWith(fail ? PreferencesStore::WriteStatus::accessError
                                 : PreferencesStore::WriteStatus::ok);
}

// Takes the same path as stored JSON, through TimerConfig::fromJson. A record it rejects ends the
// test program at once, since it means that the test itself is wrong.
void TestSupport::saveRecord(const QVariantMap &record)
{
    const auto config = TimerConfig::fromJson(QJsonObject::fromVariantMap(record));
    if (!config) {
        qFatal("saveRecord: not a configuration record");
    }
    QCoro::waitFor(m_container->read(configRepositoryProvider)->save(*config));
}

void TestSupport::useFakeClock()
{
    // Kept here as well as in the container, because tick() needs the FakeClock and not just the
    // Clock interface. Call this before tick().
    m_clock = std::make_shared<FakeClock>();
    m_container->overrideWith(clockProvider, std::shared_ptr<Clock>(m_clock));
}

// Splits the time into steps of at most 100 ms, because the fake clock fires each active timer
// once per tick, however long the tick is. tick(250) gives steps of 100, 100 and 50, so three
// firings instead of one. Zero or less does nothing.
void TestSupport::tick(int ms)
{
    while (ms > 0) {
        const int step = std::min(ms, 100);
        m_clock->tick(step);
        ms -= step;
    }
}

// Returns whether this build contains the fake plugin, so a test can skip what depends on it.
bool TestSupport::useFakePlugin(const QVariantList &outputs)
{
#ifdef QUORVANTA_FAKE_PLUGIN
    using quorvanta::embedding::Value;
    FakePlugin::reset();
    m_channelHost = std::make_unique<ChannelHost>();
    m_channelHost->registerPlugin(&FakePlugin::registerWithRegistrar);
    QuorvantaWin::setChannelHost(m_channelHost.get());
    quorvanta::embedding::ValueList list;
    for (const QVariant &output : outputs) {
        const QVariantMap map = output.toMap();
        // A field missing from the test's map becomes an empty string or false.
        list.emplace_back(quorvanta::embedding::ValueMap{
            {Value("id"), Value(map.value("id").toString().toStdString())},
            {Value("name"), Value(map.value("name").toString().toStdString())},
            {Value("isDefault"), Value(map.value("isDefault").toBool())},
        });
    }
    FakePlugin::setSuccess("listAudioOutputs", Value(std::move(list)));
    return true;
#else
    Q_UNUSED(outputs);
    return false;
#endif
}

// Gives the port of a loopback server that counts connections and closes them at once, which shows
// whether something tried to connect. The server is created on the first call, and later calls
// return the same port. 0 means that it could not listen.
int TestSupport::startListener()
{
    if (!m_listener) {
        m_listener = new QTcpServer(this);
        if (!m_listener->listen(QHostAddress::LocalHost))
            return 0;
        connect(m_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
                ++m_listenerConnections;
                socket->close();
                socket->deleteLater();
            }
        });
    }
    return m_listener->serverPort();
}

int TestSupport::listenerConnections() const
{
    return m_listenerConnections;
}

// Picks the playCue calls out of everything the fake plugin recorded. An argument that is absent
// or not a string becomes an invalid QVariant, so a test can tell it from an empty string. Without
// the fake plugin the list is empty.
QVariantList TestSupport::cueRequests() const
{
    QVariantList requests;
#ifdef QUORVANTA_FAKE_PLUGIN
    for (const auto &call : FakePlugin::calls()) {
        if (call.method != "playCue") {
            continue;
        }
        QVariantMap request;
        for (const char *key : {"path", "deviceId"}) {
            const auto *value = call.arguments.find(key);
            const auto *text = value ? value->getIf<std::string>() : nullptr;
            request.insert(QString::fromLatin1(key),
                           text ? QString::fromStdString(*text) : QVariant());
        }
        requests.append(request);
    }
#endif
    return requests;
}

QString TestSupport::assetFile(const QString &assetName) const
{
    return SoundManager::assetFile(assetName);
}

namespace {

// Globals, because a Qt message handler is a plain function without a context. Messages can come
// from any thread, hence the mutex around the list.
QMutex logMutex;
QStringList capturedMessages;
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        // The inner block releases the lock before the previous handler is called, so the mutex is
        // not held while that handler runs.
        QMutexLocker lock(&logMutex);
        // The stored form is "category: message", for example "default: hello".
        capturedMessages.append(QString::fromLatin1(context.category ? context.category : "") +
                                QStringLiteral(": ") + message);
    }
    if (previousHandler) {
        previousHandler(type, context, message);
    }
}

} // namespace

void TestSupport::useStandInBrowser()
{
    // A new folder for each call; it holds the browser's profile, the copied program and its
    // record of arguments.
    m_browserDir = std::make_unique<QTemporaryDir>();
    m_container->overrideWith(
        meetingBrowserProvider,
        std::make_shared<MeetingBrowser>(m_browserDir->filePath(QStringLiteral("profile")),
                                         QStringList{m_browserDir->filePath("browser")},
                                         QStringLiteral("/nonexistent/meet_autoname")));
    // Child processes inherit the environment, so this has to be set before the browser is
    // started. browserArguments() reads the same file.
    qputenv("STAND_IN_RECORD", m_browserDir->filePath(QStringLiteral("arguments")).toLocal8Bit());
    setBrowserInstalled(true);
}

void TestSupport::setBrowserInstalled(bool installed, bool executable)
{
    const QString browser = m_browserDir->filePath(QStringLiteral("browser"));
    // QFile::copy does not overwrite, so an earlier copy has to go first, even when a new one
    // follows.
    QFile::remove(browser);
    if (!installed) {
        return;
    }
    if (!QFile::copy(QStringLiteral(QUORVANTA_STAND_IN_BROWSER), browser)) {
        qFatal("cannot copy the stand-in browser");
    }
    // Set explicitly because a copy takes over the mode of its source. Without the execute bit the
    // file exists but cannot be started, which is a different case from a missing browser.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) {
        permissions |= QFile::ExeOwner;
    }
    QFile::setPermissions(browser, permissions);
}

void TestSupport::setBrowserEnvironment(const QString &name, const QString &value)
{
    // An empty value removes the variable instead of setting it to an empty text.
    if (value.isEmpty()) {
        qunsetenv(name.toLocal8Bit().constData());
    } else {
        qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
    }
}

// Expects one argument per line. Empty lines are dropped, and the list is empty while no record
// exists, for instance before the browser has run or after clearBrowserArguments().
QStringList TestSupport::browserArguments() const
{
    QFile file(m_browserDir->filePath(QStringLiteral("arguments")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void TestSupport::clearBrowserArguments()
{
    QFile::remove(m_browserDir->filePath(QStringLiteral("arguments")));
}

bool TestSupport::meetingWindowRunning() const
{
    const auto window = m_container->read(meetingSessionProvider)->window();
    // There may be no window object at all, or one whose process has already ended; both count as
    // not running.
    return window && window->isRunning();
}

// Signals the browser process directly and not through the session, so the application has to
// notice by itself that the window is gone.
void TestSupport::closeMeetingWindowByHand()
{
    if (const auto window = m_container->read(meetingSessionProvider)->window()) {
        ::kill(pid_t(window->processId()), SIGTERM);
    }
}

void TestSupport::captureLog()
{
    QMutexLocker lock(&logMutex);
    capturedMessages.clear();
    // Installed once only. A second installation would return captureMessage itself as the
    // previous handler, and each message would then call it without end. Later calls just clear
    // the list.
    if (!previousHandler) {
        previousHandler = qInstallMessageHandler(captureMessage);
    }
}

QString TestSupport::capturedLog() const
{
    QMutexLocker lock(&logMutex);
    return capturedMessages.join(u'\n');
}

// Looks in keys as well as values, and finds the text inside longer ones too.
bool TestSupport::storeContains(const QString &text) const
{
    const auto &values = m_store->values();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().contains(text) || it.value().contains(text)) {
            return true;
        }
    }
    return false;
}

// Meeting recordings

bool TestSupport::writeTextFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

QString TestSupport::readTextFile(const QString &path) const
{
    QFile file(path);
    // A file that cannot be opened reads as empty, just as an empty file does.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString TestSupport::sessionsFolder() const
{
    return m_sessionsDir ? m_sessionsDir->path() : QString();
}

QStringList TestSupport::sessionRecords() const
{
    QStringList paths;
    if (!m_sessionsDir) {
        return paths;
    }
    // The names begin with the start time, so they sort by it.
    const QDir folder(m_sessionsDir->path());
    for (const QString &name :
         folder.entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name)) {
        paths << folder.filePath(name);
    }
    return paths;
}

// Fills a recordings folder with files described as "path:size" and returns the folder.
// "a/b.wav:2048" becomes a/b.wav with 2048 bytes, and an entry without a size gets 10. Each call
// starts from an empty folder, so files from the call before do not remain.
QString TestSupport::makeRecordings(const QStringList &entries)
{
    // The path stays the same between calls, so the repository is installed on the first one and
    // later calls only change the files under it.
    const bool first = !m_recordingsDir;
    if (first) {
        m_recordingsDir = std::make_unique<QTemporaryDir>();
    }
    const QString root = m_recordingsDir->path() + QStringLiteral("/recordings");
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(u':');
        const QString path = root + u'/' + parts.first();
        // Entries may name subfolders, which must exist before the file can be opened.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray(parts.size() > 1 ? parts.at(1).toLongLong() : 10, 'x'));
        }
    }
    if (first) {
        m_container->overrideWith(
            recordingRepositoryProvider,
            std::make_shared<RecordingRepository>([root] { return root; },
                                                  [this] { return m_recordingInUse; }));
    }
    return root;
}

void TestSupport::setRecordingInUse(const QString &path)
{
    // The repository gets this through a lambda that reads the member when called, so a change
    // here takes effect without a new repository.
    m_recordingInUse = path;
}

bool TestSupport::fileExists(const QString &path) const
{
    return QFileInfo::exists(path);
}

bool TestSupport::useFakeRecorder()
{
#ifdef QUORVANTA_FAKE_PLUGIN
    using quorvanta::embedding::Value;
    using quorvanta::embedding::ValueMap;
    // Comes before the answers below, because it resets the fake and installs its channel host.
    useFakePlugin({});
    FakePlugin::setSuccess("startRecording", Value(true));
    FakePlugin::setSuccess("stopRecording", Value(ValueMap{{Value("ok"), Value(true)},
                                                           {Value("seconds"), Value(0.5)},
                                                           {Value("remotePeak"), Value(0.5)},
                                                           {Value("remoteRms"), Value(0.2)},
                                                           {Value("micPeak"), Value(0.5)},
                                                           {Value("micRms"), Value(0.2)},
                                                           {Value("micOk"), Value(true)}}));
    m_sessionsDir = std::make_unique<QTemporaryDir>();
    // The connection further down captures the raw pointer. Capturing the owning pointer in a
    // connection of the service's own signal would keep the service alive for good.
    auto service = m_container->read(recordingServiceProvider);
    service->setRootForTesting(m_sessionsDir->path());
    service->setFileCheckInterval(std::chrono::milliseconds(0));
    // The question stays open until permissionAnswered is emitted. The signal is not remembered,
    // so answerPermission() has an effect only after the service has asked.
    service->setPermissionQuestion([this]() -> QCoro::Task<bool> {
        const bool granted = co_await qCoro(this, &TestSupport::permissionAnswered);
        co_return granted;
    });
    // The fake writes nothing: make each file the service starts, as the recorder would.
    connect(service.get(), &RecordingService::stateChanged, this, [service = service.get()] {
        const QString path = service->currentFile();
        // The state may change several times during one recording, so an existing file is left as
        // it is. An empty path means there is no current file.
        if (!path.isEmpty() && !QFileInfo::exists(path)) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QByteArray(44, 0));
            }
        }
    });
    return true;
#else
    return false;
#endif
}

void TestSupport::answerPermission(bool granted)
{
    Q_EMIT permissionAnswered(granted);
}

QStringList TestSupport::pluginMethods() const
{
    QStringList methods;
#ifdef QUORVANTA_FAKE_PLUGIN
    for (const std::string &method : FakePlugin::methods()) {
        methods << QString::fromStdString(method);
    }
#endif
    return methods;
}

bool TestSupport::recordingSessionOpen() const
{
    // The service's session folder is empty when no session is open, so no separate flag is
    // needed.
    return !m_container->read(recordingServiceProvider)->sessionFolder().isEmpty();
}
