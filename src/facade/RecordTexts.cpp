#include "facade/RecordTexts.h"

#include "facade/StoredItemDictionaries.h"
#include "model/FilterAdditions.h"
#include "model/TessarExtendedString.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Clears the text and wipes what it held; the room stays for the next text.
void wipe(std::string& text)
{
    if (!text.empty())
        OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

std::string utf8Of(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

// --- Reading ---

std::uint32_t RecordTexts::tableEntry(int k) const
{
    const auto* table = reinterpret_cast<const std::uint8_t*>(this + 1);
    if (m_wide) {
        std::uint32_t value;
        std::memcpy(&value, table + std::size_t(k) * sizeof value, sizeof value);
        return value;
    }
    std::uint16_t value;
    std::memcpy(&value, table + std::size_t(k) * sizeof value, sizeof value);
    return value;
}

const char* RecordTexts::bytes() const
{
    const std::size_t entrySize = m_wide ? sizeof(std::uint32_t) : sizeof(std::uint16_t);
    return reinterpret_cast<const char*>(this + 1) + 2 * std::size_t(storedCount()) * entrySize;
}

std::string_view RecordTexts::utf8(int text, Form form) const
{
    if (text < 0 || text >= kTextCount)
        return {};
    int bit = form * kTextCount + text;
    while (bit >= kTextCount && !((m_stored >> bit) & 1u))
        bit -= kTextCount;
    const int position = std::popcount(m_stored & ((std::uint64_t(1) << bit) - 1));
    return {bytes() + tableEntry(position), tableEntry(storedCount() + position)};
}

QString RecordTexts::text(int text) const
{
    const std::string_view bytes = utf8(text);
    // Empty texts are empty, never null, as they are when read from an item.
    if (bytes.empty())
        return QString(QLatin1String(""));
    return TessarExtendedString::utf8Text(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

QString RecordTexts::lowerText(int text) const
{
    const std::string_view bytes = utf8(text, Lower);
    if (bytes.empty())
        return QString(QLatin1String(""));
    return TessarExtendedString::utf8Text(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::size_t RecordTexts::expectedBlockSize(std::size_t bodyLength)
{
    // The shown forms and a lower-cased one or two.
    constexpr std::size_t kUsualTable = 2 * (kTextCount + 2) * sizeof(std::uint16_t);
    return sizeof(RecordTexts) + kUsualTable + bodyLength + alignof(std::max_align_t);
}

// --- Building ---

RecordTextsBuilder::~RecordTextsBuilder()
{
    reset();
}

void RecordTextsBuilder::setStored(int text, const char* bytes, std::size_t length)
{
    if (text < 0 || text >= RecordTexts::kTextCount)
        return;
    std::string& shown = m_forms[RecordTexts::Shown][text];
    std::string& lower = m_forms[RecordTexts::Lower][text];
    std::string& search = m_forms[RecordTexts::Search][text];
    wipe(shown);
    wipe(lower);
    wipe(search);
    const bool ascii = std::all_of(bytes, bytes + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        // Most stored text: lower-casing is a byte away, composing changes nothing, and the room is reused.
        shown.assign(bytes, length);
        if (text == RecordTexts::kNoteText)
            std::replace(shown.begin(), shown.end(), '\r', '\n');
        const auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
        m_sameAsBefore[RecordTexts::Lower][text] = std::none_of(shown.begin(), shown.end(), isUpper);
        if (!m_sameAsBefore[RecordTexts::Lower][text]) {
            lower = shown;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                [&isUpper](char c) { return isUpper(c) ? char(c - 'A' + 'a') : c; });
        }
        m_sameAsBefore[RecordTexts::Search][text] = true;
        return;
    }
    QString shownText = StoredItemDictionaries::itemText(bytes, length);
    if (text == RecordTexts::kNoteText)
        shownText = StoredItemDictionaries::noteFromStored(shownText);
    const QString lowerText = shownText.toLower();
    shown = utf8Of(shownText);
    lower = utf8Of(lowerText);
    search = utf8Of(lowerText.normalized(QString::NormalizationForm_C));
    m_sameAsBefore[RecordTexts::Lower][text] = lower == shown;
    m_sameAsBefore[RecordTexts::Search][text] = search == lower;
}

const RecordTexts* RecordTextsBuilder::finish(SecretArena& arena)
{
    std::uint64_t stored = 0;
    std::size_t count = 0;
    std::size_t bytes = 0;
    for (int form = 0; form < RecordTexts::kFormCount; ++form) {
        for (int text = 0; text < RecordTexts::kTextCount; ++text) {
            if (form != RecordTexts::Shown && m_sameAsBefore[form][text])
                continue;
            stored |= std::uint64_t(1) << (form * RecordTexts::kTextCount + text);
            ++count;
            // Bodies are at most 64 KiB, so even three forms of each text, UTF-8 grown from single bytes, stay far
            // below what 32 bits count.
            bytes += m_forms[form][text].size();
        }
    }
    // Most records' texts are short enough for 16-bit offsets, which halves the table.
    const bool wide = bytes > std::numeric_limits<std::uint16_t>::max();
    const std::size_t entrySize = wide ? sizeof(std::uint32_t) : sizeof(std::uint16_t);
    const std::size_t tableSize = 2 * count * entrySize;
    const std::size_t size = sizeof(RecordTexts) + tableSize + bytes;
    std::uint8_t* block = arena.allocate(size);
    if (!block) {
        reset();
        throw std::bad_alloc();
    }
    auto* texts = new (block) RecordTexts;
    texts->m_stored = stored;
    texts->m_storedCount = std::uint8_t(count);
    texts->m_lowerCount = std::uint8_t(std::popcount((stored >> RecordTexts::kTextCount) & RecordTexts::kTextMask));
    texts->m_blockSize = std::uint32_t(size);
    texts->m_wide = wide;
    std::uint8_t* table = block + sizeof(RecordTexts);
    const auto put = [&](std::size_t k, std::size_t value) {
        if (wide) {
            const auto entry = std::uint32_t(value);
            std::memcpy(table + k * entrySize, &entry, entrySize);
        } else {
            const auto entry = std::uint16_t(value);
            std::memcpy(table + k * entrySize, &entry, entrySize);
        }
    };
    char* out = reinterpret_cast<char*>(table + tableSize);
    std::size_t position = 0;
    std::size_t offset = 0;
    for (int bit = 0; bit < RecordTexts::kForms; ++bit) {
        if (!((stored >> bit) & 1u))
            continue;
        const std::string& value = m_forms[bit / RecordTexts::kTextCount][bit % RecordTexts::kTextCount];
        put(position, offset);
        put(count + position, value.size());
        if (!value.empty())
            std::memcpy(out + offset, value.data(), value.size());
        offset += value.size();
        ++position;
    }
    reset();
    return texts;
}

void RecordTextsBuilder::reset()
{
    for (int form = 0; form < RecordTexts::kFormCount; ++form) {
        for (int text = 0; text < RecordTexts::kTextCount; ++text) {
            wipe(m_forms[form][text]);
            m_sameAsBefore[form][text] = false;
        }
    }
}
