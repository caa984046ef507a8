#pragma once

// The texts of one record kept in its compact form: the ten field values and the note, each in three forms (as
// shown, lower-cased for sorting, and in the search filter's form), in one block cut from a wiped arena. A form
// that equals the one before it is not stored twice. Internal to the facade's record list.

#include "portable/SecretArena.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

class RecordTexts {
public:
    // The ten fields, then the note.
    static constexpr int kTextCount = 11;
    static constexpr int kNoteText = 10;
    enum Form { Shown, Lower, Search, kFormCount };

    // The text as the record dictionary shows it (UTF-8); empty for none.
    std::string_view utf8(int text, Form form = Shown) const;
    QString text(int text) const;
    // Lower-cased (not composed), as the sort columns compare.
    QString lowerText(int text) const;
    // Whether `matches` holds for the search form of any text, asked in text order: the search's inner loop.
    template <typename Predicate> bool anySearchForm(Predicate&& matches) const
    {
        const int stored = m_storedCount;
        const std::uint64_t lower = (m_stored >> kTextCount) & kTextMask;
        const std::uint64_t search = (m_stored >> (2 * kTextCount)) & kTextMask;
        const char* const texts = bytes();
        int lowerPosition = kTextCount;
        int searchPosition = kTextCount + m_lowerCount;
        for (int text = 0; text < kTextCount; ++text) {
            const std::uint64_t bit = std::uint64_t(1) << text;
            // The shown forms come first in the table, then the lower-cased ones stored, then the search ones.
            int position = text;
            if (search & bit)
                position = searchPosition;
            else if (lower & bit)
                position = lowerPosition;
            searchPosition += (search & bit) ? 1 : 0;
            lowerPosition += (lower & bit) ? 1 : 0;
            if (matches(std::string_view(texts + tableEntry(position), tableEntry(stored + position))))
                return true;
        }
        return false;
    }
    // The block's size, for wiping it.
    std::size_t blockSize() const { return m_blockSize; }
    // About what the block of a record with a body of this many bytes takes, for sizing an arena before reading:
    // plain text with few capitals needs little more than the body.
    static std::size_t expectedBlockSize(std::size_t bodyLength);

private:
    friend class RecordTextsBuilder;
    RecordTexts() = default;

    // The block: this header, the table of the stored forms (the offsets of all, then their lengths; 16 bits each,
    // or 32 when the texts are too long for that), then their bytes. Form f of text t is stored when bit
    // f * kTextCount + t of m_stored is set (always for the shown form); one that is not is the form before it.
    static constexpr int kForms = kFormCount * kTextCount;
    static constexpr std::uint64_t kTextMask = (std::uint64_t(1) << kTextCount) - 1;
    int storedCount() const { return m_storedCount; }
    std::uint32_t tableEntry(int k) const;
    const char* bytes() const;

    std::uint64_t m_stored = 0;
    std::uint32_t m_blockSize = 0;
    bool m_wide = false;
    // How many forms are stored, and how many of them are lower-cased ones.
    std::uint8_t m_storedCount = 0;
    std::uint8_t m_lowerCount = 0;
};

// Builds the blocks of many records one after another, reusing its room (wiped after every record).
class RecordTextsBuilder {
public:
    RecordTextsBuilder() = default;
    ~RecordTextsBuilder();
    RecordTextsBuilder(const RecordTextsBuilder&) = delete;
    RecordTextsBuilder& operator=(const RecordTextsBuilder&) = delete;

    // Sets a text from the bytes of an item body (UTF-8, or Mac OS Roman when they are not valid UTF-8); the note's
    // CR line ends become LF.
    void setStored(int text, const char* bytes, std::size_t length);
    // The block in the arena (std::bad_alloc when memory ran out). The builder is empty afterwards.
    const RecordTexts* finish(SecretArena& arena);

private:
    void reset();

    std::string m_forms[RecordTexts::kFormCount][RecordTexts::kTextCount];
    // Per form and text: whether it is the form before it, and so not stored again.
    bool m_sameAsBefore[RecordTexts::kFormCount][RecordTexts::kTextCount] = {};
};
