#pragma once

#include <string>
#include <vector>

// Runs this test binary once more as a fresh process, with the environment variable `flag` set to 1 and only the
// test `filter` selected, and answers what follows `prefix` on each line the child printed that starts with it.
// The child's exit status goes to `status`. For properties that only show across processes, such as a generator
// that starts the same way in every run.
std::vector<std::string> RunThisTestInChild(
    const std::string& flag, const std::string& filter, const std::string& prefix, int* status);
