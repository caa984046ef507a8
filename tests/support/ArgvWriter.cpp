// A stand-in application for launch tests: writes each argument after the first, each ended by a NUL byte, to the
// file named by the first argument. It writes beside the file and renames, so a reader never sees half a list.
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string target = argv[1];
    const std::string partial = target + ".part";
    {
        std::ofstream out(partial, std::ios::binary);
        for (int i = 2; i < argc; ++i) {
            out << argv[i];
            out.put('\0');
        }
        if (!out)
            return 1;
    }
    return std::rename(partial.c_str(), target.c_str()) == 0 ? 0 : 1;
}
