#include "TypeCategoryFixture.h"

#include "facade/DefaultSet.h"
#include "facade/StoredTypeItems.h"
#include "facade/TypeCategoryKeys.h"
#include "portable/TessarinDatabaseFormat.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

class SyncTypesAndCategoriesTest : public TypeCategoryFixture {
protected:
    static inline const QString kTravelUID = QStringLiteral("00AB00CD12345678");

    // The stored item (deleted ones too) with the UID, as the full lists read it.
    std::optional<QVariantMap> storedCategory(const QString& uid)
    {
        return entryWithUID(wrapper().dbCategoriesFromDB(), uid);
    }
    std::optional<QVariantMap> storedType(const QString& uid) { return entryWithUID(wrapper().dbTypesFromDB(), uid); }

    static QVariantMap category(const QString& uid, const QString& name, const QVariant& timestamp = {})
    {
        QVariantMap dictionary{{kItemUID, uid}, {kItemName, name}};
        if (timestamp.isValid())
            dictionary.insert(kItemTimestamp, timestamp);
        return dictionary;
    }

    void clearSaves()
    {
        const std::lock_guard<std::mutex> hold(m_poster.lock);
        m_poster.posted.clear();
    }
};

} // namespace

TEST_F(SyncTypesAndCategoriesTest, BadInputChangesNothing)
{
    const QVariantMap noUID{{kItemName, QStringLiteral("Travel")}};
    const QVariantMap shortUID = category(QStringLiteral("1234"), QStringLiteral("Travel"));
    const QVariantMap lowerCase = category(QStringLiteral("00ab00cd12345678"), QStringLiteral("Travel"));
    const QVariantMap noName{{kItemUID, kTravelUID}};
    const QVariantList before = categoryList();
    for (const QVariantMap& dictionary : {QVariantMap(), noUID, shortUID, lowerCase, noName}) {
        EXPECT_EQ(wrapper().addCategoryWithDictionary(dictionary), FacadeResult::BadInput);
        EXPECT_EQ(wrapper().addTypeWithDictionary(dictionary), FacadeResult::BadInput);
        EXPECT_EQ(wrapper().replaceCatgoryInDBWithDictionary(dictionary), FacadeResult::BadInput);
        EXPECT_EQ(wrapper().replaceTypeWithDictionary(dictionary), FacadeResult::BadInput);
    }
    for (const QVariantMap& dictionary : {QVariantMap(), noUID, shortUID}) {
        EXPECT_EQ(wrapper().removeCategoryWithDictionary(dictionary), FacadeResult::BadInput);
        EXPECT_EQ(wrapper().removeTypeWithDictionary(dictionary), FacadeResult::BadInput);
    }
    EXPECT_EQ(categoryList(), before);
    EXPECT_FALSE(saved());
}

TEST_F(SyncTypesAndCategoriesTest, ListedUIDAnswersSuccessEvenWhenItsNewNameIsTaken)
{
    // Personal's UID arriving with Business's name: nothing may change, two entries of one name would follow.
    EXPECT_EQ(wrapper().addCategoryWithDictionary(category(kPersonalUID, QStringLiteral("Business"), 5.0)),
        FacadeResult::Success);
    EXPECT_EQ(names(categoryList()),
        (QStringList{QStringLiteral("Business"), QStringLiteral("Personal"), QStringLiteral("Unfiled")}));
    EXPECT_EQ(wrapper().replaceCategoryWithDictionary(category(kPersonalUID, QStringLiteral("Business"), 5.0), 1),
        FacadeResult::AlreadyExists);
    // A new UID whose name is taken is not added.
    EXPECT_EQ(wrapper().addCategoryWithDictionary(category(kTravelUID, QStringLiteral("Business"))),
        FacadeResult::AlreadyExists);
    EXPECT_FALSE(storedCategory(kTravelUID));
}

TEST_F(SyncTypesAndCategoriesTest, SameUIDAndNameKeepsTheStoredItemButClearsItsFlag)
{
    const QVariantMap before = *storedCategory(kBusinessUID);
    ASSERT_EQ(before.value(kItemIsSyncedWithCloud).toUInt(), 1u);
    clearSaves();
    EXPECT_EQ(wrapper().addCategoryWithDictionary(category(kBusinessUID, QStringLiteral("Business"), 99.0)),
        FacadeResult::Success);
    const QVariantMap after = *storedCategory(kBusinessUID);
    EXPECT_EQ(after.value(kItemName), before.value(kItemName));
    EXPECT_EQ(after.value(kItemTimestamp), before.value(kItemTimestamp));
    EXPECT_EQ(after.value(kItemIsSyncedWithCloud).toUInt(), 0u);
    const QVariantMap entry = *entryWithUID(categoryList(), kBusinessUID);
    EXPECT_EQ(entry.value(kItemTimestamp), before.value(kItemTimestamp));
    EXPECT_EQ(entry.value(kItemIsSyncedWithCloud).toUInt(), 0u);
    EXPECT_TRUE(saved());
    EXPECT_EQ(m_cloud.uploads + m_cloud.downloads, 0);
}

TEST_F(SyncTypesAndCategoriesTest, CategoryTimeIsCutToWholeSecondsInSixtyFourBits)
{
    struct Case {
        const char* what;
        QVariant timestamp;
        double stored;
    };
    const Case cases[] = {
        {"fraction", 1700000000.75, 1700000000.0},
        {"past 2038", 2147483648.5, 2147483648.0},
        {"negative toward zero", -3.5, -3.0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0.0},
        {"infinite", std::numeric_limits<double>::infinity(), 0.0},
        {"text", QStringLiteral("soon"), 0.0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Renamed %1").arg(++n);
        QVariantMap dictionary = category(kBusinessUID, name, c.timestamp);
        dictionary.insert(kItemIsSyncedWithCloud, 1);
        ASSERT_EQ(wrapper().replaceCatgoryInDBWithDictionary(dictionary), FacadeResult::Success);
        const QVariantMap stored = *storedCategory(kBusinessUID);
        EXPECT_EQ(stored.value(kItemTimestamp).toDouble(), c.stored);
        EXPECT_EQ(stored.value(kItemIsSyncedWithCloud).toUInt(), 1u);
        EXPECT_EQ(stored.value(kItemName).toString(), name);
    }
    // The same rewrite again is refused by the file: nothing would change.
    QVariantMap same = category(kBusinessUID, QStringLiteral("Renamed 6"), 0.0);
    same.insert(kItemIsSyncedWithCloud, 1);
    EXPECT_EQ(wrapper().replaceCatgoryInDBWithDictionary(same), FacadeResult::BadInput);
}

TEST_F(SyncTypesAndCategoriesTest, TypeTimeIsKeptWithItsFraction)
{
    QVariantMap type = typeDictionary(QStringLiteral("Insurance"), 7);
    type.insert(kItemUID, kInsuranceUID);
    type.insert(kItemTimestamp, 1700000000.25);
    ASSERT_EQ(wrapper().replaceTypeWithDictionary(type), FacadeResult::Success);
    const QVariantMap stored = *storedType(kInsuranceUID);
    EXPECT_EQ(stored.value(kItemTimestamp).toDouble(), 1700000000.25);
    EXPECT_EQ(stored.value(kItemIsSyncedWithCloud).toUInt(), 0u);
    EXPECT_EQ(entryWithUID(typeList(), kInsuranceUID)->value(kItemIconID).toInt(), 7);
}

// Records written one after another look their type up once while the type list stays as it is; a record written
// after its type changed takes the type as it is then.
TEST_F(SyncTypesAndCategoriesTest, ARecordIsWrittenWithItsTypesMaskAsItIsThen)
{
    const auto storedMask = [this](const QString& title) {
        const QVariantList records = wrapper().mItems();
        for (qsizetype i = 0; i < records.size(); ++i)
            if (records.at(i).toMap().value(fieldKey(0)).toString() == title)
                return unsigned(Access::storedRecordAtIndex(wrapper(), i)->record.fieldMask);
        ADD_FAILURE() << "no record " << title.toStdString();
        return 0u;
    };
    constexpr unsigned kFirstAndThird = 0b101;
    addRecord(QStringLiteral("Before"), kInsuranceUID, kBusinessUID);
    ASSERT_NE(storedMask(QStringLiteral("Before")), kFirstAndThird);

    QVariantMap type = typeDictionary(QStringLiteral("Insurance"), 7, {1, 3});
    type.insert(kItemUID, kInsuranceUID);
    type.insert(kItemTimestamp, 1700000000.0);
    ASSERT_EQ(wrapper().replaceTypeWithDictionary(type), FacadeResult::Success);
    addRecord(QStringLiteral("After"), kInsuranceUID, kBusinessUID);
    EXPECT_EQ(storedMask(QStringLiteral("After")), kFirstAndThird);
}

TEST_F(SyncTypesAndCategoriesTest, OnlyTheExportFormRevivesADeletedCategory)
{
    ASSERT_EQ(wrapper().removeCategory(kPersonalUID), FacadeResult::Success);
    ASSERT_TRUE(storedCategory(kPersonalUID)->value(kItemIsDeleted).toBool());

    ASSERT_EQ(wrapper().replaceCatgoryInDBWithDictionary(category(kPersonalUID, QStringLiteral("Private"), 10.0)),
        FacadeResult::Success);
    EXPECT_TRUE(storedCategory(kPersonalUID)->value(kItemIsDeleted).toBool());
    EXPECT_EQ(storedCategory(kPersonalUID)->value(kItemName).toString(), QStringLiteral("Private"));

    ASSERT_EQ(
        wrapper().replaceCatgoryInDBWithDictionaryForExport(category(kPersonalUID, QStringLiteral("Private"), 11.0)),
        FacadeResult::Success);
    EXPECT_FALSE(storedCategory(kPersonalUID)->value(kItemIsDeleted).toBool());
}

TEST_F(SyncTypesAndCategoriesTest, RemovalsKeepTheFlagZeroAndTheDictionaryTime)
{
    addRecord(QStringLiteral("Bank"), kInsuranceUID, kBusinessUID);
    clearSaves();
    ASSERT_EQ(wrapper().removeCategoryWithDictionary(QVariantMap{{kItemUID, kBusinessUID}}), FacadeResult::Success);
    const QVariantMap stored = *storedCategory(kBusinessUID);
    EXPECT_TRUE(stored.value(kItemIsDeleted).toBool());
    EXPECT_EQ(stored.value(kItemTimestamp).toDouble(), 0.0);
    EXPECT_EQ(stored.value(kItemIsSyncedWithCloud).toUInt(), 0u);
    EXPECT_FALSE(entryWithUID(categoryList(), kBusinessUID));
    EXPECT_EQ(recordTitled(QStringLiteral("Bank"))->value(kRecordCategoryUID).toString(), kUnfiledUIDText);
    EXPECT_TRUE(saved());

    ASSERT_EQ(wrapper().removeTypeWithDictionary(QVariantMap{{kItemUID, kInsuranceUID}, {kItemTimestamp, 42.5}}),
        FacadeResult::Success);
    const QVariantMap type = *storedType(kInsuranceUID);
    EXPECT_TRUE(type.value(kItemIsDeleted).toBool());
    EXPECT_EQ(type.value(kItemTimestamp).toDouble(), 42.5);
    EXPECT_EQ(type.value(kItemIsSyncedWithCloud).toUInt(), 0u);
    EXPECT_EQ(recordTitled(QStringLiteral("Bank"))->value(kRecordTypeUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(m_cloud.uploads + m_cloud.downloads, 0);
}

TEST_F(SyncTypesAndCategoriesTest, StoredTypeMissingFromTheListIsRemovedAsTheEditorDoesWithoutSaving)
{
    // The list forgets the type; the file still holds it live.
    QVariantList types = typeList();
    types.removeAt(types.indexOf(*entryWithUID(types, kWebLoginsUID)));
    Access::setTypes(wrapper(), types);
    clearSaves();
    EXPECT_EQ(wrapper().removeTypeWithDictionary(QVariantMap{{kItemUID, kWebLoginsUID}}), FacadeResult::BadInput);
    const QVariantMap stored = *storedType(kWebLoginsUID);
    EXPECT_TRUE(stored.value(kItemIsDeleted).toBool());
    EXPECT_EQ(stored.value(kItemIsSyncedWithCloud).toUInt(), 1u);
    EXPECT_FALSE(saved());
}

TEST_F(SyncTypesAndCategoriesTest, NewItemsAreStampedNowAndTakeTheFlag)
{
    const double start = std::floor(StoredTypeItems::now());
    ASSERT_EQ(wrapper().addCategoryWithDictionary(category(kTravelUID, QStringLiteral("Travel"), 5.0), 1),
        FacadeResult::Success);
    const QVariantMap storedCat = *storedCategory(kTravelUID);
    EXPECT_GE(storedCat.value(kItemTimestamp).toDouble(), start);
    EXPECT_EQ(storedCat.value(kItemIsSyncedWithCloud).toUInt(), 1u);
    EXPECT_EQ(names(categoryList()).last(), QStringLiteral("Unfiled"));
    EXPECT_TRUE(entryWithUID(categoryList(), kTravelUID));

    const QString typeUID = QStringLiteral("00AB00CD9ABCDEF0");
    QVariantMap type = typeDictionary(QStringLiteral("Boats"), 12);
    type.insert(kItemUID, typeUID);
    type.insert(kItemTimestamp, 5.0);
    ASSERT_EQ(wrapper().addTypeWithDictionary(type, 1), FacadeResult::Success);
    const QVariantMap storedT = *storedType(typeUID);
    EXPECT_GE(storedT.value(kItemTimestamp).toDouble(), start);
    EXPECT_EQ(storedT.value(kItemIsSyncedWithCloud).toUInt(), 1u);
    EXPECT_EQ(entryWithUID(typeList(), typeUID)->value(kItemIsSyncedWithCloud).toUInt(), 0u);

    reopen();
    EXPECT_TRUE(entryWithUID(categoryList(), kTravelUID));
    EXPECT_TRUE(entryWithUID(typeList(), typeUID));
}

namespace {

// A database without the default set: its lists hold only the Unfiled entries.
class UnfiledArrivalTest : public SyncTypesAndCategoriesTest {
protected:
    void prepareDatabase() override
    {
        DefaultSet::setPathForTesting(homePath(QStringLiteral("missing.plist")));
        wrapper().addTypesAndCategories();
        DefaultSet::setPathForTesting(QString());
        ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    }
};

} // namespace

// A category named "Unfiled" arrives from outside, by every entry point that stores categories from a peer: the
// database keeps one Unfiled category, also once its lists are read again.
TEST_F(UnfiledArrivalTest, AnArrivingUnfiledCategoryStaysTheOneUnfiled)
{
    const QString unfiled = QStringLiteral("Unfiled");
    const struct {
        const char* name;
        std::function<void(TessarinDataBaseWrapper&)> arrive;
    } entryPoints[] = {
        {"cloud download or import",
            [&](TessarinDataBaseWrapper& facade) {
                EXPECT_EQ(
                    facade.addCategoryWithDictionary(category(kTravelUID, unfiled), 0), FacadeResult::AlreadyExists);
            }},
        {"file synchronisation",
            [&](TessarinDataBaseWrapper& facade) {
                QVariantMap content = facade.databaseContentdCopy(TessarinDataBaseWrapper::kLeaveOutUnfiled);
                content.insert(kSyncCategories, QVariantList{category(kTravelUID, unfiled, 1.0e9)});
                EXPECT_EQ(facade.writeNewDatabase(content, QString()), FacadeResult::Success);
            }},
        {"a peer's rename",
            [&](TessarinDataBaseWrapper& facade) {
                ASSERT_EQ(facade.addCategoryWithDictionary(category(kTravelUID, QStringLiteral("Travel")), 0),
                    FacadeResult::Success);
                // A listed UID answers success whatever became of its new name.
                (void)facade.addCategoryWithDictionary(category(kTravelUID, unfiled), 0);
                EXPECT_EQ(facade.categoryNameWithUID(kTravelUID), QStringLiteral("Travel"));
                QVariantMap content = facade.databaseContentdCopy(TessarinDataBaseWrapper::kLeaveOutUnfiled);
                content.insert(kSyncCategories, QVariantList{category(kTravelUID, unfiled, 2.0e9)});
                EXPECT_EQ(facade.writeNewDatabase(content, QString()), FacadeResult::Success);
            }},
    };
    for (const auto& entry : entryPoints) {
        SCOPED_TRACE(entry.name);
        start();
        prepareDatabase();
        entry.arrive(wrapper());
        ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
        reopen();
        EXPECT_EQ(names(wrapper().categories()).count(unfiled), 1)
            << names(wrapper().categories()).join(QLatin1Char(',')).toStdString();
    }
}
