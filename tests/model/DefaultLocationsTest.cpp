#include "model/DefaultLocations.h"

#include "support/TempHomeFixture.h"

namespace {

class DefaultLocations : public TempHomeFixture {
protected:
    const BasePathInputs onStick{true, QStringLiteral("/media/user/Stick/Tessarin")};
    const BasePathInputs onHome{false, QStringLiteral("/ignored")};
};

TEST_F(DefaultLocations, DefaultsAreStoredUnexpanded)
{
    EXPECT_EQ(getDeafultDatabaseLocation(onHome), QStringLiteral("~/Library/Tessarin Dadi/"));
    EXPECT_EQ(getDeafultDatabaseBackupLocation(onHome), QStringLiteral("~/Library/Tessarin Dadi/Backup"));
    EXPECT_EQ(getDeafultDatabaseLocation(onStick), QStringLiteral("%@/"));
    EXPECT_EQ(getDeafultDatabaseBackupLocation(onStick), QStringLiteral("%@/Backup"));
}

TEST_F(DefaultLocations, OnARemovableDiskThePlaceholderBecomesThePreferenceFolder)
{
    const struct {
        QString location;
        QString expected;
    } cases[] = {
        {"%@/Backup", "/media/user/Stick/Tessarin/Backup"},
        {"%@/", "/media/user/Stick/Tessarin/"},
        {"100%/data", "100%/data"}, // a percent sign without the placeholder stays
        {"%d%@/x%@", "%d/media/user/Stick/Tessarin/x%@"}, // nothing else is interpreted
        {"~/Library/Tessarin Dadi/", "~/Library/Tessarin Dadi/"}, // no "~" expansion
        {"/srv/db", "/srv/db"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringByAddingBasePath(c.location, onStick), c.expected) << c.location.toStdString();
}

TEST_F(DefaultLocations, OffARemovableDiskTildeExpandsBelowTheHome)
{
    const QString dataHome = homePath(QStringLiteral(".local/share"));
    const struct {
        QString location;
        QString expected;
    } cases[] = {
        {"~/Library/Tessarin Dadi/", dataHome + "/Tessarin Dadi/"},
        {"~/Library/Tessarin Dadi/Backup", dataHome + "/Tessarin Dadi/Backup"},
        {"~/Databases/mine", home() + "/Databases/mine"}, {"~", home()}, {"~other/x", "~other/x"},
        {"/srv/db", "/srv/db"}, {"%@/Backup", "%@/Backup"}, // a removable-disk template means nothing here
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringByAddingBasePath(c.location, onHome), c.expected) << c.location.toStdString();
}

} // namespace
