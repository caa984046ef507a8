#include "facade/RecordTexts.h"
#include "facade/RecordList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct FormsCase {
    const char* name;
    std::string stored;
    int text;
    QString shown;
    QString lower;
    QString search;
};

// Texts as items store them, and their three forms.
const FormsCase kForms[] = {
    {"PlainLowerCase", "alice@example.org", 0, "alice@example.org", "alice@example.org", "alice@example.org"},
    {"Capitals", "Xk9!PQ", 1, "Xk9!PQ", "xk9!pq", "xk9!pq"},
    {"Empty", "", 2, "", "", ""},
    {"NoteLineEnds", "one\rTwo\r", 10, "one\nTwo\n", "one\ntwo\n", "one\ntwo\n"},
    {"OtherLineEndsOutsideTheNote", "one\rtwo", 3, "one\rtwo", "one\rtwo", "one\rtwo"},
    // Decomposed: shown and lower-cased as stored, composed only for the search.
    {"CombiningAccent", "Cafe\xCC\x81", 4, QString::fromUtf8("Cafe\xCC\x81"), QString::fromUtf8("cafe\xCC\x81"),
        QString::fromUtf8("caf\xC3\xA9")},
    {"Precomposed", "\xC3\x89t\xC3\xA9", 5, QString::fromUtf8("\xC3\x89t\xC3\xA9"),
        QString::fromUtf8("\xC3\xA9t\xC3\xA9"), QString::fromUtf8("\xC3\xA9t\xC3\xA9")},
    // Not UTF-8: Mac OS Roman (0x83 E acute, 0x8E e acute).
    {"MacRomanBytes", "\x83t\x8E", 6, QString::fromUtf8("\xC3\x89t\xC3\xA9"), QString::fromUtf8("\xC3\xA9t\xC3\xA9"),
        QString::fromUtf8("\xC3\xA9t\xC3\xA9")},
    // Lower-casing that grows: dotted capital I becomes i and a combining dot.
    {"GrowingLowerCase", "\xC4\xB0stanbul", 7, QString::fromUtf8("\xC4\xB0stanbul"),
        QString::fromUtf8("i\xCC\x87stanbul"), QString::fromUtf8("i\xCC\x87stanbul")},
    {"Astral", "key \xF0\x9F\x94\x91 K", 8, QString::fromUtf8("key \xF0\x9F\x94\x91 K"),
        QString::fromUtf8("key \xF0\x9F\x94\x91 k"), QString::fromUtf8("key \xF0\x9F\x94\x91 k")},
};

QString fromUtf8(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

class RecordTextFormsTest : public testing::TestWithParam<FormsCase> { };

} // namespace

TEST_P(RecordTextFormsTest, KeepsTheShownLowerAndSearchForms)
{
    const FormsCase& row = GetParam();
    SecretArena arena;
    RecordTextsBuilder builder;
    // Every other text holds a text of its own, so that forms of neighbours cannot be mistaken for each other.
    for (int text = 0; text < RecordTexts::kTextCount; ++text) {
        const std::string other = "Other " + std::to_string(text);
        if (text == row.text)
            builder.setStored(text, row.stored.data(), row.stored.size());
        else
            builder.setStored(text, other.data(), other.size());
    }
    const RecordTexts* texts = builder.finish(arena);
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->text(row.text), row.shown);
    EXPECT_FALSE(texts->text(row.text).isNull());
    EXPECT_EQ(texts->lowerText(row.text), row.lower);
    EXPECT_EQ(fromUtf8(texts->utf8(row.text, RecordTexts::Search)), row.search);
    std::vector<QString> searchForms;
    texts->anySearchForm([&](std::string_view form) {
        searchForms.push_back(fromUtf8(form));
        return false;
    });
    ASSERT_EQ(searchForms.size(), std::size_t(RecordTexts::kTextCount));
    for (int text = 0; text < RecordTexts::kTextCount; ++text) {
        const QString expected = text == row.text ? row.search : QStringLiteral("other %1").arg(text);
        EXPECT_EQ(searchForms[std::size_t(text)], expected) << "text " << text;
        if (text != row.text) {
            EXPECT_EQ(texts->text(text), QStringLiteral("Other %1").arg(text));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, RecordTextFormsTest, testing::ValuesIn(kForms),
    [](const testing::TestParamInfo<FormsCase>& testCase) { return std::string(testCase.param.name); });

TEST(RecordTextsTest, TextsBeyondSixteenBitOffsetsAreKeptWhole)
{
    // Three texts of 30,000 capitals: shown and lower-cased, 180,000 bytes in all.
    const std::string capitals(30000, 'Q');
    SecretArena arena;
    RecordTextsBuilder builder;
    for (int text = 0; text < RecordTexts::kTextCount; ++text)
        builder.setStored(text, capitals.data(), text < 3 ? capitals.size() : 1);
    const RecordTexts* texts = builder.finish(arena);
    for (int text = 0; text < 3; ++text) {
        EXPECT_EQ(texts->text(text), QString(30000, u'Q'));
        EXPECT_EQ(texts->lowerText(text), QString(30000, u'q'));
    }
    EXPECT_EQ(texts->text(10), QStringLiteral("Q"));
}

TEST(RecordTextsTest, ARecordLeavingTheListHasItsTextsWipedAtOnce)
{
    RecordList list;
    SecretArena arena;
    RecordTextsBuilder builder;
    std::vector<const RecordTexts*> blocks;
    std::vector<RecordList::Entry> entries(3);
    for (RecordList::Entry& entry : entries) {
        const std::string secret = "the secret of record " + std::to_string(blocks.size());
        for (int text = 0; text < RecordTexts::kTextCount; ++text)
            builder.setStored(text, secret.data(), secret.size());
        entry.record.texts = builder.finish(arena);
        blocks.push_back(entry.record.texts);
    }
    list.adoptTexts(std::move(arena));
    list.appendRead(std::move(entries));
    ASSERT_EQ(list.size(), 3);

    const auto wiped = [](const RecordTexts* texts) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(texts);
        return std::all_of(bytes, bytes + texts->blockSize(), [](std::uint8_t b) { return b == 0; });
    };
    const std::size_t size = blocks[1]->blockSize();
    list.removeAt(1);
    list.replace(0, QVariantMap{{QStringLiteral("Field 1"), QStringLiteral("handed in")}});
    // The arena still holds the room (it goes with the list), so the bytes can be looked at.
    const auto* removed = reinterpret_cast<const std::uint8_t*>(blocks[1]);
    EXPECT_TRUE(std::all_of(removed, removed + size, [](std::uint8_t b) { return b == 0; }));
    const auto* replaced = reinterpret_cast<const std::uint8_t*>(blocks[0]);
    EXPECT_TRUE(std::all_of(replaced, replaced + 64, [](std::uint8_t b) { return b == 0; }));
    EXPECT_FALSE(wiped(blocks[2]));
    EXPECT_EQ(list.dictionary(1).value(QStringLiteral("Field 1")).toString(), QStringLiteral("the secret of record 2"));
    EXPECT_EQ(list.dictionary(0).value(QStringLiteral("Field 1")).toString(), QStringLiteral("handed in"));
}
