#pragma once

#include "core/timer_config.h"
#include "core/timer_phase.h"

#include <QtGlobal>

/// The ordered phases of one session, ending with exactly one FinishedPhase of 0 seconds.
///
/// Computed on demand from the configuration's counts and lengths rather than stored: a stored
/// record may name a billion presenters, and such a session must open (and run) like any other
/// without holding one entry per phase in memory. Size and positions are 64-bit; every count of
/// a configuration fits.
class PhaseSequence
{
public:
    /// No phases at all (not even the end marker): what a controller holds before it builds one.
    PhaseSequence() = default;
    explicit PhaseSequence(const TimerConfig &config);

    /// Number of entries, the end marker included; 0 only for a default-constructed sequence.
    qint64 size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    /// The entry at `index`, 0 <= index < size().
    PhaseEntry at(qint64 index) const;
    PhaseEntry first() const { return at(0); }
    PhaseEntry last() const { return at(m_size - 1); }

    friend bool operator==(const PhaseSequence &, const PhaseSequence &) = default;

private:
    int m_tables = 0;
    int m_questioners = 0; // questioner slots per round (individual mode), else 0
    QuestionMode m_mode = QuestionMode::none;
    bool m_questionerPauses = false;
    bool m_buffers = false;
    int m_appealSec = 0;
    int m_sharedSec = 0;
    int m_perQuestionerSec = 0;
    int m_questionerPauseSec = 0;
    int m_bufferSec = 0;
    qint64 m_roundLength = 0; // entries of one round without its trailing buffer
    qint64 m_roundStride = 0; // entries from one round's appeal to the next one's
    qint64 m_size = 0;
};

/// The session of `config`. Pure: the same configuration always gives an equal sequence.
PhaseSequence buildPhaseSequence(const TimerConfig &config);
