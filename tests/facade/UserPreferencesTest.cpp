#include "FacadeFixture.h"

#include "facade/PreferenceArchive.h"
#include "facade/UserPreferenceKeys.h"

#include <QDateTime>

#include <functional>

namespace {

class UserPreferencesTest : public FacadeFixture {
protected:
    // Starts with one user holding only its name, locations and the extra keys; with `current` false the stored
    // current user has no entry.
    TessarinDataBaseWrapper& startWith(const QVariantMap& extra, bool current = true, const QString& name = "Anna")
    {
        storeUsers({userEntry(name, extra)}, current ? name : QStringLiteral("nobody"));
        return start();
    }
    QVariantMap storedEntry() { return storedUsers().value(0).toMap(); }
};

struct GetterCase {
    const char* name;
    std::function<QVariant(TessarinDataBaseWrapper&, FacadeResult*)> get;
    QVariant absent;
    FacadeResult absentCode;
    QVariant noEntry;
};

QVariant optionalValue(const auto& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

TEST_F(UserPreferencesTest, GettersAnswerTheirDefaultsForAnAbsentKeyAndWithoutAnEntry)
{
    using W = TessarinDataBaseWrapper;
    const QFont defaultFont =
        *PreferenceArchive::unarchiveFont(W().createDefaultUserDictionary().value(kFont).toByteArray());
    const GetterCase cases[] = {
        {"AutoFill", [](W& w, FacadeResult* c) { return QVariant(w.autoFillWithReturnCode(c)); }, true,
            FacadeResult::NoSuchUser, true},
        {"AutoSubmit", [](W& w, FacadeResult* c) { return QVariant(w.autoSubmitWithReturnCode(c)); }, false,
            FacadeResult::NoSuchUser, false},
        {"length", [](W& w, FacadeResult* c) { return QVariant(w.passwordGeneratorLength(c)); }, 8,
            FacadeResult::NoSuchUser, 8},
        {"flags", [](W& w, FacadeResult* c) { return QVariant(int(w.passwordGeneratorFlags(c))); }, 0,
            FacadeResult::Success, 0},
        {"columns",
            [](W& w, FacadeResult* c) { return QVariant(int(w.showColumnsInListViewReturnCode(c, "Web Logins"))); }, 0,
            FacadeResult::Success, 0},
        {"auto-lock",
            [](W& w, FacadeResult* c) {
                std::int32_t minutes = -1;
                const bool on = w.autoLockEnabledWithInactiveTime(&minutes, c);
                return QVariant(QStringLiteral("%1 %2").arg(on).arg(minutes));
            },
            "0 0", FacadeResult::Success, "0 -1"},
        {"sync list", [](W& w, FacadeResult* c) { return optionalValue(w.datasynchDetails(c)); }, QVariant(),
            FacadeResult::Success, QVariant()},
        {"widths", [](W& w, FacadeResult* c) { return optionalValue(w.columnWidthDetails(c)); }, QVariant(),
            FacadeResult::Success, QVariant()},
        {"sort",
            [](W& w, FacadeResult* c) {
                const auto sort = w.sortDescriptor(c);
                return sort ? QVariant(sort->key + (sort->ascending ? " up" : " down")) : QVariant();
            },
            "3 up", FacadeResult::Success, QVariant()},
        {"category", [](W& w, FacadeResult* c) { return QVariant(w.selectedCategory(c)); }, QVariant(QString()),
            FacadeResult::Success, QVariant(QString())},
        {"type", [](W& w, FacadeResult* c) { return QVariant(w.selectedType(c)); }, QVariant(QString()),
            FacadeResult::Success, QVariant(QString())},
        {"sort choice", [](W& w, FacadeResult* c) { return QVariant(w.selectedSort(c)); }, "0", FacadeResult::Success,
            QVariant(QString())},
        {"search text", [](W& w, FacadeResult* c) { return QVariant(w.selectedSearchText(c)); }, "",
            FacadeResult::Success, QVariant(QString())},
        {"favourites", [](W& w, FacadeResult* c) { return QVariant(w.isFavoriteCategory(c)); }, false,
            FacadeResult::Success, false},
        {"recent searches", [](W& w, FacadeResult* c) { return optionalValue(w.recentSearchHistory(c)); }, QVariant(),
            FacadeResult::Success, QVariant()},
        {"font", [](W& w, FacadeResult* c) { return optionalValue(w.font(c)); }, defaultFont, FacadeResult::Success,
            QVariant()},
        {"colour", [](W& w, FacadeResult* c) { return optionalValue(w.color(c)); }, QColor(Qt::white),
            FacadeResult::Success, QVariant()},
    };
    for (const bool hasEntry : {true, false}) {
        TessarinDataBaseWrapper& facade = startWith({}, hasEntry);
        for (const GetterCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (hasEntry ? ", key absent" : ", no entry"));
            FacadeResult code = kCodeNotSet;
            const QVariant value = c.get(facade, &code);
            EXPECT_EQ(value, hasEntry ? c.absent : c.noEntry);
            EXPECT_EQ(value.isNull(), (hasEntry ? c.absent : c.noEntry).isNull());
            EXPECT_EQ(code, hasEntry ? c.absentCode : FacadeResult::NoSuchUser);
        }
        EXPECT_EQ(facade.getLockTime(), 0);
        EXPECT_EQ(facade.backupRepeatationDays(), 0);
        EXPECT_FALSE(facade.autoBackupEnabled());
        // Without an entry nothing is due; with one and no date of the last backup it is, and the date is set.
        EXPECT_EQ(facade.shouldSendBackupData(), hasEntry);
    }
}

TEST_F(UserPreferencesTest, SettersStoreInTheCurrentUsersEntryAndGettersReadThem)
{
    TessarinDataBaseWrapper& facade = startWith({});
    ASSERT_EQ(facade.setAutoLock(true, 25), FacadeResult::Success);
    ASSERT_EQ(facade.setAutoSubmit(true), FacadeResult::Success);
    ASSERT_EQ(facade.setAutoFill(false), FacadeResult::Success);
    ASSERT_EQ(facade.setShowColumnsInListView(0x0103, "Web Logins"), FacadeResult::Success);
    ASSERT_EQ(facade.setPasswordGeneratorFlags(0x27), FacadeResult::Success);
    ASSERT_EQ(facade.setPasswordGeneratorLength(14), FacadeResult::Success);
    ASSERT_EQ(facade.setDatasynchDetails({"a.tdb"}), FacadeResult::Success);
    ASSERT_EQ(facade.setColumnWidthDetails({100, 80}), FacadeResult::Success);
    ASSERT_EQ(facade.setSortDescriptor({"7", false}), FacadeResult::Success);
    ASSERT_EQ(facade.setSelectedType("0000000000000012"), FacadeResult::Success);
    ASSERT_EQ(facade.setSelectedSort("4"), FacadeResult::Success);
    ASSERT_EQ(facade.setFavoriteCategory(true), FacadeResult::Success);
    ASSERT_EQ(facade.setFont(QFont("DejaVu Sans", 13)), FacadeResult::Success);
    ASSERT_EQ(facade.setColor(QColor::fromRgbF(0.25f, 0.5f, 0.75f, 1.0f)), FacadeResult::Success);

    const QVariantMap entry = storedEntry();
    EXPECT_EQ(entry.value(kLockTime).toInt(), 25);
    EXPECT_EQ(entry.value("ColumnListInViewWeb Logins").toInt(), 0x0103);
    EXPECT_EQ(entry.value(kSelectedShowOnlyFavorite), QVariant("1"));

    FacadeResult code = kCodeNotSet;
    std::int32_t minutes = 0;
    EXPECT_TRUE(facade.autoLockEnabledWithInactiveTime(&minutes, &code));
    EXPECT_EQ(minutes, 25);
    EXPECT_TRUE(facade.autoSubmitWithReturnCode(&code));
    EXPECT_EQ(code, FacadeResult::Success);
    EXPECT_FALSE(facade.autoFillWithReturnCode(&code));
    EXPECT_EQ(code, FacadeResult::Success);
    EXPECT_EQ(facade.passwordGeneratorFlags(&code), 0x27);
    EXPECT_EQ(facade.passwordGeneratorLength(&code), 14);
    EXPECT_EQ(facade.datasynchDetails(&code), QVariantList{"a.tdb"});
    EXPECT_EQ(facade.columnWidthDetails(&code), (QVariantList{100, 80}));
    EXPECT_EQ(facade.sortDescriptor(&code), (SortDescriptor{"7", false}));
    EXPECT_EQ(facade.selectedType(&code), "0000000000000012");
    EXPECT_EQ(facade.selectedSort(&code), "4");
    EXPECT_TRUE(facade.isFavoriteCategory(&code));
    EXPECT_EQ(facade.font(&code)->pointSize(), 13);
    EXPECT_EQ(facade.color(&code), QColor::fromRgbF(0.25f, 0.5f, 0.75f, 1.0f));

    // A null text removes the key; the favourites flag is on only for "1".
    ASSERT_EQ(facade.setSelectedType(QString()), FacadeResult::Success);
    EXPECT_FALSE(storedEntry().contains(kSelectedType));
    EXPECT_TRUE(facade.selectedType(&code).isNull());
    EXPECT_EQ(code, FacadeResult::Success);
    ASSERT_EQ(facade.setFavoriteCategory(false), FacadeResult::Success);
    EXPECT_EQ(storedEntry().value(kSelectedShowOnlyFavorite), QVariant("0"));
    EXPECT_FALSE(facade.isFavoriteCategory(&code));
}

TEST_F(UserPreferencesTest, SettersWithoutAnEntryChangeNothing)
{
    TessarinDataBaseWrapper& facade = startWith({}, false);
    const QVariantList before = storedUsers();
    EXPECT_EQ(facade.setAutoLock(false, 3), FacadeResult::NoSuchUser);
    EXPECT_EQ(facade.setSelectedCategory("x"), FacadeResult::NoSuchUser);
    EXPECT_EQ(facade.setRecentSearchArray({"x"}), FacadeResult::NoSuchUser);
    EXPECT_EQ(facade.setAutoBackup(true, 3), FacadeResult::NoSuchUser);
    EXPECT_EQ(storedUsers(), before);
}

TEST_F(UserPreferencesTest, BytesThatDoNotUnarchiveReadAsANewEntrysDefaults)
{
    TessarinDataBaseWrapper& facade =
        startWith({{kFont, QByteArray("junk")}, {kBackGroundColor, QByteArray()}, {kColumnDescriptor, 12}});
    const QVariantMap defaults = facade.createDefaultUserDictionary();
    EXPECT_EQ(facade.font(nullptr), PreferenceArchive::unarchiveFont(defaults.value(kFont).toByteArray()));
    EXPECT_EQ(facade.color(nullptr), QColor(Qt::white));
    EXPECT_EQ(facade.sortDescriptor(nullptr), (SortDescriptor{"3", true}));
}

TEST_F(UserPreferencesTest, TheTypesColumnsComeBeforeTheGeneralOnes)
{
    TessarinDataBaseWrapper& facade = startWith({{"ColumnListInViewWeb Logins", 0x11}, {kColumnListInView, 0x2407}});
    EXPECT_EQ(facade.showColumnsInListViewReturnCode(nullptr, "Web Logins"), 0x11);
    EXPECT_EQ(facade.showColumnsInListViewReturnCode(nullptr, "Identification"), 0x2407);
}

TEST_F(UserPreferencesTest, ABackupIsDueOnceTheDaysHavePassed)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Case {
        const char* name;
        QVariant last;
        bool due;
    };
    const Case cases[] = {
        {"six days and 23 hours", now.addSecs(-(6 * 86400 + 23 * 3600)), false},
        {"seven days", now.addSecs(-7 * 86400 - 5), true},
        {"a date in the future", now.addDays(3), false},
        {"no date", QVariant(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap extra{{kBackDataDays, 7}, {kBackUpData, true}};
        if (c.last.isValid())
            extra.insert(kLastAutoBackUpDate, c.last);
        TessarinDataBaseWrapper& facade = startWith(extra);
        EXPECT_EQ(facade.shouldSendBackupData(), c.due);
        // Moved to now in memory only; the next save writes it.
        EXPECT_EQ(storedEntry().value(kLastAutoBackUpDate), extra.value(kLastAutoBackUpDate));
        ASSERT_EQ(facade.setAutoBackup(true, 7), FacadeResult::Success);
        const QDateTime saved = storedEntry().value(kLastAutoBackUpDate).toDateTime();
        if (c.due)
            EXPECT_LE(std::abs(saved.secsTo(QDateTime::currentDateTimeUtc())), 5);
        else
            EXPECT_EQ(saved, c.last.toDateTime());
    }
}

TEST_F(UserPreferencesTest, SetAutoBackupStartsTheIntervalOnlyForNewDays)
{
    const QDateTime earlier = QDateTime::currentDateTimeUtc().addDays(-2);
    struct Case {
        const char* name;
        QVariantMap stored;
        int days;
        bool dateIsNow;
    };
    const Case cases[] = {
        {"days unchanged", {{kBackDataDays, 7}}, 7, false},
        {"new days, no date", {{kBackDataDays, 7}}, 3, true},
        {"new days, a date kept", {{kBackDataDays, 7}, {kLastAutoBackUpDate, earlier}}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TessarinDataBaseWrapper& facade = startWith(c.stored);
        ASSERT_EQ(facade.setAutoBackup(true, c.days), FacadeResult::Success);
        const QVariantMap entry = storedEntry();
        EXPECT_EQ(entry.value(kBackUpData), QVariant(true));
        EXPECT_EQ(entry.value(kBackDataDays).toInt(), c.days);
        EXPECT_EQ(facade.backupRepeatationDays(), c.days);
        if (c.dateIsNow)
            EXPECT_LE(
                std::abs(entry.value(kLastAutoBackUpDate).toDateTime().secsTo(QDateTime::currentDateTimeUtc())), 5);
        else
            EXPECT_EQ(entry.value(kLastAutoBackUpDate), c.stored.value(kLastAutoBackUpDate));
    }
}

TEST_F(UserPreferencesTest, RecentSearchesNeverOverwriteASetting)
{
    struct Case {
        QString user;
        QString key;
    };
    const Case cases[] = {
        {"Alice", "Alice"},
        {"AutoLock", kRecentSearches},
        {"ColumnListInViewNotes", kRecentSearches},
        {"BackDataDays", kRecentSearches},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        TessarinDataBaseWrapper& facade = startWith({{kAutoLock, true}, {kBackDataDays, 7}}, true, c.user);
        ASSERT_EQ(facade.setRecentSearchArray({"bank", "mail"}), FacadeResult::Success);
        const QVariantMap entry = storedEntry();
        EXPECT_EQ(entry.value(c.key), (QVariantList{"bank", "mail"}));
        EXPECT_EQ(entry.value(kAutoLock), QVariant(true));
        EXPECT_EQ(entry.value(kBackDataDays), QVariant(7));
        EXPECT_EQ(facade.recentSearchHistory(nullptr), (QVariantList{"bank", "mail"}));
    }
}

} // namespace
