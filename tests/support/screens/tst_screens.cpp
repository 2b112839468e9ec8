/*
 * Runs the Qt Quick screen tests, setting the Material style before an engine exists and giving
 * each engine its own TestSupport singleton.
 */
#include "test_support.h"

#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // Each test file gets a fresh engine, and with it a fresh store and container.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        m_support = std::make_unique<TestSupport>();
        qmlRegisterSingletonInstance("QuorvantaTest", 1, 0, "TestSupport", m_support.get());
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    // No later engine replaces the last TestSupport, so it is destroyed here, before Setup itself
    // goes.
    void cleanupTestCase() { m_support.reset(); }

private:
    std::unique_ptr<TestSupport> m_support;
};

QUICK_TEST_MAIN_WITH_SETUP(quorvanta_screens, Setup)

#include "tst_screens.moc"
