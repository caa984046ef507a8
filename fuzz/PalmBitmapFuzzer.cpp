// The handheld bitmap decoder on arbitrary bytes as one bitmap resource: the family walk, the widest and best-fitting
// members, every member decoded, and a decoded bitmap written as a 16-bit one that must decode again.

#include "FuzzSupport.h"

#include "portable/PalmBitmap.h"
#include "portable/PalmBitmapFamily.h"
#include "portable/PalmBitmapWriter.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of its own, so that a read past the end shows under the address sanitizer.
    const std::vector<std::uint8_t> bytes(data, data + size);
    const std::span<const std::uint8_t> resource(bytes);
    const std::vector<std::size_t> members = PalmBitmapFamilyMembers(resource);
    for (std::size_t i = 1; i < members.size(); ++i)
        FUZZ_REQUIRE(members[i] > members[i - 1]);
    if (const auto widest = GetBiggestBitmap(resource))
        FUZZ_REQUIRE(*widest < size);
    (void)GetBestBitmap(resource, CRect{0, 0, 32, 32}); // only its bounds matter here
    for (const std::size_t offset : members) {
        std::unique_ptr<CBitmap> bitmap;
        if (CreateBitmapFromPalm(resource.subspan(offset), bitmap) != PalmBitmapError::None) {
            FUZZ_REQUIRE(!bitmap);
            continue;
        }
        FUZZ_REQUIRE(bitmap && std::uint64_t(bitmap->GetWidth()) * bitmap->GetHeight() <= CBitmap::kMaxPixels);
        std::vector<std::uint8_t> flat;
        if (CreateFlatV2_16_Bitmap(*bitmap, flat) == PalmBitmapError::None) {
            std::unique_ptr<CBitmap> again;
            FUZZ_REQUIRE(CreateBitmapFromPalm(flat, again) == PalmBitmapError::None);
            FUZZ_REQUIRE(again->GetWidth() == bitmap->GetWidth() && again->GetHeight() == bitmap->GetHeight());
        }
    }
    return 0;
}
