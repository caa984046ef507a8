#include "portable/RandomWord.h"

#include "portable/PronounceableRules.h"
#include "portable/PronounceableSyllable.h"

#include <openssl/crypto.h>

#include <array>
#include <cstring>

namespace {

// å ∫ ç ∂ ´ ƒ © ˙ ˆ ∆ ˚ ¬ µ ˜ ø π œ ® ß † ¨ √ ∑ ≈ ¥ Ω: Option plus a to z on a US keyboard.
constexpr unsigned char kInternational[26] = {0x8C, 0xBA, 0x8D, 0xB6, 0xAB, 0xC4, 0xA9, 0xFA, 0xF6, 0xC6, 0xFB, 0xC2,
    0xB5, 0xF7, 0xBF, 0xB9, 0xCF, 0xA8, 0xA7, 0xA0, 0xAC, 0xC3, 0xB7, 0xC5, 0xB4, 0xBD};

constexpr std::uint16_t kClassBits =
    kRandomWordLowerCase | kRandomWordUpperCase | kRandomWordDigits | kRandomWordSymbols | kRandomWordInternational;

// The class bit of every byte value (0 for bytes in no class).
constexpr std::array<std::uint8_t, 256> makeByteClasses()
{
    std::array<std::uint8_t, 256> classes{};
    for (unsigned char c = 'a'; c <= 'z'; ++c)
        classes[c] = kRandomWordLowerCase;
    for (unsigned char c = 'A'; c <= 'Z'; ++c)
        classes[c] = kRandomWordUpperCase;
    for (unsigned char c = '0'; c <= '9'; ++c)
        classes[c] = kRandomWordDigits;
    for (char c : kRandomWordSymbolSet)
        classes[static_cast<unsigned char>(c)] = kRandomWordSymbols;
    for (unsigned char c : kInternational)
        classes[c] = kRandomWordInternational;
    return classes;
}

constexpr std::array<std::uint8_t, 256> kByteClasses = makeByteClasses();

std::uint16_t randomCharacters(std::uint16_t length, std::uint16_t flags, char* out, RandomStream& random)
{
    std::uint16_t produced = 0;
    while (produced < length) {
        const auto byte = static_cast<std::uint8_t>(random.next() & 0xFF);
        if (random.failed()) {
            out[0] = '\0';
            return 0;
        }
        if (byte != 0 && (kByteClasses[byte] & flags))
            out[produced++] = static_cast<char>(byte);
    }
    out[length] = '\0';
    return 0;
}

// Puts the syllable into class `cls`: lower case stays, upper case shifts, the others replace every character.
void dress(char* syllable, int cls, RandomStream& random)
{
    for (char* c = syllable; *c; ++c) {
        switch (cls) {
        case 1:
            *c = static_cast<char>(*c - 32);
            break;
        case 2:
            *c = static_cast<char>('0' + get_random(10, random));
            break;
        case 3:
            *c = kRandomWordSymbolSet[get_random(static_cast<std::uint16_t>(kRandomWordSymbolSet.size()), random)];
            break;
        case 4:
            *c = static_cast<char>(kInternational[get_random(sizeof kInternational, random)]);
            break;
        default:
            break;
        }
    }
}

std::uint16_t pronounceable(std::uint16_t length, std::uint16_t flags, char* out, RandomStream& random)
{
    const std::uint16_t wordLength = length < kRandomWordMaxPronounceable ? length : kRandomWordMaxPronounceable;
    const int maxTries = 4 * wordLength + 34;

    char syllable[kRandomWordMaxPronounceable + 1];
    std::uint16_t syllableUnits[kRandomWordMaxPronounceable];
    std::uint16_t wordUnits[kRandomWordMaxPronounceable];
    SyllableCarry carry;
    // Pieces of the password are left on the stack; wipe them when done.
    struct Wipe {
        void* data;
        std::size_t size;
        ~Wipe() { OPENSSL_cleanse(data, size); }
    } wipeSyllable{syllable, sizeof syllable}, wipeUnits{syllableUnits, sizeof syllableUnits},
        wipeWordUnits{wordUnits, sizeof wordUnits};

    int cls = 5;
    std::uint16_t produced = 0;
    std::uint16_t unitCount = 0;
    int tries = 0;
    out[0] = '\0';

    while (produced < wordLength) {
        std::uint16_t lastUnit = 0;
        if (!get_syllable(syllable, wordLength - produced, syllableUnits, &lastUnit, carry, random)) {
            out[0] = '\0';
            return 0;
        }
        const auto syllableLength = static_cast<std::uint16_t>(std::strlen(syllable));

        // A syllable of at most wordLength - produced characters has at most as many units, so they fit.
        std::memcpy(wordUnits + unitCount, syllableUnits, (lastUnit + 1) * sizeof syllableUnits[0]);
        unitCount = static_cast<std::uint16_t>(unitCount + lastUnit + 1);

        if (improper_word(wordUnits, unitCount) || (produced == 0 && have_initial_y(syllableUnits, lastUnit))
            || (produced + syllableLength == wordLength && have_final_split(syllableUnits, lastUnit))) {
            unitCount = static_cast<std::uint16_t>(unitCount - (lastUnit + 1));
        } else {
            do
                cls = cls >= 4 ? 0 : cls + 1;
            while (!(flags & (1u << cls)));
            dress(syllable, cls, random);
            if (random.failed()) {
                out[0] = '\0';
                return 0;
            }
            std::memcpy(out + produced, syllable, syllableLength + 1);
            produced += syllableLength;
        }

        // A word that keeps failing starts over; the class rotation carries on.
        if (++tries > maxTries) {
            produced = 0;
            unitCount = 0;
            tries = 0;
            out[0] = '\0';
        }
    }
    return produced;
}

} // namespace

std::uint16_t randomword(std::uint16_t length, std::uint16_t flags, char* out, RandomStream& random)
{
    if (!(flags & kClassBits)) {
        out[0] = '\0';
        return 0;
    }
    if (flags & kRandomWordPronounceable)
        return pronounceable(length, flags, out, random);
    return randomCharacters(length, flags, out, random);
}

std::uint16_t randomword(std::uint16_t length, std::uint16_t flags, char* out)
{
    RandomStream random;
    return randomword(length, flags, out, random);
}
