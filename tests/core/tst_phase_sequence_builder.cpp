/*
 * Checks how buildPhaseSequence turns a timer configuration into an ordered run of phases with
 * their lengths. Short sequences are unrolled through entries() and compared either in full or as
 * a string of letters from shape(). Sequences with huge counts are probed at single positions
 * through size(), at(), first() and last(), because unrolling them would exhaust memory. Each
 * expected sequence closes with a finished phase of 0 seconds.
 */
#include "core/phase_sequence_builder.h"

#include <QTest>

#include <limits>

namespace {

// The appeal, questioner and shared question times are fixed at 60, 30 and 90 seconds, all
// different, so an entry that took its length from the wrong field shows up in a comparison.
TimerConfig makeConfig(int tables, QuestionMode mode, int questioners, int questionerPause,
                       int buffer)
{
    return TimerConfig{.id = QStringLiteral("id"),
                       .name = QStringLiteral("n"),
                       .tableSize = tables,
                       .appealTimeSec = 60,
                       .questionMode = mode,
                       .questionerCount = questioners,
                       .timePerQuestionerSec = 30,
                       .questionerBufferTimeSec = questionerPause,
                       .sharedQuestionTimeSec = 90,
                       .bufferTimeSec = buffer,
                       .recordingEnabled = false};
}

QList<PhaseEntry> entries(const PhaseSequence &phases)
{
    QList<PhaseEntry> out;
    // The index is 64-bit because a sequence can hold more entries than an int counts. Copying
    // them all is meant for short sequences only.
    for (qint64 i = 0; i < phases.size(); ++i) {
        out.append(phases.at(i));
    }
    return out;
}

// A compact picture of a sequence: one letter per phase kind, to compare shapes in a table.
QString shape(const PhaseSequence &phases)
{
    QString out;
    for (const PhaseEntry &entry : entries(phases)) {
        // The last branch takes whatever the named types leave over, so a phase kind added to the
        // variant would also read as F until it gets its own branch here.
        out += std::visit(
            [](const auto &phase) -> QChar {
                using P = std::decay_t<decltype(phase)>;
                if constexpr (std::is_same_v<P, AppealPhase>) {
                    return QLatin1Char('A');
                } else if constexpr (std::is_same_v<P, QuestionSharedPhase>) {
                    return QLatin1Char('S');
                } else if constexpr (std::is_same_v<P, QuestionIndividualPhase>) {
                    return QLatin1Char('Q');
                } else if constexpr (std::is_same_v<P, QuestionerBufferPhase>) {
                    return QLatin1Char('p');
                } else if constexpr (std::is_same_v<P, BufferPhase>) {
                    return QLatin1Char('b');
                } else {
                    return QLatin1Char('F');
                }
            },
            entry.phase);
    }
    return out;
}

} // namespace

class TestPhaseSequenceBuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workedExample()
    {
        // A pause stands only between two questioners and a buffer only between two presenters.
        // Both carry the index of the one who comes next: QuestionerBufferPhase{1, 3} precedes
        // questioner 1 of 3, and BufferPhase{1} precedes presenter 1. Indexes count from 0.
        const QList<PhaseEntry> expected{
            {AppealPhase{0, 2}, 60},
            {QuestionIndividualPhase{0, 2, 0, 3}, 30},
            {QuestionerBufferPhase{1, 3}, 5},
            {QuestionIndividualPhase{0, 2, 1, 3}, 30},
            {QuestionerBufferPhase{2, 3}, 5},
            {QuestionIndividualPhase{0, 2, 2, 3}, 30},
            {BufferPhase{1}, 10},
            {AppealPhase{1, 2}, 60},
            {QuestionIndividualPhase{1, 2, 0, 3}, 30},
            {QuestionerBufferPhase{1, 3}, 5},
            {QuestionIndividualPhase{1, 2, 1, 3}, 30},
            {QuestionerBufferPhase{2, 3}, 5},
            {QuestionIndividualPhase{1, 2, 2, 3}, 30},
            {FinishedPhase{}, 0},
        };
        const auto config = makeConfig(2, QuestionMode::individual, 3, 5, 10);
        QCOMPARE(entries(buildPhaseSequence(config)), expected);
        QCOMPARE(buildPhaseSequence(config), buildPhaseSequence(config));
    }

    void shapes_data()
    {
        QTest::addColumn<TimerConfig>("config");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no tables") << makeConfig(0, QuestionMode::individual, 3, 5, 10) << "F";
        QTest::newRow("one table, no trailing buffer")
            << makeConfig(1, QuestionMode::none, 0, 0, 30) << "AF";
        // A pause of 5 seconds is configured, but a single questioner leaves no gap to put it in.
        QTest::newRow("one questioner, no pause")
            << makeConfig(1, QuestionMode::individual, 1, 5, 0) << "AQF";
        QTest::newRow("no questioners")
            << makeConfig(2, QuestionMode::individual, 0, 5, 0) << "AAF";
        // Leaving out an empty pause or buffer changes the shape, not just the length: with both
        // kept this would read AQpQbAQpQF.
        QTest::newRow("pauses of 0 and below dropped")
            << makeConfig(2, QuestionMode::individual, 2, -1, 0) << "AQQAQQF";
        // Four questioners and a pause of 5 still give one S per presenter, while the buffer of 10
        // applies in this mode as in the others.
        QTest::newRow("shared ignores questioners")
            << makeConfig(2, QuestionMode::shared, 4, 5, 10) << "ASbASF";
        QTest::newRow("none with buffers")
            << makeConfig(3, QuestionMode::none, 2, 5, 10) << "AbAbAF";
    }

    void shapes()
    {
        QFETCH(TimerConfig, config);
        QFETCH(QString, expected);
        const PhaseSequence phases = buildPhaseSequence(config);
        QCOMPARE(shape(phases), expected);
        QCOMPARE(phases.last().seconds, 0);
    }

    // Appeals and shared questions keep their place at 0 seconds, unlike pauses and buffers, which
    // disappear at 0. Positions of the real phases therefore don't depend on their lengths.
    void zeroLengthsStay()
    {
        TimerConfig config = makeConfig(2, QuestionMode::shared, 0, 0, 0);
        config.appealTimeSec = 0;
        config.sharedQuestionTimeSec = 0;
        const PhaseSequence phases = buildPhaseSequence(config);
        QCOMPARE(shape(phases), QStringLiteral("ASASF"));
        for (const PhaseEntry &entry : entries(phases)) {
            QCOMPARE(entry.seconds, 0);
        }
    }

    void hugeCountsAreNotMaterialised()
    {
        // Counts a stored record may hold: a session of a billion presenters with a billion
        // questioners each must not need memory for its phases.
        TimerConfig config =
            makeConfig(1'000'000'000, QuestionMode::individual, 1'000'000'000, 5, 10);
        const PhaseSequence phases = buildPhaseSequence(config);
        // One appeal, a billion questions, one pause fewer than that, and the buffer:
        // 2,000,000,001 entries for each presenter but the last.
        const qint64 perRound = 1 + 1'000'000'000 + 999'999'999 + 1;
        // The last round has no buffer, hence perRound - 1, and the final 1 is the finished phase.
        // The total is about 2.0e18, which a qint64 holds.
        QCOMPARE(phases.size(), 999'999'999 * perRound + (perRound - 1) + 1);
        QCOMPARE(phases.first(), (PhaseEntry{AppealPhase{0, 1'000'000'000}, 60}));
        // Positions count from 0, so a full round ends with its last question at perRound - 2 and
        // its buffer at perRound - 1.
        QCOMPARE(phases.at(perRound - 2),
                 (PhaseEntry{QuestionIndividualPhase{0, 1'000'000'000, 999'999'999, 1'000'000'000},
                             30}));
        QCOMPARE(phases.at(perRound - 1), (PhaseEntry{BufferPhase{1}, 10}));
        QCOMPARE(phases.at(phases.size() - 2),
                 (PhaseEntry{QuestionIndividualPhase{999'999'999, 1'000'000'000, 999'999'999,
                                                     1'000'000'000},
                             30}));
        QCOMPARE(phases.last(), (PhaseEntry{FinishedPhase{}, 0}));

        // The largest counts an int holds do not overflow the positions.
        config = makeConfig(std::numeric_limits<int>::max(), QuestionMode::individual,
                            std::numeric_limits<int>::max(), 5, 10);
        // With n = 2^31 - 1 for both counts the size is n * (2n + 1), or (2^31 - 1) * (2^32 - 1),
        // just under the qint64 limit of 2^63 - 1. An extra entry per question would no longer
        // fit.
        const PhaseSequence largest = buildPhaseSequence(config);
        QVERIFY(largest.size() > 0);
        QCOMPARE(largest.last(), (PhaseEntry{FinishedPhase{}, 0}));
        QCOMPARE(largest.at(largest.size() - 2).phase,
                 TimerPhase(QuestionIndividualPhase{
                     std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max(),
                     std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()}));
    }

    void negativeCountsAndLengths()
    {
        // Negative counts act as 0: no presenters leaves only the finished phase, and no
        // questioners leaves the appeal without questions.
        TimerConfig config = makeConfig(-3, QuestionMode::individual, 2, 5, 10);
        QCOMPARE(shape(buildPhaseSequence(config)), QStringLiteral("F"));
        config = makeConfig(1, QuestionMode::individual, -2, 5, 10);
        config.appealTimeSec = -60;
        const PhaseSequence phases = buildPhaseSequence(config);
        QCOMPARE(shape(phases), QStringLiteral("AF"));
        // The length of -60 is raised to 0 and the appeal stays in the sequence.
        QCOMPARE(phases.first().seconds, 0);
    }
};

QTEST_GUILESS_MAIN(TestPhaseSequenceBuilder)
#include "tst_phase_sequence_builder.moc"
