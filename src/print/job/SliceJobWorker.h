#pragma once

#include "print/job/SliceJobTypes.h"

#include <atomic>
#include <string>

namespace print {

// Where a job's worker sends its reports (progress, tips, the overhang note) while it runs.
class SliceJobReporter {
public:
    virtual ~SliceJobReporter() = default;
    virtual void report(SliceJobEvent::Kind kind, float progress, const std::string& textKey) = 0;
};

// The steps of one job, on the calling thread, over the snapshot only: the slicer configuration, the contour
// files (contour mode), the slicer run with its progress, the G-code read back for the estimates and the
// preview, the job file and the upload archive. Success needs exit code 0, a G-code with at least one
// layer, and the job file and archive written. A failed or cancelled job removes every file of the job but
// the configuration; `cancelled` is polled between steps, while the slicer runs (which is then ended), and
// inside the long steps: cutting the contour files and reading the G-code.
SliceJobResult runSliceJob(const SliceJobInput& input, SliceJobReporter& reporter, const std::atomic<bool>& cancelled);

} // namespace print
