#pragma once

// A bitmap resource holds a family of members (one picture at several depths or densities) chained by offsets. The
// walk starts at the first byte, steps over the marker between low- and high-density members, and stops at a member
// it cannot read or whose next offset does not move forward within the resource.

#include "portable/CBitmap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The offsets of the family's members, in order, without markers.
std::vector<std::size_t> PalmBitmapFamilyMembers(std::span<const std::uint8_t> resource);

// The offset of the widest member (the first of equally wide ones); none for a resource without a member.
std::optional<std::size_t> GetBiggestBitmap(std::span<const std::uint8_t> resource);

// Walking from the first member, the last one that fits inside `rect` before the first that does not; the first
// member when none fits. Second: whether the answer fits.
std::optional<std::pair<std::size_t, bool>> GetBestBitmap(std::span<const std::uint8_t> resource, const CRect& rect);
