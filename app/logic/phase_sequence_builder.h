#pragma once

#include "data/models/timer_config.h"
#include "data/models/timer_phase.h"

/// The ordered phases of one session, ending with exactly one FinishedPhase of 0 seconds.
/// Pure: the same configuration always gives an equal list.
PhaseSequence buildPhaseSequence(const TimerConfig &config);
