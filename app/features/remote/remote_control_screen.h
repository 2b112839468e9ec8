#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <memory>

class ControlApi;

/// State of the remote control settings: switches the local control API on and off, moves it to
/// another port, shows and renews its token, and says how the server stands (listening, port in
/// use, or not part of this build).
class RemoteControlScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RemoteControlScreenState)
    /// Whether this build has the control API at all.
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(int port READ port NOTIFY changed)
    Q_PROPERTY(QString token READ token NOTIFY changed)
    /// How the server stands, in the current language.
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    /// The server should run and does not, or a setting was not saved.
    Q_PROPERTY(bool statusIsError READ statusIsError NOTIFY changed)
    /// Why the last port typed was not taken; empty when it was.
    Q_PROPERTY(QString portError READ portError NOTIFY changed)

public:
    explicit RemoteControlScreen(QObject *parent = nullptr);
    ~RemoteControlScreen() override;

    static bool available();
    bool enabled() const;
    int port() const;
    QString token() const;
    QString statusText() const;
    bool statusIsError() const;
    QString portError() const;

    Q_INVOKABLE void setEnabled(bool enabled);
    /// The port field's text: a whole number from 1024 to 65535, else `portError` says why.
    Q_INVOKABLE void applyPort(const QString &text);
    Q_INVOKABLE void renewToken();
    Q_INVOKABLE void copyToken();

Q_SIGNALS:
    void changed();
    /// A brief message for the bottom of the screen.
    void message(const QString &text);

private:
    std::shared_ptr<ControlApi> m_api; // null in a build without the API
    bool m_portInvalid = false;
};
