#include "portable/IconResource.h"

#include "portable/PalmBitmapFamily.h"

#include <cstring>
#include <new>

std::int32_t CIconResource::Init(PalmFileHandle handle, std::uint16_t index)
{
    m_bytes.reset();
    m_byteCount = 0;

    PalmFileRscInfoType info;
    const void* data = nullptr;
    const std::int32_t result = PalmFileRscRead(handle, index, &info, &data);
    if (result != palmFileErrNone)
        return result;
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[info.dataSize]);
    if (!bytes)
        return palmFileErrNoMemory;
    std::memcpy(bytes.get(), data, info.dataSize);
    m_bytes = std::move(bytes);
    m_byteCount = info.dataSize;
    m_resID = static_cast<std::int16_t>(info.id);
    return palmFileErrNone;
}

bool CIconResource::HasIconToFit(const CRect& rect) const
{
    const auto best = GetBestBitmap(GetResource(), rect);
    return best && best->second;
}

PalmBitmapError CIconResource::Draw(CDC& dc, const CRect& rect) const
{
    const std::span<const std::uint8_t> resource = GetResource();
    const std::optional<std::size_t> widest = GetBiggestBitmap(resource);
    if (!widest)
        return PalmBitmapError::Malformed;
    std::unique_ptr<CBitmap> bitmap;
    const PalmBitmapError error = CreateBitmapFromPalm(resource.subspan(*widest), bitmap);
    if (error == PalmBitmapError::None)
        dc.DrawBitmap(*bitmap, rect);
    return error;
}

CIconResourceList::~CIconResourceList()
{
    FreeList();
}

std::int32_t CIconResourceList::LoadIcons(const char*, const CString& path)
{
    FreeList();
    CString filePath(path);
    filePath += ".pdb";
    const char* view = filePath;
    if (!view)
        return 0; // the path has no C-string view, so there is no file to open
    if (std::FILE* stream = std::fopen(view, "rb")) {
        ReadPRC(stream);
        std::fclose(stream);
    }
    return 0;
}

void CIconResourceList::ReadPRC(std::FILE* stream)
{
    PalmFileHandle handle = nullptr;
    if (PalmFileStreamOpen(stream, &handle) != palmFileErrNone)
        return;
    PalmFileInfoType fileInfo;
    if (PalmFileInfo(handle, &fileInfo) == palmFileErrNone) {
        for (std::uint16_t index = 0; index < fileInfo.numEntries; ++index) {
            PalmFileRscInfoType info;
            if (PalmFileRscInfo(handle, index, &info) != palmFileErrNone)
                break;
            if (info.type != kIconResourceType)
                continue;
            auto* icon = new (std::nothrow) CIconResource;
            if (!icon)
                break;
            icon->Init(handle, index); // kept even when the read failed: the icon then holds no bytes
            if (!AddTail(icon)) {
                delete icon;
                break;
            }
        }
    }
    PalmFileClose(handle);
}

CIconResource* CIconResourceList::GetIcon(std::int16_t resID) const
{
    for (Position pos = GetHeadPosition(); pos != 0;) {
        auto* icon = static_cast<CIconResource*>(GetNext(pos));
        if (icon->GetResID() == resID)
            return icon;
    }
    return nullptr;
}

CIconResource* CIconResourceList::GetIconByIndex(std::size_t index) const
{
    return static_cast<CIconResource*>(GetAt(index));
}

std::size_t CIconResourceList::GetIconIndex(const CIconResource* icon) const
{
    for (std::size_t index = 0; index < GetCount(); ++index) {
        if (GetAt(index) == icon)
            return index;
    }
    return 0;
}

void CIconResourceList::FreeList()
{
    for (Position pos = GetHeadPosition(); pos != 0;)
        delete GetNext(pos);
    RemoveAll();
}
