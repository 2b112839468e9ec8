/*
 * Tells pauses from other phases by the variant alternative held alone.
 */
#include "timer_phase.h"

bool isPausePhase(const TimerPhase &phase)
{
    return std::holds_alternative<BufferPhase>(phase) ||
           std::holds_alternative<QuestionerBufferPhase>(phase);
}
