#pragma once

#include <variant>

/// The appeal of appealer `appealerIndex` (0-based) out of `tableSize`.
struct AppealPhase {
    int appealerIndex = 0;
    int tableSize = 0;
    friend bool operator==(const AppealPhase &, const AppealPhase &) = default;
};

/// The shared question block that follows an appeal.
struct QuestionSharedPhase {
    int appealerIndex = 0;
    int tableSize = 0;
    friend bool operator==(const QuestionSharedPhase &, const QuestionSharedPhase &) = default;
};

/// The slot of questioner `questionerIndex` (0-based) within one appealer's round.
struct QuestionIndividualPhase {
    int appealerIndex = 0;
    int tableSize = 0;
    int questionerIndex = 0;
    int questionerCount = 0;
    friend bool operator==(const QuestionIndividualPhase &,
                           const QuestionIndividualPhase &) = default;
};

/// The pause before questioner `nextQuestionerIndex` (0-based): it names who comes next.
struct QuestionerBufferPhase {
    int nextQuestionerIndex = 0;
    int questionerCount = 0;
    friend bool operator==(const QuestionerBufferPhase &, const QuestionerBufferPhase &) = default;
};

/// The pause before the appeal of appealer `nextAppealerIndex` (0-based).
struct BufferPhase {
    int nextAppealerIndex = 0;
    friend bool operator==(const BufferPhase &, const BufferPhase &) = default;
};

/// The end marker of a session.
struct FinishedPhase {
    friend bool operator==(const FinishedPhase &, const FinishedPhase &) = default;
};

/// One phase of a session; code tells the kinds apart by the alternative held.
using TimerPhase = std::variant<AppealPhase, QuestionSharedPhase, QuestionIndividualPhase,
                                QuestionerBufferPhase, BufferPhase, FinishedPhase>;

/// One entry of a session: a phase and its length in whole seconds.
struct PhaseEntry {
    TimerPhase phase;
    int seconds = 0;
    friend bool operator==(const PhaseEntry &, const PhaseEntry &) = default;
};

/// A pause between appealers or between questioners: pausing it does not pause a recording.
bool isPausePhase(const TimerPhase &phase);

inline bool isFinishedPhase(const TimerPhase &phase)
{
    return std::holds_alternative<FinishedPhase>(phase);
}
