#pragma once

// Small pieces shared by the benchmark programs.

#include "support/DatabaseImageBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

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

} // namespace bench
