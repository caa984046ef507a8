#pragma once

// The fuzz targets of the test build, linked into one executable (fuzz_targets) without libFuzzer: each target's
// entry points are renamed to names of its own there (fuzz/CMakeLists.txt), and a generated table lists them.

#include <cstddef>
#include <cstdint>

struct FuzzDriverTarget {
    const char* name;
    int (*testOneInput)(const std::uint8_t* data, std::size_t size);
    // Null for a target that sets nothing up before its first input.
    int (*initialize)(int* argc, char*** argv);
};

extern const FuzzDriverTarget kFuzzDriverTargets[];
extern const std::size_t kFuzzDriverTargetCount;
