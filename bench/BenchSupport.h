#pragma once

// Small pieces shared by the benchmark programs.

#include "support/DatabaseImageBuilder.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace bench {

// A fresh folder under the temporary folder; the program ends when none can be made.
inline std::string makeTemporaryFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

// A distinct item UID for each group and number.
inline dbimage::UIDBytes numberedUID(std::uint8_t group, int number)
{
    dbimage::UIDBytes uid{};
    uid[0] = group;
    uid[5] = static_cast<std::uint8_t>(number >> 16);
    uid[6] = static_cast<std::uint8_t>(number >> 8);
    uid[7] = static_cast<std::uint8_t>(number);
    return uid;
}

// A buffer for the whole file, touched once so that the floors below pay for no page faults: those belong to
// what is measured against them.
struct FloorBuffer {
    std::size_t size;
    std::unique_ptr<std::uint8_t[]> bytes;

    explicit FloorBuffer(std::size_t fileSize)
        : size(fileSize)
        , bytes(new std::uint8_t[fileSize]())
    {
    }
};

// One read() of the whole file into the buffer; false when it does not deliver every byte.
inline bool readFileOnce(const std::string& path, FloorBuffer& buffer)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool whole = read(fd, buffer.bytes.get(), buffer.size) == static_cast<ssize_t>(buffer.size);
    close(fd);
    return whole;
}

// Points HOME at a folder inside `folder`, so that everything the facade keeps beside the database (the preference
// store, the smart-list file) stays in the bench's own folder.
inline void useTemporaryHome(const std::string& folder)
{
    const std::string home = folder + "/home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        unsetenv(variable);
}

// Seconds since `start` on the monotonic clock.
inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
