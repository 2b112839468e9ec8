#include "phase_sequence_builder.h"

#include <algorithm>

PhaseSequence::PhaseSequence(const TimerConfig &config)
    : m_tables(std::max(0, config.tableSize))
    , m_mode(config.questionMode)
    , m_questionerPauses(config.questionerBufferTimeSec > 0)
    , m_buffers(config.bufferTimeSec > 0)
    // A stored record may hold a negative length; such a phase simply has none.
    , m_appealSec(std::max(0, config.appealTimeSec))
    , m_sharedSec(std::max(0, config.sharedQuestionTimeSec))
    , m_perQuestionerSec(std::max(0, config.timePerQuestionerSec))
    , m_questionerPauseSec(config.questionerBufferTimeSec)
    , m_bufferSec(config.bufferTimeSec)
{
    qint64 questions = 0;
    switch (m_mode) {
    case QuestionMode::shared:
        questions = 1;
        break;
    case QuestionMode::individual:
        m_questioners = std::max(0, config.questionerCount);
        // A pause names the questioner who comes next: none after the last one.
        questions = m_questioners;
        if (m_questionerPauses && m_questioners > 1) {
            questions += m_questioners - 1;
        }
        break;
    case QuestionMode::none:
        break;
    }
    m_roundLength = 1 + questions;
    m_roundStride = m_roundLength + (m_buffers ? 1 : 0);
    // At most (2^31 - 1) rounds of at most 2^32 entries: well inside 64 bits. No buffer follows
    // the last round; the end marker does.
    m_size = m_tables == 0 ? 1 : qint64(m_tables - 1) * m_roundStride + m_roundLength + 1;
}

PhaseEntry PhaseSequence::at(qint64 index) const
{
    Q_ASSERT(index >= 0 && index < m_size);
    if (index >= m_size - 1) {
        return {FinishedPhase{}, 0};
    }
    const int round = int(index / m_roundStride);
    const qint64 offset = index % m_roundStride;
    if (offset == 0) {
        return {AppealPhase{round, m_tables}, m_appealSec};
    }
    if (offset == m_roundLength) {
        return {BufferPhase{round + 1}, m_bufferSec};
    }
    const qint64 question = offset - 1;
    if (m_mode == QuestionMode::shared) {
        return {QuestionSharedPhase{round, m_tables}, m_sharedSec};
    }
    if (!m_questionerPauses) {
        return {QuestionIndividualPhase{round, m_tables, int(question), m_questioners},
                m_perQuestionerSec};
    }
    // Slot, pause, slot, pause, ..., slot.
    const int questioner = int(question / 2);
    if (question % 2 == 0) {
        return {QuestionIndividualPhase{round, m_tables, questioner, m_questioners},
                m_perQuestionerSec};
    }
    return {QuestionerBufferPhase{questioner + 1, m_questioners}, m_questionerPauseSec};
}

PhaseSequence buildPhaseSequence(const TimerConfig &config)
{
    return PhaseSequence(config);
}
