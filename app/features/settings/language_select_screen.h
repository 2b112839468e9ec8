#pragma once

#include <QObject>
#include <QQmlEngine>

#include <QCoro/QCoroTask>

#include <optional>

/// State of the language selection: a tentative choice that only Continue stores.
class LanguageSelectScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LanguageSelectScreenState)
    /// The choice drawn as selected: "en", "ja" or "" (follow the system).
    Q_PROPERTY(QString selectedCode READ selectedCode NOTIFY selectedCodeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit LanguageSelectScreen(QObject *parent = nullptr);

    QString selectedCode() const;
    bool busy() const { return m_busy; }

    /// Makes `code` the tentative choice; nothing is stored yet.
    Q_INVOKABLE void choose(const QString &code);
    /// Stores the choice shown as selected and replaces the stack with the list.
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void selectedCodeChanged();
    void busyChanged();

private:
    QCoro::Task<> confirmTask();

    std::optional<QString> m_tentative;
    bool m_busy = false;
};
