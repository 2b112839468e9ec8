#pragma once

#include <QObject>
#include <QQmlEngine>

/// State of the settings list: the label of the current language choice.
class SettingsScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsScreenState)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY languageLabelChanged)
    /// The remote control entry's second line: what it is for, or that this build lacks it.
    Q_PROPERTY(QString remoteControlHint READ remoteControlHint NOTIFY languageLabelChanged)

public:
    explicit SettingsScreen(QObject *parent = nullptr);

    /// "English", "日本語", or the current language's text for "System Default".
    QString languageLabel() const;

    QString remoteControlHint() const;

    Q_INVOKABLE void openLanguage();
    Q_INVOKABLE void openCueOutput();
    Q_INVOKABLE void openRecordings();
    Q_INVOKABLE void openSessionReports();
    Q_INVOKABLE void openRemoteControl();

Q_SIGNALS:
    void languageLabelChanged();
};
