#include "facade/PreferenceArchive.h"

#include "platform/PropertyList.h"

#include "support/EncodedDocuments.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {

using namespace PreferenceArchive;

TEST(PreferenceArchive, FontsRoundTrip)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(13.5);
    font.setBold(true);
    font.setItalic(true);
    const std::optional<QFont> back = unarchiveFont(archiveFont(font));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->family(), font.family());
    EXPECT_DOUBLE_EQ(back->pointSizeF(), 13.5);
    EXPECT_TRUE(back->bold());
    EXPECT_TRUE(back->italic());
}

TEST(PreferenceArchive, ColoursRoundTripAndRawComponentsClamp)
{
    const QColor colour(10, 20, 30, 40);
    EXPECT_EQ(unarchiveColor(archiveColor(colour)), colour);
    EXPECT_EQ(unarchiveColor(archiveColor(52, 84, 136, 1)), QColor(Qt::white));
    EXPECT_EQ(unarchiveColor(archiveColor(-1, 0.5, 2, 0)), QColor::fromRgbF(0, 0.5f, 1, 0));
}

TEST(PreferenceArchive, SortDescriptorsAndTextsRoundTrip)
{
    for (const SortDescriptor& descriptor : {SortDescriptor{"3", true}, SortDescriptor{"Field 1", false}})
        EXPECT_EQ(unarchiveSortDescriptor(archiveSortDescriptor(descriptor)), descriptor);
    EXPECT_EQ(unarchiveText(archiveText(QString())), QString());
    EXPECT_EQ(unarchiveText(archiveText("tëxt")), QString("tëxt"));
}

TEST(PreferenceArchive, AnythingElseDoesNotReadBack)
{
    const auto list = [](const QVariantMap& map) {
        QByteArray bytes;
        PropertyList::write(map, &bytes);
        return bytes;
    };
    const QByteArray bad[] = {
        QByteArray(),
        QByteArray("garbage"),
        QByteArray(1 << 20, '<'),
        archiveText("x"), // another kind
        list({{"Archive", "SortDescriptor"}, {"Version", 2}, {"Key", "3"}, {"Ascending", true}}),
        list({{"Archive", "SortDescriptor"}, {"Version", 1}, {"Key", "3"}}),
        list({{"Archive", "SortDescriptor"}, {"Version", 1}, {"Key", 3}, {"Ascending", true}}),
        list({{"Archive", "SortDescriptor"}, {"Key", "3"}, {"Ascending", true}}),
    };
    for (const QByteArray& bytes : bad) {
        EXPECT_FALSE(unarchiveSortDescriptor(bytes).has_value()) << bytes.left(80).constData();
        EXPECT_FALSE(unarchiveFont(bytes).has_value());
        EXPECT_FALSE(unarchiveColor(bytes).has_value());
    }
    EXPECT_FALSE(unarchiveColor(
        list({{"Archive", "Color"}, {"Version", 1}, {"Red", 1.0}, {"Green", "x"}, {"Blue", 1.0}, {"Alpha", 1.0}}))
                     .has_value());
    EXPECT_FALSE(unarchiveFont(list({{"Archive", "Font"}, {"Version", 1}, {"Description", ""}})).has_value());
}

// An archive whose text field is the given text, in a UTF-16 document (which, unlike UTF-8, can carry a lone
// surrogate). It holds a sort direction too, which the other kinds ignore.
QByteArray utf16Archive(const QString& kind, const QString& field, const QString& text)
{
    return encoded::utf16Document(QStringLiteral("<plist><dict><key>Archive</key><string>%1</string>"
                                                 "<key>Version</key><integer>1</integer>"
                                                 "<key>%2</key><string>%3</string>"
                                                 "<key>Ascending</key><true/></dict></plist>")
                                      .arg(kind, field, text));
}

const QString kLoneSurrogate = QString(QChar(0xd800));

struct StoredArchive {
    const char* name;
    QByteArray bytes;
    bool readable;
};

void PrintTo(const StoredArchive& archive, std::ostream* os)
{
    *os << archive.name;
}

// Archives as they may be found in a preference file. One that reads back must archive again: a caller that reads
// a value and stores it back would otherwise store nothing.
const StoredArchive kStoredArchives[] = {
    {"FontInUtf16", utf16Archive("Font", "Description", QFont(QStringLiteral("Zoë Sans 😀")).toString()), true},
    {"FontWithALoneSurrogate", utf16Archive("Font", "Description", QFont("a" + kLoneSurrogate).toString()), false},
    {"TextInUtf16", utf16Archive("Text", "Text", QStringLiteral("tëxt 🔑")), true},
    {"TextWithALoneSurrogate", utf16Archive("Text", "Text", kLoneSurrogate), false},
    {"SortKeyInUtf16", utf16Archive("SortDescriptor", "Key", QStringLiteral("Field 1")), true},
    {"SortKeyWithALoneSurrogate", utf16Archive("SortDescriptor", "Key", kLoneSurrogate + "x"), false},
    {"TextWithALoneSurrogateInUtf7",
        encoded::utf7Document("<plist><dict><key>Archive</key><string>Text</string><key>Version</key>"
                              "<integer>1</integer><key>Text</key><string>+2AA-</string></dict></plist>"),
        false},
};

class StoredArchiveTest : public testing::TestWithParam<StoredArchive> { };

TEST_P(StoredArchiveTest, ReadsOnlyWhatArchivesAgain)
{
    const StoredArchive& stored = GetParam();
    const auto font = unarchiveFont(stored.bytes);
    const auto text = unarchiveText(stored.bytes);
    const auto descriptor = unarchiveSortDescriptor(stored.bytes);
    EXPECT_EQ(font.has_value() || text.has_value() || descriptor.has_value(), stored.readable);
    if (font) {
        EXPECT_EQ(unarchiveFont(archiveFont(*font)), font);
    }
    if (text) {
        EXPECT_EQ(unarchiveText(archiveText(*text)), text);
    }
    if (descriptor) {
        EXPECT_EQ(unarchiveSortDescriptor(archiveSortDescriptor(*descriptor)), descriptor);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StoredArchiveTest, testing::ValuesIn(kStoredArchives),
    [](const testing::TestParamInfo<StoredArchive>& testCase) { return std::string(testCase.param.name); });

TEST(PreferenceArchive, WhatCannotBeArchivedGivesAnEmptyBufferAndEveryOtherArchiveReadsBack)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(archiveFont(QFont("a" + kLoneSurrogate)).isEmpty());
    EXPECT_TRUE(archiveText(kLoneSurrogate).isEmpty());
    EXPECT_TRUE(archiveText(QStringLiteral("control \x01")).isEmpty());
    EXPECT_TRUE(archiveSortDescriptor(SortDescriptor{kLoneSurrogate, true}).isEmpty());
    EXPECT_TRUE(archiveColor(nan, 0, 0, 1).isEmpty());
    EXPECT_TRUE(archiveColor(0, 0, 0, infinity).isEmpty());
    // Too large for a reader to take.
    EXPECT_TRUE(archiveText(QString(kMaxArchiveBytes, QLatin1Char('x'))).isEmpty());

    const QString largest(kMaxArchiveBytes - 1024, QLatin1Char('x'));
    EXPECT_EQ(unarchiveText(archiveText(largest)), largest);
}

} // namespace
