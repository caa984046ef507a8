#pragma once

// Reading side of the handheld's resource and record database files (PRC and PDB). Every number in the file is
// big-endian. A handle is validated when it is opened, so the entries it serves are known to lie inside the file;
// every read is still bounded by the file's length and checked, because the file may change underneath.
//
// Results are 0 or one of the error codes below. Once a read on a handle has failed, every later information or
// read call on it answers the same error. Wrong arguments (null pointers, a foreign or closed handle, an index at or
// past the entry count) are the caller's mistake and answer palmFileErrParam without touching anything.

#include <cstddef>
#include <cstdint>
#include <cstdio>

inline constexpr std::uint32_t palmFileCBSignature = 0xFEEDFACE;

inline constexpr std::int16_t palmFileKindPRC = 1; // resource database
inline constexpr std::int16_t palmFileKindPDB = 2; // record database

inline constexpr std::size_t palmDBNameLength = 32;
inline constexpr std::uint16_t palmDBAttrResDB = 0x0001;
inline constexpr std::uint8_t palmDBRecAttrDeleted = 0x80;

inline constexpr std::int32_t palmFileErrNone = 0;
inline constexpr std::int32_t palmFileErrNoMemory = 1029;
inline constexpr std::int32_t palmFileErrInvalid = 1032; // fails validation, or a resource without data
inline constexpr std::int32_t palmFileErrOpen = 1034; // PalmFileOpen could not open the file
inline constexpr std::int32_t palmFileErrIO = 1035; // seeking or reading the stream failed
inline constexpr std::int32_t palmFileErrParam = -50; // the caller passed a wrong argument

// Four-character codes as the file holds them.
inline constexpr std::uint32_t PalmFourCC(const char (&code)[5])
{
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16
        | std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}

struct PalmFileCBType;
using PalmFileHandle = PalmFileCBType*;

struct PalmFileInfoType {
    const char* path = nullptr; // null for a stream handed in; valid until the handle is closed
    char name[palmDBNameLength] = {}; // zero-terminated
    std::uint16_t attributes = 0;
    std::uint16_t version = 0;
    std::uint32_t creationDate = 0; // dates as stored
    std::uint32_t modificationDate = 0;
    std::uint32_t lastBackupDate = 0;
    std::uint32_t modificationNumber = 0;
    std::uint32_t type = 0;
    std::uint32_t creator = 0;
    std::uint32_t uniqueIDSeed = 0;
    std::uint16_t numEntries = 0;
    std::int16_t kind = 0;
};

struct PalmFileRscInfoType {
    std::uint32_t dataSize = 0;
    std::uint32_t type = 0;
    std::uint16_t id = 0;
};

// A reader over a stream opened for reading, whose offsets count from the stream's start. The caller keeps the
// stream and closes it after PalmFileClose. On failure *handle is null.
std::int32_t PalmFileStreamOpen(std::FILE* stream, PalmFileHandle* handle);

// Opens the file at `path` (its bytes as the file system takes them) and reads it like PalmFileStreamOpen; the
// handle owns the file and PalmFileClose closes it.
std::int32_t PalmFileOpen(const char* path, PalmFileHandle* handle);

// The header's fields, the entry count and the kind.
std::int32_t PalmFileInfo(PalmFileHandle handle, PalmFileInfoType* info);

// Size, type and id of resource `index` of a resource database. A record database has no resources
// (palmFileErrInvalid).
std::int32_t PalmFileRscInfo(PalmFileHandle handle, std::uint16_t index, PalmFileRscInfoType* info);

// PalmFileRscInfo, then the resource's bytes into the handle's read buffer; *data stays valid until the next read
// on the handle or until it is closed.
std::int32_t PalmFileRscRead(PalmFileHandle handle, std::uint16_t index, PalmFileRscInfoType* info, const void** data);

// Releases the handle and its buffer; closes the stream only when PalmFileOpen opened it.
std::int32_t PalmFileClose(PalmFileHandle handle);
