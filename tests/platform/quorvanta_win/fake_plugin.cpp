/*
 * Plays the plug-in's side of the channel for the tests. Registration installs a message callback
 * that decodes each call, records it and sends back the reply prepared for that method. The
 * callbacks and the static methods of FakePlugin share one process-wide state, so a test must call
 * reset() before it relies on recorded calls, replies or the teardown count. The file also turns
 * values into text for failure messages.
 */
#include "fake_plugin.h"

#include <QByteArray>
#include <QTest>

#include <map>

using namespace quorvanta::embedding;

namespace {

constexpr const char *kChannel = "quorvanta_win";

struct FakeState {
    // Encoded replies by method name; a method without an entry is answered with success(null).
    std::map<std::string, std::vector<std::uint8_t>> replies;
    std::vector<FakePlugin::Call> calls;
    int teardowns = 0;
};

// The callbacks are registered without user data, so they reach the state through this function.
// It is built on first use.
FakeState &fake()
{
    static FakeState state;
    return state;
}

// Each path sends exactly one response for the message's handle, because the caller waits for it.
void onMessage(QvMessengerRef messenger, const QvMessage *message, void *)
{
    MethodCall call;
    const std::span<const std::uint8_t> bytes(message->message, message->message_size);
    // An undecodable message gets an error reply and is not recorded, so calls() holds only calls
    // that could be read.
    if (decodeMethodCall(bytes, call) != DecodeError::none) {
        const auto reply = encodeErrorReply("bad_message", Value(), Value());
        QvMessengerSendResponse(messenger, message->response_handle, reply.data(), reply.size());
        return;
    }
    fake().calls.push_back({call.method, call.arguments});
    std::vector<std::uint8_t> reply = encodeSuccessReply(Value());
    if (const auto found = fake().replies.find(call.method); found != fake().replies.end()) {
        reply = found->second;
    }
    // An empty vector may still return a non-null data(), so the "not implemented" reply passes
    // null explicitly.
    QvMessengerSendResponse(messenger, message->response_handle,
                            reply.empty() ? nullptr : reply.data(), reply.size());
}

void onRegistrarDestroyed(QvPluginRegistrarRef registrar)
{
    // What a real plug-in does on teardown; it needs the messenger to be still alive.
    QvMessengerSetCallback(QvPluginRegistrarGetMessenger(registrar), kChannel, nullptr, nullptr);
    ++fake().teardowns;
}

// Recurses through lists and maps. Suffixes keep number types apart: 1 is an int32, 1L an int64
// and 1f a double, so a mismatch of type alone shows in the text.
std::string describe(const Value &value)
{
    switch (value.kind()) {
    case ValueKind::null:
        return "null";
    case ValueKind::boolean:
        return *value.getIf<bool>() ? "true" : "false";
    case ValueKind::int32:
        return std::to_string(*value.getIf<std::int32_t>());
    case ValueKind::int64:
        return std::to_string(*value.getIf<std::int64_t>()) + "L";
    case ValueKind::float64:
        // Seventeen significant digits tell any two different doubles apart; 0.1 prints as
        // 0.10000000000000001f.
        return QByteArray::number(*value.getIf<double>(), 'g', 17).toStdString() + "f";
    case ValueKind::string:
        return '"' + *value.getIf<std::string>() + '"';
    case ValueKind::list: {
        std::string text = "[";
        for (const Value &element : *value.getIf<ValueList>()) {
            // A length above 1 means that something already follows the opening bracket, so the
            // first element gets no comma.
            text += (text.size() > 1 ? ", " : "") + describe(element);
        }
        return text + "]";
    }
    case ValueKind::map: {
        std::string text = "{";
        for (const MapEntry &entry : *value.getIf<ValueMap>()) {
            text +=
                (text.size() > 1 ? ", " : "") + describe(entry.key) + ": " + describe(entry.value);
        }
        return text + "}";
    }
    default:
        return "<array>";
    }
}

} // namespace

// "running" follows from the mode: true for 1, false for any other number.
Value stateMap(int mode, const std::string &phase, int remainingSec, const std::string &round,
               double progress, const std::string &summary)
{
    return Value(ValueMap{
        {"mode", mode},
        {"running", mode == 1},
        {"remainingSec", remainingSec},
        {"phase", phase},
        {"round", round},
        {"progress", progress},
        {"summary", summary},
    });
}

// QCOMPARE finds this overload through the namespace of Value and frees the returned array with
// delete[].
char *quorvanta::embedding::toString(const Value &value)
{
    return QTest::toString(QString::fromStdString(describe(value)));
}

void FakePlugin::registerWithRegistrar(QvPluginRegistrarRef registrar)
{
    QvPluginRegistrarSetDestructionHandler(registrar, &onRegistrarDestroyed);
    QvMessengerSetCallback(QvPluginRegistrarGetMessenger(registrar), kChannel, &onMessage, nullptr);
}

// Replaces the whole state, which also sets the teardown count back to 0.
void FakePlugin::reset()
{
    fake() = FakeState{};
}

void FakePlugin::setReply(const std::string &method, std::vector<std::uint8_t> reply)
{
    fake().replies[method] = std::move(reply);
}

void FakePlugin::setSuccess(const std::string &method, const Value &result)
{
    setReply(method, encodeSuccessReply(result));
}

void FakePlugin::setError(const std::string &method, const std::string &code, const Value &message)
{
    setReply(method, encodeErrorReply(code, message, Value()));
}

// Refers to the live list: later calls extend it, and clearCalls() or reset() empties it.
// methods() returns a copy.
const std::vector<FakePlugin::Call> &FakePlugin::calls()
{
    return fake().calls;
}

std::vector<std::string> FakePlugin::methods()
{
    std::vector<std::string> names;
    for (const Call &call : fake().calls) {
        names.push_back(call.method);
    }
    return names;
}

void FakePlugin::clearCalls()
{
    fake().calls.clear();
}

int FakePlugin::teardowns()
{
    return fake().teardowns;
}
