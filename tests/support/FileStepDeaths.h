#pragma once

#include "portable/DatabaseFile.h"

#include <unistd.h>

#include <functional>
#include <memory>

// Kill tests on the file layer's fault seam: a child process makes one change and dies (_exit) before its n-th step
// that changes a file, or records before each such step what a death there would leave.
namespace FileStepDeaths {

// Exit codes of such a child.
inline constexpr int kDiedAtStep = 3;
inline constexpr int kCompleted = 4;
inline constexpr int kChangeFailed = 5;

// The steps after which a death can leave files otherwise than before them.
inline bool changesFiles(DBFileStep step)
{
    switch (step) {
    case DBFileStep::Create:
    case DBFileStep::Write:
    case DBFileStep::Exchange:
    case DBFileStep::Rename:
    case DBFileStep::Remove:
        return true;
    default:
        return false;
    }
}

// Installs the seam's hook in the child: it counts the steps that change files and dies before the one numbered
// `dieAt`; before each earlier one it calls `record` with its number, when given, and a false answer ends the child
// as failed.
inline void dieOrRecordBeforeFileSteps(int dieAt, std::function<bool(int step)> record)
{
    // The seam calls a copy of the hook each time: the count lives outside it.
    auto steps = std::make_shared<int>(0);
    DBFileSetFaultHookForTesting([steps, dieAt, record = std::move(record)](DBFileStep step, const std::string&) {
        if (!changesFiles(step))
            return 0;
        if (++*steps == dieAt)
            _exit(kDiedAtStep);
        if (record && !record(*steps))
            _exit(kChangeFailed);
        return 0;
    });
}

} // namespace FileStepDeaths
