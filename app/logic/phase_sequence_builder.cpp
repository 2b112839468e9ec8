/*
 * Expands a timer configuration into the flat list of phases a session runs through: for each
 * table an appeal, its questions as the mode asks, and a buffer before the next table.
 */
#include "phase_sequence_builder.h"

PhaseSequence buildPhaseSequence(const TimerConfig &config)
{
    const int tables = config.tableSize;
    const int questioners = config.questionerCount;

    PhaseSequence phases;
    for (int i = 0; i < tables; ++i) {
        phases.append({AppealPhase{i, tables}, config.appealTimeSec});

        switch (config.questionMode) {
        case QuestionMode::shared:
            phases.append({QuestionSharedPhase{i, tables}, config.sharedQuestionTimeSec});
            break;
        case QuestionMode::individual:
            // With 3 questioners and a pause set, this gives questioner 0, pause for 1, questioner
            // 1, pause for 2, questioner 2.
            for (int k = 0; k < questioners; ++k) {
                phases.append({QuestionIndividualPhase{i, tables, k, questioners},
                               config.timePerQuestionerSec});
                // A pause names the questioner who comes next; none after the last one.
                if (config.questionerBufferTimeSec > 0 && k < questioners - 1) {
                    phases.append({QuestionerBufferPhase{k + 1, questioners},
                                   config.questionerBufferTimeSec});
                }
            }
            break;
        case QuestionMode::none:
            break;
        }

        if (config.bufferTimeSec > 0 && i < tables - 1) {
            phases.append({BufferPhase{}, config.bufferTimeSec});
        }
    }
    // With no tables the loop adds nothing, and this end marker is the whole list.
    phases.append({FinishedPhase{}, 0});
    return phases;
}
