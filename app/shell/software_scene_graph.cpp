#include "shell/software_scene_graph.h"

#include "platform/logging.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

/// Hands the engine our elevation effect wherever the Material style asks for its own.
class FlatElevationInterceptor final : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl &url, DataType type) override
    {
        if (type == QmlFile &&
            url.path().endsWith(QLatin1String("/Controls/Material/impl/ElevationEffect.qml"))) {
            return QUrl(
                QStringLiteral("qrc:/qt/qml/Quorvanta/shell/components/FlatElevationEffect.qml"));
        }
        return url;
    }
};

/// Qt 6.4's software renderer places scene graph nodes that are added to, or change under, a
/// plain container node after the first frame as if they belonged to the window's corner. The
/// Material style's ripple (the press wave and the hover circle of tool buttons, list items,
/// menu items, switches and flat buttons) is built that way, so under the software scene graph
/// its circles appear at the top-left of the window instead of on the control. This hides every
/// ripple before a frame is drawn: the controls lose that feedback, nothing is drawn astray.
class RippleHider final : public QObject
{
public:
    /// Starts watching every Qt Quick window the application creates from now on.
    static void install()
    {
        static RippleHider hider;
        if (!hider.installed_) {
            hider.installed_ = true;
            qGuiApp->installEventFilter(&hider);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Once per window, when its platform window is made, before its first frame.
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto *window = qobject_cast<QQuickWindow *>(watched)) {
                new WindowWatch(window);
            }
        }
        return false;
    }

private:
    /// Looks through a window's items before a frame, but only after items were added
    /// somewhere in it: a running timer's frames cost no walk over the whole scene.
    class WindowWatch final : public QObject
    {
    public:
        explicit WindowWatch(QQuickWindow *window)
            : QObject(window)
        {
            connect(window, &QQuickWindow::afterAnimating, this, [this, window] {
                if (m_itemsAdded) {
                    m_itemsAdded = false;
                    visit(window->contentItem());
                }
            });
        }

    private:
        void itemsAdded() { m_itemsAdded = true; }

        void visit(QQuickItem *item)
        {
            if (!item) {
                return;
            }
            if (isRipple(*item)) {
                item->setVisible(false);
                return;
            }
            connect(item, &QQuickItem::childrenChanged, this, &WindowWatch::itemsAdded,
                    Qt::UniqueConnection);
            const auto children = item->childItems();
            for (QQuickItem *child : children) {
                visit(child);
            }
        }

        static bool isRipple(const QQuickItem &item)
        {
            return qstrcmp(item.metaObject()->className(), "QQuickMaterialRipple") == 0;
        }

        bool m_itemsAdded = true;
    };

    bool installed_ = false;
};

} // namespace

bool usesSoftwareSceneGraph()
{
    const auto software = QLatin1String("software");
    return QQuickWindow::sceneGraphBackend() == software ||
           qEnvironmentVariable("QT_QUICK_BACKEND") == software ||
           qEnvironmentVariable("QMLSCENE_DEVICE") == software;
}

void adaptStyleToSceneGraph(QQmlEngine &engine)
{
    if (!usesSoftwareSceneGraph()) {
        return;
    }
    // Holds no state, so one instance serves every engine for the life of the process.
    static FlatElevationInterceptor interceptor;
    engine.addUrlInterceptor(&interceptor);
    RippleHider::install();
    qCDebug(lcShell) << "software scene graph: flat elevation, no ripples";
}
