/*
 * Tests how the host turns its command line into the application's arguments: the program path is
 * dropped, text that is not valid UTF-16 is emptied, and long text is cut. An emptied argument
 * keeps its place, so the positions of the others do not shift. The table covers the first two
 * rules, and the last test covers the length limit.
 */
#include "arguments.h"

#include <QTest>

using quorvanta::host::applicationArguments;
using quorvanta::host::kMaxArgumentLength;

namespace {

const QString program = QStringLiteral("C:/Program Files/quorvanta/quorvanta.exe");
// The two halves of U+1F600 are kept apart so that the tests can build broken pairs from them.
const QChar highSurrogate(0xD83D);
const QChar lowSurrogate(0xDE00);

} // namespace

class TestHostArguments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void applicationArguments_data()
    {
        QTest::addColumn<QStringList>("commandLine");
        QTest::addColumn<QStringList>("expected");

        const QString japanese = QStringLiteral("会議 タイマー");
        const QString emoji = QString(highSurrogate) + lowSurrogate; // U+1F600, a valid pair

        QTest::newRow("nothing at all") << QStringList{} << QStringList{};
        QTest::newRow("program path only") << QStringList{program} << QStringList{};
        // The empty string at the end must survive: it is an argument of its own, not a missing
        // one.
        QTest::newRow("passed unchanged")
            << QStringList{program, QStringLiteral("--x"), japanese, emoji, QString()}
            << QStringList{QStringLiteral("--x"), japanese, emoji, QString()};
        // An invalid argument is emptied in its place, and only it.
        QTest::newRow("unpaired high surrogate")
            << QStringList{program, QStringLiteral("a"),
                           QStringLiteral("x") + highSurrogate + QStringLiteral("y"),
                           QStringLiteral("b")}
            << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
        QTest::newRow("high surrogate at the end")
            << QStringList{program, QStringLiteral("x") + highSurrogate} << QStringList{QString()};
        QTest::newRow("lone low surrogate")
            << QStringList{program, QString(lowSurrogate) + QStringLiteral("x")}
            << QStringList{QString()};
        QTest::newRow("pair in the wrong order")
            << QStringList{program, QString(lowSurrogate) + highSurrogate}
            << QStringList{QString()};
    }

    void applicationArguments()
    {
        QFETCH(QStringList, commandLine);
        QFETCH(QStringList, expected);

        // The leading :: picks the function under test; without it the name would find this slot.
        QCOMPARE(::applicationArguments(commandLine), expected);
    }

    void longArgumentsAreCutAtAWholeCharacter()
    {
        const QString exact(kMaxArgumentLength, QLatin1Char('x'));
        QCOMPARE(::applicationArguments({program, exact}), QStringList{exact});

        const QString longer = exact + QStringLiteral("yz");
        QCOMPARE(::applicationArguments({program, longer}), QStringList{exact});

        // A pair straddling the limit is dropped whole rather than leaving half of it behind.
        const QString straddling =
            QString(kMaxArgumentLength - 1, QLatin1Char('x')) + highSurrogate + lowSurrogate;
        const QStringList cut = ::applicationArguments({program, straddling});
        QCOMPARE(cut.size(), 1);
        // The high half sits at index kMaxArgumentLength - 1 and the low half just past the limit.
        // A plain cut would keep the high half alone, so the result is one unit shorter than the
        // limit.
        QCOMPARE(cut.constFirst(), straddling.left(kMaxArgumentLength - 1));
        QVERIFY(cut.constFirst().isValidUtf16());
    }
};

QTEST_GUILESS_MAIN(TestHostArguments)
#include "tst_host_arguments.moc"
