#include "portable/ItemUID.h"

#include "portable/RandomNumber.h"

#include <cstring>
#include <ctime>
#include <mutex>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Generator state shared by every thread of the process.
struct UIDGeneratorState {
    std::mutex lock;
    bool started = false; // the sequence number has its start value
    std::uint16_t sequenceNum = 0;
    std::uint16_t machineID = 0; // 0: not yet chosen
};

UIDGeneratorState& generatorState()
{
    static UIDGeneratorState state;
    return state;
}

void putBigEndian16(std::uint8_t* out, std::uint16_t value)
{
    out[0] = static_cast<std::uint8_t>(value >> 8);
    out[1] = static_cast<std::uint8_t>(value);
}

std::uint16_t getBigEndian16(const std::uint8_t* in)
{
    return static_cast<std::uint16_t>((in[0] << 8) | in[1]);
}

std::uint8_t hexValue(char c)
{
    return static_cast<std::uint8_t>(static_cast<unsigned char>(c) >= 'A' ? c - 55 : c - 48);
}

} // namespace

void UID_Create(std::uint8_t* uid)
{
    auto& state = generatorState();
    std::lock_guard guard(state.lock);
    if (!state.started) {
        // The shared stream is already seeded from the system's random source; reseeding it here from the clock
        // would make later draws (record numbers among them) guessable and alike across runs.
        state.started = true;
        state.sequenceNum = static_cast<std::uint16_t>(RandomNumber() % 0xFFFF);
    }
    if (state.machineID == 0)
        state.machineID = GetMachineID();
    putBigEndian16(uid, state.machineID);
    ++state.sequenceNum;
    putBigEndian16(uid + 2, state.sequenceNum);
    const auto now = static_cast<std::uint32_t>(GetCurrentSysTime());
    putBigEndian16(uid + 4, static_cast<std::uint16_t>(now >> 16));
    putBigEndian16(uid + 6, static_cast<std::uint16_t>(now));
}

std::uint8_t* UID_Copy(std::uint8_t* destination, const std::uint8_t* source)
{
    std::memmove(destination, source, sizeof(UID));
    return destination;
}

bool UID_Equal(const std::uint8_t* a, const std::uint8_t* b)
{
    return std::memcmp(a, b, sizeof(UID)) == 0;
}

void UID_SetToNil(std::uint8_t* uid)
{
    std::memset(uid, 0, sizeof(UID));
}

bool UID_IsNil(const std::uint8_t* uid)
{
    return UID_Equal(uid, kUnfiledCategory);
}

bool UID_IsWellKnown(const std::uint8_t* uid)
{
    return std::memcmp(uid, kUnfiledCategory, 7) == 0;
}

std::uint16_t UID_CreationLocation(const std::uint8_t* uid)
{
    return getBigEndian16(uid);
}

std::uint16_t UID_CreationSequence(const std::uint8_t* uid)
{
    return getBigEndian16(uid + 2);
}

std::uint32_t UID_CreationTime(const std::uint8_t* uid)
{
    return (std::uint32_t(getBigEndian16(uid + 4)) << 16) | getBigEndian16(uid + 6);
}

void UID_ToString(const std::uint8_t* uid, char* text)
{
    for (int i = 0; i < 8; ++i) {
        text[2 * i] = kHexDigits[uid[i] >> 4];
        text[2 * i + 1] = kHexDigits[uid[i] & 0x0F];
    }
    text[kUIDTextLength] = '\0';
}

void String_ToUID(const char* text, std::uint8_t* uid)
{
    for (int i = 0; i < 8; ++i)
        uid[i] = static_cast<std::uint8_t>((hexValue(text[2 * i]) << 4) | hexValue(text[2 * i + 1]));
}

std::int64_t GetCurrentSysTime()
{
    return static_cast<std::int64_t>(std::time(nullptr)) - kAbsoluteTimeOffset;
}

std::uint32_t GetCurrentModTime(std::uint32_t previous)
{
    const auto now = static_cast<std::uint32_t>(GetCurrentSysTime());
    return now > previous ? now : previous + 1;
}

std::uint32_t GetRandomSeed()
{
    timespec uptime{};
    clock_gettime(CLOCK_MONOTONIC, &uptime);
    return static_cast<std::uint32_t>(uptime.tv_sec * 60 + uptime.tv_nsec / (1000000000 / 60));
}

std::uint16_t GetMachineID()
{
    return static_cast<std::uint16_t>(RandomNumber());
}
