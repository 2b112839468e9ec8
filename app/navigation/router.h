#pragma once

#include "core/provider_container.h"

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

#include <optional>

/// The application's navigation: a flat route table with path parameters and one stack of
/// routes. The root view's StackView follows its signals; screens navigate only through it.
class Router : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(QString currentLocation READ currentLocation NOTIFY depthChanged)

public:
    /// A location resolved against the route table.
    struct Match {
        QString screen;     ///< QML type of the screen, e.g. "TimerScreen"; "NotFoundPage" if none
        QVariantMap params; ///< path parameters by name, e.g. {"configId": "…"}
        bool found = false;
    };

    // Deliberately not default-constructible: QML then takes the one instance from create().
    explicit Router(QObject *parent);

    static Router *create(QQmlEngine *, QJSEngine *);

    /// Resolves a location such as "/timer/abc"; a location that matches no route gives the
    /// not-found page.
    static Match match(const QString &location);
    /// The URL of a screen's view inside the application's QML module.
    static QUrl screenUrl(const QString &screen);

    int depth() const { return int(m_stack.size()); }
    QString currentLocation() const;

    /// Pushes a route on top and returns its id; routeClosed(id) follows when it is popped or
    /// replaced.
    Q_INVOKABLE int push(const QString &location);
    /// Closes the top route; the last route stays.
    Q_INVOKABLE void pop();
    /// Replaces the whole stack with one route.
    Q_INVOKABLE void go(const QString &location);

    /// The user leaves the top screen (Escape, the back arrow): it is popped at once, or, while
    /// it holds work that leaving would end, its screen is asked to confirm first
    /// (leaveConfirmationRequested).
    Q_INVOKABLE void back();
    /// The user closes the main window: true when it may close now; otherwise the top screen is
    /// asked to confirm first, and quitRequested follows its confirmation.
    Q_INVOKABLE bool mayClose();
    /// Whether leaving route `routeId` asks first; a screen sets it while its work runs.
    Q_INVOKABLE void setConfirmLeave(int routeId, bool confirm);
    /// The top screen's answer to leaveConfirmationRequested: leave after all, as asked. After a
    /// confirmed quit the window may close without asking again.
    Q_INVOKABLE void leaveConfirmed(int routeId);

Q_SIGNALS:
    void pushRequested(const QUrl &page, const QVariantMap &properties);
    void popRequested();
    void replaceRequested(const QUrl &page, const QVariantMap &properties);
    void routeClosed(int routeId);
    void depthChanged();
    /// The screen of route `routeId` asks the user whether to leave, and answers leaveConfirmed.
    void leaveConfirmationRequested(int routeId);
    /// Leaving was confirmed while the main window was being closed: the program ends.
    void quitRequested();

private:
    struct Route {
        int id;
        QString location;
        bool confirmLeave = false;
    };
    /// What a confirmed leave does: the way the user asked to leave.
    enum class Leave { Pop, Quit };

    QVariantMap propertiesFor(const Match &match, int routeId) const;
    /// Whether leaving the top route asks first; if so, asks it on behalf of `leave`.
    bool askBeforeLeaving(Leave leave);

    QList<Route> m_stack;
    int m_nextId = 1;
    Leave m_pendingLeave = Leave::Pop;
};

/// Navigation.
extern const Provider<Router> routerProvider;
