#include "platform/SystemDefaults.h"

#include "platform/Paths.h"
#include "platform/PropertyList.h"

#include "support/TempHomeFixture.h"

namespace {

using SystemDefaultsTest = TempHomeFixture;

TEST_F(SystemDefaultsTest, ValuesLiveInThePropertyListFileOfThePreferencesFolder)
{
    ASSERT_TRUE(SystemDefaults::setValue("Font", QStringLiteral("DejaVu Sans")));
    ASSERT_TRUE(SystemDefaults::setValue("Font Size", 13.5));
    EXPECT_EQ(SystemDefaults::stringForKey("Font"), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(SystemDefaults::value("Font Size"), QVariant(13.5));
    EXPECT_TRUE(SystemDefaults::stringForKey("Font Size").isEmpty());

    QString error;
    const QVariantMap file = PropertyList::readFile(Paths::systemPreferencesFile(), &error).toMap();
    EXPECT_EQ(file, (QVariantMap{{"Font", QStringLiteral("DejaVu Sans")}, {"Font Size", 13.5}})) << error.toStdString();

    ASSERT_TRUE(SystemDefaults::setValue("Font", QVariant()));
    EXPECT_FALSE(SystemDefaults::value("Font").isValid());
}

TEST_F(SystemDefaultsTest, ReadsAFileWrittenByAnotherProgram)
{
    ASSERT_TRUE(QDir().mkpath(Paths::preferencesFolder()));
    ASSERT_TRUE(
        PropertyList::writeFile(Paths::systemPreferencesFile(), QVariantMap{{"Font", QStringLiteral("Serif")}}));
    EXPECT_EQ(SystemDefaults::stringForKey("Font"), QStringLiteral("Serif"));
}

} // namespace
