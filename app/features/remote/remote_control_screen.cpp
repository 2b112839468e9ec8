/*
 * Feeds the remote control settings page from ControlApi. The getters ask it afresh on each call,
 * and its changed signal is passed on as the screen's own so that bound properties are read again.
 * The only state kept here is whether the last port typed was refused. A build without
 * QUORVANTA_HAVE_CONTROL_API gets a second set of the same methods, which do not touch m_api; keep
 * both sets in step with the header.
 */
#include "remote_control_screen.h"

#include "control_api_available.h"

#include "core/provider_container.h"
#include "l10n/localizations.h"
#ifdef QUORVANTA_HAVE_CONTROL_API
#include "features/remote/control_api.h"
#endif

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Looked up on each call and not kept, so that a text is in the language current at that moment.
AppLocalizations *texts()
{
    return ProviderContainer::current()->read(localizationsProvider)->current();
}

} // namespace

RemoteControlScreen::RemoteControlScreen(QObject *parent)
    : QObject(parent)
{
    // The getters return translated texts, so a change of language must refresh the properties
    // too.
    connect(ProviderContainer::current()->read(localizationsProvider).get(),
            &Localizations::currentChanged, this, &RemoteControlScreen::changed);
#ifdef QUORVANTA_HAVE_CONTROL_API
    m_api = ProviderContainer::current()->read(controlApiProvider);
    connect(m_api.get(), &ControlApi::changed, this, &RemoteControlScreen::changed);
#endif
}

RemoteControlScreen::~RemoteControlScreen() = default;

QString RemoteControlScreen::portError() const
{
    return m_portInvalid ? texts()->remoteControlPortInvalid() : QString();
}

bool RemoteControlScreen::available()
{
    return controlApiAvailable();
}

#ifdef QUORVANTA_HAVE_CONTROL_API

bool RemoteControlScreen::enabled() const
{
    return m_api->enabled();
}

int RemoteControlScreen::port() const
{
    return m_api->port();
}

QString RemoteControlScreen::token() const
{
    return QString::fromLatin1(m_api->token());
}

QString RemoteControlScreen::statusText() const
{
    // A failed save goes before the server's state and is shown even while it listens.
    if (m_api->saveFailed()) {
        return texts()->remoteControlSaveFailed();
    }
    // Without a default case the compiler can warn about a Status value that is not handled here.
    switch (m_api->status()) {
    case ControlApi::Status::Off:
        return texts()->remoteControlOff();
    case ControlApi::Status::Listening:
        return texts()->remoteControlListening(QStringLiteral("http://127.0.0.1:") +
                                               QString::number(m_api->port()));
    case ControlApi::Status::PortInUse:
        return texts()->remoteControlPortInUse(QString::number(m_api->port()));
    case ControlApi::Status::Failed:
        return texts()->remoteControlFailed(m_api->errorDetail());
    }
    return {};
}

bool RemoteControlScreen::statusIsError() const
{
    // These are the cases for which statusText gives an error, so a new failure has to be added in
    // both places.
    return m_api->saveFailed() || m_api->status() == ControlApi::Status::PortInUse ||
           m_api->status() == ControlApi::Status::Failed;
}

void RemoteControlScreen::setEnabled(bool enabled)
{
    m_api->setEnabled(enabled);
}

void RemoteControlScreen::applyPort(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    // setPort is asked only when the text is a number; after "abc" the port in use stays as it
    // was.
    const bool valid = ok && m_api->setPort(port);
    m_portInvalid = !valid;
    // Sent after a refusal as well, because portError depends on m_portInvalid, which is kept only
    // here.
    Q_EMIT changed();
}

void RemoteControlScreen::renewToken()
{
    m_api->renewToken();
    Q_EMIT message(texts()->remoteControlTokenRenewed());
}

void RemoteControlScreen::copyToken()
{
    // The message is sent only when there was a clipboard to put the token on.
    if (auto *clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(token());
        Q_EMIT message(texts()->remoteControlTokenCopied());
    }
}

#else // a build without Qt's HTTP server: the screen only says so

bool RemoteControlScreen::enabled() const
{
    return false;
}

int RemoteControlScreen::port() const
{
    return 0;
}

QString RemoteControlScreen::token() const
{
    return {};
}

QString RemoteControlScreen::statusText() const
{
    return texts()->remoteControlUnavailable();
}

bool RemoteControlScreen::statusIsError() const
{
    return false;
}

void RemoteControlScreen::setEnabled(bool) {}
void RemoteControlScreen::applyPort(const QString &) {}
void RemoteControlScreen::renewToken() {}
void RemoteControlScreen::copyToken() {}

#endif
