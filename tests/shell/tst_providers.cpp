/*
 * Checks the rules of the provider container and how the app picks its first screen. Each test
 * builds its own container, puts in-memory or fake objects in place of real ones where needed, and
 * reads providers through it, which creates objects on demand. Overrides go in before the reads
 * that depend on them. Only the creation counter is shared between tests, and it is compared with
 * a value taken at the start of the test.
 */
#include "core/clock.h"
#include "shell/providers.h"
#include "shell/quorvanta_app.h"
#include "storage/config_repository.h"
#include "storage/language_repository.h"
#include "support/fake_clock.h"
#include "support/memory_preferences_store.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace {
int createdCount = 0;
struct Counted {
    int serial = ++createdCount;
};
const Provider<Counted> countedProvider("countedProvider", [](ProviderContainer &) {
    return std::make_shared<Counted>();
});
// loopA's lambda names loopB before it is defined, and a const object needs extern to be declared
// ahead. The lambdas run only on a read, so the order in which the two are constructed does not
// matter.
extern const Provider<Counted> loopB;
const Provider<Counted> loopA("loopA", [](ProviderContainer &c) { return c.read(loopB); });
const Provider<Counted> loopB("loopB", [](ProviderContainer &c) { return c.read(loopA); });
} // namespace

class TestProviders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createdOnFirstReadAndKept()
    {
        ProviderContainer container;
        const int before = createdCount;
        const auto first = container.read(countedProvider);
        const auto second = container.read(countedProvider);
        QCOMPARE(first.get(), second.get());
        QCOMPARE(createdCount, before + 1);

        // Each container has its own objects.
        ProviderContainer other;
        // `first` still holds its object, so the second container cannot reuse that address by
        // chance.
        QVERIFY(other.read(countedProvider).get() != first.get());
    }

    void preferencesMustBeOverridden()
    {
        ProviderContainer container;
        try {
            // The exception comes from further down: the repository needs the preferences
            // provider, the one overridden below.
            container.read(configRepositoryProvider);
            QFAIL("reading without the override must fail");
        } catch (const UnimplementedProviderError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("main() で override する"));
        }
        // The failure left nothing half-made behind: the override still works.
        auto store = std::make_shared<MemoryPreferencesStore>();
        container.overrideWith(sharedPreferencesProvider, std::shared_ptr<PreferencesStore>(store));
        QVERIFY(container.read(configRepositoryProvider)->loadAll().isEmpty());
    }

    void overridesAndCycles()
    {
        ProviderContainer container;
        auto clock = std::make_shared<FakeClock>(42);
        container.overrideWith(clockProvider, std::shared_ptr<Clock>(clock));
        QCOMPARE(container.read(clockProvider)->nowMicros(), qint64(42));
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 container.overrideWith(clockProvider, std::shared_ptr<Clock>()));
        // loopA reads loopB, which reads loopA again; this has to end in an exception, not in
        // endless recursion.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, container.read(loopA));
    }

    void currentContainer()
    {
        QVERIFY(!ProviderContainer::current());
        {
            ProviderContainer container;
            container.makeCurrent();
            QCOMPARE(ProviderContainer::current(), &container);
        }
        // Destroying the current container must clear the pointer, or it would dangle.
        QVERIFY(!ProviderContainer::current());
    }

    void firstLocation_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("location");
        // No stored value and a stored empty string are different answers: only the first leads to
        // the language screen.
        QTest::newRow("never chosen") << std::optional<QString>() << "/language";
        QTest::newRow("system language chosen") << std::optional<QString>(QString()) << "/";
        QTest::newRow("japanese") << std::optional<QString>(QStringLiteral("ja")) << "/";
    }

    void firstLocation()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, location);
        auto store = std::make_shared<MemoryPreferencesStore>();
        // For the unset case the key is never written, since writing an empty string would turn it
        // into the second case.
        if (stored) {
            QCoro::waitFor(store->setString(QStringLiteral("language_code"), *stored));
        }
        ProviderContainer container;
        container.overrideWith(sharedPreferencesProvider, std::shared_ptr<PreferencesStore>(store));
        const QuorvantaApp app(container);
        QCOMPARE(app.initialLocation(), location);

        // Decided once: a language chosen later does not move it.
        QCoro::waitFor(
            container.read(languageRepositoryProvider)->setLanguage(QStringLiteral("en")));
        QCOMPARE(app.initialLocation(), location);
    }
};

// Runs without a GUI application, so no display is needed, yet there is an event loop for
// QCoro::waitFor.
QTEST_GUILESS_MAIN(TestProviders)
#include "tst_providers.moc"
