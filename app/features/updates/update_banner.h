#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <memory>

class UpdateCheck;

/// State of the update banner at the top of the home screen: what it shows once the run's update
/// check has answered, the user's dismissal (for the life of this banner), and opening the
/// download page.
class UpdateBanner : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UpdateBannerState)
    /// Whether there is anything to show: a newer version, not dismissed.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    /// The release notes, trimmed; empty when there are none or they are blank.
    Q_PROPERTY(QString notes READ notes NOTIFY changed)

public:
    /// Takes the run's update check, which starts it the first time.
    explicit UpdateBanner(QObject *parent = nullptr);
    ~UpdateBanner() override;

    bool shown() const;
    QString version() const;
    QString notes() const;

    /// Hides the banner for as long as this state exists.
    Q_INVOKABLE void dismiss();
    /// Opens the download page of the interface language in the default browser. False, and
    /// openFailed(), when no browser could be started.
    Q_INVOKABLE bool open();

Q_SIGNALS:
    void changed();
    void openFailed();

private:
    std::shared_ptr<UpdateCheck> m_check;
    bool m_dismissed = false;
};
