#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

std::vector<std::string> RunThisTestInChild(
    const std::string& flag, const std::string& filter, const std::string& prefix, int* status)
{
    const ChildRun run = RunThisBinary({{flag, "1"}}, {"--gtest_filter=" + filter}, 600, false);
    *status = run.status;
    std::vector<std::string> values;
    for (const std::string& line : run.lines) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            values.push_back(line.substr(prefix.size()));
    }
    return values;
}

namespace {

// Splits what the child printed into lines; a last line without its line end counts too.
std::vector<std::string> childOutputLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

ChildRun RunThisBinary(const std::vector<std::pair<std::string, std::string>>& environment,
    const std::vector<std::string>& arguments, int limitSeconds, bool keepStandardError)
{
    ChildRun run;
    char self[4096];
    const ssize_t size = readlink("/proc/self/exe", self, sizeof self - 1);
    if (size <= 0)
        return run;
    self[size] = '\0';
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return run;
    std::vector<std::string> argumentTexts{self};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    // This process's environment with the additions, made before fork(): the child runs what it is asked to run,
    // once, whatever share of the tests this process was given and however often it repeats them.
    std::vector<std::string> environmentTexts;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        const bool replaced = std::any_of(environment.begin(), environment.end(),
            [&name](const std::pair<std::string, std::string>& added) { return added.first == name; });
        const bool runControl = name == "GTEST_TOTAL_SHARDS" || name == "GTEST_SHARD_INDEX" || name == "GTEST_REPEAT"
            || name == "GTEST_SHUFFLE";
        if (!replaced && !runControl)
            environmentTexts.push_back(text);
    }
    for (const auto& [name, value] : environment)
        environmentTexts.push_back(name + '=' + value);
    std::vector<char*> envp;
    for (std::string& text : environmentTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) {
        close(output[0]);
        close(output[1]);
        return run;
    }
    if (child == 0) {
        // Only calls that are safe after fork() in a process that may have threads, until exec.
        dup2(output[1], STDOUT_FILENO);
        if (!keepStandardError) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0)
                dup2(null, STDERR_FILENO);
        }
        execve(self, argv.data(), envp.data());
        _exit(127);
    }
    close(output[1]);

    // The limit is a deadline for the child's output to end, not a wait: the loop returns as soon as it does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    std::string text;
    bool overran = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            overran = true;
            break;
        }
        pollfd ready{output[0], POLLIN, 0};
        const int polled = poll(&ready, 1, int(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, std::size_t(got));
    }
    close(output[0]);
    if (overran)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    run.lines = childOutputLines(text);
    if (overran)
        run.status = -2;
    else if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}
