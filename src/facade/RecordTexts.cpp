#include "facade/RecordTexts.h"

#include "facade/StoredItemDictionaries.h"
#include "model/FilterAdditions.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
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

std::string_view RecordTexts::utf8(int text, Form form) const
{
    if (text < 0 || text >= kTextCount)
        return {};
    const auto* bytes = reinterpret_cast<const char*>(this + 1);
    return {bytes + m_offset[form][text], m_length[form][text]};
}

QString RecordTexts::text(int text) const
{
    const std::string_view bytes = utf8(text);
    // Empty texts are empty, never null, as they are when read from an item.
    if (bytes.empty())
        return QString(QLatin1String(""));
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString RecordTexts::lowerText(int text) const
{
    const std::string_view bytes = utf8(text, Lower);
    if (bytes.empty())
        return QString(QLatin1String(""));
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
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
    const bool ascii =
        std::all_of(bytes, bytes + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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
    std::size_t bytes = 0;
    for (int form = 0; form < RecordTexts::kFormCount; ++form) {
        for (int text = 0; text < RecordTexts::kTextCount; ++text) {
            if (!m_sameAsBefore[form][text])
                bytes += m_forms[form][text].size();
        }
    }
    // Bodies are at most 64 KiB, so even three forms of each text, UTF-8 grown from single bytes, stay far below
    // what the offsets can count.
    const std::size_t size = sizeof(RecordTexts) + bytes;
    std::uint8_t* block = arena.allocate(size);
    if (!block) {
        reset();
        throw std::bad_alloc();
    }
    auto* texts = new (block) RecordTexts;
    texts->m_blockSize = std::uint32_t(size);
    char* out = reinterpret_cast<char*>(texts + 1);
    std::uint32_t offset = 0;
    for (int form = 0; form < RecordTexts::kFormCount; ++form) {
        for (int text = 0; text < RecordTexts::kTextCount; ++text) {
            const std::string& value = m_forms[form][text];
            if (m_sameAsBefore[form][text]) {
                texts->m_offset[form][text] = texts->m_offset[form - 1][text];
                texts->m_length[form][text] = texts->m_length[form - 1][text];
                continue;
            }
            texts->m_length[form][text] = std::uint32_t(value.size());
            texts->m_offset[form][text] = offset;
            if (!value.empty())
                std::memcpy(out + offset, value.data(), value.size());
            offset += std::uint32_t(value.size());
        }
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
