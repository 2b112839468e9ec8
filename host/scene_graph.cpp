/*
 * Decides whether Qt Quick should draw with its software scene graph. currentDisplayFacts()
 * gathers environment variables, the platform name and signs of a usable GPU, and
 * prefersSoftwareSceneGraph() judges those facts without touching the system itself. When a probe
 * cannot be made, direct rendering is assumed, which leaves Qt's default in place.
 */
#include "scene_graph.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#ifdef QUORVANTA_HAVE_XCB
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#endif

namespace quorvanta::host {

bool prefersSoftwareSceneGraph(const DisplayFacts &facts)
{
    // Checked first, so a named backend wins even when LIBGL_ALWAYS_SOFTWARE is set as well. For
    // Other, directRendering stays false without being probed and must not count.
    if (facts.backendNamed || facts.platform == DisplayFacts::Platform::Other) {
        return false;
    }
    return facts.softwareGlForced || !facts.directRendering;
}

namespace {

bool named(const char *variable)
{
    // A variable that is set but empty counts as not named.
    return !qEnvironmentVariableIsEmpty(variable);
}

#ifdef QUORVANTA_HAVE_XCB
/// Whether the X server offers any extension through which a GPU draws for its clients.
bool x11DirectRendering()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        // Nothing to ask: let Qt keep its default.
        return true;
    }
    constexpr std::array<const char *, 3> extensions{"DRI3", "DRI2", "NV-GLX"};
    std::array<xcb_query_extension_cookie_t, extensions.size()> cookies{};
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        // All requests go out before the first reply is awaited, so the three queries share one
        // round trip.
        cookies[i] = xcb_query_extension(
            connection, static_cast<uint16_t>(std::strlen(extensions[i])), extensions[i]);
    }
    bool present = false;
    for (const auto cookie : cookies) {
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookie, nullptr);
        // A failed query gives a null reply and counts as absent. The loop runs on after a hit
        // because each reply has to be collected and freed.
        present = present || (reply && reply->present);
        std::free(reply);
    }
    return present;
}
#endif

/// A DRM render node this user may open, through which Mesa reaches the GPU under Wayland.
bool renderNodeAvailable()
{
    const QDir dri(QStringLiteral("/dev/dri"));
    // Device nodes are not regular files, so QDir::Files would miss them; QDir::System lists them.
    const auto nodes = dri.entryInfoList({QStringLiteral("renderD*")}, QDir::System);
    for (const QFileInfo &node : nodes) {
        if (node.isReadable() && node.isWritable()) {
            return true;
        }
    }
    return false;
}

} // namespace

DisplayFacts currentDisplayFacts()
{
    DisplayFacts facts;
    facts.backendNamed =
        named("QT_QUICK_BACKEND") || named("QMLSCENE_DEVICE") || named("QSG_RHI_BACKEND");
    // Read as Mesa reads it.
    const QString softwareGl = qEnvironmentVariable("LIBGL_ALWAYS_SOFTWARE").toLower();
    facts.softwareGlForced = softwareGl == QLatin1String("1") ||
                             softwareGl == QLatin1String("true") ||
                             softwareGl == QLatin1String("yes") || softwareGl == QLatin1String("y");
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        facts.platform = DisplayFacts::Platform::X11;
#ifdef QUORVANTA_HAVE_XCB
        facts.directRendering = x11DirectRendering();
#else
        facts.directRendering = true;
#endif
    } else if (platform.startsWith(QLatin1String("wayland"))) {
        facts.platform = DisplayFacts::Platform::Wayland;
        facts.directRendering = renderNodeAvailable();
    }
    return facts;
}

} // namespace quorvanta::host
