#pragma once

#include <string>
#include <utility>
#include <vector>

// Runs this test binary once more as a fresh process, with the environment variable `flag` set to 1 and only the
// test `filter` selected, and answers what follows `prefix` on each line the child printed that starts with it.
// The child's exit status goes to `status`. For properties that only show across processes, such as a generator
// that starts the same way in every run.
std::vector<std::string> RunThisTestInChild(
    const std::string& flag, const std::string& filter, const std::string& prefix, int* status);

// What a run of RunThisBinary printed on its standard output, line by line without the line ends, and how it
// ended: its exit status, -1 when it could not be started or died of a signal, -2 when it ran past its limit (it is
// then killed).
struct ChildRun {
    std::vector<std::string> lines;
    int status = -1;
};

// Runs this test binary again with the given arguments and with `environment` added to this process's own (less
// the variables that give it a share of the tests), and waits at most `limitSeconds` for it to end. Its standard error
// goes where this process's goes, or nowhere.
ChildRun RunThisBinary(const std::vector<std::pair<std::string, std::string>>& environment,
    const std::vector<std::string>& arguments, int limitSeconds, bool keepStandardError);
