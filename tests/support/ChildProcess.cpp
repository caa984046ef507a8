#include "ChildProcess.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

std::vector<std::string> RunThisTestInChild(
    const std::string& flag, const std::string& filter, const std::string& prefix, int* status)
{
    *status = -1;
    char self[4096];
    const ssize_t size = readlink("/proc/self/exe", self, sizeof self - 1);
    if (size <= 0)
        return {};
    self[size] = '\0';
    // The path is quoted for the shell below.
    if (std::strchr(self, '\''))
        return {};
    // The child runs the one test named, whatever share of the tests this process was given.
    const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX " + flag + "=1 '" + self
        + "' --gtest_filter=" + filter + " 2>/dev/null";

    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return {};
    std::vector<std::string> values;
    char line[512];
    while (std::fgets(line, sizeof line, child)) {
        if (std::strncmp(line, prefix.c_str(), prefix.size()) != 0)
            continue;
        std::string value = line + prefix.size();
        value.erase(value.find_last_not_of('\n') + 1);
        values.push_back(value);
    }
    *status = pclose(child);
    return values;
}
