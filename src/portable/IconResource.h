#pragma once

// The external icon file of a record database: a resource database whose "Tbmp" resources (handheld bitmaps) are
// read into memory, in file order. Nothing in the file is trusted; a file that cannot be read, fails validation or is
// not a resource database simply leaves the list empty.

#include "portable/CDC.h"
#include "portable/CString.h"
#include "portable/ObList.h"
#include "portable/PalmBitmap.h"
#include "portable/PalmFile.h"

#include <span>

#include <cstdint>
#include <cstdio>
#include <memory>

inline constexpr std::uint32_t kIconResourceType = PalmFourCC("Tbmp");

// One bitmap resource: a copy of its bytes and its id. A new icon has no bytes, count 0 and id 0.
class CIconResource : public CObject {
public:
    CIconResource() = default;
    ~CIconResource() override = default;

    // Reads resource `index` of the file behind `handle` into memory of its own and keeps its id; on failure the
    // icon holds no bytes. Returns the reader's result.
    std::int32_t Init(PalmFileHandle handle, std::uint16_t index);

    std::int16_t GetResID() const { return m_resID; }
    const std::uint8_t* GetBytes() const { return m_bytes.get(); }
    std::uint32_t GetByteCount() const { return m_byteCount; }
    std::span<const std::uint8_t> GetResource() const { return {m_bytes.get(), m_byteCount}; }

    // Whether the member GetBestBitmap picks for the rectangle fits inside it.
    bool HasIconToFit(const CRect& rect) const;
    // Decodes the widest member of the bitmap family, with its transparent colour, and hands it to `dc` for `rect`.
    // An icon without a readable member draws nothing and answers the decoder's error (10 when it has no member).
    PalmBitmapError Draw(CDC& dc, const CRect& rect) const;

private:
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::uint32_t m_byteCount = 0;
    std::int16_t m_resID = 0;
};

// The icons of one icon file; the list owns them.
class CIconResourceList : public CObList {
public:
    CIconResourceList() = default;
    ~CIconResourceList() override;

    // Destroys the icons held, then reads the file at `path` with ".pdb" appended. The path is opened through its
    // C-string view, so it should be made from the file system's bytes (CString(const char*)), which the view gives
    // back unchanged. The first argument is not used. Always 0: a missing or unreadable file just gives no icons.
    std::int32_t LoadIcons(const char* unused, const CString& path);

    // Appends the "Tbmp" resources of the resource database on `stream`, which the caller keeps open and closes.
    void ReadPRC(std::FILE* stream);

    // The first icon with the resource id, or null.
    CIconResource* GetIcon(std::int16_t resID) const;
    // The icon at a zero-based index, or null.
    CIconResource* GetIconByIndex(std::size_t index) const;
    // The icon's index; 0 also when the list does not hold it.
    std::size_t GetIconIndex(const CIconResource* icon) const;

    // Destroys every icon and empties the list.
    void FreeList();
};
