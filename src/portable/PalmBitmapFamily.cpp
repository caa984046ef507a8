#include "portable/PalmBitmapFamily.h"

#include "portable/PalmBitmap.h"

namespace {

struct Member {
    std::size_t offset;
    PalmBitmapType header;
};

template <typename Visit> void WalkFamily(std::span<const std::uint8_t> resource, Visit visit)
{
    for (std::size_t at = 0; at < resource.size();) {
        PalmBitmapType header;
        if (ReadPalmBitmapHeader(resource.subspan(at), header) != PalmBitmapError::None)
            return;
        std::size_t step = header.nextOffset;
        if (header.IsMarker()) {
            step = kPalmBitmapHeaderSize;
        } else {
            if (!visit(Member{at, header}))
                return;
            if (step == 0)
                return; // the last member
        }
        if (step > resource.size() - at)
            return;
        at += step;
    }
}

bool Fits(const PalmBitmapType& header, const CRect& rect)
{
    return header.width <= rect.Width() && header.height <= rect.Height();
}

} // namespace

std::vector<std::size_t> PalmBitmapFamilyMembers(std::span<const std::uint8_t> resource)
{
    std::vector<std::size_t> offsets;
    WalkFamily(resource, [&](const Member& member) {
        offsets.push_back(member.offset);
        return true;
    });
    return offsets;
}

std::optional<std::size_t> GetBiggestBitmap(std::span<const std::uint8_t> resource)
{
    std::optional<Member> widest;
    WalkFamily(resource, [&](const Member& member) {
        if (!widest || member.header.width > widest->header.width)
            widest = member;
        return true;
    });
    if (!widest)
        return std::nullopt;
    return widest->offset;
}

std::optional<std::pair<std::size_t, bool>> GetBestBitmap(std::span<const std::uint8_t> resource, const CRect& rect)
{
    std::optional<std::pair<std::size_t, bool>> best;
    WalkFamily(resource, [&](const Member& member) {
        const bool fits = Fits(member.header, rect);
        if (!best) {
            best = {member.offset, fits};
            return fits;
        }
        if (!fits)
            return false;
        best = {member.offset, true};
        return true;
    });
    return best;
}
