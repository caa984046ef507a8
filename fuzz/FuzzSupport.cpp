#include "FuzzSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fuzz {

namespace {

struct Folder {
    Folder()
    {
        // Memory-backed when there is such a folder: the database targets flush every file they save.
        std::error_code error;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "td-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            Fail("cannot make the private temporary folder");
        path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

} // namespace

const std::string& PrivateFolder()
{
    static const Folder folder;
    return folder.path;
}

std::string PathFor(const std::string& name)
{
    return PrivateFolder() + "/" + name;
}

void UsePrivateHome()
{
    const std::string home = PathFor("home");
    setenv("HOME", home.c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        setenv(name, (home + "/" + name).c_str(), 1);
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush())
        Fail("cannot write the input file");
}

void WriteFile(const std::string& path, const dbimage::Bytes& bytes)
{
    WriteFile(path, bytes.data(), bytes.size());
}

void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz
