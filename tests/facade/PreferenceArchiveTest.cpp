#include "facade/PreferenceArchive.h"

#include "platform/PropertyList.h"

#include <QVariantMap>

#include <gtest/gtest.h>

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

} // namespace
