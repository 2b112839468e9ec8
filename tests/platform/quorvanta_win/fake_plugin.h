#pragma once

// A plug-in for tests, registered through the registrar C API like a real plug-in library: it
// records every call on "quorvanta_win" and answers each method from a table of canned replies.

#include "quorvanta/embedding/codec.h"
#include "quorvanta/embedding/value.h"
#include "quorvanta/plugin_registrar.h"

#include <QMetaType>

#include <cstdint>
#include <string>
#include <vector>

Q_DECLARE_METATYPE(quorvanta::embedding::Value)

namespace quorvanta::embedding {
/// A readable form for QCOMPARE's failure messages, for example {"mode": 1, "running": true}.
char *toString(const Value &value);
} // namespace quorvanta::embedding

/// The arguments of an updateState call as the virtual camera sends them.
quorvanta::embedding::Value stateMap(int mode, const std::string &phase, int remainingSec = 0,
                                     const std::string &round = {}, double progress = 0.0,
                                     const std::string &summary = {});

class FakePlugin
{
public:
    struct Call {
        std::string method;
        quorvanta::embedding::Value arguments;
    };

    /// The registration function to hand to ChannelHost::registerPlugin.
    static void registerWithRegistrar(QvPluginRegistrarRef registrar);

    /// Forgets calls and replies; every method answers success(null) again.
    static void reset();

    /// Raw reply bytes for `method` from now on; empty bytes answer "not implemented".
    static void setReply(const std::string &method, std::vector<std::uint8_t> reply);
    static void setSuccess(const std::string &method, const quorvanta::embedding::Value &result);
    /// `message` is a string or null.
    static void setError(const std::string &method, const std::string &code,
                         const quorvanta::embedding::Value &message);

    static const std::vector<Call> &calls();
    static std::vector<std::string> methods();
    static void clearCalls();

    /// How many of its registrars the host has destroyed so far.
    static int teardowns();
};
