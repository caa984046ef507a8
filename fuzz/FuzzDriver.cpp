// The main() of a fuzz target built without libFuzzer (the test build): gives the target the empty input, then every
// file named and every file in each folder named, once each, in name order (a folder not there holds none: the
// targets whose seeds only the tests write have none here). The test build runs each target over
// its seeds this way, so a target that no longer builds, or that finds a fault in a seed, fails the tests.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Only some targets set themselves up before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> fuzzDriverInputs(int argc, char** argv)
{
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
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
void fuzzDriverRun(const std::vector<char>& bytes)
{
    const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    LLVMFuzzerTestOneInput(copy.get(), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    const std::vector<fs::path> inputs = fuzzDriverInputs(argc, argv);
    fuzzDriverRun({});
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::fprintf(stderr, "input %s\n", input.c_str());
        fuzzDriverRun(bytes);
    }
    std::printf("%zu inputs and the empty one, no finding\n", inputs.size());
    return 0;
}
