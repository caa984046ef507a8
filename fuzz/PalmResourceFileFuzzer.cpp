// The handheld resource and record database reader, on a stream over arbitrary bytes: the header, every resource's
// information and bytes, then the icon list that the external icon file of a database is read into.

#include "FuzzSupport.h"

#include "portable/IconResource.h"
#include "portable/PalmFile.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Touches every byte, so that a resource that claims more bytes than it holds shows under the address sanitizer.
std::uint32_t sumOf(const void* data, std::uint32_t size)
{
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < size; ++i)
        sum += static_cast<const std::uint8_t*>(data)[i];
    return sum;
}

void readResources(std::FILE* stream)
{
    PalmFileHandle handle = nullptr;
    if (PalmFileStreamOpen(stream, &handle) != palmFileErrNone) {
        FUZZ_REQUIRE(handle == nullptr);
        return;
    }
    PalmFileInfoType info;
    FUZZ_REQUIRE(PalmFileInfo(handle, &info) == palmFileErrNone);
    FUZZ_REQUIRE(std::memchr(info.name, 0, sizeof info.name) != nullptr);
    for (std::uint16_t index = 0; index < info.numEntries; ++index) {
        PalmFileRscInfoType resource;
        const void* data = nullptr;
        if (PalmFileRscRead(handle, index, &resource, &data) == palmFileErrNone && resource.dataSize > 0) {
            FUZZ_REQUIRE(data != nullptr);
            sumOf(data, resource.dataSize);
        }
    }
    PalmFileClose(handle);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // fmemopen refuses an empty buffer.
    if (size == 0)
        return 0;
    std::vector<std::uint8_t> bytes(data, data + size);
    std::FILE* stream = fmemopen(bytes.data(), size, "rb");
    if (!stream)
        return 0;
    readResources(stream);

    std::rewind(stream);
    CIconResourceList icons;
    icons.ReadPRC(stream);
    for (std::size_t i = 0; i < icons.GetCount(); ++i) {
        const CIconResource* icon = icons.GetIconByIndex(i);
        FUZZ_REQUIRE(icon != nullptr);
        sumOf(icon->GetBytes(), icon->GetByteCount());
        FUZZ_REQUIRE(icons.GetIcon(icon->GetResID()) != nullptr);
    }
    std::fclose(stream);
    return 0;
}
