#include "TypeCategoryFixture.h"

#include "facade/StoredItemDictionaries.h"
#include "portable/MemHandle.h"

#include <functional>

namespace {

// Categories and types behave alike under renaming; each case drives one of them.
struct EntryKind {
    const char* name;
    std::function<FacadeResult(TessarinDataBaseWrapper&, const QString& name, QString* uid)> add;
    std::function<FacadeResult(TessarinDataBaseWrapper&, const QString& name, const QString& uid)> rename;
    std::function<QVariantList(TessarinDataBaseWrapper&)> list;
};

const EntryKind kCategoryKind{
    "category",
    [](TessarinDataBaseWrapper& w, const QString& name, QString* uid) { return w.addCategory(name, uid); },
    [](TessarinDataBaseWrapper& w, const QString& name, const QString& uid) { return w.replaceCategory(name, uid); },
    [](TessarinDataBaseWrapper& w) { return w.categories(); },
};

QVariantMap typeNamed(const QString& name)
{
    QVariantMap type{{kItemName, name}, {kItemIconID, 3}};
    for (int i = 0; i < kFieldCount; ++i)
        type.insert(fieldKey(i), QVariantMap{{kFieldName, QStringLiteral("Label %1").arg(i + 1)}, {kFieldMask, false}});
    return type;
}

const EntryKind kTypeKind{
    "type",
    [](TessarinDataBaseWrapper& w, const QString& name, QString* uid) { return w.addType(typeNamed(name), uid); },
    [](TessarinDataBaseWrapper& w, const QString& name, const QString& uid) {
        return w.replaceType(typeNamed(name), uid);
    },
    [](TessarinDataBaseWrapper& w) { return w.types(); },
};

class RenameTest : public TypeCategoryFixture, public ::testing::WithParamInterface<EntryKind> { };

} // namespace

TEST_F(TypeCategoryFixture, NewCategoryStandsBeforeUnfiledAndIsSaved)
{
    QString uid;
    ASSERT_EQ(wrapper().addCategory(QStringLiteral("Travel"), &uid), FacadeResult::Success);
    EXPECT_EQ(uid.size(), 16);
    EXPECT_TRUE(saved());
    EXPECT_EQ(m_cloud.downloads, 1);
    EXPECT_EQ(names(categoryList()),
        (QStringList{QStringLiteral("Business"), QStringLiteral("Personal"), QStringLiteral("Travel"),
            QStringLiteral("Unfiled")}));
    // An unknown UID looks up as the last entry, which is still the Unfiled category.
    EXPECT_EQ(wrapper().getCategoryWithUID(kUnknownUID)->value(kItemUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(wrapper().categoryNameWithUID(uid), QStringLiteral("Travel"));

    reopen();
    EXPECT_EQ(wrapper().categoryNameWithUID(uid), QStringLiteral("Travel"));
    EXPECT_EQ(wrapper().getCategoryWithUID(kUnknownUID)->value(kItemUID).toString(), kUnfiledUIDText);
}

TEST_F(TypeCategoryFixture, NewTypeKeepsTheCallersDictionaryUnderItsNewUID)
{
    QString uid;
    ASSERT_EQ(wrapper().addType(typeDictionary(QStringLiteral("Bank Accounts"), 40, {4}), &uid), FacadeResult::Success);
    QVariantMap type;
    ASSERT_EQ(wrapper().propertiesForType(uid, &type), FacadeResult::Success);
    EXPECT_EQ(type.value(kItemName).toString(), QStringLiteral("Bank Accounts"));
    EXPECT_EQ(TessarinDataBaseWrapper::getMaskValueFromDict(type), 0x8);
    EXPECT_EQ(typeList().last().toMap().value(kItemUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(typeList().at(typeList().size() - 2).toMap().value(kItemUID).toString(), uid);

    reopen();
    const auto stored = wrapper().getFullTypeForUID(uid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value(kItemIconID).toInt(), 40);
    EXPECT_EQ(stored->value(fieldKey(3)).toMap().value(kFieldName).toString(), QStringLiteral("Label 4"));
    EXPECT_TRUE(stored->value(fieldKey(3)).toMap().value(kFieldMask).toBool());
}

TEST_F(TypeCategoryFixture, DuplicateNamesAreCaseSensitiveAndHandBackNoUID)
{
    QString uid = QStringLiteral("stale");
    EXPECT_EQ(wrapper().addCategory(QStringLiteral("Business"), &uid), FacadeResult::AlreadyExists);
    EXPECT_TRUE(uid.isEmpty());
    EXPECT_EQ(wrapper().addCategory(QStringLiteral("business"), &uid), FacadeResult::Success);
    EXPECT_FALSE(uid.isEmpty());

    uid = QStringLiteral("stale");
    EXPECT_EQ(wrapper().addType(typeDictionary(QStringLiteral("Web Logins"), 1), &uid), FacadeResult::AlreadyExists);
    EXPECT_TRUE(uid.isEmpty());
    EXPECT_EQ(wrapper().addType(typeDictionary(QStringLiteral("web logins"), 1), &uid), FacadeResult::Success);
    EXPECT_FALSE(uid.isEmpty());
}

TEST_F(TypeCategoryFixture, MissingNamesAnswerBadInput)
{
    QString uid;
    EXPECT_EQ(wrapper().addCategory(QString(), &uid), FacadeResult::BadInput);
    EXPECT_EQ(wrapper().addType(QVariantMap(), &uid), FacadeResult::BadInput);
    EXPECT_EQ(wrapper().addType(typeDictionary(QString(), 1), &uid), FacadeResult::BadInput);
    EXPECT_EQ(wrapper().replaceCategory(QString(), kBusinessUID), FacadeResult::BadInput);
    EXPECT_EQ(wrapper().replaceCategory(QStringLiteral("Work"), QString()), FacadeResult::BadInput);
    EXPECT_EQ(wrapper().replaceCategory(QStringLiteral("Work"), kUnknownUID), FacadeResult::BadInput);
    EXPECT_FALSE(saved());
}

TEST_P(RenameTest, RenamingOntoAnotherEntrysNameAnswersAlreadyExistsInBothOrders)
{
    const EntryKind& kind = GetParam();
    QString first;
    QString second;
    ASSERT_EQ(kind.add(wrapper(), QStringLiteral("Alpha"), &first), FacadeResult::Success);
    ASSERT_EQ(kind.add(wrapper(), QStringLiteral("Beta"), &second), FacadeResult::Success);
    m_poster.posted.clear();

    // "Beta" stands after "Alpha" in the list, and "Alpha" before "Beta".
    EXPECT_EQ(kind.rename(wrapper(), QStringLiteral("Beta"), first), FacadeResult::AlreadyExists);
    EXPECT_EQ(kind.rename(wrapper(), QStringLiteral("Alpha"), second), FacadeResult::AlreadyExists);
    // The Unfiled entry closes the list.
    EXPECT_EQ(kind.rename(wrapper(), QStringLiteral("Unfiled"), first), FacadeResult::AlreadyExists);
    EXPECT_FALSE(saved());
    EXPECT_EQ(names(kind.list(wrapper())).count(QStringLiteral("Alpha")), 1);
    EXPECT_EQ(names(kind.list(wrapper())).count(QStringLiteral("Beta")), 1);

    EXPECT_EQ(kind.rename(wrapper(), QStringLiteral("Gamma"), first), FacadeResult::Success);
    EXPECT_TRUE(saved());
    EXPECT_TRUE(names(kind.list(wrapper())).contains(QStringLiteral("Gamma")));
    EXPECT_FALSE(names(kind.list(wrapper())).contains(QStringLiteral("Alpha")));
}

INSTANTIATE_TEST_SUITE_P(CategoriesAndTypes, RenameTest, ::testing::Values(kCategoryKind, kTypeKind),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TypeCategoryFixture, RenamingACategoryToItsOwnNameChangesNothing)
{
    EXPECT_EQ(wrapper().replaceCategory(QStringLiteral("Business"), kBusinessUID), FacadeResult::Success);
    EXPECT_FALSE(saved());
    EXPECT_EQ(m_cloud.downloads, 0);
}

TEST_F(TypeCategoryFixture, RenamedCategoryIsMarkedForTheCloudAndSaved)
{
    addRecord(QStringLiteral("Bank"), kWebLoginsUID, kBusinessUID);
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    ASSERT_EQ(wrapper().replaceCategory(QStringLiteral("Work"), kBusinessUID), FacadeResult::Success);
    EXPECT_EQ(m_cloud.downloads, 1);
    EXPECT_EQ(wrapper().categoryNameWithUID(kBusinessUID), QStringLiteral("Work"));
    EXPECT_EQ(recordTitled(QStringLiteral("Bank"))->value(kRecordCategory).toString(), QStringLiteral("Work"));
    const auto entry = entryWithUID(wrapper().categories(), kBusinessUID);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->keys(), (QStringList{kItemName, kItemUID, kItemTimestamp}));

    reopen();
    const auto stored = wrapper().getFullCategoryForUID(kBusinessUID);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value(kItemName).toString(), QStringLiteral("Work"));
    EXPECT_EQ(stored->value(kItemIsSyncedWithCloud).toInt(), 1);
    EXPECT_EQ(recordTitled(QStringLiteral("Bank"))->value(kRecordCategory).toString(), QStringLiteral("Work"));
}

TEST_F(TypeCategoryFixture, RemovingACategoryMovesItsRecordsToUnfiledAndKeepsTheDeletedItem)
{
    addRecord(QStringLiteral("Bank"), kWebLoginsUID, kBusinessUID);
    addRecord(QStringLiteral("Club"), kWebLoginsUID, kPersonalUID);
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);

    ASSERT_EQ(wrapper().removeCategory(kBusinessUID), FacadeResult::Success);
    EXPECT_TRUE(saved());
    const auto moved = recordTitled(QStringLiteral("Bank"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->value(kRecordCategoryUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(moved->value(kRecordCategory).toString(), QStringLiteral("Unfiled"));
    EXPECT_EQ(recordTitled(QStringLiteral("Club"))->value(kRecordCategoryUID).toString(), kPersonalUID);
    EXPECT_FALSE(entryWithUID(wrapper().categories(), kBusinessUID));

    reopen();
    const auto stored = wrapper().getFullCategoryForUID(kBusinessUID);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->value(kItemIsDeleted).toBool());
    EXPECT_EQ(stored->value(kItemIsSyncedWithCloud).toInt(), 1);
    EXPECT_TRUE(wrapper().deletedCatgories().contains(kBusinessUID));
    EXPECT_TRUE(wrapper().editedCatgories().contains(kBusinessUID));
    EXPECT_EQ(recordTitled(QStringLiteral("Bank"))->value(kRecordCategoryUID).toString(), kUnfiledUIDText);
}

TEST_F(TypeCategoryFixture, RemovingATypeMovesItsRecordsToUnfiledAndKeepsTheDeletedItem)
{
    addRecord(QStringLiteral("Policy"), kInsuranceUID, kPersonalUID);
    ASSERT_EQ(wrapper().removeTypeFromID(kInsuranceUID), FacadeResult::Success);
    EXPECT_EQ(m_cloud.uploads, 1);
    const auto moved = recordTitled(QStringLiteral("Policy"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->value(kRecordTypeUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(moved->value(kRecordType).toString(), QStringLiteral("Unfiled"));
    QVariantMap unused;
    EXPECT_EQ(wrapper().propertiesForType(kInsuranceUID, &unused), FacadeResult::BadInput);

    reopen();
    const auto stored = wrapper().getFullTypeForUID(kInsuranceUID);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->value(kItemIsDeleted).toBool());
    EXPECT_EQ(stored->value(kItemIsSyncedWithCloud).toInt(), 1);
    EXPECT_EQ(wrapper().getDeletedTypes().size(), 1);
    EXPECT_TRUE(wrapper().deletedTypes().contains(kInsuranceUID));
}

TEST_F(TypeCategoryFixture, TheUnfiledEntriesCannotBeRemoved)
{
    EXPECT_EQ(wrapper().removeCategory(kUnfiledUIDText), FacadeResult::BadInput);
    EXPECT_EQ(wrapper().removeTypeFromID(kUnfiledUIDText), FacadeResult::BadInput);
    EXPECT_EQ(wrapper().removeCategory(kUnknownUID), FacadeResult::BadInput);
    EXPECT_EQ(wrapper().getCategoryWithUID(kUnknownUID)->value(kItemUID).toString(), kUnfiledUIDText);
    EXPECT_FALSE(saved());
}

TEST_F(TypeCategoryFixture, ReplacingATypeCarriesIconAndMaskIntoItsRecords)
{
    addRecord(QStringLiteral("Mail"), kWebLoginsUID, kPersonalUID, {{kItemIconID, 9}});
    QVariantMap type;
    ASSERT_EQ(wrapper().propertiesForType(kWebLoginsUID, &type), FacadeResult::Success);
    type.insert(kItemIconID, 77);
    type.insert(fieldKey(1), QVariantMap{{kFieldName, QStringLiteral("Login")}, {kFieldMask, true}});

    ASSERT_EQ(wrapper().replaceType(type, kWebLoginsUID), FacadeResult::Success);
    // The name stayed, so the change goes to the cloud service at once.
    EXPECT_EQ(m_cloud.uploads, 1);
    const auto record = recordTitled(QStringLiteral("Mail"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value(kItemIconID).toInt(), 77);
    // The record follows its type in everything, so it carries no fields of its own.
    EXPECT_FALSE(record->contains(kRecordCustomFields));
    const DBRecord* stored = Access::storedRecordAtIndex(wrapper(), 0);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(+stored->record.fieldMask, 0x046);

    reopen();
    EXPECT_EQ(recordTitled(QStringLiteral("Mail"))->value(kItemIconID).toInt(), 77);
    EXPECT_EQ(TessarinDataBaseWrapper::getMaskValueFromDict(*wrapper().getFullTypeForUID(kWebLoginsUID)), 0x046);
}

TEST_F(TypeCategoryFixture, RenamedTypeShowsItsNewNameInItsRecordsAtOnce)
{
    addRecord(QStringLiteral("Car"), kInsuranceUID, kPersonalUID);
    QVariantMap type;
    ASSERT_EQ(wrapper().propertiesForType(kInsuranceUID, &type), FacadeResult::Success);
    type.insert(kItemName, QStringLiteral("Policies"));
    ASSERT_EQ(wrapper().replaceType(type, kInsuranceUID), FacadeResult::Success);
    // A renamed type reaches the cloud service with its next upload.
    EXPECT_EQ(m_cloud.uploads, 0);
    EXPECT_EQ(m_cloud.downloads, 1);
    EXPECT_EQ(recordTitled(QStringLiteral("Car"))->value(kRecordType).toString(), QStringLiteral("Policies"));
    EXPECT_EQ(wrapper().typeNameWithUID(kInsuranceUID), QStringLiteral("Policies"));
}

TEST_F(TypeCategoryFixture, ReplacingATypeWithAnEmptyNameChangesNothing)
{
    QVariantMap type;
    ASSERT_EQ(wrapper().propertiesForType(kInsuranceUID, &type), FacadeResult::Success);
    const QVariantMap before = *wrapper().getFullTypeForUID(kInsuranceUID);
    type.insert(kItemName, QString());
    type.insert(kItemIconID, 99);
    EXPECT_EQ(wrapper().replaceType(type, kInsuranceUID), FacadeResult::BadInput);
    EXPECT_EQ(wrapper().replaceTypeInDB(type, kInsuranceUID), FacadeResult::BadInput);
    EXPECT_EQ(*wrapper().getFullTypeForUID(kInsuranceUID), before);
    EXPECT_EQ(wrapper().typeNameWithUID(kInsuranceUID), QStringLiteral("Insurance"));
    EXPECT_FALSE(saved());
}

TEST_F(TypeCategoryFixture, FindOrAddCategoryCreatesOnceThenFinds)
{
    QString first;
    EXPECT_EQ(wrapper().findOrAddCategory(QStringLiteral("Keychain"), &first), FacadeResult::CategoryCreated);
    EXPECT_EQ(first.size(), 16);
    EXPECT_EQ(m_cloud.downloads, 0);
    QString second;
    EXPECT_EQ(wrapper().findOrAddCategory(QStringLiteral("Keychain"), &second), FacadeResult::Success);
    EXPECT_EQ(second, first);
}

TEST_F(TypeCategoryFixture, CategoryThatTheFileObjectCannotStoreIsReportedAndNotListed)
{
    const qsizetype before = wrapper().categories().size();
    QString uid = QStringLiteral("previous");
    MemSetAllocationFailure(true);
    const FacadeResult findOrAdd = wrapper().findOrAddCategory(QStringLiteral("Keychain"), &uid);
    QString added = QStringLiteral("previous");
    const FacadeResult add = wrapper().addCategory(QStringLiteral("Keychain"), &added);
    MemSetAllocationFailure(false);

    EXPECT_EQ(findOrAdd, FacadeResult::NoNewItem);
    EXPECT_EQ(uid, QStringLiteral("previous"));
    EXPECT_EQ(add, FacadeResult::NoNewItem);
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(wrapper().categories().size(), before);
    EXPECT_FALSE(saved());
}

TEST_F(TypeCategoryFixture, FindAndReplaceStoresOrRenamesByUIDWithoutTouchingTheLists)
{
    EXPECT_EQ(wrapper().findAndReplaceCategory(
                  QVariantMap{{kItemUID, QStringLiteral("0123456789ABCDEF")}, {kItemName, QStringLiteral("Synced")}}),
        FacadeResult::Success);
    EXPECT_EQ(
        wrapper().findAndReplaceCategory(QVariantMap{{kItemUID, kBusinessUID}, {kItemName, QStringLiteral("Work")}}),
        FacadeResult::Success);
    // The Unfiled category has no stored item, and none is made for it.
    EXPECT_EQ(wrapper().findAndReplaceCategory(
                  QVariantMap{{kItemUID, kUnfiledUIDText}, {kItemName, QStringLiteral("Unfiled")}}),
        FacadeResult::NoNewItem);
    EXPECT_FALSE(entryWithUID(wrapper().categories(), QStringLiteral("0123456789ABCDEF")));
    EXPECT_EQ(wrapper().categoryNameWithUID(kBusinessUID), QStringLiteral("Business"));

    const QVariantList stored = wrapper().dbCategoriesFromDB();
    EXPECT_EQ(entryWithUID(stored, QStringLiteral("0123456789ABCDEF"))->value(kItemIsSyncedWithCloud).toInt(), 0);
    EXPECT_EQ(entryWithUID(stored, kBusinessUID)->value(kItemName).toString(), QStringLiteral("Work"));
    EXPECT_FALSE(entryWithUID(stored, kUnfiledUIDText));

    QVariantMap type = typeDictionary(QStringLiteral("Synced Type"), 5);
    type.insert(kItemUID, QStringLiteral("00000000000000F1"));
    EXPECT_EQ(wrapper().findAndReplaceType(type), FacadeResult::Success);
    const auto storedType = wrapper().getFullTypeForUID(QStringLiteral("00000000000000F1"));
    ASSERT_TRUE(storedType);
    EXPECT_EQ(storedType->value(kItemName).toString(), QStringLiteral("Synced Type"));
    EXPECT_EQ(storedType->value(kItemIsSyncedWithCloud).toInt(), 1);
}

TEST_F(TypeCategoryFixture, ALabelThatCannotBeWrittenLeavesTheOtherLabelsMaskAndIconOfANewType)
{
    // Longer than an item body can be: this label cannot be written.
    const QString tooLong(70000, QLatin1Char('x'));
    QVariantMap type = typeDictionary(QStringLiteral("Oversized"), 42, {2, 10});
    type.insert(fieldKey(2), QVariantMap{{kFieldName, tooLong}, {kFieldMask, false}});

    const DBRecord* item = Access::createNewTypeFromDict(wrapper(), type, false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(+item->type.iconNumber, 42);
    EXPECT_EQ(+item->type.fieldMask, 0x202);
    const QString uid = StoredItemDictionaries::uidText(item->uid);
    const auto stored = wrapper().getFullTypeForUID(uid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(
        stored->value(fieldKey(1)).toMap(), (QVariantMap{{kFieldName, QStringLiteral("Label 2")}, {kFieldMask, true}}));
    // The empty string reads as the generic label.
    EXPECT_EQ(stored->value(fieldKey(2)).toMap().value(kFieldName).toString(), fieldKey(2));
    for (int i = 3; i < kFieldCount - 1; ++i)
        EXPECT_EQ(
            stored->value(fieldKey(i)).toMap().value(kFieldName).toString(), QStringLiteral("Label %1").arg(i + 1));

    // A replacement is stored whole or not at all: its records would otherwise lose the label.
    const QVariantMap before = *stored;
    type.insert(kItemIconID, 43);
    EXPECT_EQ(wrapper().replaceTypeInDB(type, uid), FacadeResult::BadInput);
    EXPECT_EQ(*wrapper().getFullTypeForUID(uid), before);
}
