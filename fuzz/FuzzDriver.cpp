// The main() of the fuzz targets in the test build, without libFuzzer: `fuzz_targets <target> [file or folder ...]`
// gives the target the empty input, then every file named and every file in each folder named, once each, in name
// order (a path not there holds none: the targets whose seeds only the tests write have none here). The test build
// runs each target over its seeds this way, so a target that no longer builds, or that finds a fault in a seed,
// fails the tests.

#include "FuzzDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> fuzzDriverInputs(int argc, char** argv)
{
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        const fs::path named(argv[i]);
        std::error_code error;
        if (!fs::exists(named, error))
            continue;
        if (!fs::is_directory(named, error)) {
            inputs.push_back(named);
            continue;
        }
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(named))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        inputs.insert(inputs.end(), files.begin(), files.end());
    }
    return inputs;
}

// Gives the target the bytes in a buffer of exactly their size (never a null one), as libFuzzer does, so a read past
// the end is the sanitizer's finding.
void fuzzDriverRun(const FuzzDriverTarget& target, const std::vector<char>& bytes)
{
    const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    target.testOneInput(copy.get(), bytes.size());
}

const FuzzDriverTarget* fuzzDriverTarget(const char* name)
{
    for (std::size_t i = 0; i < kFuzzDriverTargetCount; ++i)
        if (std::strcmp(kFuzzDriverTargets[i].name, name) == 0)
            return &kFuzzDriverTargets[i];
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const FuzzDriverTarget* target = argc > 1 ? fuzzDriverTarget(argv[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "usage: %s <target> [file or folder ...]\n", argv[0]);
        return 2;
    }
    if (target->initialize)
        target->initialize(&argc, &argv);
    const std::vector<fs::path> inputs = fuzzDriverInputs(argc, argv);
    fuzzDriverRun(*target, {});
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::fprintf(stderr, "input %s\n", input.c_str());
        fuzzDriverRun(*target, bytes);
    }
    std::printf("%s: %zu inputs and the empty one, no finding\n", target->name, inputs.size());
    return 0;
}
