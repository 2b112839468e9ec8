/*
 * Turns location strings into screens and keeps the stack of open routes that the view mirrors.
 * push(), pop() and go() change m_stack first and signal afterwards, so a slot that reads depth or
 * currentLocation sees the new state. A screen receives its route id as a property and hands it
 * back to setConfirmLeave() and leaveConfirmed(). back() and mayClose() go through
 * askBeforeLeaving(), which notes the way of leaving in m_pendingLeave until leaveConfirmed() acts
 * on it; pop() and go() themselves do not ask.
 */
#include "router.h"

#include "core/provider_container.h"
#include "platform/logging.h"

#include <QFile>

namespace {

struct RouteDefinition {
    QLatin1StringView pattern;
    QLatin1StringView screen;
    QLatin1StringView folder; ///< where the screen's QML file lies in the module
};

// The flat route table: no nesting, no redirects, no guards. Each screen's view lies in its
// feature's folder.
constexpr RouteDefinition routeTable[] = {
    {QLatin1StringView("/language"), QLatin1StringView("LanguageSelectScreen"),
     QLatin1StringView("features/settings")},
    {QLatin1StringView("/"), QLatin1StringView("ConfigListScreen"),
     QLatin1StringView("features/configs")},
    {QLatin1StringView("/edit/:configId"), QLatin1StringView("ConfigEditScreen"),
     QLatin1StringView("features/configs")},
    {QLatin1StringView("/timer/:configId"), QLatin1StringView("TimerScreen"),
     QLatin1StringView("features/timer")},
    {QLatin1StringView("/settings"), QLatin1StringView("SettingsScreen"),
     QLatin1StringView("features/settings")},
    {QLatin1StringView("/recordings"), QLatin1StringView("RecordingListScreen"),
     QLatin1StringView("features/recordings")},
    {QLatin1StringView("/reports"), QLatin1StringView("SessionReportListScreen"),
     QLatin1StringView("features/reports")},
    {QLatin1StringView("/report/:fileName"), QLatin1StringView("SessionReportScreen"),
     QLatin1StringView("features/reports")},
    {QLatin1StringView("/meeting"), QLatin1StringView("MeetingJoinScreen"),
     QLatin1StringView("features/meeting")},
    {QLatin1StringView("/cue-output"), QLatin1StringView("CueOutputScreen"),
     QLatin1StringView("features/cues")},
    {QLatin1StringView("/shortcuts"), QLatin1StringView("GlobalShortcutsScreen"),
     QLatin1StringView("features/shortcuts")},
    {QLatin1StringView("/remote-control"), QLatin1StringView("RemoteControlScreen"),
     QLatin1StringView("features/remote")},
};

// The page for a location no route takes, with the shell's other pieces.
constexpr QLatin1StringView notFoundFolder("shell");

// Where a screen's view lies in the module's resources, from the module's root.
QString screenPath(QLatin1StringView screen)
{
    // A screen that is not in the table keeps this folder: "TimerScreen" gives
    // /qt/qml/Quorvanta/features/timer/TimerScreen.qml, "NotFoundPage" gives
    // /qt/qml/Quorvanta/shell/NotFoundPage.qml.
    QLatin1StringView folder = notFoundFolder;
    for (const RouteDefinition &route : routeTable) {
        if (route.screen == screen) {
            folder = route.folder;
            break;
        }
    }
    return QStringLiteral("/qt/qml/Quorvanta/") + folder + QLatin1Char('/') + screen +
           QStringLiteral(".qml");
}

// A screen whose view is not part of this build shows the not-found page like an unknown route.
bool screenAvailable(QLatin1StringView screen)
{
    // QFile reads Qt resources under ":", while screenUrl() names the same path with "qrc:".
    return QFile::exists(QLatin1Char(':') + screenPath(screen));
}

} // namespace

Router::Router(QObject *parent)
    : QObject(parent)
{}

Router *Router::create(QQmlEngine *, QJSEngine *)
{
    auto *self = ProviderContainer::current()->read(routerProvider).get();
    // The provider's shared pointer owns the router. Without this the QML engine would take
    // ownership of the singleton and delete it too.
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}

Router::Match Router::match(const QString &location)
{
    // Query and fragment are not part of a route.
    QStringView path(location);
    if (const auto cut = path.indexOf(QLatin1Char('?')); cut >= 0) {
        path = path.first(cut);
    }
    if (const auto cut = path.indexOf(QLatin1Char('#')); cut >= 0) {
        path = path.first(cut);
    }
    // The leading slash yields an empty first segment: "/timer/abc" splits into "", "timer",
    // "abc", and "/" into "", "". An empty location gives a single segment, which no pattern has,
    // so it ends at the not-found page.
    const auto segments = path.split(QLatin1Char('/'));

    for (const RouteDefinition &route : routeTable) {
        // The segments below are views into this string, so it has to be a named local that
        // outlives them.
        const QString pattern(route.pattern);
        const auto patternSegments = QStringView(pattern).split(QLatin1Char('/'));
        // Equal counts are required, so a pattern does not match a mere prefix, and "/settings/"
        // with its extra empty segment is not "/settings".
        if (patternSegments.size() != segments.size()) {
            continue;
        }
        QVariantMap params;
        bool matches = true;
        for (qsizetype i = 0; i < segments.size() && matches; ++i) {
            const QStringView expected = patternSegments.at(i);
            if (expected.startsWith(QLatin1Char(':'))) {
                // A parameter takes one non-empty segment, percent-decoded.
                matches = !segments.at(i).isEmpty();
                // Decoding happens after the split, so an encoded slash stays inside its
                // parameter: "/report/a%2Fb" gives fileName "a/b".
                params.insert(expected.sliced(1).toString(),
                              QUrl::fromPercentEncoding(segments.at(i).toUtf8()));
            } else {
                matches = expected == segments.at(i);
            }
        }
        if (matches && screenAvailable(route.screen)) {
            return {QString(route.screen), params, true};
        }
    }
    // The page receives the location as it was asked for, query and fragment included.
    return {QStringLiteral("NotFoundPage"), {{QStringLiteral("location"), location}}, false};
}

QUrl Router::screenUrl(const QString &screen)
{
    return QUrl(QStringLiteral("qrc:") + screenPath(QLatin1StringView(screen.toLatin1())));
}

QString Router::currentLocation() const
{
    return m_stack.isEmpty() ? QString() : m_stack.last().location;
}

QVariantMap Router::propertiesFor(const Match &match, int routeId) const
{
    // routeId goes in last and would replace a path parameter of the same name, so no pattern may
    // use that name.
    QVariantMap properties = match.params;
    properties.insert(QStringLiteral("routeId"), routeId);
    return properties;
}

int Router::push(const QString &location)
{
    const Match target = match(location);
    // Ids are not reused when routes close, so a late answer from a closed screen cannot hit a
    // newer route. An unknown location gets an id and a stack entry as well, for its not-found
    // page.
    const int id = m_nextId++;
    m_stack.append({id, location});
    qCDebug(lcShell) << "push" << location << "->" << target.screen;
    Q_EMIT pushRequested(screenUrl(target.screen), propertiesFor(target, id));
    Q_EMIT depthChanged();
    return id;
}

void Router::pop()
{
    if (m_stack.size() <= 1) {
        return;
    }
    // Taken by value because its id is still needed after the entry has left the stack;
    // routeClosed goes out after the view was told to pop.
    const Route closed = m_stack.takeLast();
    qCDebug(lcShell) << "pop" << closed.location;
    Q_EMIT popRequested();
    Q_EMIT depthChanged();
    Q_EMIT routeClosed(closed.id);
}

void Router::go(const QString &location)
{
    const Match target = match(location);
    // The old routes move into a local list, so a slot that navigates during the signals below
    // does not disturb the loop over them.
    const QList<Route> closed = std::exchange(m_stack, {});
    const int id = m_nextId++;
    m_stack.append({id, location});
    qCDebug(lcShell) << "go" << location << "->" << target.screen;
    Q_EMIT replaceRequested(screenUrl(target.screen), propertiesFor(target, id));
    Q_EMIT depthChanged();
    // Closed from the top down: a stack of ids 1, 2, 3 reports 3, 2, 1.
    for (auto it = closed.crbegin(); it != closed.crend(); ++it) {
        Q_EMIT routeClosed(it->id);
    }
}

void Router::back()
{
    if (!askBeforeLeaving(Leave::Pop)) {
        pop();
    }
}

bool Router::mayClose()
{
    return !askBeforeLeaving(Leave::Quit);
}

bool Router::askBeforeLeaving(Leave leave)
{
    if (m_stack.isEmpty() || !m_stack.last().confirmLeave) {
        return false;
    }
    // A later request replaces an earlier one: if the window is closed while the question from
    // back() is still open, confirming it quits.
    m_pendingLeave = leave;
    qCDebug(lcShell) << "asking before leaving" << m_stack.last().location;
    Q_EMIT leaveConfirmationRequested(m_stack.last().id);
    return true;
}

void Router::setConfirmLeave(int routeId, bool confirm)
{
    // An id that is no longer on the stack changes nothing, so a screen may still clear its flag
    // after its route has closed.
    for (Route &route : m_stack) {
        if (route.id == routeId) {
            route.confirmLeave = confirm;
            return;
        }
    }
}

void Router::leaveConfirmed(int routeId)
{
    // An answer from a route that is no longer on top leaves nothing.
    if (m_stack.isEmpty() || m_stack.last().id != routeId) {
        return;
    }
    if (m_pendingLeave == Leave::Quit) {
        // Ending the program closes the window again (Qt closes every window as it quits): it
        // must not ask a second time.
        m_stack.last().confirmLeave = false;
        Q_EMIT quitRequested();
    } else {
        // back() would ask again here, since the route's confirmLeave is still set.
        pop();
    }
}

const Provider<Router> routerProvider("routerProvider", [](ProviderContainer &) {
    // No parent: the shared pointer is the owner, and a QObject parent would delete the router a
    // second time.
    return std::make_shared<Router>(nullptr);
});
