/*
 * Helpers of the job types: the snapshot a job starts from, the buttons each state offers, the
 * filament total shown, and the clamp on running progress.
 */
#include "print/job/SliceJobTypes.h"

#include <algorithm>
#include <cmath>

namespace print {

SliceJobInput snapshotTask(const PrintTask& task, const std::vector<LetterModel>& plateLetters)
{
    SliceJobInput input;
    input.task = task;
    input.task.modelIndices.clear();
    for (unsigned index : task.modelIndices) {
        // A missing letter keeps its place (an empty letter, which the command refuses), so positions hold.
        input.task.modelIndices.push_back(static_cast<unsigned>(input.letters.size()));
        // For example, indices {4, 9} on a 6-letter plate give letters {plate[4], empty letter}
        // and indices {0, 1}.
        input.letters.push_back(index < plateLetters.size() ? plateLetters[index] : LetterModel());
    }
    return input;
}

SliceJobButtons sliceJobButtons(SliceJobState state)
{
    const bool finished = state == SliceJobState::Finished;
    const bool running = state == SliceJobState::Running || state == SliceJobState::Cancelling;
    // Print is offered in every state but Running and Cancelling.
    return {!running, finished, finished, finished};
}

float shownFilamentMetres(const std::string& printerType, float metresT0, float metresT1)
{
    return printerType == "VORTA" || printerType == "ZANTREON1" ? metresT0 : metresT1 + metresT0;
}

float runningProgress(float reported)
{
    if (!std::isfinite(reported))
        return 0.0f;
    // NaN gives 0, 1.0 gives 0.998 and -0.2 gives 0.
    return std::clamp(reported, 0.0f, 0.998f);
}

} // namespace print
