/*
 * Wraps the plug-in's method channel in typed coroutines: a method builds its arguments, sends
 * them through call() and turns the reply into a value or an error. failureOf() first sorts out
 * replies that are no success; the kind of what remains is then checked by optionalBoolean(),
 * mapResult() or, for the device list, a ValueReader. The calls share one host, held weakly in
 * hostSlot(), which setChannelHost() has to fill beforehand. A returned value means that the
 * plug-in answered, not that its answer was true or its ok field set.
 */
#include "quorvanta_win.h"

#include "platform/quorvanta_win/channel_host.h"

#include <QPointer>

#include <string>

using quorvanta::embedding::Value;
using quorvanta::embedding::ValueKind;
using quorvanta::embedding::ValueList;
using quorvanta::embedding::ValueMap;

namespace {

// The QPointer turns null by itself when the host is destroyed, so a later call finds no host
// instead of a dangling pointer. The static lives inside the function so that it is built on first
// use, whatever the order in which other globals are initialised.
QPointer<ChannelHost> &hostSlot()
{
    static QPointer<ChannelHost> host;
    return host;
}

QString kindName(ValueKind kind)
{
    // The names carry their article because typeError() puts them straight into a sentence. There
    // is no default label, so a compiler can warn when a new kind is left out.
    switch (kind) {
    case ValueKind::null:
        return QStringLiteral("null");
    case ValueKind::boolean:
        return QStringLiteral("a boolean");
    case ValueKind::int32:
        return QStringLiteral("a 32-bit integer");
    case ValueKind::int64:
        return QStringLiteral("a 64-bit integer");
    case ValueKind::float64:
        return QStringLiteral("a float");
    case ValueKind::string:
        return QStringLiteral("a string");
    case ValueKind::uint8Array:
        return QStringLiteral("a byte array");
    case ValueKind::int32Array:
    case ValueKind::int64Array:
    case ValueKind::float64Array:
        return QStringLiteral("a number array");
    case ValueKind::list:
        return QStringLiteral("a list");
    case ValueKind::map:
        return QStringLiteral("a map");
    }
    return QStringLiteral("an unknown kind");
}

QuorvantaWinError typeError(const QString &method, const QString &what, const Value &value,
                            const QString &expected)
{
    // For the third device's name sent as a number, the message reads "output 2 name is a 32-bit
    // integer, not a string". The code stays empty, as it belongs to errors the plug-in itself
    // reports.
    return {QuorvantaWinError::Kind::typeError,
            method,
            {},
            what % QStringLiteral(" is ") % kindName(value.kind()) % QStringLiteral(", not ") %
                expected};
}

// The failure a reply stands for, or nothing when it is a success.
std::optional<QuorvantaWinError> failureOf(const ChannelReply &reply, const QString &method)
{
    switch (reply.kind) {
    case ChannelReply::Kind::success:
        return std::nullopt;
    case ChannelReply::Kind::error:
        // A message the plug-in did not send becomes an empty string here, so callers can no
        // longer tell the two apart.
        return QuorvantaWinError{QuorvantaWinError::Kind::pluginError, method, reply.code,
                                 reply.message.value_or(QString())};
    case ChannelReply::Kind::notImplemented:
        return QuorvantaWinError{QuorvantaWinError::Kind::notImplemented, method, {}, {}};
    case ChannelReply::Kind::malformed:
        return QuorvantaWinError{
            QuorvantaWinError::Kind::badReply,
            method,
            {},
            QString::fromUtf8(quorvanta::embedding::decodeErrorName(reply.decodeError))};
    }
    // Reached only by a value outside the enumerators; it is treated as a failure so that it
    // cannot pass for a success.
    return QuorvantaWinError{QuorvantaWinError::Kind::badReply, method, {}, {}};
}

// Sends one method call and waits for its reply. The parameters are taken by value because the
// coroutine may be suspended long after the caller's own strings are gone.
QCoro::Task<ChannelReply> call(QString method, Value arguments = Value())
{
    ChannelHost *host = hostSlot();
    if (!host) {
        // A default reply has the kind notImplemented, so a missing host looks to callers just
        // like a plug-in that does not serve the method.
        co_return ChannelReply{};
    }
    // The host is not used again once this wait has begun, since it may be destroyed meanwhile.
    co_return co_await host->invokeMethod(QString::fromLatin1(QuorvantaWin::channelName),
                                          std::move(method), std::move(arguments));
}

// Reads optional values of one kind; absent and null give the fallback, any other kind than the
// expected one is remembered as the first problem.
class ValueReader
{
public:
    explicit ValueReader(QString method)
        : m_method(std::move(method))
    {}

    bool boolean(const Value *value, const QString &what, bool fallback = false)
    {
        if (!value || value->isNull()) {
            return fallback;
        }
        if (const bool *b = value->getIf<bool>()) {
            return *b;
        }
        // Reading goes on with the fallback after a wrong kind, so the result is usable only once
        // problem() has been found empty.
        fail(what, *value, QStringLiteral("a boolean"));
        return fallback;
    }

    QString text(const Value *value, const QString &what)
    {
        // Absent, null and empty text all come out as an empty string.
        if (!value || value->isNull()) {
            return {};
        }
        if (const std::string *s = value->getIf<std::string>()) {
            return QString::fromStdString(*s);
        }
        fail(what, *value, QStringLiteral("a string"));
        return {};
    }

    // Any number becomes a float; integers are what a plug-in may send for whole values.
    double number(const Value *value, const QString &what)
    {
        if (!value || value->isNull()) {
            return 0.0;
        }
        if (const double *d = value->getIf<double>()) {
            return *d;
        }
        if (const std::int32_t *i = value->getIf<std::int32_t>()) {
            return static_cast<double>(*i);
        }
        if (const std::int64_t *i = value->getIf<std::int64_t>()) {
            // A double holds whole numbers exactly up to 2^53; larger ones are rounded to a
            // neighbouring value.
            return static_cast<double>(*i);
        }
        fail(what, *value, QStringLiteral("a number"));
        return 0.0;
    }

    // To be checked after the last read: the readers themselves return plain values and give no
    // sign of failure.
    const std::optional<QuorvantaWinError> &problem() const { return m_problem; }

private:
    void fail(const QString &what, const Value &value, const QString &expected)
    {
        // Later problems are dropped: if both "ok" and "seconds" have the wrong kind, the error
        // names "ok", which is read first.
        if (!m_problem) {
            m_problem = typeError(m_method, what, value, expected);
        }
    }

    QString m_method;
    std::optional<QuorvantaWinError> m_problem;
};

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Argument maps are built outside the coroutines: GCC 12 miscompiles string literals in braced
// initialisers inside a coroutine body.
Value entries(std::initializer_list<std::pair<const char *, Value>> pairs)
{
    ValueMap map;
    map.reserve(pairs.size());
    for (const auto &[key, value] : pairs) {
        // The elements of an initializer_list are const, so the value is copied rather than moved.
        // Duplicate keys are not looked for; callers pass distinct ones.
        map.push_back({Value(key), value});
    }
    return Value(std::move(map));
}

Value cameraArguments()
{
    return entries({{"friendlyName", Value("quorvanta")}});
}

// Derives `running` from the mode instead of taking it as a parameter: mode 1 sends true, any
// other number false. The other values go out unchecked, so keeping `progress` and `remainingSec`
// in range is up to the caller.
Value stateArguments(int mode, const QString &phase, int remainingSec, const QString &round,
                     double progress, const QString &summary)
{
    // The plug-in takes each key only in exactly this kind: 32-bit integers, a 64-bit float.
    return entries({
        {"mode", Value(static_cast<std::int32_t>(mode))},
        {"running", Value(mode == 1)},
        {"remainingSec", Value(static_cast<std::int32_t>(remainingSec))},
        {"phase", Value(utf8(phase))},
        {"round", Value(utf8(round))},
        {"progress", Value(progress)},
        {"summary", Value(utf8(summary))},
    });
}

Value cueArguments(const QString &path, const QString &deviceId)
{
    return entries({{"path", Value(utf8(path))}, {"deviceId", Value(utf8(deviceId))}});
}

Value recordingArguments(const QString &path)
{
    // The microphone is requested with every recording; callers have no switch for it.
    return entries({{"path", Value(utf8(path))}, {"withMic", Value(true)}});
}

Value microphoneArguments(const QString &sinkName, const QString &sinkDescription,
                          const QString &sourceName, const QString &sourceDescription)
{
    return entries({{"sinkName", Value(utf8(sinkName))},
                    {"sinkDescription", Value(utf8(sinkDescription))},
                    {"sourceName", Value(utf8(sourceName))},
                    {"sourceDescription", Value(utf8(sourceDescription))}});
}

// isSupported, updateState and startRecording answer a boolean or null.
QuorvantaWinResult<std::optional<bool>> optionalBoolean(const ChannelReply &reply,
                                                        const QString &method)
{
    if (auto failure = failureOf(reply, method)) {
        return *failure;
    }
    if (reply.result.isNull()) {
        // An empty optional is a value, not an error: the plug-in answered, but with null. The
        // optional is spelled out here and below because a bare bool would need two user-defined
        // conversions to become the outcome, and C++ applies just one.
        return std::optional<bool>();
    }
    if (const bool *b = reply.result.getIf<bool>()) {
        return std::optional<bool>(*b);
    }
    return typeError(method, QStringLiteral("the reply"), reply.result,
                     QStringLiteral("a boolean"));
}

// stopRecording and setUpVirtualMicrophone answer a map or null; `read` takes T's fields from
// the map, and the first field of the wrong kind is the error.
template<typename T, typename Read>
QuorvantaWinResult<T> mapResult(const ChannelReply &reply, const QString &method, Read read)
{
    if (auto failure = failureOf(reply, method)) {
        return *failure;
    }
    if (reply.result.isNull()) {
        // Null counts as success with a default-constructed T, so callers see the type's defaults
        // rather than an error.
        return T{};
    }
    if (reply.result.kind() != ValueKind::map) {
        return typeError(method, QStringLiteral("the reply"), reply.result,
                         QStringLiteral("a map"));
    }
    ValueReader reader(method);
    // All fields are read before the check below; if any had the wrong kind, the whole result is
    // discarded, the good fields included.
    T result = read(reader, reply.result);
    if (reader.problem()) {
        return *reader.problem();
    }
    return result;
}

// Fields missing from the map read as false or 0.0, so an empty map gives a result with ok false,
// not an error. The caller has to look at ok as well as at the outcome around it.
RecordResult readRecordResult(ValueReader &read, const Value &m)
{
    RecordResult result;
    result.ok = read.boolean(m.find("ok"), QStringLiteral("ok"));
    result.seconds = read.number(m.find("seconds"), QStringLiteral("seconds"));
    result.remotePeak = read.number(m.find("remotePeak"), QStringLiteral("remotePeak"));
    result.micPeak = read.number(m.find("micPeak"), QStringLiteral("micPeak"));
    result.micOk = read.boolean(m.find("micOk"), QStringLiteral("micOk"));
    return result;
}

// As with a recording, a refusal can arrive inside a successful outcome: ok is then false, with
// error and detail holding whatever text the plug-in gave, or nothing.
VirtualMicrophoneResult readVirtualMicrophoneResult(ValueReader &read, const Value &m)
{
    VirtualMicrophoneResult result;
    result.ok = read.boolean(m.find("ok"), QStringLiteral("ok"));
    result.created = read.boolean(m.find("created"), QStringLiteral("created"));
    result.error = read.text(m.find("error"), QStringLiteral("error"));
    result.detail = read.text(m.find("detail"), QStringLiteral("detail"));
    return result;
}

} // namespace

QString QuorvantaWinError::toString() const
{
    // Which fields matter depends on the kind: a plug-in error shows code and message but not the
    // method, the other kinds name the method. A wrong kind reads "unexpected reply to
    // isSupported: the reply is a string, not a boolean".
    switch (kind) {
    case Kind::notImplemented:
        return QStringLiteral("no implementation for ") % method %
               QStringLiteral(" on the channel ") % QLatin1String(QuorvantaWin::channelName);
    case Kind::pluginError:
        return code % QStringLiteral(": ") % message;
    case Kind::typeError:
        return QStringLiteral("unexpected reply to ") % method % QStringLiteral(": ") % message;
    case Kind::badReply:
        return QStringLiteral("undecodable reply to ") % method % QStringLiteral(": ") % message;
    }
    return message;
}

QString QuorvantaWinException::toString() const
{
    return QStringLiteral("QuorvantaWinException(") % code % QStringLiteral("): ") % message;
}

QString cameraStartErrorText(const CameraStartError &error)
{
    // The generic lambda is compiled for every alternative of the variant, so each type added to
    // CameraStartError needs a toString() too.
    return std::visit([](const auto &e) { return e.toString(); }, error);
}

// Takes no ownership: the caller keeps the host alive for as long as calls are to be served.
// Passing null detaches the current host, after which new calls fail as not implemented.
void QuorvantaWin::setChannelHost(ChannelHost *host)
{
    hostSlot() = host;
}

ChannelHost *QuorvantaWin::channelHost()
{
    return hostSlot();
}

QCoro::Task<QuorvantaWinResult<bool>> QuorvantaWin::isSupported()
{
    // A local of the coroutine, so it lives in the coroutine's frame and is still valid when the
    // reply arrives and the error text is built from it.
    const QString method = QStringLiteral("isSupported");
    const auto answer = optionalBoolean(co_await call(method), method);
    if (!answer) {
        co_return answer.error();
    }
    // A null answer counts as not supported. A missing host or plug-in is an error instead, so
    // callers that want a plain yes or no must handle both.
    co_return answer.value().value_or(false);
}

QCoro::Task<Outcome<void, CameraStartError>> QuorvantaWin::startVirtualCamera()
{
    const QString method = QStringLiteral("startVirtualCamera");
    const ChannelReply reply = co_await call(method, cameraArguments());
    if (auto failure = failureOf(reply, method)) {
        // The plug-in's own refusal becomes a QuorvantaWinException with its code and message; a
        // missing method or an undecodable reply stays a QuorvantaWinError, so callers can tell a
        // camera that failed from a channel that did not work.
        if (failure->kind == QuorvantaWinError::Kind::pluginError) {
            co_return CameraStartError(QuorvantaWinException{failure->code, failure->message});
        }
        co_return CameraStartError(*failure);
    }
    // success() is needed because a default-constructed outcome holds an error. The reply's result
    // is not looked at.
    co_return Outcome<void, CameraStartError>::success();
}

QCoro::Task<QuorvantaWinResult<std::optional<bool>>>
QuorvantaWin::updateState(int mode, QString phase, int remainingSec, QString round, double progress,
                          QString summary)
{
    const QString method = QStringLiteral("updateState");
    const ChannelReply reply =
        co_await call(method, stateArguments(mode, phase, remainingSec, round, progress, summary));
    // Null stays distinguishable from false here, unlike in isSupported().
    co_return optionalBoolean(reply, method);
}

QCoro::Task<QuorvantaWinResult<void>> QuorvantaWin::playCue(QString path, QString deviceId)
{
    const QString method = QStringLiteral("playCue");
    const ChannelReply reply = co_await call(method, cueArguments(path, deviceId));
    if (auto failure = failureOf(reply, method)) {
        co_return *failure;
    }
    // Success says that the plug-in replied without an error; any result it sent along is ignored.
    co_return QuorvantaWinResult<void>::success();
}

QCoro::Task<QuorvantaWinResult<std::optional<bool>>> QuorvantaWin::startRecording(QString path)
{
    const QString method = QStringLiteral("startRecording");
    const ChannelReply reply = co_await call(method, recordingArguments(path));
    // Three layers to check: the outcome for an error, the optional for null, then the boolean.
    // Testing the optional alone would take an answer of false for a start that worked.
    co_return optionalBoolean(reply, method);
}

QCoro::Task<QuorvantaWinResult<RecordResult>> QuorvantaWin::stopRecording()
{
    const QString method = QStringLiteral("stopRecording");
    const ChannelReply reply = co_await call(method);
    // readRecordResult() runs only for a map; errors, null and other kinds are settled before it.
    co_return mapResult<RecordResult>(reply, method, readRecordResult);
}

QCoro::Task<QuorvantaWinResult<QList<AudioOutput>>> QuorvantaWin::listAudioOutputs()
{
    const QString method = QStringLiteral("listAudioOutputs");
    const ChannelReply reply = co_await call(method);
    if (auto failure = failureOf(reply, method)) {
        co_return *failure;
    }
    QList<AudioOutput> outputs;
    if (reply.result.isNull()) {
        // A null reply gives an empty list as a success, the same as a list without entries.
        co_return outputs;
    }
    const ValueList *list = reply.result.getIf<ValueList>();
    if (!list) {
        co_return typeError(method, QStringLiteral("the reply"), reply.result,
                            QStringLiteral("a list"));
    }
    ValueReader read(method);
    outputs.reserve(static_cast<qsizetype>(list->size()));
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Value &element = (*list)[i];
        if (element.kind() != ValueKind::map) {
            // An element that is no map is left out without an error, whereas a map with a field
            // of the wrong kind fails the whole call below.
            continue;
        }
        // Counts positions in the plug-in's list, skipped elements included: in a list of map,
        // null, map, the last is "output 2" although it becomes the second entry returned.
        const QString where = QStringLiteral("output ") % QString::number(i) % QLatin1Char(' ');
        AudioOutput output;
        output.id = read.text(element.find("id"), where % QStringLiteral("id"));
        output.name = read.text(element.find("name"), where % QStringLiteral("name"));
        output.isDefault =
            read.boolean(element.find("isDefault"), where % QStringLiteral("isDefault"));
        outputs.append(std::move(output));
    }
    // One reader serves the whole list, so this reports the first wrong field of the first faulty
    // device.
    if (read.problem()) {
        co_return *read.problem();
    }
    co_return outputs;
}

QCoro::Task<QuorvantaWinResult<VirtualMicrophoneResult>>
QuorvantaWin::setUpVirtualMicrophone(QString sinkName, QString sinkDescription, QString sourceName,
                                     QString sourceDescription)
{
    const QString method = QStringLiteral("setUpVirtualMicrophone");
    const ChannelReply reply = co_await call(
        method, microphoneArguments(sinkName, sinkDescription, sourceName, sourceDescription));
    // A reply with ok false still comes back as a value; only channel errors and wrong kinds
    // become the outcome's error.
    co_return mapResult<VirtualMicrophoneResult>(reply, method, readVirtualMicrophoneResult);
}
