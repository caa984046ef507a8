#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Room for bytes that may be secret: a deciphered item body, key material. What it held is wiped before the room is
// filled again, when it is given back and when the holder ends, so no copy outlives its use in freed or reused
// memory. The room is kept between uses, so reading many items one after another allocates once.
class SecretBuffer {
public:
    SecretBuffer() = default;
    ~SecretBuffer();
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;

    // Wipes what the buffer held and copies the bytes in; answers where they now are (suitably aligned for any
    // object type).
    std::uint8_t* assign(const void* bytes, std::size_t size);
    // Wipes what the buffer held; the room stays for the next use.
    void wipe();

    std::uint8_t* data() { return m_room.get(); }
    const std::uint8_t* data() const { return m_room.get(); }
    // The bytes last assigned; 0 after a wipe.
    std::size_t size() const { return m_size; }
    // The room: every byte past size() is zero.
    std::size_t capacity() const { return m_capacity; }

private:
    std::unique_ptr<std::uint8_t[]> m_room;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
